// SPDX-License-Identifier: MIT
// The EN and RU buttons on the program's real windows under Xvfb: real
// clicks, error boxes found and answered, texts read back from the widgets.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "base/exception.h"
#include "base/resource_list.h"
#include "calc/message_texts.h"
#include "forms/application.h"
#include "forms/component.h"
#include "forms/form.h"
#include "i18n/po_catalog.h"
#include "i18n/translate.h"
#include "tests/forms/gui_support.h"
#include "tests/program/program_test.h"
#include "ui/about_dialog.h"
#include "ui/main_window.h"

namespace {

using testing_gui::Answer;
using testing_gui::DialogWatcher;
using ui::fAbout;
using ui::fMain;

// Every translatable text of a window and of what it owns, by window text
// key, together with what the toolkit shows for each control.
using Texts = std::map<std::string, std::string>;

Texts TranslatableTexts(forms::Form& window) {
  Texts texts;
  const auto collect = [&texts](forms::Component& component, const std::string& path) {
    forms::ForEachProperty(component.GetClassInfo(), [&](const forms::PropertyInfo& property) {
      if (property.kind == forms::PropertyKind::TranslateString && property.get_text != nullptr) {
        texts[path + "." + std::string(property.name)] = property.get_text(component);
      }
    });
  };
  const std::string path(window.ClassName());
  collect(window, path);
  for (forms::Component* component : window.OwnedComponents()) {
    collect(*component, path + "." + component->Name());
    if (auto* control = dynamic_cast<forms::Control*>(component);
        control != nullptr && forms::gtk::WidgetOf(control) != nullptr &&
        (GTK_IS_LABEL(forms::gtk::WidgetOf(control)) ||
         GTK_IS_ENTRY(forms::gtk::WidgetOf(control)))) {
      texts[path + "." + component->Name() + " (shown)"] =
          testing_gui::WidgetText(forms::gtk::WidgetOf(control));
    }
  }
  // The About dialog gets its native window when first shown.
  const char* title = forms::gtk::WidgetOf(window) != nullptr
                          ? gtk_window_get_title(GTK_WINDOW(forms::gtk::WidgetOf(window)))
                          : nullptr;
  texts["title (shown)"] = title != nullptr ? title : "";
  return texts;
}

// Leaves a picture of the window in the build tree's screenshots folder.
void SaveScreenshot(GtkWidget* window, const std::string& name) {
  ASSERT_TRUE(testing_gui::FocusWindow(window));
  testing_gui::RunUntil([] { return false; }, 300);
  g_mkdir_with_parents(CHOKECALC_SCREENSHOT_DIR, 0755);
  const std::string file = std::string(CHOKECALC_SCREENSHOT_DIR) + "/" + name;
  const std::string command =
      "import -window " + std::to_string(testing_gui::WindowXid(window)) + " '" + file + "'";
  gint status = -1;
  ASSERT_TRUE(g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, &status, nullptr));
  EXPECT_EQ(status, 0) << command;
}

// What the English catalog gives the main window.
const std::map<std::string, std::string> kEnglish = {
    {"TfMain.Caption", "Simple DIY coil inductors calculation program"},
    {"TfMain.Label1.Caption", "Enter the required inductance, μH"},
    {"TfMain.Label2.Caption", "Own value of the frame diameter, mm"},
    {"TfMain.Label3.Caption", "Turns number"},
    {"TfMain.Label4.Caption", "Turns number"},
    {"TfMain.Label5.Caption", "On the base of MLT resistor"},
    {"TfMain.Label6.Caption", "MLT-0.125"},
    {"TfMain.Label7.Caption", "MLT-0.25"},
    {"TfMain.Label8.Caption", "MLT-0.5"},
    {"TfMain.Label9.Caption", "MLT-1"},
    {"TfMain.Label10.Caption", "MLT-2"},
    {"TfMain.Label11.Caption", "(d = 1.7 mm)"},
    {"TfMain.Label12.Caption", "(d = 2 mm)"},
    {"TfMain.Label13.Caption", "(d = 3 mm)"},
    {"TfMain.Label14.Caption", "(d = 5.5 mm)"},
    {"TfMain.Label15.Caption", "(d = 7.2 mm)"},
    {"TfMain.Label16.Caption", "On ferrite"},
    {"TfMain.Label17.Caption", "Turns number"},
    {"TfMain.Label18.Caption", "(d = 2.8 mm)"},
};

