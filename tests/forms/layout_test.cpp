// SPDX-License-Identifier: MIT
#include "forms/layout.h"

#include <gtest/gtest.h>

#include <clocale>
#include <map>
#include <string>

#include "base/exception.h"
#include "forms/component.h"

namespace {

using forms::Component;
using forms::LayoutValue;
using forms::PropertyKind;

// A persistent object that is not a component: it is never named in a layout but reached through
// its owner's property, as in Look.Height.
class Style : public forms::Persistent {
 public:
  std::int64_t Height() const { return height_; }
  void SetHeight(std::int64_t v) { height_ = v; }
  const std::string& Styles() const { return styles_; }
  void SetStyles(std::string_view v) { styles_ = std::string(v); }
  const forms::ClassInfo& GetClassInfo() const noexcept override { return class_info; }
  static const forms::ClassInfo class_info;

 private:
  std::int64_t height_ = 0;
  std::string styles_;
};

// Reflection goes by these names, not the C++ ones: the text calls "Style" what the class calls
// Styles. A Set property arrives as one string with its elements joined by commas.
constexpr forms::PropertyInfo kStyleProperties[] = {
    forms::IntProperty<Style, &Style::Height, &Style::SetHeight>("Height"),
    forms::TextProperty<Style, &Style::Styles, &Style::SetStyles>("Style", PropertyKind::Set),
};
const forms::ClassInfo Style::class_info{.class_name = "TStyle", .properties = kStyleProperties};

// A component that keeps what the reader does to it, so the tests can check parent, handler and
// the moment of Loaded.
class Widget : public Component {
 public:
  using Component::Component;
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view v) { caption_ = std::string(v); }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }
  Style& Look() { return look_; }
  void SetOnClick(forms::NotifyEvent e) { on_click_ = std::move(e); }
  void Click() {
    // Without an OnClick line in the layout the handler is empty, and calling an empty one must be
    // avoided.
    if (on_click_) on_click_(this);
  }
  // Only notes the parent. Ownership is separate: it goes to the owner given to the constructor.
  void SetParentComponent(Component* parent) override { parent_ = parent; }
  // Notes whether the component still counts as loading at the time of this call; the tests expect
  // that it does, and that it no longer does once ReadLayout has returned.
  void Loaded() override { loaded_while_loading = Loading(); }
  Component* parent_ = nullptr;
  bool loaded_while_loading = false;

  const forms::ClassInfo& GetClassInfo() const noexcept override { return class_info; }
  static const forms::ClassInfo class_info;

 private:
  std::string caption_;
  bool visible_ = true;
  Style look_;
  forms::NotifyEvent on_click_;
};

// The TranslateString kind is what sends Caption through the active translator; the other
// properties here never reach it.
constexpr forms::PropertyInfo kWidgetProperties[] = {
    forms::TextProperty<Widget, &Widget::Caption, &Widget::SetCaption>(
        "Caption", PropertyKind::TranslateString),
    forms::BoolProperty<Widget, &Widget::Visible, &Widget::SetVisible>("Visible"),
    forms::ObjectProperty<Widget, &Widget::Look>("Look"),
    forms::EventProperty<Widget, &Widget::SetOnClick>("OnClick"),
};
const forms::ClassInfo Widget::class_info{
    .class_name = "TWidget", .parent = &Component::class_info, .properties = kWidgetProperties};

// Stands for a program's window class. ReadLayout fills Button by its name in the layout and finds
// ButtonClick by the name given to OnClick. Button does not own what it points to.
class TfTest : public Widget {
 public:
  using Widget::Widget;
  void ButtonClick(Component* sender) { clicked = sender; }
  Widget* Button = nullptr;
  Component* clicked = nullptr;
  const forms::ClassInfo& GetClassInfo() const noexcept override { return class_info; }
  static const forms::ClassInfo class_info;
};
// A field listed here is a demand on the layout: one without a component Button is an error.
constexpr forms::FieldInfo kTestFields[] = {forms::FieldEntry<&TfTest::Button>("Button")};
constexpr forms::MethodInfo kTestMethods[] = {
    forms::MethodEntry<TfTest, &TfTest::ButtonClick>("ButtonClick")};
// Declares no properties of its own; Caption and Visible of the window are found through the
// parent link.
const forms::ClassInfo TfTest::class_info{.class_name = "TfTest",
                                          .parent = &Widget::class_info,
                                          .fields = kTestFields,
                                          .methods = kTestMethods};

class LayoutTest : public ::testing::Test {
 protected:
  // Runs once before the suite's tests, so that the reader can create a TWidget from its name.
  // TfTest needs no entry, as each test constructs the root itself and the reader only fills it.
  static void SetUpTestSuite() {
    forms::RegisterComponentClass(Widget::class_info,
                                  [](Component* owner) -> Component* { return new Widget(owner); });
  }
};

