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
  virtual ~TComponent() = default;

  // Lets go of what the component holds outside itself before it is freed; may throw. Lists of
  // components call it, ignore its failure and free the component all the same.
  virtual void Release() {}

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
};

}  // namespace quorix
