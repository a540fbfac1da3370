// SPDX-License-Identifier: MIT
#include "forms/component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/exception.h"

namespace {

using forms::Component;
using forms::PropertyKind;

// A small class, Thing, stands in for a real control: its static tables describe properties,
// methods and fields, and the tests reach them through lookups by name. Trees are built by passing
// an owner to the constructor, so children made with new are freed by their owner. While this
// pointer is set, each Thing appends its name to the log when it is destroyed; null turns that
// off. The pointer, the form list and the active translator are shared by the whole process, so a
// test that changes them puts them back before its local objects end.
std::vector<std::string>* destroyed_log = nullptr;

class Thing : public Component {
 public:
  using Component::Component;
  // Owned components are destroyed before this object logs its own name, so a child always stands
  // before its owner in the log.
  ~Thing() override {
    DestroyComponents();
    if (destroyed_log != nullptr) destroyed_log->push_back(Name());
  }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view v) { caption_ = std::string(v); }
  const std::string& Hint() const { return hint_; }
  void SetHint(std::string_view v) { hint_ = std::string(v); }
  int Width() const { return width_; }
  // Integer properties pass through reflection as 64-bit values, while the field is an int, so the
  // value is narrowed here.
  void SetWidth(std::int64_t v) { width_ = static_cast<int>(v); }
  void Click(Component* sender) { clicked_by = sender; }

  Component* clicked_by = nullptr;
  Thing* partner = nullptr;

  const forms::ClassInfo& GetClassInfo() const noexcept override { return class_info; }
  static const forms::ClassInfo class_info;

 private:
  std::string caption_;
  std::string hint_;
  int width_ = 0;
};

// The predicate receives the base type, and the cast holds because only the property table of
// Thing refers to it.
bool HintStored(const forms::Persistent& p) {
  return !static_cast<const Thing&>(p).Hint().empty();
}

// The order of the entries is the order in which ForEachProperty visits them, after the inherited
// "Name". Hint carries a predicate, so IsStored depends on the object: false while the hint is
// empty, true once it is "tip".
constexpr forms::PropertyInfo kThingProperties[] = {
    forms::TextProperty<Thing, &Thing::Caption, &Thing::SetCaption>("Caption",
                                                                    PropertyKind::TranslateString),
    forms::TextProperty<Thing, &Thing::Hint, &Thing::SetHint>("Hint", PropertyKind::TranslateString,
                                                              &HintStored),
    forms::IntProperty<Thing, &Thing::Width, &Thing::SetWidth>("Width"),
};
constexpr forms::MethodInfo kThingMethods[] = {
    forms::MethodEntry<Thing, &Thing::Click>("Click"),
};
constexpr forms::FieldInfo kThingFields[] = {
    forms::FieldEntry<&Thing::partner>("Partner"),
};
// The parent link is what makes "Name" visible here, since the table of Thing does not list it.
const forms::ClassInfo Thing::class_info{.class_name = "TThing",
                                         .parent = &Component::class_info,
                                         .properties = kThingProperties,
                                         .fields = kThingFields,
                                         .methods = kThingMethods};

TEST(ComponentTest, OwnerDestroysOwnedComponentsLastFirst) {
  std::vector<std::string> log;
  destroyed_log = &log;
  {
    // The inner block ends the root while the log still exists and is still connected, so the
    // destructors of the whole tree are recorded.
    Thing root(nullptr);
    root.SetName("Root");
    auto* a = new Thing(&root);
    a->SetName("A");
    auto* b = new Thing(&root);
    b->SetName("B");
    auto* c = new Thing(&root);
    c->SetName("C");
    auto* a1 = new Thing(a);  // owned by A, not by the root
    a1->SetName("A1");
    ASSERT_EQ(root.ComponentCount(), 3u);
    EXPECT_EQ(root.Components(1), b);
    EXPECT_EQ(a1->Owner(), a);
    // Deleting b closes the gap in the list: c moves from index 2 to index 1, and the owner will
    // not destroy b a second time.
    delete b;  // leaves the owner's list
    ASSERT_EQ(root.ComponentCount(), 2u);
    EXPECT_EQ(root.Components(1), c);
    EXPECT_EQ(root.FindComponent("b"), nullptr);
  }
  // The log is a local vector, so the global pointer to it must not outlive this test.
  destroyed_log = nullptr;
  // B was deleted by hand. The root then works backwards through C and A, A destroys A1 before
  // logging itself, and the root comes last.
  EXPECT_EQ(log, (std::vector<std::string>{"B", "C", "A1", "A", "Root"}));
}

TEST(ComponentTest, NamesAreUniquePerOwnerIgnoringCase) {
  Thing root(nullptr);
  auto* a = new Thing(&root);
  a->SetName("Label1");
  auto* b = new Thing(&root);
  EXPECT_THROW(b->SetName("LABEL1"), base::EComponentError);
  // A refused name leaves the component as it was, here still without a name, and it can be given
  // another one afterwards.
  EXPECT_EQ(b->Name(), "");
  b->SetName("Label2");
  EXPECT_EQ(root.FindComponent("label2"), b);
  a->SetName("Label1");  // its own name again is fine
  auto* nested = new Thing(a);
  nested->SetName("Label2");  // another owner: no clash
  EXPECT_EQ(nested->Name(), "Label2");
}