constexpr std::string_view kLayout = R"(object fTest: TfTest
  Caption = 'Окно'
  object Box: TWidget
    Visible = False
      object Button: TWidget
        Caption = 'It''s'#10'two lines'
        Look.Height = -16
        Look.Style = [fsBold, fsItalic]
        OnClick = ButtonClick
      end
  end
  object Empty: TWidget
    Caption = '' +
      'joined'#33
  end
end
)";

// Covers the parser alone: no class or property name is looked up yet, and the tree holds the
// values as written, in the order of the text.
TEST_F(LayoutTest, ParsesValuesOfEveryKind) {
  auto root = forms::ParseLayout(kLayout);
  EXPECT_EQ(root->name, "fTest");
  EXPECT_EQ(root->class_name, "TfTest");
  ASSERT_EQ(root->children.size(), 2u);
  const forms::LayoutObject& button = *root->children[0]->children[0];
  EXPECT_EQ(button.name, "Button");
  ASSERT_EQ(button.properties.size(), 4u);
  EXPECT_EQ(button.properties[0].value.kind, LayoutValue::Kind::String);
  EXPECT_EQ(button.properties[0].value.text, "It's\ntwo lines");
  EXPECT_EQ(button.properties[1].path, "Look.Height");
  EXPECT_EQ(button.properties[1].value.integer, -16);
  EXPECT_EQ(button.properties[2].value.items, (std::vector<std::string>{"fsBold", "fsItalic"}));
  EXPECT_EQ(button.properties[3].value.kind, LayoutValue::Kind::Identifier);
  EXPECT_EQ(button.properties[3].line, 9);
  // The empty string, 'joined' and character 33 end up as one value.
  EXPECT_EQ(root->children[1]->properties[0].value.text, "joined!");
}

// Each text has one defect. The expected message is matched as a part of the real one, so wording
// around it may change. The map runs the cases in the order of their texts, not as listed.
TEST_F(LayoutTest, MalformedTextsNameTheLine) {
  const std::map<std::string, std::string> cases = {
      {"object a: TWidget\n  Caption = 'open\nend\n", "line 2: unterminated string"},
      {"object a: TWidget\n  Caption = 'x' y\nend\n", "line 2: unexpected text"},
      {"object a: TWidget\n", "missing \"end\""},
      {"end\n", "line 1: \"end\" without"},
      {"object a TWidget\nend\n", "line 1: expected"},
      {"object a: TWidget\n  Left = 12x\nend\n", "line 2: bad number"},
      {"object a: TWidget\n  Left\nend\n", "line 2: expected \"Name = value\""},
      {"object a: TWidget\nend\nobject b: TWidget\nend\n", "line 3: a second top-level"},
      {"", "no object"},
  };
  for (const auto& [text, message] : cases) {
    try {
      forms::ParseLayout(text);
      ADD_FAILURE() << "no error for: " << text;
    } catch (const base::EFormatError& e) {
      EXPECT_NE(e.Message().find(message), std::string::npos) << e.Message();
    }
  }
}

// Takes the same text through to live components: names, nesting, sub-objects, the bound field and
// the handler.
TEST_F(LayoutTest, ReadsIntoComponentsThroughReflection) {
  TfTest root(nullptr);
  forms::ReadLayout(root, *forms::ParseLayout(kLayout));
  EXPECT_EQ(root.Name(), "fTest");
  EXPECT_EQ(root.Caption(), "Окно");
  ASSERT_EQ(root.ComponentCount(), 3u);  // every object is owned by the window
  auto* box = dynamic_cast<Widget*>(root.Components(0));
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->Visible());
  EXPECT_EQ(box->parent_, &root);
  ASSERT_NE(root.Button, nullptr);  // member bound by name
  EXPECT_EQ(root.Button, root.FindComponent("Button"));
  EXPECT_EQ(root.Button->parent_, box);  // parented where it is nested
  EXPECT_EQ(root.Button->Caption(), "It's\ntwo lines");
  EXPECT_EQ(root.Button->Look().Height(), -16);
  EXPECT_EQ(root.Button->Look().Styles(), "fsBold,fsItalic");
  EXPECT_TRUE(root.Button->loaded_while_loading);
  EXPECT_FALSE(root.Button->Loading());
  // The handler is null-checked in Click, so only the next line proves it was bound; the sender is
  // the button itself, not the window.
  root.Button->Click();
  EXPECT_EQ(root.clicked, root.Button);
}

