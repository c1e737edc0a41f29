// Scenes, scene objects and components.
//
// A scene owns its root objects; an object owns its components and its children. Scenes are
// addressed by build index (0 loader, 1 menu, 2 board) and made by registered builder functions.
//
// Component calls, in the order the frame loop makes them:
//   Awake       once, when the component exists and its object is active in the hierarchy
//               (for objects built by a scene or a template: after the whole build)
//   OnEnable    after Awake, and whenever the component or its object becomes active again
//   Start       once, before the component's first Update (the frame after it was made, or the
//               same frame when made by a scene load)
//   FixedUpdate every physics step (none while the time scale is 0)
//   Update      every frame
//   OnGUI       every frame, after drawing (the immediate-mode pass)
//   OnDisable   when the component or its object stops being active
//   OnDestroy   when the object is destroyed (deferred to the end of the frame) or unloaded
//
// Tree changes during a walk are safe: new objects join the next walk; Destroy is deferred to
// the end of the frame; LoadScene takes effect at the start of the next frame.
//
//   auto& hand = GameObject::Create("HelpHand", &board);
//   hand.AddComponent<Image>().picture = Assets::LoadPicture("Textures/Effects/Hand");
//   auto& ctl = hand.AddComponent<HelpHandController>();
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/routine.h"

namespace engine {

class GameObject;
class Collider2D;

class Component {
 public:
  virtual ~Component();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void OnGUI() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  /// Another object's collider has left this object's trigger region (or the reverse).
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

  GameObject& gameObject() const { return *go_; }
  bool enabled() const { return enabled_; }
  /// Enabling or disabling calls OnEnable / OnDisable; routines keep running.
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;  // inline below: the frame loop asks it of every component

  /// Starts a routine owned by this component; it runs at once up to its first wait.
  RoutineHandle StartCoroutine(Routine r);
  /// Stops a routine if it still runs; the handle then reads as not running.
  void StopCoroutine(const RoutineHandle& h);
  void StopAllCoroutines();

  template <class T>
  T* GetComponent() const;

  /// The component's class name, as shown in scene dumps.
  std::string TypeName() const;
  const Lifetime& lifetime() const { return life_; }

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* go_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // OnEnable sent without a matching OnDisable
  mutable int kinds_ = -1;       // the engine's bits for what this component is; -1 not yet known
  // Which per-frame calls its class defines (found from the class by AddComponent), so the
  // frame's passes need not call the empty defaults of every component.
  enum : std::uint8_t { kHasUpdate = 1, kHasFixedUpdate = 2, kHasAll = 0xFF };
  std::uint8_t calls_ = kHasAll;
  std::vector<std::shared_ptr<RoutineState>> routines_;
  Lifetime life_;
};

/// A stored, ready-made object: instantiating runs the recipe on a fresh object, so every
/// copy is independent.
struct ObjectTemplate {
  std::string name;
  std::function<void(GameObject&)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

class GameObject {
 public:
  std::string name;
  std::string tag;

  // --- transform (local to the parent; world units are reference pixels, y up) ---
  Vec3 localPosition;
  Vec3 localScale{1, 1, 1};
  float localRotation = 0;  // degrees about z

  // --- rectangle, for UI and board objects (hasRect) ---
  bool hasRect = false;
  Vec2 sizeDelta;              // the size when both anchors coincide
  Vec2 pivot{0.5f, 0.5f};      // the point that localPosition places
  Vec2 anchorMin{0.5f, 0.5f};  // anchors apart stretch the size with the parent's rectangle
  Vec2 anchorMax{0.5f, 0.5f};

  /// Makes an object, as a child of parent or else as a root of the scene being built (or the
  /// active scene).
  static GameObject& Create(std::string name, GameObject* parent = nullptr);
  /// Makes an independent copy of a template; its Awake/OnEnable run before this returns.
  static GameObject& Instantiate(const ObjectTemplate& t, GameObject* parent = nullptr);
  /// Destroys the object (with its children) at the end of the frame.
  static void Destroy(GameObject* go);
  /// Keeps a root object (and everything on it) alive across scene loads.
  static void DontDestroyOnLoad(GameObject& go);
  /// The first active object with this tag, or nullptr.
  static GameObject* FindWithTag(std::string_view tag);

  template <class T, class... A>
  T& AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    // A class that declares neither call names Component's own members here.
    using Call = void (Component::*)();
    std::uint8_t calls = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), Call>) calls |= Component::kHasUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Call>)
      calls |= Component::kHasFixedUpdate;
    ref.Component::calls_ = calls;
    Attach(std::move(c));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // --- hierarchy ---
  GameObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t i) const { return children_[i].get(); }
  /// A descendant by a path of names ("Panel/Title"), or nullptr.
  GameObject* Find(std::string_view path) const;
  /// Moves the object under a new parent (nullptr: a root of its scene), keeping its local
  /// values; with worldPositionStays its world position is kept instead.
  void SetParent(GameObject* p, bool worldPositionStays = false);
  /// Draws this object above its siblings.
  void SetAsLastSibling();
  size_t siblingIndex() const;
  /// Names from the root joined by "/".
  std::string path() const;

  // --- activity ---
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);
  /// Destroy was called on it or on an ancestor (it goes at the end of the frame).
  bool destroyed() const { return destroyedInHierarchy_; }

  // --- world transform ---
  Vec3 position() const;
  void SetPosition(Vec3 world);
  Vec3 lossyScale() const;
  float worldRotation() const;
  /// The rectangle's size in local units (stretched by the anchors if they differ).
  Vec2 size() const;
  void SetSize(Vec2 s) {
    hasRect = true;
    sizeDelta = s;
  }
  /// The rectangle in world space (rotation ignored).
  Rect worldRect() const;

  const Lifetime& lifetime() const { return life_; }
  ~GameObject();

 private:
  friend class Engine;
  friend class Component;
  GameObject() = default;
  void Attach(std::unique_ptr<Component> c);
  /// Recomputes the two flags below for this object and everything under it, after its own
  /// activity, destruction or parent changed.
  void RefreshHierarchy();
  Vec3 PositionRecursive() const;  // position() for trees too deep to unroll

  GameObject* parent_ = nullptr;
  struct Scene* scene_ = nullptr;
  bool active_ = true;
  bool pendingDestroy_ = false;
  // Kept up to date on every change rather than found by climbing the parents: the frame loop
  // and the game ask them of every component several times a frame.
  bool activeInHierarchy_ = true;
  bool destroyedInHierarchy_ = false;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
  Lifetime life_;
};

template <class T>
T* Component::GetComponent() const {
  return go_->GetComponent<T>();
}

inline bool Component::isActiveAndEnabled() const {
  return enabled_ && !go_->destroyed() && go_->activeInHierarchy();
}

/// A scene: its build index, its name and its root objects.
struct Scene {
  int buildIndex = -1;
  std::string name;
  std::vector<std::unique_ptr<GameObject>> roots;
};

class SceneManager {
 public:
  using Builder = std::function<void()>;
  /// Registers the builder of a scene; it creates the scene's objects with GameObject::Create.
  static void Register(int buildIndex, std::string name, Builder build);
  /// Asks for a scene; the load happens at the start of the next frame.
  static void LoadScene(int buildIndex);
  static void LoadScene(std::string_view name);
  static int activeSceneIndex();
  static std::string activeSceneName();
};

}  // namespace engine
