// Ready-made objects of the menu: the pack card and the message window, plus the small
// builders the menu's layout is made of.
#pragma once
#include <optional>
#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

class CalculatorController;

namespace menu {

inline const engine::Color kInk{0.13f, 0.22f, 0.50f, 1};  // dark blue: readable on the sky
inline const engine::Color kDim{0.05f, 0.08f, 0.2f, 0.55f};

engine::GameObject& Panel(const std::string& name, engine::GameObject* parent, engine::Vec2 size,
                          engine::Vec3 at = {});
engine::Image& PictureObject(const std::string& name, engine::GameObject* parent, engine::Vec2 size,
                             engine::Vec3 at, const std::string& picture);
engine::Text& Label(const std::string& name, engine::GameObject* parent, engine::Vec2 size,
                    engine::Vec3 at, int fontSize, engine::Color color = kInk, bool bold = true);
/// A picture that takes taps.
engine::Button& PictureButton(const std::string& name, engine::GameObject* parent,
                              engine::Vec2 size, engine::Vec3 at, const std::string& picture);
/// A full-screen shade that also swallows taps meant for what lies below it.
engine::GameObject& Shade(const std::string& name, engine::GameObject* parent);
/// A window's card: the panel picture nine-sliced to any size, corners kept round. On a screen
/// held upright a card wider than the screen shrinks to fit its width, text and all.
engine::Image& Card(engine::GameObject* parent, engine::Vec2 size, engine::Vec3 at = {});
/// Where an object goes on a screen held upright (1080 × 1920), and at what size.
engine::PortraitLayout& Upright(engine::GameObject& go, engine::Vec3 at,
                                std::optional<engine::Vec2> size = std::nullopt);
/// The room a window's card may take across a screen held upright.
inline constexpr float kUprightCardWidth = 1032;

/// The adult check of a scene: a root of its own, so that it can come in front of every
/// window and full-screen ad when a way out asks for it.
CalculatorController& AdultCheck();

engine::ObjectTemplate PackButtonTemplate();
engine::ObjectTemplate MessageWindowTemplate();

}  // namespace menu
