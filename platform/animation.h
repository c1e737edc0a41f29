// Animation controllers: small keyframe clips played by named triggers and booleans.
//
// A clip animates its object relative to the pose the object had when the clip started
// (position offset, scale factor, rotation added, colour and alpha of the object's Graphic) and
// puts that pose back when it ends. onStart / onEnd run at the clip's start and end (also when
// another clip interrupts it), so a component's flag can be raised and lowered by the clip.
//
//   auto& anim = go.AddComponent<Animator>();
//   AnimationClip jump{"FunMotion1", 0.6f};
//   jump.Add(Track::PosY, {{0, 0}, {0.3f, 60}, {0.6f, 0}});
//   jump.onStart = [&item] { item.inMotion = true; };
//   jump.onEnd = [&item] { item.inMotion = false; };
//   anim.clips.push_back(jump);
//   anim.SetTrigger("FunMotion1");
#pragma once
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene.h"

namespace engine {

class Graphic;

struct Keyframe {
  float time;
  float value;
};

struct Track {
  enum Property { PosX, PosY, ScaleX, ScaleY, Rotation, ColorR, ColorG, ColorB, Alpha };
  Property property;
  std::vector<Keyframe> keys;  // linear between keys, held after the last
  float Sample(float t) const;
};

struct AnimationClip {
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<Track> tracks;
  std::function<void()> onStart, onEnd;
  AnimationClip& Add(Track::Property p, std::vector<Keyframe> keys) {
    tracks.push_back({p, std::move(keys)});
    return *this;
  }
};

class Animator : public Component {
 public:
  enum class Culling { CullWhenHidden, AlwaysAnimate };
  std::vector<AnimationClip> clips;
  /// Which clip a boolean plays while true (looping clips suit this).
  std::map<std::string, std::string, std::less<>> boolClips;
  Culling cullingMode = Culling::CullWhenHidden;

  /// Plays the clip of that name from its start.
  void SetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  /// The playing clip's name, or "".
  std::string playing() const;

  void Update() override;
  void OnDisable() override { Stop(); }

 private:
  void Play(const AnimationClip* clip);
  void Stop();
  void ApplyPose(float t);
  /// The object's Graphic, looked up again only when the object gained components (they are
  /// never taken away one by one).
  Graphic* graphic();
  Graphic* graphic_ = nullptr;
  size_t graphicLookedUpAt_ = 0;  // the component count at the last look-up
  const AnimationClip* current_ = nullptr;
  float t_ = 0;
  struct Pose {
    Vec3 pos, scale;
    float rot;
    Color color;
  } rest_{};
  Vec3 offset_{};  // the position offset applied now
  std::map<std::string, bool, std::less<>> bools_;
};

}  // namespace engine