TEST(ComponentTest, ReflectionListsInheritedPropertiesFirstAndFindsByName) {
  std::vector<std::string> names;
  forms::ForEachProperty(Thing::class_info,
                         [&](const forms::PropertyInfo& p) { names.emplace_back(p.name); });
  EXPECT_EQ(names, (std::vector<std::string>{"Name", "Caption", "Hint", "Width"}));

  Thing t(nullptr);
  const forms::PropertyInfo* caption = forms::FindProperty(t.GetClassInfo(), "CAPTION");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->kind, PropertyKind::TranslateString);
  caption->set_text(t, "Привет");
  EXPECT_EQ(t.Caption(), "Привет");
  EXPECT_EQ(caption->get_text(t), "Привет");
  EXPECT_TRUE(caption->IsStored(t));

  const forms::PropertyInfo* hint = forms::FindProperty(t.GetClassInfo(), "Hint");
  ASSERT_NE(hint, nullptr);
  EXPECT_FALSE(hint->IsStored(t));
  hint->set_text(t, "tip");
  EXPECT_TRUE(hint->IsStored(t));

  const forms::PropertyInfo* width = forms::FindProperty(t.GetClassInfo(), "width");
  ASSERT_NE(width, nullptr);
  width->set_int(t, 274);
  EXPECT_EQ(width->get_int(t), 274);
  EXPECT_EQ(forms::FindProperty(t.GetClassInfo(), "Height"), nullptr);
  EXPECT_EQ(t.ClassName(), "TThing");
  EXPECT_EQ(Thing::class_info.parent, &Component::class_info);
}

TEST(ComponentTest, MethodsAndFieldsBindByName) {
  Thing root(nullptr);
  auto* button = new Thing(&root);
  const forms::MethodInfo* m = forms::FindMethod(root.GetClassInfo(), "click");
  ASSERT_NE(m, nullptr);
  // The first argument is the object whose method runs, the second the sender that the method
  // receives.
  m->invoke(root, button);
  EXPECT_EQ(root.clicked_by, button);
  EXPECT_EQ(forms::FindMethod(root.GetClassInfo(), "Nope"), nullptr);

  const forms::FieldInfo* f = forms::FindField(root.GetClassInfo(), "partner");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->bind(root, button));
  EXPECT_EQ(root.partner, button);
  // This component lives on the stack but has an owner. It is declared after root, so it is
  // destroyed first and leaves the list before root destroys what remains there.
  Component plain(&root);
  EXPECT_FALSE(f->bind(root, &plain));  // wrong type is refused
  EXPECT_EQ(root.partner, button);
}

TEST(ComponentTest, LoadingStateIsInheritedFromTheOwner) {
  Thing root(nullptr);
  auto* child = new Thing(&root);
  EXPECT_FALSE(child->Loading());
  // Only the root is told. The child existed before the change and has to follow it in both
  // directions.
  root.SetLoading(true);
  EXPECT_TRUE(child->Loading());
  root.SetLoading(false);
  EXPECT_FALSE(child->Loading());
}

// The result joins both arguments, so a test can see that key and source arrived and in which
// order: "k" and "s" give "k=s".
class Upper : public forms::Translator {
 public:
  std::string Translate(std::string_view key, std::string_view source) override {
    return std::string(key) + "=" + std::string(source);
  }
};

TEST(ComponentTest, RegistriesOfFormsClassesAndTranslator) {
  Thing a(nullptr);
  Thing b(nullptr);
  forms::RegisterForm(&a);
  forms::RegisterForm(&b);
  // The list keeps the order of registration, and removing the first entry leaves the second in
  // place.
  EXPECT_EQ(forms::Forms(), (std::vector<Component*>{&a, &b}));
  forms::UnregisterForm(&a);
  EXPECT_EQ(forms::Forms(), (std::vector<Component*>{&b}));
  forms::UnregisterForm(&b);
  EXPECT_TRUE(forms::Forms().empty());
  EXPECT_TRUE(forms::DataModules().empty());

  forms::RegisterComponentClass(Thing::class_info,
                                [](Component* owner) -> Component* { return new Thing(owner); });
  const forms::RegisteredClass* r = forms::FindComponentClass("tthing");
  ASSERT_NE(r, nullptr);
  // The factory passes the owner on, so the new component belongs to a and is freed with it.
  Component* made = r->create(&a);
  EXPECT_EQ(made->Owner(), &a);
  EXPECT_EQ(made->ClassName(), "TThing");
  EXPECT_EQ(forms::FindComponentClass("TNothing"), nullptr);

  EXPECT_EQ(forms::ActiveTranslator(), nullptr);
  Upper upper;
  forms::SetActiveTranslator(&upper);
  EXPECT_EQ(forms::ActiveTranslator()->Translate("k", "s"), "k=s");
  // The translator is a local object, so it is detached before it goes out of scope.
  forms::SetActiveTranslator(nullptr);
  EXPECT_EQ(forms::ActiveTranslator(), nullptr);
}

}  // namespace
