#include "scenes/menu_templates.h"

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
  card.preserveAspect = false;
  card.type = ImageType::Sliced;
  card.border = {64, 64, 64, 64};  // the rounded rim of the 256 × 256 panel picture
  if (size.x > kUprightCardWidth)
    card.gameObject().AddComponent<PortraitLayout>().scale = kUprightCardWidth / size.x;
  return card;
}

PortraitLayout& Upright(GameObject& go, Vec3 at, std::optional<Vec2> size) {
  auto* tall = go.GetComponent<PortraitLayout>();  // a card's own, which a layout replaces
  if (!tall) tall = &go.AddComponent<PortraitLayout>();
  tall->position = at;
  tall->size = size;
  tall->scale.reset();
  return *tall;
}

ObjectTemplate PackButtonTemplate() {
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
            go.AddComponent<Image>().color = kDim;
            go.AddComponent<CoverScreen>();
            auto& card = Card(&go, {1100, 560});
            auto& window = go.AddComponent<MessageWindow>();
            window._mainText = &Label("Text", &card.gameObject(), {940, 320}, {0, 40, 0}, 48);
            window._closeBtn = &PictureButton("Close", &card.gameObject(), {150, 150}, {0, -190, 0},
                                              "Textures/UI/Close");
          }};
}

}  // namespace menu
