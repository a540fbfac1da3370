// SPDX-License-Identifier: MIT
// The language switch on small stand-in windows built from the component
// reflection: which keys are asked, which texts change, and the switch's
// ways out.
#include "i18n/translate.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/exception.h"
#include "base/message_text.h"
#include "base/resource_list.h"
#include "calc/message_texts.h"
#include "forms/component.h"
#include "i18n/catalogs.h"
#include "i18n/po_catalog.h"

namespace {

using forms::Component;
using forms::PropertyKind;

// A nested non-component object, like a font.
class TestFont : public forms::Persistent {
 public:
  // The two texts differ in kind: Name is declared as a plain String and Sample as a
  // TranslateString, so a walk that reaches the font must ask for the second and pass over the
  // first.
  const std::string& Name() const { return name_; }
  void SetName(std::string_view v) { name_ = v; }
  const std::string& Sample() const { return sample_; }
  void SetSample(std::string_view v) { sample_ = v; }

  const forms::ClassInfo& GetClassInfo() const noexcept override { return class_info; }
  static const forms::ClassInfo class_info;

 private:
  std::string name_ = "Sans";
  std::string sample_ = "образец";
};

constexpr forms::PropertyInfo kFontProperties[] = {
    forms::TextProperty<TestFont, &TestFont::Name, &TestFont::SetName>("Name",
                                                                       PropertyKind::String),
    forms::TextProperty<TestFont, &TestFont::Sample, &TestFont::SetSample>(
        "Sample", PropertyKind::TranslateString),
};
// The walk finds an object's properties through this record and continues along parent. Its class
// name does not appear in keys when the font is reached as a property: the path is
// "ttestwindow.font.sample".
const forms::ClassInfo TestFont::class_info{.class_name = "TTestFont",
                                            .parent = &forms::Persistent::class_info,
                                            .properties = kFontProperties};

// An item of a collection. It is no component and has no name, so its place in the collection
// stands in the key, as in "ttestwindow.columns[1].title".
class TestColumn : public forms::Persistent {
 public:
  explicit TestColumn(std::string title) : title_(std::move(title)) {}
  const std::string& Title() const { return title_; }
  void SetTitle(std::string_view v) { title_ = v; }

  const forms::ClassInfo& GetClassInfo() const noexcept override { return class_info; }
  static const forms::ClassInfo class_info;

 private:
  std::string title_;
};

constexpr forms::PropertyInfo kColumnProperties[] = {
    forms::TextProperty<TestColumn, &TestColumn::Title, &TestColumn::SetTitle>(
        "Title", PropertyKind::TranslateString),
};
const forms::ClassInfo TestColumn::class_info{.class_name = "TTestColumn",
                                              .parent = &forms::Persistent::class_info,
                                              .properties = kColumnProperties};

// Has no properties of its own; the walk gets at the columns through Count and Item.
class TestColumns : public forms::Collection {
 public:
  std::size_t Count() const noexcept override { return items_.size(); }
  // Returns the derived type, which the language allows for an override as long as TestColumn is
  // completely defined above. An index out of range throws from at().
  TestColumn& Item(std::size_t index) override { return *items_.at(index); }
  void Add(std::string title) { items_.push_back(std::make_unique<TestColumn>(std::move(title))); }

 private:
  // Held by pointer, so a reference obtained from Item stays good when the vector grows.
  std::vector<std::unique_ptr<TestColumn>> items_;
};

// A control: a caption, a hint recorded only when set, a plain text that is
// never translated, and a setter that can be told to fail.
class TestLabel : public Component {
 public:
  using Component::Component;
  const std::string& Caption() const { return caption_; }
  // Throws before it changes anything, so a refused caption leaves the old text. On success it
  // also notes which translator was active, by which a test can tell a call made during a switch
  // from one made outside.
  void SetCaption(std::string_view v) {
    if (fail_on_set) throw std::runtime_error("caption refused");
    caption_ = v;
    translator_when_set = forms::ActiveTranslator();
  }
  const std::string& Hint() const { return hint_; }
  void SetHint(std::string_view v) { hint_ = v; }
  const std::string& FontName() const { return font_name_; }
  void SetFontName(std::string_view v) { font_name_ = v; }

