/*
 * Plays keyframed clips on a game object. SetTrigger and SetBool choose a clip by name, Play
 * records the rest pose, and Update advances the time and has ApplyPose sample the tracks. Scale
 * multiplies the rest value, rotation adds to it, colour replaces it, and position is an offset on
 * top of wherever the object is. Stop undoes all of these.
 */
#include "platform/animation.h"

#include <algorithm>

#include "platform/time.h"
#include "platform/ui.h"

namespace engine {

// Linear between neighbouring keys and held at the end values outside them; keys must be in
// ascending time. With keys (0, 10) and (2, 20), t = 0.5 gives k = 0.25 and the value 12.5.
float Track::Sample(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const auto& a = keys[i - 1];
      const auto& b = keys[i];
      float k = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1;
      return a.value + (b.value - a.value) * k;
    }
  }
  return keys.back().value;
}

void Animator::SetTrigger(std::string_view name) {
  for (auto& c : clips)
    if (c.name == name) {
      Play(&c);
      return;
    }
}

void Animator::SetBool(std::string_view name, bool value) {
  bools_[std::string(name)] = value;
  auto it = boolClips.find(name);
  if (it == boolClips.end()) return;
  const AnimationClip* clip = nullptr;
  // The last clip of that name wins, whereas SetTrigger takes the first.
  for (auto& c : clips)
    if (c.name == it->second) clip = &c;
  if (value && clip && current_ != clip) Play(clip);
  // False stops only this clip; another that has replaced it plays on.
  if (!value && clip && current_ == clip) Stop();
}

bool Animator::GetBool(std::string_view name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

std::string Animator::playing() const {
  return current_ ? current_->name : "";
}

Graphic* Animator::graphic() {
  const size_t n = gameObject().components().size();
  if (n != graphicLookedUpAt_) {
    graphic_ = gameObject().GetComponent<Graphic>();
    graphicLookedUpAt_ = n;
  }
  return graphic_;
}

void Animator::Play(const AnimationClip* clip) {
  // Puts the object back at rest first, or rest_ would record a half-animated pose.
  Stop();
  GameObject& go = gameObject();
  Color col;
  if (auto* g = graphic()) col = g->color;
  rest_ = {go.localPosition, go.localScale, go.localRotation, col};
  current_ = clip;
  t_ = 0;
  if (clip->onStart) clip->onStart();
  ApplyPose(0);
}

void Animator::Stop() {
  if (!current_) return;
  const AnimationClip* c = current_;
  // Cleared before onEnd runs, so that callback can start another clip without this one being
  // stopped twice.
  current_ = nullptr;
  GameObject& go = gameObject();
  // Back to the rest pose for what the clip animated; where the game moved the object
  // meanwhile is kept.
  Graphic* g = graphic();
  for (auto& tr : c->tracks) {
    switch (tr.property) {
      case Track::ScaleX:
        go.localScale.x = rest_.scale.x;
        break;
      case Track::ScaleY:
        go.localScale.y = rest_.scale.y;
        break;
      case Track::Rotation:
        go.localRotation = rest_.rot;
        break;
      case Track::ColorR:
        if (g) g->color.r = rest_.color.r;
        break;
      case Track::ColorG:
        if (g) g->color.g = rest_.color.g;
        break;
      case Track::ColorB:
        if (g) g->color.b = rest_.color.b;
        break;
      case Track::Alpha:
        if (g) g->color.a = rest_.color.a;
        break;
      default:
        break;
    }
  }
  go.localPosition = go.localPosition - offset_;
  offset_ = {};
  if (c->onEnd) c->onEnd();
}

void Animator::ApplyPose(float t) {
  GameObject& go = gameObject();
  Vec3 off{};
  Graphic* g = graphic();
  for (auto& tr : current_->tracks) {
    float v = tr.Sample(t);
    switch (tr.property) {
      case Track::PosX:
        off.x = v;
        break;
      case Track::PosY:
        off.y = v;
        break;
      case Track::ScaleX:
        go.localScale.x = rest_.scale.x * v;
        break;
      case Track::ScaleY:
        go.localScale.y = rest_.scale.y * v;
        break;
      case Track::Rotation:
        go.localRotation = rest_.rot + v;
        break;
      case Track::ColorR:
        if (g) g->color.r = v;
        break;
      case Track::ColorG:
        if (g) g->color.g = v;
        break;
      case Track::ColorB:
        if (g) g->color.b = v;
        break;
      case Track::Alpha:
        if (g) g->color.a = v;
        break;
    }
  }
  // Swaps the old offset for the new: at x = 105 with offset 5, a new offset of 8 gives 108.
  go.localPosition = go.localPosition - offset_ + off;
  offset_ = off;
}

void Animator::Update() {
  if (!current_) return;
  t_ += Time::deltaTime();
  if (t_ >= current_->length) {
    if (current_->loop) {
      // Keeps the overshoot: with length 1, 1.05 becomes 0.05. The lower bound avoids a remainder
      // by zero for an empty clip.
      t_ = std::fmod(t_, std::max(1e-4f, current_->length));
    } else {
      Stop();
      // No pose is applied here, since current_ is null or a clip that onEnd started.
      return;
    }
  }
  ApplyPose(t_);
}

}  // namespace engine
