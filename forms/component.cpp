// SPDX-License-Identifier: MIT
#include "forms/component.h"

#include <algorithm>

#include "base/ascii.h"
#include "base/exception.h"

namespace forms {

// Finds published properties, methods and fields by name and keeps the tree of owned components.
// The lookups walk from a class to its ancestors, ignoring ASCII case, so a derived entry hides an
// inherited one of the same name. A component with an owner joins that owner's list on
// construction, and the owner deletes what it still holds, newest first. The registered classes,
// forms, data modules and active translator are process-wide state that refers to objects it does
// not own.
const PropertyInfo* FindProperty(const ClassInfo& info, std::string_view name) {
  for (const ClassInfo* c = &info; c != nullptr; c = c->parent) {
    for (const PropertyInfo& p : c->properties) {
      if (base::SameTextAscii(p.name, name)) return &p;
    }
  }
  return nullptr;
}

const MethodInfo* FindMethod(const ClassInfo& info, std::string_view name) {
  for (const ClassInfo* c = &info; c != nullptr; c = c->parent) {
    for (const MethodInfo& m : c->methods) {
      if (base::SameTextAscii(m.name, name)) return &m;
    }
  }
  return nullptr;
}

const FieldInfo* FindField(const ClassInfo& info, std::string_view name) {
  for (const ClassInfo* c = &info; c != nullptr; c = c->parent) {
    for (const FieldInfo& f : c->fields) {
      if (base::SameTextAscii(f.name, name)) return &f;
    }
  }
  return nullptr;
}

const ClassInfo Persistent::class_info{.class_name = "TPersistent"};
const ClassInfo& Persistent::GetClassInfo() const noexcept {
  return class_info;
}

const ClassInfo Collection::class_info{.class_name = "TCollection",
                                       .parent = &Persistent::class_info};
const ClassInfo& Collection::GetClassInfo() const noexcept {
  return class_info;
}

namespace {

constexpr PropertyInfo kComponentProperties[] = {
    TextProperty<Component, &Component::Name, &Component::SetName>("Name", PropertyKind::String),
};

}  // namespace

const ClassInfo Component::class_info{.class_name = "TComponent",
                                      .parent = &Persistent::class_info,
                                      .properties = kComponentProperties};
const ClassInfo& Component::GetClassInfo() const noexcept {
  return class_info;
}

// Only the address is stored, as the derived part is not built yet. If a derived constructor
// throws, ~Component takes the pointer off the owner's list again.
Component::Component(Component* owner) {
  if (owner != nullptr) owner->Insert(this);
}

Component::~Component() {
  DestroyComponents();
  if (owner_ != nullptr) owner_->Remove(this);
}

void Component::DestroyComponents() noexcept {
  destroying_ = true;
  // Last created first, so a component never outlives what it was built on.
  while (!components_.empty()) {
    // Unlinked before the delete, so ~Component finds no owner and does not call Remove. The loop
    // rereads the list, so components added by a destructor are destroyed too.
    Component* last = components_.back();
    components_.pop_back();
    last->owner_ = nullptr;
    delete last;
  }
  destroying_ = false;
}

// A name held by another child of the same owner is refused and the old one stays. Changing
// "edit1" to "Edit1" passes: the exact comparison sees a change, and the caseless search finds
// this component itself.
void Component::SetName(std::string_view name) {
  if (name == name_) return;
  if (!name.empty() && owner_ != nullptr) {
    Component* other = owner_->FindComponent(name);
    if (other != nullptr && other != this) {
      throw base::EComponentError("A component named " + std::string(name) + " already exists");
    }
  }
  name_ = std::string(name);
}

// Unnamed components are never matched, and grandchildren are not searched.
Component* Component::FindComponent(std::string_view name) const noexcept {
  if (name.empty()) return nullptr;
  for (Component* c : components_) {
    if (base::SameTextAscii(c->name_, name)) return c;
  }
  return nullptr;
}

bool Component::Loading() const noexcept {
  for (const Component* c = this; c != nullptr; c = c->owner_) {
    if (c->loading_) return true;
  }
  return false;
}

void Component::SetParentComponent(Component* /*parent*/) {}

void Component::Insert(Component* component) {
  components_.push_back(component);
  component->owner_ = this;
}

void Component::Remove(Component* component) noexcept {
  if (destroying_) return;
  auto it = std::find(components_.begin(), components_.end(), component);
  // erase keeps the order of the others, which DestroyComponents relies on.
  if (it != components_.end()) components_.erase(it);
  component->owner_ = nullptr;
}

namespace {

std::vector<RegisteredClass>& ClassRegistry() {
  // Built on first use, so a registration from another file's static initialiser finds it ready.
  static std::vector<RegisteredClass> registry;
  return registry;
}

std::vector<Component*>& FormList() {
  static std::vector<Component*> list;
  return list;
}

std::vector<Component*>& DataModuleList() {
  static std::vector<Component*> list;
  return list;
}

Translator* active_translator = nullptr;

// Removes every occurrence and does nothing when c is absent.
void Erase(std::vector<Component*>& list, Component* c) noexcept {
  list.erase(std::remove(list.begin(), list.end(), c), list.end());
}

}  // namespace

void RegisterComponentClass(const ClassInfo& info, ComponentFactory create) {
  auto& registry = ClassRegistry();
  for (RegisteredClass& r : registry) {
    if (base::SameTextAscii(r.info->class_name, info.class_name)) {
      // Replaced in place, so the newest registration of a name wins. The address of info is kept
      // and must stay valid.
      r = RegisteredClass{&info, create};
      return;
    }
  }
  registry.push_back(RegisteredClass{&info, create});
}

// Use the result before the next registration, which may move the vector's elements.
const RegisteredClass* FindComponentClass(std::string_view class_name) noexcept {
  for (const RegisteredClass& r : ClassRegistry()) {
    if (base::SameTextAscii(r.info->class_name, class_name)) return &r;
  }
  return nullptr;
}

void RegisterForm(Component* form) {
  FormList().push_back(form);
}
void UnregisterForm(Component* form) noexcept {
  Erase(FormList(), form);
}
// This is the live list: registering or unregistering a form while iterating can invalidate
// iterators.
const std::vector<Component*>& Forms() noexcept {
  return FormList();
}

void RegisterDataModule(Component* module) {
  DataModuleList().push_back(module);
}
void UnregisterDataModule(Component* module) noexcept {
  Erase(DataModuleList(), module);
}
const std::vector<Component*>& DataModules() noexcept {
  return DataModuleList();
}

// Only the pointer is kept, so the translator must outlive its installation; null removes it.
void SetActiveTranslator(Translator* translator) noexcept {
  active_translator = translator;
}
Translator* ActiveTranslator() noexcept {
  return active_translator;
}

}  // namespace forms
