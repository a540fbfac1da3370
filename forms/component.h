// SPDX-License-Identifier: MIT
// Components and their reflection: what the layout loader and the language
// switch need to know about any window without knowing its class.
//
// Every component class describes itself in one static ClassInfo table: its
// class name, its parent class and its published properties (name, kind,
// accessors, and the rule whether a layout records the property). The
// layout loader sets properties through these tables; the language switch
// walks the same tables to re-text a window by key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace forms {

class Persistent;
class Component;

// The event type of change and click events: the sender is the component
// whose event fired.
using NotifyEvent = std::function<void(Component* sender)>;

enum class PropertyKind {
  Integer,          // get_int / set_int
  Boolean,          // get_int / set_int, 0 or 1
  String,           // get_text / set_text; plain text, never translated (a font name)
  TranslateString,  // get_text / set_text; a user-visible text (caption, entry text, hint)
  Enumeration,      // get_text / set_text; an identifier such as "bsSingle"
  Set,              // get_text / set_text; identifiers joined by ",", e.g. "fsBold"
  Object,           // get_object; a nested persistent (Font) or a Collection
  Event,            // set_event; bound by handler name when a layout is loaded
};

struct PropertyInfo {
  std::string_view name;
  PropertyKind kind;
  std::string (*get_text)(const Persistent&) = nullptr;
  void (*set_text)(Persistent&, std::string_view) = nullptr;
  std::int64_t (*get_int)(const Persistent&) = nullptr;
  void (*set_int)(Persistent&, std::int64_t) = nullptr;
  Persistent* (*get_object)(Persistent&) = nullptr;
  void (*set_event)(Persistent&, NotifyEvent) = nullptr;
  // Whether a layout description records this property for the given object.
  // Null means always.
  bool (*stored)(const Persistent&) = nullptr;

  bool Readable() const noexcept {
    return get_text != nullptr || get_int != nullptr || get_object != nullptr;
  }
  bool IsStored(const Persistent& object) const { return stored == nullptr || stored(object); }
};

// A handler a layout can bind by name: invoke runs it on the root component
// (the window) that declares it.
struct MethodInfo {
  std::string_view name;
  void (*invoke)(Component& root, Component* sender);
};

// A member of the root component that is bound after loading to the owned
// component of the same name; bind returns false when the type does not fit.
struct FieldInfo {
  std::string_view name;
  bool (*bind)(Component& root, Component* component);
};

struct ClassInfo {
  std::string_view class_name;
  const ClassInfo* parent = nullptr;
  std::span<const PropertyInfo> properties = {};
  std::span<const FieldInfo> fields = {};
  std::span<const MethodInfo> methods = {};
};

// Calls f(const PropertyInfo&) for every property of the class, the oldest
// ancestor's first, each class's in table order.
template <class F>
void ForEachProperty(const ClassInfo& info, F&& f) {
  if (info.parent != nullptr) ForEachProperty(*info.parent, f);
  for (const PropertyInfo& property : info.properties) f(property);
}

// Property, method and field lookups compare names without regard to ASCII
// case, the most derived class first. Null when absent.
const PropertyInfo* FindProperty(const ClassInfo& info, std::string_view name);
const MethodInfo* FindMethod(const ClassInfo& info, std::string_view name);
const FieldInfo* FindField(const ClassInfo& info, std::string_view name);

class Persistent {
 public:
  Persistent() = default;
  Persistent(const Persistent&) = delete;
  Persistent& operator=(const Persistent&) = delete;
  virtual ~Persistent() = default;

  virtual const ClassInfo& GetClassInfo() const noexcept;
  std::string_view ClassName() const noexcept { return GetClassInfo().class_name; }

  static const ClassInfo class_info;
};

// An object-valued property that holds a list of items; the language walk
// visits each item under "name[index]".
class Collection : public Persistent {
 public:
  virtual std::size_t Count() const noexcept = 0;
  virtual Persistent& Item(std::size_t index) = 0;