// What the English catalog gives the About dialog; the maker line and the
// OK button keep what they show.
const std::map<std::string, std::string> kAboutEnglish = {
    {"TfAbout.Caption", "About the program"},
    {"TfAbout.Label1.Caption", "\"Simple DIY inductors calculation program\""},
    {"TfAbout.Label2.Caption", "Author:\nSite:"},
    {"TfAbout.Label4.Caption", "The program performs approximate calculations!"},
    {"TfAbout.Label5.Caption",
     "Frame - is a material without magnetic properties..\n"
     "Resistance of the resistor -  100K or more.\n"
     "The diameter of the enameled wire is optional,\n"
     " so that all the turns can fit on the frame.\n"
     "The winding is turn by turn, also you can wind it in bulk."},
};
const std::string kMakerLine = "Kelvanta\n" CHOKECALC_TEST_WEBSITE;

// The text of the first label inside a widget (a button's caption).
std::string InnerLabelText(GtkWidget* widget) {
  if (GTK_IS_LABEL(widget)) return gtk_label_get_text(GTK_LABEL(widget));
  std::string text;
  if (GTK_IS_CONTAINER(widget)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* l = children; l != nullptr && text.empty(); l = l->next) {
      text = InnerLabelText(GTK_WIDGET(l->data));
    }
    g_list_free(children);
  }
  return text;
}

// What the About dialog showed while open.
struct AboutSeen {
  bool shown = false;
  Texts texts;
  std::string ok_button;
};

// Opens the About dialog with the question-mark button, as a user does,
// reads what it shows (and takes its picture) once it is up, then presses
// its OK button.
AboutSeen OpenAbout(const std::string& screenshot) {
  struct Watch {
    AboutSeen seen;
    std::string screenshot;
    int ticks = 0;
    int mapped_ticks = 0;
    bool finished = false;
  } watch{{}, screenshot};
  const auto tick = [](gpointer data) -> gboolean {
    auto& w = *static_cast<Watch*>(data);
    // Give up rather than hang the suite (ticks of 20 ms).
    if (++w.ticks > testing_gui::kHangLimitMs / 20) {
      fAbout->SetModalResult(forms::mrAbort);
      w.finished = true;
      return G_SOURCE_REMOVE;
    }
    if (forms::gtk::WidgetOf(fAbout) == nullptr ||
        !gtk_widget_get_mapped(forms::gtk::WidgetOf(fAbout)) || ++w.mapped_ticks < 10) {
      return G_SOURCE_CONTINUE;  // drawn by the time it has been up 200 ms
    }
    w.seen.shown = true;
    w.seen.texts = TranslatableTexts(*fAbout);
    w.seen.ok_button = InnerLabelText(forms::gtk::WidgetOf(fAbout->BitBtn1));
    if (!w.screenshot.empty()) {
      g_mkdir_with_parents(CHOKECALC_SCREENSHOT_DIR, 0755);
      const std::string command =
          "import -window " + std::to_string(testing_gui::WindowXid(forms::gtk::WidgetOf(fAbout))) +
          " '" + CHOKECALC_SCREENSHOT_DIR + "/" + w.screenshot + "'";
      g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, nullptr, nullptr);
    }
    gtk_button_clicked(GTK_BUTTON(forms::gtk::WidgetOf(fAbout->BitBtn1)));
    w.finished = true;
    return G_SOURCE_REMOVE;
  };
  const guint source = g_timeout_add(20, tick, &watch);
  testing_gui::Click(forms::gtk::WidgetOf(fMain->BitBtn2));
  testing_gui::RunUntil([&] { return watch.finished && !fAbout->InModal(); });
  if (!watch.finished) g_source_remove(source);
  return watch.seen;
}

