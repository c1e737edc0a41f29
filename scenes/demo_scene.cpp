/*
 * Builds one canvas and hangs every object of the scene under it, directly or through a parent.
 * Box makes a placed, sized object, and Label or a component added afterwards gives it something
 * to show. Nothing is returned: the scene goes on through an animation flag, a click handler and a
 * scroll area. The row at the end depends on order, being filled, then laid out, then scrolled.
 */
#include "scenes/demo_scene.h"

#include "platform/animation.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/scene.h"
#include "platform/ui.h"

using namespace engine;

namespace {
GameObject& Box(const char* name, GameObject* parent, Vec3 at, Vec2 size) {
  auto& go = GameObject::Create(name, parent);
  go.localPosition = at;
  go.SetSize(size);
  return go;
}

Text& Label(GameObject& go, std::string text, int fontSize, Color color) {
  auto& t = go.AddComponent<Text>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  t.color = color;
  return t;
}
}  // namespace

void BuildDemoScene() {
  const Color ink{0.16f, 0.2f, 0.38f, 1};
  auto& canvas = GameObject::Create("Canvas");
  canvas.SetSize({1920, 1080});

  auto& background = Box("Background", &canvas, {}, {1920, 1080});
  background.AddComponent<Image>().picture =
      Assets::LoadPicture("Textures/Backgrounds/BackgroundAnimals/Background1");
  background.AddComponent<CoverScreen>();

  auto& title = Box("Title", &canvas, {0, 430, 0}, {1700, 130});
  Label(title, "Shadow Match — Тени", 104, ink);
  auto& hint = Box("Hint", &canvas, {0, 300, 0}, {1500, 130});
  Label(hint,
        "Drag the <b>picture</b> onto its <color=#C2185B>shadow</color> · Перетащи "
        "<b>картинку</b> на её <color=#C2185BCC>тень</color>",
        46, ink);

  // The picture and its shadow: the same picture, once as it is, once in one flat colour.
  PictureRef giraffe = Assets::LoadPicture("Textures/Items/ItemsAnimals/Giraffe");
  auto& picture = Box("Picture", &canvas, {-480, 40, 0}, {340, 340});
  auto& image = picture.AddComponent<Image>();
  image.picture = giraffe;
  image.preserveAspect = true;
  auto& anim = picture.AddComponent<Animator>();
  AnimationClip wobble{"Wobble", 2.0f, true};
  // Both tracks end on the value they start with, so the loop repeats without a jump. The stretch
  // to 1.04 peaks at 0.5 and 1.5 seconds, together with the tilts to 9 and -9.
  wobble.Add(Track::Rotation, {{0, 0}, {0.5f, 9}, {1.5f, -9}, {2, 0}});
  wobble.Add(Track::ScaleY, {{0, 1}, {0.5f, 1.04f}, {1, 1}, {1.5f, 1.04f}, {2, 1}});
  anim.clips.push_back(wobble);
  anim.boolClips["Wobble"] = "Wobble";
  // The clip and its flag are registered before the flag is raised, so the name can be resolved.
  anim.SetBool("Wobble", true);

  auto& shadow = Box("Shadow", &canvas, {-60, 40, 0}, {340, 340});
  auto& shape = shadow.AddComponent<Image>();
  shape.picture = giraffe;
  shape.preserveAspect = true;
  shape.silhouette = true;
  shape.color = {0.2f, 0.22f, 0.3f, 1};

  // A button that answers with a sound.
  auto& button = Box("SoundButton", &canvas, {470, 40, 0}, {420, 140});
  button.AddComponent<Image>().picture = Assets::LoadPicture("Textures/UI/Button");
  auto& source = button.AddComponent<AudioSource>();
  auto& press = button.AddComponent<Button>();
  // The handler outlives this function, but it refers to the component itself, which sits on the
  // same object as the button. The clip is requested at each press, not while the scene is built.
  press.onClick.Add([&source] { source.PlayOneShot(Assets::LoadClip("Sounds/pickItem003")); });
  auto& caption = Box("Caption", &button, {0, 6, 0}, {400, 120});
  Label(caption, "<b>Sound</b> · Звук", 52, {1, 1, 1, 1});

  // A row of pictures wider than the screen, dragged sideways.
  auto& view = Box("ScrollView", &canvas, {0, -375, 0}, {1920, 290});
  view.AddComponent<Image>().color = {1, 1, 1, 0.45f};
  // The number of items is not known yet, so the width starts at 0. Seven items already need 7 *
  // 230 + 6 * 40 + 80 = 1930 units, just over the view's 1920.
  auto& content = Box("Content", &view, {}, {0, 250});
  auto& row = content.AddComponent<HorizontalLayoutGroup>();
  row.spacing = 40;
  row.paddingLeft = row.paddingRight = 40;
  int n = 0;
  for (const char* pack : {"Textures/Items/ItemsFruits", "Textures/Items/ItemsSea"}) {
    for (auto& pic : Assets::LoadAllPictures(pack)) {
      auto& item = Box("Item", &content, {}, {230, 230});
      // The count runs on from the first pack into the second, so no two items share a name.
      item.name = "Item" + std::to_string(n++);
      auto& img = item.AddComponent<Image>();
      img.picture = pic;
      img.preserveAspect = true;
    }
  }
  auto& scroll = view.AddComponent<ScrollRect>();
  scroll.content = &content;
  // Called by hand once the items exist, so that the scroll position below is set against the
  // arranged row.
  row.Layout();
  scroll.SetHorizontalNormalizedPosition(0);
}
