/*
 * Builds the menu's windows out of small stacked builders: Panel makes a sized, placed object, and
 * the picture, label, button, shade and card builders add components to it. Each returns a
 * reference, so the caller goes on setting fields on what was just made. Upright adds a second
 * placement for a tall screen. AdultCheck builds its tree at once and wires the keys to its
 * controller, while the two template functions return a name and a function that fills in an
 * object handed to it.
 */
#include "scenes/menu_templates.h"

#include "ads/ShowBannerCntr.h"
#include "shell/CalculatorController.h"
#include "shell/MenuButtonController.h"
#include "shell/MessageWindow.h"

using namespace engine;

namespace menu {

GameObject& Panel(const std::string& name, GameObject* parent, Vec2 size, Vec3 at) {
  auto& go = GameObject::Create(name, parent);
  go.SetSize(size);
  go.localPosition = at;
  return go;
}

Image& PictureObject(const std::string& name, GameObject* parent, Vec2 size, Vec3 at,
                     const std::string& picture) {
  auto& image = Panel(name, parent, size, at).AddComponent<Image>();
  // An empty name skips loading and leaves the image without a picture.
  if (!picture.empty()) image.picture = Assets::LoadPicture(picture);
  image.preserveAspect = true;
  return image;
}

Text& Label(const std::string& name, GameObject* parent, Vec2 size, Vec3 at, int fontSize,
            Color color, bool bold) {
  auto& text = Panel(name, parent, size, at).AddComponent<Text>();
  text.fontSize = fontSize;
  text.color = color;
  if (bold) text.font = "Fonts/Andika-Bold";
  return text;
}

Button& PictureButton(const std::string& name, GameObject* parent, Vec2 size, Vec3 at,
                      const std::string& picture) {
  auto& image = PictureObject(name, parent, size, at, picture);
  // The button sits on the same object as its image, so callers can get the picture back with
  // GetComponent<Image>(), as the keypad does.
  return image.gameObject().AddComponent<Button>();
}

GameObject& Shade(const std::string& name, GameObject* parent) {
  auto& go = Panel(name, parent, {1920, 1080});
  go.AddComponent<Image>().color = kDim;
  go.AddComponent<CoverScreen>();  // the whole window, whatever its shape
  return go;
}

Image& Card(GameObject* parent, Vec2 size, Vec3 at) {
  auto& card = PictureObject("Card", parent, size, at, "Textures/UI/Panel");
  // PictureObject has just turned this on; a sliced card has to stretch to whatever size is asked.
  card.preserveAspect = false;
  card.type = ImageType::Sliced;
  card.border = {64, 64, 64, 64};  // the rounded rim of the 256 × 256 panel picture
  // A 1400-wide card gets 1032 / 1400, about 0.74; one of 1032 or less gets no layout at all.
  if (size.x > kUprightCardWidth)
    card.gameObject().AddComponent<PortraitLayout>().scale = kUprightCardWidth / size.x;
  return card;
}

// Reuses a layout already on the object, so calling it on a wide card overrides the one Card
// added. Leaving out the size clears any earlier one.
PortraitLayout& Upright(GameObject& go, Vec3 at, std::optional<Vec2> size) {
  auto* tall = go.GetComponent<PortraitLayout>();  // a card's own, which a layout replaces
  if (!tall) tall = &go.AddComponent<PortraitLayout>();
  tall->position = at;
  tall->size = size;
  // Drops the shrink factor Card may have set, which would otherwise stay in force beside the new
  // place and size.
  tall->scale.reset();
  return *tall;
}

CalculatorController& AdultCheck() {
  auto& holder = GameObject::Create("AdultCheck");
  holder.SetSize({1920, 1080});
  auto& check = holder.AddComponent<CalculatorController>();
  auto& panel = Shade("CalculatorPanel", &holder);
  panel.AddComponent<ShowBannerCntr>();
  check.СalculatorPanel = &panel;
  // Being wider than 1032, this card comes with a shrinking layout; the Upright call below turns
  // it into a 1000 × 1500 one.
  auto& card = Card(&panel, {1400, 1000});
  GameObject& c = card.gameObject();
  // Upright, the sum over the keypad, every key large enough for a finger on a phone.
  Upright(c, {}, Vec2{1000, 1500});
  check.caption = &Label("Caption", &c, {1200, 90}, {0, 410, 0}, 52);
  Upright(check.caption->gameObject(), {40, 620, 0}, Vec2{760, 120});
  check.TaskText = &Label("TaskText", &c, {600, 170}, {-330, 100, 0}, 110);
  Upright(check.TaskText->gameObject(), {-180, 400, 0}, Vec2{500, 170});
  // The answer box stands out from the cream card even while it is empty.
  auto& answerBox = PictureObject("Answer", &c, {320, 170}, {-330, -120, 0}, "Textures/UI/Field");
  answerBox.preserveAspect = false;
  answerBox.type = ImageType::Sliced;
  answerBox.border = {40, 40, 40, 40};
  Upright(answerBox.gameObject(), {260, 400, 0});
  // The digits and the clock are both children of the answer box, so they move with it when it is
  // placed for a tall screen.
  check.ResultPanelText = &Label("ResultPanelText", &answerBox.gameObject(), {320, 170}, {}, 110);
  // The rest after a wrong answer: a clock in the answer box, its one hand going around.
  auto& clock =
      PictureObject("Clock", &answerBox.gameObject(), {140, 140}, {}, "Textures/UI/Clock");
  clock.raycastTarget = false;
  check.clock = &clock.gameObject();
  // An empty pivot at the clock's centre: the hand's picture hangs 20 units off it, so turning the
  // pivot swings the hand around the centre.
  check.clockHand = &Panel("ClockHand", &clock.gameObject(), {0, 0});
  PictureObject("Hand", check.clockHand, {12, 48}, {0, 20, 0}, "Textures/UI/ClockHand")
      .raycastTarget = false;
  clock.gameObject().SetActive(false);

  // Keypad: 1–9 in rows like a phone, then back, 0 and OK.
  for (int d = 1; d <= 9; ++d) {
    // For 6, column is 5 % 3 = 2 and row is 5 / 3 = 1, which puts the key at x = 530, y = 35.
    const int column = (d - 1) % 3, row = (d - 1) / 3;
    float x = 160 + static_cast<float>(column) * 185;
    float y = 220 - static_cast<float>(row) * 185;
    auto& key = PictureButton("Key" + std::to_string(d), &c, {165, 165}, {x, y, 0},
                              "Textures/UI/Key" + std::to_string(d));
    Upright(key.gameObject(),
            {-210 + static_cast<float>(column) * 210, 150 - static_cast<float>(row) * 210, 0},
            Vec2{185, 185});
    // The digit is captured by value because d changes with each pass; the controller is captured
    // by reference and sits on the root above the key.
    key.onClick.Add([&check, d] { check.NumberEnter(d); });
    // The order of keys is 1 to 9, then back, 0 and OK, so a digit's index is one less than the
    // digit, except 0 at index 10.
    check.keys.push_back(key.GetComponent<Image>());
  }
  auto& back = PictureButton("KeyBack", &c, {165, 165}, {160, -335, 0}, "Textures/UI/KeyBack");
  back.onClick.Add([&check] { check.DeleteDigit(); });
  check.keys.push_back(back.GetComponent<Image>());
  Upright(back.gameObject(), {-210, -480, 0}, Vec2{185, 185});
  auto& zero = PictureButton("Key0", &c, {165, 165}, {345, -335, 0}, "Textures/UI/Key0");
  zero.onClick.Add([&check] { check.NumberEnter(0); });
  check.keys.push_back(zero.GetComponent<Image>());
  Upright(zero.gameObject(), {0, -480, 0}, Vec2{185, 185});
  auto& ok = PictureButton("KeyOk", &c, {165, 165}, {530, -335, 0}, "Textures/UI/KeyOk");
  ok.onClick.Add([&check] { check.ConfirmAnswer(); });
  check.keys.push_back(ok.GetComponent<Image>());
  Upright(ok.gameObject(), {210, -480, 0}, Vec2{185, 185});
  auto& close = PictureButton("Close", &c, {140, 140}, {-600, 410, 0}, "Textures/UI/Close");
  Upright(close.gameObject(), {-430, 680, 0}, Vec2{160, 160});
  close.onClick.Add([&check] { check.Hide(); });
  // Only the panel is switched off; the root holding the controller stays active.
  panel.SetActive(false);
  return check;
}

ObjectTemplate PackButtonTemplate() {
  // The function captures nothing, so it can run long after this call has returned.
  return {"PackButton", [](GameObject& go) {
            go.SetSize({500, 391});  // the card pictures are 512 × 400
            go.localScale = {1, 1, 1};
            auto& image = go.AddComponent<Image>();  // takes the tap; the picture comes later
            image.preserveAspect = true;
            go.AddComponent<Button>();
            auto& controller = go.AddComponent<MenuButtonController>();
            // The caption sits in the pale band the card pictures leave for it.
            controller.PackButtonText = &Label("Caption", &go, {440, 64}, {0, -130, 0}, 56);
          }};
}

ObjectTemplate MessageWindowTemplate() {
  return {"MessageWindow", [](GameObject& go) {
            go.SetSize({1920, 1080});
            // Shade would create an object of its own; here the object already exists, so the same
            // dimming is put straight onto it.
            go.AddComponent<Image>().color = kDim;
            go.AddComponent<CoverScreen>();
            // No Upright call follows, so the card keeps its shrink of 1032 / 1100, about 0.94, on
            // a tall screen.
            auto& card = Card(&go, {1100, 560});
            auto& window = go.AddComponent<MessageWindow>();
            window._mainText = &Label("Text", &card.gameObject(), {940, 320}, {0, 40, 0}, 48);
            window._closeBtn = &PictureButton("Close", &card.gameObject(), {150, 150}, {0, -190, 0},
                                              "Textures/UI/Close");
          }};
}

}  // namespace menu