class WindowsLanguage : public program_fixture::WindowsTest {
 protected:
  void SetUp() override {
    // As start-up does: the main window, then the About dialog, hidden.
    ASSERT_NO_FATAL_FAILURE(WindowsTest::SetUp());
    fMain->Show();
    ASSERT_TRUE(testing_gui::FocusWindow(forms::gtk::WidgetOf(fMain)));
    // Count the entries' change events, keeping what they do.
    fMain->LDest->SetOnChange([this](forms::Component* sender) {
      ++changes_;
      fMain->LDestChange(sender);
    });
    fMain->CustomD->SetOnChange([this](forms::Component* sender) {
      ++changes_;
      fMain->CustomDChange(sender);
    });
  }
  void TearDown() override {
    i18n::testing::SetBeforeMessageTextReset({});
    WindowsTest::TearDown();
    for (base::MessageText* text : base::MessageTexts()) text->SetCurrent(text->Default());
  }

  static void ClickEn() { testing_gui::Click(forms::gtk::WidgetOf(fMain->Button1)); }
  static void ClickRu() { testing_gui::Click(forms::gtk::WidgetOf(fMain->Button2)); }

  static std::vector<std::string> Results() {
    return {fMain->CustomResult->Caption(),   fMain->MLT0125Result->Caption(),
            fMain->MLT025Result->Caption(),   fMain->MLT05Result->Caption(),
            fMain->MLT1Result->Caption(),     fMain->MLT2Result->Caption(),
            fMain->Ferrite28Result->Caption()};
  }
  static std::vector<std::string> MessageTexts() {
    return {calc::msginputerror, calc::msgnumallowed, calc::msgpositivenumallowed};
  }

  int changes_ = 0;
};

TEST_F(WindowsLanguage, EnglishThenRussianRestoresEveryText) {
  const Texts russian = TranslatableTexts(*fMain);
  const std::vector<std::string> russian_messages = MessageTexts();
  DialogWatcher watcher({Answer::ReturnKey});

  ClickEn();
  const Texts english = TranslatableTexts(*fMain);
  for (const auto& [key, text] : kEnglish) {
    ASSERT_TRUE(english.contains(key)) << key;
    EXPECT_EQ(english.at(key), text) << key;
    if (key != "TfMain.Caption") {
      const std::string shown = key.substr(0, key.rfind('.')) + " (shown)";
      EXPECT_EQ(english.at(shown), text) << shown;
    }
  }
  EXPECT_EQ(english.at("title (shown)"), "Simple DIY coil inductors calculation program");
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Input error", "Only numbers are allowed!",
                                                      "Only positive numbers are allowed!"}));
  // Everything the catalog leaves alone is as it was.
  std::size_t unchanged = 0;
  for (const auto& [key, text] : russian) {
    if (kEnglish.contains(key) || key.starts_with("TfMain.Label") || key == "title (shown)") {
      continue;
    }
    EXPECT_EQ(english.at(key), text) << key;
    ++unchanged;
  }
  EXPECT_GT(unchanged, 10u);  // buttons, entries, results, hints

  SaveScreenshot(forms::gtk::WidgetOf(fMain), "main_window_en.png");

  ClickEn();
  EXPECT_EQ(TranslatableTexts(*fMain), english);  // twice is once

  ClickRu();
  EXPECT_EQ(TranslatableTexts(*fMain), russian);
  EXPECT_EQ(MessageTexts(), russian_messages);
  EXPECT_TRUE(watcher.Seen().empty());
  EXPECT_EQ(changes_, 0);
}