// Most of these texts also lack the Button that TfTest demands, yet another message is expected:
// faults met while reading come before the check for missing fields. Only the text with no other
// fault reports Button.
TEST_F(LayoutTest, UnknownNamesAreFormatErrorsNamingThem) {
  const std::map<std::string, std::string> cases = {
      {"object f: TfTest\n  object X: TGizmo\n  end\nend\n", "unknown class TGizmo"},
      {"object f: TfTest\n  Colour = 5\nend\n", "unknown property Colour of TfTest"},
      {"object f: TfTest\n  Look.Width = 5\nend\n", "unknown property Width of TStyle"},
      {"object f: TfTest\n  OnClick = Nowhere\nend\n", "handler Nowhere not found"},
      {"object f: TfTest\n  Visible = 1\nend\n", "wrong kind of value for Visible"},
      {"object f: TfTest\nend\n", "has no component Button"},
      {"object f: TfOther\nend\n", "layout of TfOther read into TfTest"},
  };
  for (const auto& [text, message] : cases) {
    // A fresh root for each case, since a failed read may leave one partly filled.
    TfTest root(nullptr);
    try {
      forms::ReadLayout(root, *forms::ParseLayout(text));
      ADD_FAILURE() << "no error for: " << text;
    } catch (const base::EFormatError& e) {
      EXPECT_NE(e.Message().find(message), std::string::npos) << e.Message();
    }
    // The loading state has to be cleared on the way out of an exception too.
    EXPECT_FALSE(root.Loading());
  }
}

// The grammar's letters and digits are ASCII under every locale: KOI8-R
// calls the bytes 0xC1 and 0xC2 letters (а, б), ISO 8859 locales have
// letters above 127 as well.
TEST_F(LayoutTest, GrammarIsTheSameUnderEveryLocale) {
  // Each text puts a byte above 127 where the grammar wants an ASCII letter; a check that asks the
  // locale would accept it under KOI8-R. A hex escape swallows all hex digits after it, so a new
  // text with a digit or a to f right behind one must be split into two literals.
  const std::map<std::string, std::string> bad = {
      {"object \xC1\xC2: TWidget\nend\n", "line 1: bad object header"},
      {"object a: T\xC1\nend\n", "line 1: bad object header"},
      {"object a: TWidget\n  \xC1 = 1\nend\n", "line 2: bad property name"},
      {"object a: TWidget\n  Left = \xC1\xC2\nend\n", "line 2: bad value"},
      {"object a: TWidget\n  Style = [fs\xC1]\nend\n", "line 2: bad set element"},
      {"object a: TWidget\n  OnClick = Do\xC1\nend\n", "line 2: bad identifier"},
  };
#if defined(_WIN32)
  // Windows' names of the same locales (20866 is KOI8-R).
  const auto locales = {"C", "Russian_Russia.20866", "Russian_Russia.1251", "Turkish_Turkey.1254"};
#else
  const auto locales = {"C", "ru_RU.KOI8-R", "ru_RU.UTF-8", "tr_TR.UTF-8"};
#endif
  for (const char* locale : locales) {
    // A missing locale fails the test; otherwise the checks would quietly run under the locale set
    // before.
    ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale << " is not installed";
    for (const auto& [text, message] : bad) {
      try {
        forms::ParseLayout(text);
        ADD_FAILURE() << locale << ": no error for: " << text;
      } catch (const base::EFormatError& e) {
        EXPECT_NE(e.Message().find(message), std::string::npos) << locale << ": " << e.Message();
      }
    }
    // The valid layout must still parse the same, so refusing high bytes has not cost any ASCII
    // letters.
    auto root = forms::ParseLayout(kLayout);
    EXPECT_EQ(root->children[0]->children[0]->properties[2].value.items,
              (std::vector<std::string>{"fsBold", "fsItalic"}))
        << locale;
  }
  // The locale belongs to the whole process and would otherwise carry over into later tests.
  std::setlocale(LC_ALL, "C");
}

// Keeps the keys in the order they are asked for and translates just one of them; an empty answer
// stands for "no translation".
class RecordingTranslator : public forms::Translator {
 public:
  std::string Translate(std::string_view key, std::string_view source) override {
    keys.emplace_back(key);
    if (key == "tftest.button.caption") return "Button!";
    return "";
    (void)source;
  }
  std::vector<std::string> keys;
};

// Shows that translation happens while the layout is read, before the property is set.
TEST_F(LayoutTest, ActiveTranslatorSeesEveryTranslatableTextByKey) {
  RecordingTranslator translator;
  forms::SetActiveTranslator(&translator);
  TfTest root(nullptr);
  forms::ReadLayout(root, *forms::ParseLayout(kLayout));
  // The active translator is one for the process and this one is local, so it is taken out before
  // it goes out of scope.
  forms::SetActiveTranslator(nullptr);
  // A key is the window's class, the component and the property in lower case. The window's own
  // caption has no component part, and nesting does not show: Button lies inside Box, yet its key
  // is tftest.button.caption. Box sets no caption and so asks for nothing.
  EXPECT_EQ(translator.keys, (std::vector<std::string>{"tftest.caption", "tftest.button.caption",
                                                       "tftest.empty.caption"}));
  EXPECT_EQ(root.Button->Caption(), "Button!");
  EXPECT_EQ(root.Caption(), "Окно");  // an empty answer keeps the layout's text
}

}  // namespace
