// One pack card of the menu: its picture and caption; a tap starts the pack. A pack still on
// its way (a web page fetches each after the start) is fetched at once, the card pulsing and
// saying it is loading meanwhile.
#pragma once
#include <string>

#include "platform/assets.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/ui.h"

class MenuButtonController : public engine::Component {
 public:
  engine::Text* PackButtonText = nullptr;
  int _packNumber = 0;
  std::string _packName;

  void Awake() override;
  void SetMenuButtonControllerParams(int packNumber, const std::string& packName,
                                     engine::PictureRef image);
  void PlayWhithCheck();

 private:
  engine::Routine WaitForPack();
  void ShowLoading(bool on);
  bool waiting_ = false;
  bool bellDone_ = false;
};