TEST_F(WindowsLanguage, EntriesCountsAndButtonCaptionsSurviveEvenWithBadText) {
  testing_gui::Click(forms::gtk::WidgetOf(fMain->LDest));
  testing_gui::Type("10");
  testing_gui::Click(forms::gtk::WidgetOf(fMain->CustomD));
  {
    DialogWatcher bad({Answer::ReturnKey});
    testing_gui::Type("q");  // a bad diameter: one box now
    ASSERT_EQ(bad.Seen().size(), 1u);
  }
  const std::vector<std::string> counts = Results();
  EXPECT_EQ(counts, (std::vector<std::string>{"0", "78", "72", "58", "43", "38", "27"}));
  EXPECT_GE(changes_, 3);  // the counter sees the user's changes
  changes_ = 0;

  DialogWatcher watcher({Answer::ReturnKey});
  for (int round = 0; round < 2; ++round) {
    ClickEn();
    EXPECT_EQ(Results(), counts);
    EXPECT_EQ(fMain->LDest->Text(), "10");
    EXPECT_EQ(fMain->CustomD->Text(), "q");
    EXPECT_EQ(fMain->Button1->Caption(), "EN");
    EXPECT_EQ(fMain->Button2->Caption(), "RU");
    ClickRu();
    EXPECT_EQ(Results(), counts);
    EXPECT_EQ(fMain->CustomD->Text(), "q");
  }
  testing_gui::RunUntil([] { return false; }, 200);
  EXPECT_TRUE(watcher.Seen().empty());  // no recalculation, so no box
  EXPECT_EQ(changes_, 0);
}

TEST_F(WindowsLanguage, ErrorBoxSpeaksTheChosenLanguage) {
  ClickEn();
  testing_gui::Click(forms::gtk::WidgetOf(fMain->LDest));
  {
    DialogWatcher watcher({Answer::ReturnKey});
    testing_gui::Type("x");
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].title, "Input error");
    EXPECT_EQ(watcher.Seen()[0].text, "Only numbers are allowed!");
  }
  {
    testing_gui::SetClipboard("-3");
    DialogWatcher watcher({Answer::ReturnKey});
    testing_gui::Key("ctrl+a");
    testing_gui::Key("ctrl+v");
    ASSERT_TRUE(testing_gui::RunUntil([&] { return !watcher.Seen().empty(); }));
    EXPECT_EQ(watcher.Seen()[0].title, "Input error");
    EXPECT_EQ(watcher.Seen()[0].text, "Only positive numbers are allowed!");
  }
  ClickRu();
  testing_gui::Click(forms::gtk::WidgetOf(fMain->LDest));
  DialogWatcher watcher({Answer::ReturnKey});
  testing_gui::Key("ctrl+a");
  testing_gui::Type("y");
  ASSERT_TRUE(testing_gui::RunUntil([&] { return !watcher.Seen().empty(); }));
  EXPECT_EQ(watcher.Seen()[0].title, "Ошибка ввода");
  EXPECT_EQ(watcher.Seen()[0].text, "Допустимы лишь числа!");
}

TEST_F(WindowsLanguage, FailedSwitchesChangeNoWindowText) {
  ClickEn();
  const Texts english = TranslatableTexts(*fMain);
  EXPECT_FALSE(i18n::TranslateFromResource("project1.de"));
  EXPECT_EQ(TranslatableTexts(*fMain), english);

  i18n::testing::SetBeforeMessageTextReset([](const base::MessageText& text) {
    if (text.Key() == "unit1.msgnumallowed") throw base::Exception("cannot set the text");
  });
  ::testing::internal::CaptureStderr();
  const bool result = i18n::TranslateFromResource("project1.ru");
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(result);
  EXPECT_TRUE(log.starts_with("Exception while translating:\ncannot set the text\n")) << log;
  EXPECT_EQ(TranslatableTexts(*fMain), english);
  EXPECT_EQ(calc::msginputerror.Current(), "Ошибка ввода");  // re-set before the failure
  EXPECT_EQ(calc::msgnumallowed.Current(), "Only numbers are allowed!");
  EXPECT_EQ(forms::ActiveTranslator(), nullptr);
}