  const ClassInfo& GetClassInfo() const noexcept override;
  static const ClassInfo class_info;
};

// A named object with an owner. The owner keeps the components it owns in
// creation order and destroys them, the last first, when it is destroyed.
// A component destroyed on its own leaves its owner's list. Components are
// created with new and handed to their owner; nothing else deletes them.
class Component : public Persistent {
 public:
  explicit Component(Component* owner);
  ~Component() override;

  const std::string& Name() const noexcept { return name_; }
  // Destroys the owned components, the last first. The destructor does
  // this too, but a derived class whose components depend on its own state
  // (a window and its controls' peers) calls it first in its own destructor.
  void DestroyComponents() noexcept;

  // Names are unique among the components of one owner (ASCII case
  // ignored); a duplicate throws EComponentError. An empty name is allowed.
  void SetName(std::string_view name);

  Component* Owner() const noexcept { return owner_; }
  const std::vector<Component*>& OwnedComponents() const noexcept { return components_; }
  std::size_t ComponentCount() const noexcept { return components_.size(); }
  Component* Components(std::size_t index) const { return components_.at(index); }
  // The owned component of this name (ASCII case ignored), or null.
  Component* FindComponent(std::string_view name) const noexcept;

  // A sub-component belongs to its holder's published state (like a
  // window's font), so reflection walks into it through its property.
  bool IsSubComponent() const noexcept { return sub_component_; }
  void SetSubComponent(bool value) noexcept { sub_component_ = value; }

  // A frame is a nested window: the language walk visits it as a window too.
  virtual bool IsFrame() const noexcept { return false; }

  // True while a layout is being read into this component (or its owner);
  // controls raise no events meanwhile.
  bool Loading() const noexcept;
  void SetLoading(bool value) noexcept { loading_ = value; }

  // Called by the layout loader: the component is nested in `parent` in the
  // description. Controls take it as their visual parent.
  virtual void SetParentComponent(Component* parent);
  // Called by the layout loader once the whole description has been read.
  virtual void Loaded() {}
  // Called on every window after a language switch has re-texted all of
  // them; `language` is the new catalog's language code ("en", "ru"), empty
  // when the catalog names none. Texts that live outside the catalogs (such
  // as accessible names) follow the language here.
  virtual void LanguageChanged(std::string_view language) { static_cast<void>(language); }

  const ClassInfo& GetClassInfo() const noexcept override;
  static const ClassInfo class_info;

 private:
  void Insert(Component* component);
  void Remove(Component* component) noexcept;

  std::string name_;
  Component* owner_ = nullptr;
  std::vector<Component*> components_;
  bool sub_component_ = false;
  bool loading_ = false;
  bool destroying_ = false;
};

// Component classes the layout loader can create by class name.
using ComponentFactory = Component* (*)(Component*);  // takes the owner
struct RegisteredClass {
  const ClassInfo* info;
  ComponentFactory create;
};
void RegisterComponentClass(const ClassInfo& info, ComponentFactory create);
// ASCII case ignored; null when no class of that name was registered.
const RegisteredClass* FindComponentClass(std::string_view class_name) noexcept;

// Every existing window, visible or hidden, in creation order. A window
// registers itself in its constructor and leaves in its destructor.
void RegisterForm(Component* form);
void UnregisterForm(Component* form) noexcept;
const std::vector<Component*>& Forms() noexcept;

// Data modules: non-visual containers of components, registered like
// windows. The program itself creates none; the language switch's walk over
// everything that holds texts enumerates them after the windows.
void RegisterDataModule(Component* module);
void UnregisterDataModule(Component* module) noexcept;
const std::vector<Component*>& DataModules() noexcept;

// Supplies translated texts while a language switch is running.
class Translator {
 public:
  virtual ~Translator() = default;
  // The text for the window text key `key` (lower case, e.g.
  // "tfmain.label1.caption"); `source` is the text being replaced.
  virtual std::string Translate(std::string_view key, std::string_view source) = 0;
};