  bool fail_on_set = false;
  // Null until SetCaption runs while a translator is active, and null again after a call outside a
  // switch. The tests compare this pointer and do not follow it, as the translator may be gone
  // once the switch is over.
  forms::Translator* translator_when_set = nullptr;

  const forms::ClassInfo& GetClassInfo() const noexcept override { return class_info; }
  static const forms::ClassInfo class_info;

 private:
  // Set here and not through SetCaption, so a label whose caption was never assigned still has a
  // null translator_when_set.
  std::string caption_ = "метка";
  std::string hint_;
  std::string font_name_ = "Sans";
};

// The cast holds because this function is attached to the Hint property of TestLabel alone, which
// only that class and its descendants have.
bool HintStored(const forms::Persistent& p) {
  return !static_cast<const TestLabel&>(p).Hint().empty();
}

// The order of this table is the order of the questions, caption before hint, and the expected key
// lists below depend on it.
constexpr forms::PropertyInfo kLabelProperties[] = {
    forms::TextProperty<TestLabel, &TestLabel::Caption, &TestLabel::SetCaption>(
        "Caption", PropertyKind::TranslateString),
    forms::TextProperty<TestLabel, &TestLabel::Hint, &TestLabel::SetHint>(
        "Hint", PropertyKind::TranslateString, &HintStored),
    forms::TextProperty<TestLabel, &TestLabel::FontName, &TestLabel::SetFontName>(
        "FontName", PropertyKind::String),
};
const forms::ClassInfo TestLabel::class_info{
    .class_name = "TTestLabel", .parent = &Component::class_info, .properties = kLabelProperties};

// A window: its own caption, a font, a collection, a sub-component and a
// reference to a component it does not own as part of its state.
class TestWindow : public TestLabel {
 public:
  explicit TestWindow(Component* owner) : TestLabel(owner) {
    // The inner label is owned by the window but gets no name. The walk over owned components
    // therefore skips it, and it is reached through the Inner property because it is marked as a
    // sub-component. Without the mark it would be treated like Buddy, and its caption would not be
    // asked for.
    inner_ = new TestLabel(this);
    inner_->SetSubComponent(true);
  }
  TestFont& Font() { return font_; }
  TestColumns& Columns() { return columns_; }
  TestLabel* Inner() const { return inner_; }
  TestLabel* Buddy() const { return buddy; }

  // A plain reference without ownership; it may be null, and most tests leave it so.
  TestLabel* buddy = nullptr;

  const forms::ClassInfo& GetClassInfo() const noexcept override { return class_info; }
  static const forms::ClassInfo class_info;