TEST_F(WindowsLanguage, AboutDialogIsRetextedWhileHidden) {
  // Room above the main window, so the dialog centred over it is all on screen.
  gtk_window_move(GTK_WINDOW(forms::gtk::WidgetOf(fMain)), 200, 200);
  testing_gui::RunUntil([] { return false; }, 100);
  const AboutSeen before = OpenAbout("");
  ASSERT_TRUE(before.shown);
  const Texts russian = TranslatableTexts(*fAbout);
  ASSERT_EQ(russian.at("TfAbout.Label3.Caption"), kMakerLine);
  ASSERT_EQ(russian.at("TfAbout.Caption"), "О программе");

  ClickEn();
  const Texts english = TranslatableTexts(*fAbout);
  for (const auto& [key, text] : kAboutEnglish) {
    ASSERT_TRUE(english.contains(key)) << key;
    EXPECT_EQ(english.at(key), text) << key;
  }
  EXPECT_EQ(english.at("TfAbout.Label3.Caption"), kMakerLine);

  const AboutSeen seen = OpenAbout("about_dialog_en.png");
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.texts.at("title (shown)"), "About the program");
  for (const auto& [key, text] : kAboutEnglish) {
    if (key == "TfAbout.Caption") continue;
    const std::string shown = key.substr(0, key.rfind('.')) + " (shown)";
    EXPECT_EQ(seen.texts.at(shown), text) << shown;
  }
  EXPECT_EQ(seen.texts.at("TfAbout.Label3 (shown)"), kMakerLine);
  EXPECT_EQ(seen.ok_button, before.ok_button);
  EXPECT_FALSE(seen.ok_button.empty());

  ClickRu();
  EXPECT_EQ(TranslatableTexts(*fAbout), russian);
  const AboutSeen after = OpenAbout("");
  ASSERT_TRUE(after.shown);
  EXPECT_EQ(after.texts, before.texts);  // every text exactly as at start-up
}

TEST_F(WindowsLanguage, MakerLineIsOnlyWrittenByRussian) {
  fAbout->Label3->SetCaption("changed");
  ClickEn();
  EXPECT_EQ(fAbout->Label3->Caption(), "changed");  // no English entry
  ClickRu();
  EXPECT_EQ(fAbout->Label3->Caption(), kMakerLine);
}

// Answers nothing and notes every key the walk asks for.
class KeyRecorder : public forms::Translator {
 public:
  std::string Translate(std::string_view key, std::string_view) override {
    keys.emplace(key);
    return {};
  }
  std::set<std::string> keys;
};

// The catalogs and the windows agree: every catalog key names a text that
// the walk visits, and every source text is what the window shows built in
// (multi-line ones with one more line break at the end).
TEST_F(WindowsLanguage, CatalogKeysAndSourcesMatchTheBuiltInTexts) {
  KeyRecorder recorder;
  i18n::TranslateAllWindows(recorder);
  EXPECT_TRUE(recorder.keys.contains("tfmain.label2.caption"));   // on a panel: no panel name
  EXPECT_TRUE(recorder.keys.contains("tfabout.label5.caption"));  // hidden window too

  // Give the entries without a translation one, so the reader keeps all 38.
  std::string text = base::Resources().Find("project1.ru", "PO")->value;
  for (std::size_t at = 0; (at = text.find("msgstr \"\"\n", at)) != std::string::npos;) {
    const std::size_t next = at + std::string_view("msgstr \"\"\n").size();
    if (next < text.size() && text[next] == '"') {
      at = next;  // a multi-line value follows
    } else {
      text.replace(at, next - at, "msgstr \"-\"\n");
    }
  }
  const i18n::PoCatalog catalog(text);
  ASSERT_EQ(catalog.Entries().size(), 38u);

  const Texts built_in_main = TranslatableTexts(*fMain);
  const Texts built_in_about = TranslatableTexts(*fAbout);
  for (const i18n::PoEntry& entry : catalog.Entries()) {
    if (entry.key.starts_with("unit1.")) continue;
    EXPECT_TRUE(recorder.keys.contains(entry.key)) << entry.key << " is never visited";
    // The same key in the spelling of the class and property names.
    const Texts& texts = entry.key.starts_with("tfmain.") ? built_in_main : built_in_about;
    std::string built_in;
    bool found = false;
    for (const auto& [key, value] : texts) {
      if (base::AsciiLowerCase(key) == entry.key) {
        built_in = value;
        found = true;
      }
    }
    ASSERT_TRUE(found) << entry.key;
    std::string source = entry.source;
    if (source.ends_with('\n')) source.pop_back();  // only multi-line texts have one
    EXPECT_EQ(source, built_in) << entry.key;
  }
}

}  // namespace
