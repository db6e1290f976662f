#pragma once
// TComponent: the plain named object that forms own and the shared registry holds. Components
// that hold something of the windowing side (a menu item, a language definition) derive from it.

#include <string>

namespace quorix {

class TComponent {
 public:
  explicit TComponent(std::string name = {}) : name_(std::move(name)) {}
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  // A component may fail while it is freed; whoever frees a list of them catches that and goes on
  // with the next one.
  virtual ~TComponent() noexcept(false) = default;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
};

}  // namespace quorix
