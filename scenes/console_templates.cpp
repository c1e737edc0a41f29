/*
 * Pairs a name with a function that fills a given root object, so calling Console makes nothing
 * yet; the objects appear when that function runs. It builds the text panel and the buttons first,
 * then hands pointers to them to TestWindow. No click handler is attached here, so what a press
 * does is left to that component.
 */
#include "scenes/console_templates.h"

#include "device/FPSDisplay.h"
#include "device/TestWindow.h"
#include "platform/assets.h"
#include "platform/ui.h"

using namespace engine;

namespace console {

namespace {
Button& SmallButton(const std::string& name, GameObject& parent, Vec3 at, const char* caption) {
  auto& go = GameObject::Create(name, &parent);
  go.localPosition = at;
  go.SetSize({120, 56});
  go.AddComponent<Image>().color = {0.2f, 0.2f, 0.25f, 0.85f};
  auto& button = go.AddComponent<Button>();
  auto& label = GameObject::Create(name + "Text", &go);
  label.SetSize({120, 56});
  auto& text = label.AddComponent<Text>();
  text.text = caption;
  text.fontSize = 28;
  text.color = {1, 1, 1, 1};
  // The caption is drawn as written; tags in it are not read as markup, unlike in the panel's
  // text.
  text.richText = false;
  return button;
}
}  // namespace

ObjectTemplate Console() {
  return {"TestWindow", [](GameObject& root) {
            root.SetSize({1920, 1080});

            // The panel reaches the top of the screen: the newest lines sit at its foot, and the
            // older ones run up and off the top.
            auto& view = GameObject::Create("Scroll", &root);
            // Centre 200 plus half the height, 340, puts the top edge at 540, half of 1080. The
            // foot is at -140, and the 56-high buttons centred on -175 start at -147, just below
            // it.
            view.localPosition = {-560, 200, 0};
            view.SetSize({800, 680});
            view.AddComponent<Image>().color = {1, 1, 1, 0.82f};
            auto& scroll = view.AddComponent<ScrollRect>();
            scroll.inertia = false;

            auto& main = GameObject::Create("Main", &view);
            main.SetSize({780, 660});
            auto& text = main.AddComponent<Text>();
            text.fontSize = 22;
            text.alignment = TextAnchor::LowerLeft;
            text.color = {0, 0, 0, 1};
            text.richText = true;
            scroll.content = &main;

            auto& clear = SmallButton("Clear", root, {-765, -175, 0}, "clear");
            auto& hide = SmallButton("Hide", root, {-895, -175, 0}, "hide");

            // On a screen held upright: the panel across the top, its buttons under it.
            view.AddComponent<PortraitLayout>().position = Vec3{0, 560, 0};
            clear.gameObject().AddComponent<PortraitLayout>().position = Vec3{-270, 185, 0};
            hide.gameObject().AddComponent<PortraitLayout>().position = Vec3{-400, 185, 0};

            auto& window = root.AddComponent<TestWindow>();
            // These are set after AddComponent returns, so code run inside that call cannot rely
            // on them.
            window._main = &text;
            window._clear = &clear;
            window._hide = &hide;
            window._scroll = &scroll;

            root.AddComponent<FPSDisplay>();
          }};
}

}  // namespace console