 private:
  TestFont font_;
  TestColumns columns_;
  TestLabel* inner_;
};

// These come after the inherited label properties, which is why the window's own caption is asked
// first and its font second.
constexpr forms::PropertyInfo kWindowProperties[] = {
    forms::ObjectProperty<TestWindow, &TestWindow::Font>("Font"),
    forms::ObjectProperty<TestWindow, &TestWindow::Columns>("Columns"),
    forms::ObjectProperty<TestWindow, &TestWindow::Inner>("Inner"),
    forms::ObjectProperty<TestWindow, &TestWindow::Buddy>("Buddy"),
};
// The class name, in lower case, is the first part of each key for this window: "TTestWindow"
// gives "ttestwindow".
const forms::ClassInfo TestWindow::class_info{
    .class_name = "TTestWindow", .parent = &TestLabel::class_info, .properties = kWindowProperties};

// Adds no properties and takes all of them from TestWindow through the parent link. What differs
// is the class name, which gives keys of their own that begin with "ttestframe", and the answer of
// IsFrame.
class TestFrame : public TestWindow {
 public:
  using TestWindow::TestWindow;
  bool IsFrame() const noexcept override { return true; }
  const forms::ClassInfo& GetClassInfo() const noexcept override { return class_info; }
  static const forms::ClassInfo class_info;
};
const forms::ClassInfo TestFrame::class_info{.class_name = "TTestFrame",
                                             .parent = &TestWindow::class_info};

// A window in the list of existing windows for as long as it lives.
class TestForm : public TestWindow {
 public:
  // Has no class record of its own, so its keys begin with "ttestwindow" like those of its base,
  // and one catalog entry serves both.
  TestForm() : TestWindow(nullptr) { forms::RegisterForm(this); }
  ~TestForm() override { forms::UnregisterForm(this); }
};

// Answers from a table and notes every question.
class RecordingTranslator : public forms::Translator {
 public:
  // Notes the question before looking for an answer, so asked also holds keys that have no text.
  // An empty result means that there is no translation, and the window keeps what it shows.
  std::string Translate(std::string_view key, std::string_view source) override {
    asked.emplace_back(key);
    sources.emplace_back(source);
    const auto it = texts.find(std::string(key));
    return it == texts.end() ? std::string() : it->second;
  }
  // Matched exactly, letter case included, so keys must be written here in lower case, the form in
  // which the walk asks for them.
  std::map<std::string, std::string> texts;
  std::vector<std::string> asked;
  std::vector<std::string> sources;
};

// The new component is handed to its owner, so callers get a plain pointer and must not delete it.
// The name is set after construction, since it is what makes the component visible to the walk.
template <class T>
T* Make(Component* owner, std::string_view name) {
  auto* component = new T(owner);
  component->SetName(name);
  return component;
}

TEST(WindowWalk, KeysFromClassNameStoredTextsAndOwnedComponents) {
  TestWindow window(nullptr);
  window.SetName("fTest");  // the object name plays no part
  window.Columns().Add("первый");
  window.Columns().Add("второй");
  auto* label1 = Make<TestLabel>(&window, "Label1");
  auto* panel = Make<TestLabel>(&window, "Panel1");
  auto* label2 = Make<TestLabel>(&window, "LABEL2");  // sits on the panel, owned by the window
  label2->SetHint("подсказка");
  Make<TestLabel>(label1, "Nested");  // owned by a component: not visited
  new TestLabel(&window);             // unnamed: skipped
  auto* other = Make<TestLabel>(panel, "Elsewhere");
  window.buddy = other;  // a reference, not a sub-component: not followed

  RecordingTranslator translator;
  i18n::TranslateWindow(window, translator);
  // The window's own caption and nested objects come first, then the named components it owns, in
  // order of creation. Label2 is the only one asked for a hint, because the other hints are empty
  // and count as not stored.
  const std::vector<std::string> expected = {
      "ttestwindow.caption",          "ttestwindow.font.sample",    "ttestwindow.columns[0].title",
      "ttestwindow.columns[1].title", "ttestwindow.inner.caption",  "ttestwindow.label1.caption",
      "ttestwindow.panel1.caption",   "ttestwindow.label2.caption", "ttestwindow.label2.hint",
  };
  EXPECT_EQ(translator.asked, expected);
  // Windows are asked by key alone. With an empty source the catalog can neither match by text nor
  // hand the old text back, so a missing entry gives an empty answer and leaves the window as it
  // is.
  for (const std::string& source : translator.sources) EXPECT_EQ(source, "");
}

TEST(WindowWalk, OnlyNonEmptyTranslationsChangeTexts) {
  TestWindow window(nullptr);
  window.Columns().Add("первый");
  window.Columns().Add("второй");
  auto* label1 = Make<TestLabel>(&window, "Label1");
  auto* label2 = Make<TestLabel>(&window, "Label2");
  label2->SetCaption("4");
  auto* label3 = Make<TestLabel>(&window, "Label3");
  label3->SetCaption("typed by the user");

  RecordingTranslator translator;
  // Mixes keys that must take effect with keys that must not: a plain text, an unset hint and an
  // empty translation. The first column has no entry at all and has to keep its title.
  translator.texts = {
      {"ttestwindow.caption", "Window"},
      {"ttestwindow.font.sample", "sample"},
      {"ttestwindow.font.name", "Serif"},  // plain text: never asked
      {"ttestwindow.columns[1].title", "second"},
      {"ttestwindow.inner.caption", "inner"},
      {"ttestwindow.label1.caption", "Label one"},
      {"ttestwindow.label1.hint", "a hint"},  // not stored while empty
      {"ttestwindow.label1.fontname", "Serif"},
      {"ttestwindow.label2.caption", ""},  // an empty text changes nothing
  };
  i18n::TranslateWindow(window, translator);
  EXPECT_EQ(window.Caption(), "Window");
  EXPECT_EQ(window.Font().Sample(), "sample");
  EXPECT_EQ(window.Font().Name(), "Sans");
  EXPECT_EQ(window.Columns().Item(0).Title(), "первый");
  EXPECT_EQ(window.Columns().Item(1).Title(), "second");
  EXPECT_EQ(window.Inner()->Caption(), "inner");
  EXPECT_EQ(label1->Caption(), "Label one");
  EXPECT_EQ(label1->Hint(), "");
  EXPECT_EQ(label1->FontName(), "Sans");
  EXPECT_EQ(label2->Caption(), "4");
  EXPECT_EQ(label3->Caption(), "typed by the user");
}

TEST(WindowWalk, FramesAreAlsoWalkedAsWindows) {
  TestWindow window(nullptr);
  auto* frame = Make<TestFrame>(&window, "Frame1");
  Make<TestLabel>(frame, "Label1");
  // Without a name it has no path inside the outer window, but its class name is enough for a walk
  // as a window in its own right.
  auto* unnamed_frame = new TestFrame(&window);
  Make<TestLabel>(unnamed_frame, "Label9");

  RecordingTranslator translator;
  // The entry is keyed by the frame's class, not by the window that holds it, so a frame's texts
  // need translating once however many windows use it.
  translator.texts = {{"ttestframe.label1.caption", "in frame"}};
  i18n::TranslateWindow(window, translator);
  // Label1 appears once, under the frame. The later pass over "ttestwindow.frame1" asks for the
  // frame's own properties and does not go down to what the frame owns. Hints are absent because
  // none is set.
  const std::vector<std::string> expected = {
      "ttestwindow.caption",
      "ttestwindow.font.sample",
      "ttestwindow.inner.caption",
      // the named frame: first as a window, then as a component of the window
      "ttestframe.caption",
      "ttestframe.font.sample",
      "ttestframe.inner.caption",
      "ttestframe.label1.caption",
      "ttestwindow.frame1.caption",
      "ttestwindow.frame1.font.sample",
      "ttestwindow.frame1.inner.caption",
      // the unnamed frame: only as a window
      "ttestframe.caption",
      "ttestframe.font.sample",
      "ttestframe.inner.caption",
      "ttestframe.label9.caption",
  };
  EXPECT_EQ(translator.asked, expected);
  // The lookup is checked for null first, so that a missing label shows as a failed comparison and
  // does not crash the test program.
  EXPECT_EQ(frame->FindComponent("Label1") != nullptr
                ? static_cast<TestLabel*>(frame->FindComponent("Label1"))->Caption()
                : "",
            "in frame");
}

TEST(WindowWalk, EveryExistingWindowThenEveryDataModule) {
  TestForm first;
  TestForm second;
  // A plain window that is not on the list of windows, so its new caption can come only from the
  // list of data modules.
  TestWindow module(nullptr);
  forms::RegisterDataModule(&module);
  RecordingTranslator translator;
  translator.texts = {{"ttestwindow.caption", "seen"}};
  i18n::TranslateAllWindows(translator);
  // The module is a local, so it has to leave the list before the test returns.
  forms::UnregisterDataModule(&module);
  EXPECT_EQ(first.Caption(), "seen");
  EXPECT_EQ(second.Caption(), "seen");
  EXPECT_EQ(module.Caption(), "seen");
  // Three objects with three questions each: caption, font sample and inner caption. A window
  // visited twice would give 12.
  EXPECT_EQ(translator.asked.size(), 9u);
}

// The real catalogs and the program's message texts, plus a catalog for the
// stand-in window registered under a name of its own.
class Switch : public ::testing::Test {
 protected:
  // The entries differ in what they try: a plain one, one with an upper-case key and a trailing
  // line break, one with an empty translation, and one for a message text. The last is cut between
  // msgid and msgstr, which works because the pieces are joined before they are read.
  static void SetUpTestSuite() {
    i18n::RegisterCatalogs();
    base::Resources().Register(
        "walktest.en", "PO",
        {"#: ttestwindow.caption\nmsgid \"окно\"\nmsgstr \"Window\"\n\n",
         "#: TTestWindow.Label1.Caption\nmsgid \"\"\nmsgstr \"Label\\n\"\n\n",
         "#: ttestwindow.label2.caption\nmsgid \"метка\"\nmsgstr \"\"\n\n",
         "#: unit1.msginputerror\nmsgid \"Ошибка ввода\"\n", "msgstr \"Input error (test)\"\n"});
  }
  // Undoes what outlives a test, the hook and the current message texts. The windows need no such
  // care, being locals.
  void TearDown() override {
    i18n::testing::SetBeforeMessageTextReset({});
    for (base::MessageText* text : base::MessageTexts()) text->SetCurrent(text->Default());
  }

