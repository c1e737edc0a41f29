// Ref<T>: a handle to a scene object or component that reads as none once the target has been
// destroyed — like a weak pointer, never a dangling one.
//
//   static Ref<GameController> current;      // survives the board; reads none after unload
//   if (auto* gc = current.get()) gc->EndGame();
#pragma once
#include <memory>

namespace engine {

/// Anything a Ref can point at carries a Lifetime; its token dies with the object.
class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<char>(0)) {}
  Lifetime(const Lifetime&) : Lifetime() {}  // a copy is a new life
  // An assigned object keeps its own life: Refs to it stay valid, Refs to the other stay theirs.
  // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
  Lifetime& operator=(const Lifetime&) { return *this; }
  std::weak_ptr<char> token() const { return token_; }

 private:
  std::shared_ptr<char> token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {
    if (p) {
      ptr_ = p;
      token_ = p->lifetime().token();
    }
  }
  template <class U>
  Ref(const Ref<U>& o) : ptr_(o.get()) {
    if (ptr_) token_ = ptr_->lifetime().token();
  }

  /// The target, or nullptr once it has been destroyed.
  T* get() const { return token_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> token_;
};

}  // namespace engine
