// GDPRWnd: the consent window. The policy text (the term "Others/GDPRPolicy", its link
// highlighted and touchable), a yes and a no button. Opening it sends the analytics event
// "GDPRWnd" with "GDPRWnd" = "OpenWnd"; a button stores the answer in
// GDPRPermission::AgreeTarget, raises OnCloseWnd, sends "ClickYes" / "ClickNo" and closes the
// window.
//
//   Templates::Register(GDPRWnd::Template());          // the template "GDPRWnd"
//   auto* go = ConfigAds::Load()->GDPRWnd();           // a new window over the scene
//   go->GetComponent<GDPRWnd>()->OnCloseWnd.Add([](GDPRWnd&, bool yes) { ... });
#pragma once
#include "platform/callback.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "shell/TextLink.h"

class GDPRWnd : public engine::Component {
 public:
  engine::Button* _yesBtn = nullptr;
  engine::Button* _noBtn = nullptr;
  /// (window, agreed), when a button is pressed; the answer is stored by then.
  engine::Multicast<GDPRWnd&, bool> OnCloseWnd;
  TextLink* _textLink = nullptr;
  engine::Text* _Policy = nullptr;

  /// The template "GDPRWnd": a full-screen shade over a panel with the text and two buttons.
  static engine::ObjectTemplate Template();

  void Awake() override;

 private:
  void Answer(bool agreed);
};
