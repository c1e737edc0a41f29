/*
 * Builds the effects and animation clips that the board scene hangs on its items, stencils,
 * balloons and help hand. The effects are templates: each pairs a name with a lambda that fills in
 * an empty object, so pictures are loaded and random numbers drawn when the lambda runs. Star
 * bursts and popped balloons share one helper, which gives each flying piece its own one-clip
 * Animator. The clip functions return plain key lists that callers put into an Animator. Calm
 * variants keep the names of the lively ones, so callers need not know which they hold.
 */
#include "scenes/board_templates.h"

#include <cmath>
#include <numbers>
#include <string>

#include "platform/physics.h"
#include "platform/random.h"
#include "platform/ui.h"
#include "play/BalloonController.h"
#include "play/ItemController.h"
#include "play/SelfDestruction.h"

using namespace engine;

namespace board {

namespace {
// A child that flies from the centre along `angle` (radians) and fades out.
void AddFlyingPiece(GameObject& root, const std::string& name, const std::string& picture,
                    float size, float angle, float distance, float fall, float length, float spin,
                    bool calm = false) {
  auto& piece = GameObject::Create(name, &root);
  piece.SetSize({size, size});
  auto& image = piece.AddComponent<Image>();
  image.picture = Assets::LoadPicture(picture);
  // A burst can lie over the items, so its pieces must not take a finger meant for a picture.
  image.raycastTarget = false;
  auto& anim = piece.AddComponent<Animator>();
  AnimationClip fly{"Fly", length};
  float dx = std::cos(angle) * distance, dy = std::sin(angle) * distance;
  fly.Add(Track::PosX, {{0, 0}, {length, dx}});
  // Up to 80% of the height by half time, then on to the full height less the fall. The first
  // balloon piece (angle 0.5, distance 140, fall 120) has dy of about 67: it climbs to about 54
  // and ends near -53. With no fall the path only flattens out.
  fly.Add(Track::PosY, {{0, 0}, {length * 0.5f, dy * 0.8f}, {length, dy - fall}});
  fly.Add(Track::Rotation, {{0, 0}, {length, spin}});
  if (calm) {
    // Growing only, gently: no pop.
    fly.Add(Track::ScaleX, {{0, 0.6f}, {length, 0.9f}});
    fly.Add(Track::ScaleY, {{0, 0.6f}, {length, 0.9f}});
  } else {
    fly.Add(Track::ScaleX, {{0, 0.5f}, {length * 0.3f, 1.1f}, {length, 0.8f}});
    fly.Add(Track::ScaleY, {{0, 0.5f}, {length * 0.3f, 1.1f}, {length, 0.8f}});
  }
  // Opaque for the first 60% of the flight, then fading to nothing exactly as the clip ends.
  fly.Add(Track::Alpha, {{0, 1}, {length * 0.6f, 1}, {length, 0}});
  anim.clips.push_back(fly);
  // The trigger is the clip's own name, set once the clip is in the list.
  anim.SetTrigger("Fly");
}
}  // namespace

ObjectTemplate StarBurst(float scale, bool calm) {
  // Captured by value, because the lambda runs after this call has returned. The board scene
  // passes 1 / 0.42, about 2.38, which multiplied by the area's 0.42 gives 1.
  return {"StarsBurst", [scale, calm](GameObject& root) {
            root.localScale = {scale, scale, 1};
            // Longer than the stars' flight (2.2 against 2 when calm, 1.5 against 1.2), so the
            // fade can finish. Lengthen one and the other must follow.
            root.AddComponent<SelfDestruction>().selfDestructionDelay = calm ? 2.2f : 1.5f;
            // The burst belongs to the silhouette's area, which is drawn under the items: it
            // sorts in front of them, so the stars fly over the picture that just snapped in.
            auto& front = root.AddComponent<Canvas>();
            front.overrideSorting = true;
            front.sortingOrder = 1;
            // Calm: four stars drifting out slowly without a spin.
            const int stars = calm ? 4 : 8;
            for (int i = 0; i < stars; ++i) {
              float angle = 2 * std::numbers::pi_v<float> * i / stars + 0.2f;
              // Pictures run from Star1 to Star4 and start again, so eight stars use each twice.
              // Neighbours differ in the lively burst: even ones go 190 and spin by -200, odd ones
              // go 230 and spin by 200.
              AddFlyingPiece(root, "Star" + std::to_string(i),
                             "Textures/Effects/Star" + std::to_string(i % 4 + 1), 96, angle,
                             calm ? 150.f : 190.f + 40 * (i % 2), 0, calm ? 2 : 1.2f,
                             calm    ? 0.f
                             : i % 2 ? 200.f
                                     : -200.f,
                             calm);
            }
          }};
}

ObjectTemplate BalloonPieces() {
  return {"BalloonPieces", [](GameObject& root) {
            root.AddComponent<SelfDestruction>().selfDestructionDelay = 1;
            // Tied to the pictures: the pieces load Piece1 to Piece5, so a higher count needs more
            // of them.
            const int pieces = 5;
            for (int i = 0; i < pieces; ++i) {
              float angle = 2 * std::numbers::pi_v<float> * i / pieces + 0.5f;
              AddFlyingPiece(root, "Piece" + std::to_string(i),
                             "Textures/Effects/Piece" + std::to_string(i + 1), 64, angle, 140, 120,
                             0.9f, 160);
            }
          }};
}

ObjectTemplate Balloon(bool calm) {
  return {"Balloon", [calm](GameObject& go) {
            go.SetSize({200, 300});
            auto& image = go.AddComponent<Image>();
            image.picture = Assets::LoadPicture("Textures/Balloons/Tipe1/Type1/Red");
            go.AddComponent<Collider2D>();
            auto& balloon = go.AddComponent<BalloonController>();
            // Each balloon rises at its own pace and starts its sway at its own phase.
            balloon.speedY = calm ? Random::Range(110.f, 150.f) : Random::Range(220.f, 300.f);
            balloon.speedX = 2;
            balloon.amplitudeX = 1.5f;
            balloon.adder = Random::Range(0.f, 2 * std::numbers::pi_v<float>);
            balloon.balloonBlowPicesPrefab = BalloonPieces();
          }};
}

namespace {
// Calm: one slow move away from rest and back, eased, never past rest.
std::vector<AnimationClip> CalmMotions() {
  // The names and the count match the lively set in FunMotions, and the board scene sets the
  // item's animationsNumber to 5: change all three together.
  std::vector<AnimationClip> clips;
  AnimationClip rise{"FunMotion1", 1.2f};
  rise.Add(Track::PosY, {{0, 0}, {0.3f, 14}, {0.6f, 30}, {0.9f, 14}, {1.2f, 0}});
  clips.push_back(rise);
  AnimationClip grow{"FunMotion2", 1.2f};
  grow.Add(Track::ScaleX, {{0, 1}, {0.3f, 1.03f}, {0.6f, 1.07f}, {0.9f, 1.03f}, {1.2f, 1}});
  grow.Add(Track::ScaleY, {{0, 1}, {0.3f, 1.03f}, {0.6f, 1.07f}, {0.9f, 1.03f}, {1.2f, 1}});
  clips.push_back(grow);
  AnimationClip lean{"FunMotion3", 1.2f};
  lean.Add(Track::Rotation, {{0, 0}, {0.3f, 3}, {0.6f, 7}, {0.9f, 3}, {1.2f, 0}});
  clips.push_back(lean);
  AnimationClip stretch{"FunMotion4", 1.2f};
  stretch.Add(Track::ScaleY, {{0, 1}, {0.3f, 1.04f}, {0.6f, 1.08f}, {0.9f, 1.04f}, {1.2f, 1}});
  clips.push_back(stretch);
  AnimationClip step{"FunMotion5", 1.2f};
  step.Add(Track::PosX, {{0, 0}, {0.3f, 8}, {0.6f, 18}, {0.9f, 8}, {1.2f, 0}});
  clips.push_back(step);
  return clips;
}
}  // namespace

std::vector<AnimationClip> FunMotions(ItemController& item, bool calm) {
  // Each one raises the item's inMotion while it plays.
  auto inMotion = [&item](std::vector<AnimationClip> clips) {
    for (auto& c : clips) {
      // Refers to the item itself, not to a local, so the callbacks stay valid after FunMotions
      // returns, but only as long as the item lives.
      c.onStart = [&item] { item.inMotion = true; };
      c.onEnd = [&item] { item.inMotion = false; };
    }
    return clips;
  };
  if (calm) return inMotion(CalmMotions());
  std::vector<AnimationClip> clips;

  AnimationClip jump{"FunMotion1", 0.7f};
  jump.Add(Track::PosY, {{0, 0}, {0.25f, 90}, {0.45f, 0}, {0.58f, 25}, {0.7f, 0}});
  // Timed with the height above: a crouch at 0.08 before the leap, a stretch at the top (0.25) and
  // a squash on landing (0.45).
  jump.Add(Track::ScaleY, {{0, 1}, {0.08f, 0.85f}, {0.25f, 1.08f}, {0.45f, 0.9f}, {0.7f, 1}});
  clips.push_back(jump);

  AnimationClip spin{"FunMotion2", 0.8f};
  // A whole turn, so the picture ends as upright as it began.
  spin.Add(Track::Rotation, {{0, 0}, {0.8f, 360}});
  spin.Add(Track::ScaleX, {{0, 1}, {0.4f, 1.15f}, {0.8f, 1}});
  spin.Add(Track::ScaleY, {{0, 1}, {0.4f, 1.15f}, {0.8f, 1}});
  clips.push_back(spin);

  AnimationClip wobble{"FunMotion3", 0.9f};
  wobble.Add(Track::Rotation,
             {{0, 0}, {0.15f, 15}, {0.35f, -13}, {0.55f, 9}, {0.72f, -5}, {0.9f, 0}});
  clips.push_back(wobble);

  AnimationClip squash{"FunMotion4", 0.7f};
  squash.Add(Track::ScaleX, {{0, 1}, {0.15f, 1.25f}, {0.35f, 0.85f}, {0.52f, 1.08f}, {0.7f, 1}});
  // The same key times as ScaleX with the opposite sense: wide and low at 0.15, narrow and tall at
  // 0.35. Move a key in both tracks or the effect falls apart.
  squash.Add(Track::ScaleY, {{0, 1}, {0.15f, 0.75f}, {0.35f, 1.2f}, {0.52f, 0.94f}, {0.7f, 1}});
  clips.push_back(squash);

  AnimationClip shake{"FunMotion5", 0.6f};
  shake.Add(Track::PosX, {{0, 0},
                          {0.06f, -22},
                          {0.14f, 22},
                          {0.22f, -18},
                          {0.3f, 18},
                          {0.4f, -10},
                          {0.5f, 8},
                          {0.6f, 0}});
  clips.push_back(shake);
  return inMotion(clips);
}

AnimationClip WrongStencilEnter(bool calm) {
  if (calm) {
    AnimationClip sway{"WrongStencilEnter", 0.8f};
    sway.Add(Track::PosX, {{0, 0}, {0.2f, -8}, {0.4f, -16}, {0.6f, -8}, {0.8f, 0}});
    return sway;
  }
  AnimationClip shake{"WrongStencilEnter", 0.45f};
  shake.Add(
      Track::PosX,
      {{0, 0}, {0.05f, -40}, {0.12f, 40}, {0.2f, -32}, {0.28f, 28}, {0.36f, -14}, {0.45f, 0}});
  // Starts and ends at 0.18, the red of the stencil's slate colour in the board scene. If that
  // colour changes, these keys must too, or the silhouette is left with a different tint.
  shake.Add(Track::ColorR, {{0, 0.18f}, {0.1f, 0.55f}, {0.45f, 0.18f}});
  return shake;
}

AnimationClip HandPress() {
  AnimationClip press{"HandPress", 1.0f};
  press.loop = true;
  // Down by 0.3, held to 0.5, up by 0.8, then a rest until 1.0. The last key equals the first, so
  // the loop has no jump, and the scale tracks keep the same times.
  press.Add(Track::PosY, {{0, 0}, {0.3f, -22}, {0.5f, -22}, {0.8f, 0}, {1.0f, 0}});
  press.Add(Track::ScaleX, {{0, 1}, {0.3f, 0.9f}, {0.5f, 0.9f}, {0.8f, 1}, {1.0f, 1}});
  press.Add(Track::ScaleY, {{0, 1}, {0.3f, 0.9f}, {0.5f, 0.9f}, {0.8f, 1}, {1.0f, 1}});
  return press;
}

}  // namespace board