// The active translator is empty except during a language switch. While set,
// the layout loader passes every translatable text it reads through it.
void SetActiveTranslator(Translator* translator) noexcept;
Translator* ActiveTranslator() noexcept;

namespace detail {

template <class T>
struct MemberClass;
template <class C, class R>
struct MemberClass<R C::*> {
  using Class = C;
  using Type = R;
};

}  // namespace detail

// Table helpers. T is the class whose table it is; the accessors are member
// functions of T (or of a base of T).
template <class T, auto Get, auto Set>
constexpr PropertyInfo TextProperty(std::string_view name, PropertyKind kind,
                                    bool (*stored)(const Persistent&) = nullptr) {
  return PropertyInfo{
      .name = name,
      .kind = kind,
      .get_text = [](const Persistent& p) -> std::string {
        return std::string((static_cast<const T&>(p).*Get)());
      },
      .set_text = [](Persistent& p, std::string_view v) { (static_cast<T&>(p).*Set)(v); },
      .stored = stored,
  };
}

template <class T, auto Get, auto Set>
constexpr PropertyInfo IntProperty(std::string_view name,
                                   bool (*stored)(const Persistent&) = nullptr) {
  return PropertyInfo{
      .name = name,
      .kind = PropertyKind::Integer,
      .get_int = [](const Persistent& p) -> std::int64_t {
        return static_cast<std::int64_t>((static_cast<const T&>(p).*Get)());
      },
      .set_int = [](Persistent& p, std::int64_t v) { (static_cast<T&>(p).*Set)(v); },
      .stored = stored,
  };
}

template <class T, auto Get, auto Set>
constexpr PropertyInfo BoolProperty(std::string_view name,
                                    bool (*stored)(const Persistent&) = nullptr) {
  return PropertyInfo{
      .name = name,
      .kind = PropertyKind::Boolean,
      .get_int = [](const Persistent& p) -> std::int64_t {
        return (static_cast<const T&>(p).*Get)() ? 1 : 0;
      },
      .set_int = [](Persistent& p, std::int64_t v) { (static_cast<T&>(p).*Set)(v != 0); },
      .stored = stored,
  };
}

// An object-valued property; Get returns a reference or pointer to a
// Persistent held by T.
template <class T, auto Get>
constexpr PropertyInfo ObjectProperty(std::string_view name) {
  return PropertyInfo{
      .name = name,
      .kind = PropertyKind::Object,
      .get_object = [](Persistent& p) -> Persistent* {
        if constexpr (std::is_pointer_v<decltype((static_cast<T&>(p).*Get)())>) {
          return (static_cast<T&>(p).*Get)();
        } else {
          return &(static_cast<T&>(p).*Get)();
        }
      },
  };
}

template <class T, auto Set>
constexpr PropertyInfo EventProperty(std::string_view name) {
  return PropertyInfo{
      .name = name,
      .kind = PropertyKind::Event,
      .set_event = [](Persistent& p, NotifyEvent e) { (static_cast<T&>(p).*Set)(std::move(e)); },
  };
}

// A handler of the window class T: MethodEntry<T, &T::LDestChange>("LDestChange").
template <class T, auto Method>
constexpr MethodInfo MethodEntry(std::string_view name) {
  return MethodInfo{
      name, [](Component& root, Component* sender) { (static_cast<T&>(root).*Method)(sender); }};
}

// A member pointer field of the window class: FieldEntry<&TfMain::LDest>("LDest").
template <auto Member>
constexpr FieldInfo FieldEntry(std::string_view name) {
  using Traits = detail::MemberClass<decltype(Member)>;
  using Owner = typename Traits::Class;
  using Pointee = std::remove_pointer_t<typename Traits::Type>;
  return FieldInfo{name, [](Component& root, Component* component) {
                     auto* typed = dynamic_cast<Pointee*>(component);
                     if (typed == nullptr) return false;
                     static_cast<Owner&>(root).*Member = typed;
                     return true;
                   }};
}

}  // namespace forms