  // The order must match that of kRussian and kEnglish, which are compared with it element by
  // element.
  static std::vector<std::string> CurrentTexts() {
    return {calc::msginputerror.Current(), calc::msgnumallowed.Current(),
            calc::msgpositivenumallowed.Current()};
  }
  static const std::vector<std::string> kRussian;
  static const std::vector<std::string> kEnglish;
};

// These are the defaults the texts start with, and also the source texts by which the catalogs can
// find them.
const std::vector<std::string> Switch::kRussian = {"Ошибка ввода", "Допустимы лишь числа!",
                                                   "Допустимы лишь позитывные числа!"};
const std::vector<std::string> Switch::kEnglish = {"Input error", "Only numbers are allowed!",
                                                   "Only positive numbers are allowed!"};

TEST_F(Switch, EnglishThenRussianRestoresTheMessageTexts) {
  // Checks the starting point: it fails if an earlier test left the texts in another language.
  ASSERT_EQ(CurrentTexts(), kRussian);
  EXPECT_TRUE(i18n::TranslateFromResource("project1.en"));
  EXPECT_EQ(CurrentTexts(), kEnglish);
  // A second switch to the same language must change nothing. The texts are already English, and
  // the default, not the current value, serves as the source for the lookup.
  EXPECT_TRUE(i18n::TranslateFromResource("project1.en"));
  EXPECT_EQ(CurrentTexts(), kEnglish);
  EXPECT_TRUE(i18n::TranslateFromResource("PROJECT1.RU"));
  EXPECT_EQ(CurrentTexts(), kRussian);
}

TEST_F(Switch, MessageTextsAreLookedUpWithTheirDefault) {
  // Not in the catalog by key: found by its default, never by its current value.
  base::MessageText by_default("unit2.caption", "Ошибка ввода");
  base::MessageText no_entry("unit2.other", "Своё");
  // The current value is set to a text the English catalog does know. Were it used for the lookup,
  // the result would be "Only numbers are allowed!"; looked up by its default, the text finds no
  // entry and falls back to that default.
  no_entry.SetCurrent("Допустимы лишь числа!");
  ASSERT_TRUE(i18n::TranslateFromResource("project1.en"));
  EXPECT_EQ(by_default.Current(), "Input error");
  EXPECT_EQ(no_entry.Current(), "Своё");
  // A catalog without entries for them returns every text to its default.
  ASSERT_TRUE(i18n::TranslateFromResource("walktest.en"));
  EXPECT_EQ(calc::msginputerror.Current(), "Input error (test)");
  EXPECT_EQ(calc::msgnumallowed.Current(), "Допустимы лишь числа!");
  // The catalog has no key "unit2.caption". The default equals the msgid of the entry for
  // unit1.msginputerror, so its translation is found by source text.
  EXPECT_EQ(by_default.Current(), "Input error (test)");
}

TEST_F(Switch, RetextsRegisteredWindowsWithTheActiveTranslatorSet) {
  TestForm form;
  auto* label1 = Make<TestLabel>(&form, "Label1");
  auto* label2 = Make<TestLabel>(&form, "Label2");
  // Sets the caption it already has, which shows that the text seen after the switch was left
  // alone. Label2 has an entry in the catalog, but with an empty msgstr, and such an entry is
  // dropped on reading.
  label2->SetCaption("метка");
  ASSERT_TRUE(i18n::TranslateFromResource("walktest.en"));
  EXPECT_EQ(form.Caption(), "Window");
  EXPECT_EQ(label1->Caption(), "Label");  // trailing line break dropped
  EXPECT_EQ(label2->Caption(), "метка");  // empty translation: untouched
  EXPECT_NE(form.translator_when_set, nullptr);
  // One translator serves the whole switch: the window and its label both saw the same one.
  EXPECT_EQ(form.translator_when_set, label1->translator_when_set);
  // The translator is active only during the switch. Left set, it would still be there for
  // captions assigned later.
  EXPECT_EQ(forms::ActiveTranslator(), nullptr);
}

TEST_F(Switch, MissingCatalogReturnsFalseAndChangesNothing) {
  TestForm form;
  // Switches to English first, so that texts left alone differ from texts put back to their
  // Russian defaults. This catalog has nothing for the test window, whose caption setter is
  // therefore never called.
  ASSERT_TRUE(i18n::TranslateFromResource("project1.en"));
  for (std::string_view name : {"project1.de", "project1.", "walktest.ru"}) {
    EXPECT_FALSE(i18n::TranslateFromResource(name)) << name;
  }
  EXPECT_EQ(CurrentTexts(), kEnglish);
  EXPECT_EQ(form.Caption(), "метка");
  EXPECT_EQ(form.translator_when_set, nullptr);
}

TEST_F(Switch, FailedMessageTextResetReturnsFalseAndWritesTheDebugLog) {
  TestForm form;
  int seen = 0;
  // The hook runs before each message text is re-set. It lets some through, counting them, and
  // throws at one chosen by key, so the failure falls in the middle of the list.
  i18n::testing::SetBeforeMessageTextReset([&seen](const base::MessageText& text) {
    if (text.Key() == "unit1.msgnumallowed") throw base::EConvertError("no such text");
    ++seen;
  });
  ::testing::internal::CaptureStderr();
  const bool result = i18n::TranslateFromResource("project1.en");
  const std::string log = ::testing::internal::GetCapturedStderr();

  EXPECT_FALSE(result);
  EXPECT_TRUE(log.starts_with("Exception while translating:\nno such text\n")) << log;
  // The log must go on after the message. The test asks only that something follows, not what it
  // is, so the rest may change freely.
  EXPECT_GT(log.size(), std::string_view("Exception while translating:\nno such text\n").size());
  // At least one text went through before the failure; otherwise the check that earlier texts are
  // kept would have nothing to show.
  EXPECT_GE(seen, 1);
  // Re-set before the failure: kept; after it: not reached; windows untouched.
  EXPECT_EQ(calc::msginputerror.Current(), "Input error");
  EXPECT_EQ(calc::msgnumallowed.Current(), "Допустимы лишь числа!");
  // The message texts come before the windows, so a failure among them ends the switch while the
  // windows still show their old texts.
  EXPECT_EQ(form.Caption(), "метка");
  EXPECT_EQ(form.translator_when_set, nullptr);
  EXPECT_EQ(forms::ActiveTranslator(), nullptr);

  // Anything thrown counts, not only errors of our own classes.
  i18n::testing::SetBeforeMessageTextReset([](const base::MessageText&) { throw 42; });
  ::testing::internal::CaptureStderr();
  // A thrown int carries no message, so the log has "unknown error" in its place and the result is
  // false as before.
  EXPECT_FALSE(i18n::TranslateFromResource("project1.ru"));
  EXPECT_TRUE(::testing::internal::GetCapturedStderr().starts_with(
      "Exception while translating:\nunknown error\n"));
}

TEST_F(Switch, ErrorWhileRetextingPropagatesAndClearsTheTranslator) {
  TestForm form;
  auto* label1 = Make<TestLabel>(&form, "Label1");
  // The catalog has a text for this label, so its setter is sure to be called and to throw.
  label1->fail_on_set = true;
  // A failure here is not turned into false as one among the message texts is. It reaches the
  // caller, who must be ready for both ways out.
  EXPECT_THROW(i18n::TranslateFromResource("walktest.en"), std::runtime_error);
  // The translator is cleared even when an exception leaves the switch; a pointer left behind
  // would outlive that switch.
  EXPECT_EQ(forms::ActiveTranslator(), nullptr);
  EXPECT_EQ(form.Caption(), "Window");  // set before the error: stays
  // Nothing is rolled back. The message texts were finished before the windows began, so after
  // such an error the program is partly in the new language.
  EXPECT_EQ(calc::msginputerror.Current(), "Input error (test)");
}

}  // namespace
