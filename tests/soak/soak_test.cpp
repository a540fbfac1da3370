// SPDX-License-Identifier: MIT
// Long use of the real windows in one process under Xvfb: many keystrokes of
// valid and invalid text into both entries, every input error box answered,
// and many language switches by clicking EN and RU. Memory must not grow
// once the program has warmed up, and every box and every count must be
// what the entries call for.
//
//   soak_test [--keystrokes=N] [--switches=N] [--seed=N]
//
// Keystrokes are real key events through the X server (XTest) into the
// focused entry; the clicks are real button presses on EN and RU. The input
// error boxes are the toolkit's message dialogs: each is found among the
// top-level windows once it is mapped and answered while its modal loop runs.
#include <gtest/gtest.h>

// The window headers come before Xlib's, whose macros (None, Button1) would
// clash with their names.
#include "calc/choke_formula.h"
#include "calc/message_texts.h"
#include "calc/number_syntax.h"
#include "calc/read_number.h"
#include "forms/application.h"
#include "forms/form.h"
#include "tests/forms/gui_support.h"
#include "tests/forms/toolkit_messages.h"
#include "tests/program/program_fixture.h"
#include "tests/program/program_test.h"
#include "ui/about_dialog.h"
#include "ui/main_window.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using ui::fMain;

struct Options {
  long keystrokes = 100000;
  long switches = 10000;
  unsigned seed = 20261214;
};
Options options;

// Memory of this process, in kB. The kernel keeps the resident set size of
// /proc/self/status (and its peak) in per-CPU counters that it sums only
// now and then, so those figures can be off by some hundred kB either way
// (a peak even falls between two readings); the page count of
// smaps_rollup is taken from the page tables at the time of reading, and
// the heap in use is the allocator's own exact count.
struct Memory {
  long peak_kb = 0;     // VmHWM, approximate
  long current_kb = 0;  // VmRSS, approximate
  long rss_kb = 0;      // Rss of smaps_rollup, exact
  long anon_kb = 0;     // its anonymous part: the heap's pages, not code or fonts
  long heap_kb = 0;     // malloc's bytes in use, mapped blocks included
};

long FieldKb(const char* file, const std::string& name) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(name, 0) == 0) return std::strtol(line.c_str() + name.size(), nullptr, 10);
  }
  return -1;
}

Memory ReadMemory() {
  Memory m;
  m.peak_kb = FieldKb("/proc/self/status", "VmHWM:");
  m.current_kb = FieldKb("/proc/self/status", "VmRSS:");
  // Free pages the allocator still holds come and go with how the heap
  // happens to lie (some hundred kB either way between two readings); it
  // gives them back first, so the anonymous pages count what is in use.
  malloc_trim(0);
  m.rss_kb = FieldKb("/proc/self/smaps_rollup", "Rss:");
  m.anon_kb = FieldKb("/proc/self/smaps_rollup", "Anonymous:");
  const struct mallinfo2 heap = mallinfo2();
  m.heap_kb = static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
  return m;
}

// ---------------------------------------------------------------------------
// Input error boxes: the toolkit's message dialogs among the top-level
// windows, answered with OK from an idle callback while their modal loop
// runs. A map of any message dialog schedules the look.

struct BoxLog {
  // Caption and text of the boxes of the current step only: the log must
  // not grow over the run, or it would be what the memory check measures.
  std::vector<std::pair<std::string, std::string>> seen;
  long answered = 0;
};
BoxLog boxes;

gboolean AnswerMappedDialogs(gpointer) {
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l != nullptr; l = l->next) {
    auto* w = GTK_WIDGET(l->data);
    if (!GTK_IS_MESSAGE_DIALOG(w) || !gtk_widget_get_mapped(w) ||
        g_object_get_data(G_OBJECT(w), "soak-answered") != nullptr) {
      continue;
    }
    g_object_set_data(G_OBJECT(w), "soak-answered", GINT_TO_POINTER(1));
    gchar* text = nullptr;
    g_object_get(w, "text", &text, nullptr);
    const gchar* title = gtk_window_get_title(GTK_WINDOW(w));
    boxes.seen.emplace_back(title != nullptr ? title : "", text != nullptr ? text : "");
    g_free(text);
    ++boxes.answered;
    gtk_dialog_response(GTK_DIALOG(w), GTK_RESPONSE_OK);
  }
  g_list_free(toplevels);
  return FALSE;
}

gboolean OnMap(GSignalInvocationHint*, guint, const GValue* params, gpointer) {
  GObject* object = static_cast<GObject*>(g_value_get_object(&params[0]));
  if (GTK_IS_MESSAGE_DIALOG(object)) g_idle_add(&AnswerMappedDialogs, nullptr);
  return TRUE;  // stay connected
}

// Key presses that reached one of the entries (modifier keys left out).
long entry_key_presses = 0;

gboolean OnEntryKeyPress(GtkWidget*, GdkEventKey* event, gpointer) {
  if (!event->is_modifier) ++entry_key_presses;
  return FALSE;  // the entry handles it as usual
}

// ---------------------------------------------------------------------------
// Real key presses and clicks through the X server.

Display* XDisplay() {
  return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

// Fetches the events the X server has for us (after a round trip, so that
// everything our requests caused is among them) and hands each to the
// toolkit, as the event loop's own dispatch would.
void Deliver() {
  XSync(XDisplay(), False);
  while (GdkEvent* event = gdk_event_get()) {
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
}

class Keyboard {
 public:
  // One keystroke: press and release of the key for `sym`, with shift when
  // the keymap needs it and with control when asked; then everything it
  // caused (change events, error boxes) has run. Like a fast typist's keys,
  // they come quicker than the window redraws: the toolkit merges the
  // redrawing of several keystrokes, which runs whenever the test lets the
  // event loop go idle (between bursts, and inside every error box).
  void Press(KeySym sym, bool ctrl = false) {
    const auto [code, shift] = CodeFor(sym);
    Display* d = XDisplay();
    if (ctrl) XTestFakeKeyEvent(d, ctrl_, True, CurrentTime);
    if (shift) XTestFakeKeyEvent(d, shift_, True, CurrentTime);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(d, shift_, False, CurrentTime);
    if (ctrl) XTestFakeKeyEvent(d, ctrl_, False, CurrentTime);
    Deliver();
    ++count_;
  }
  long Count() const { return count_; }

 private:
  std::pair<KeyCode, bool> CodeFor(KeySym sym) {
    if (shift_ == 0) {
      shift_ = XKeysymToKeycode(XDisplay(), XK_Shift_L);
      ctrl_ = XKeysymToKeycode(XDisplay(), XK_Control_L);
    }
    auto it = codes_.find(sym);
    if (it != codes_.end()) return it->second;
    KeyCode code = XKeysymToKeycode(XDisplay(), sym);
    if (code == 0) throw std::runtime_error("no key for keysym " + std::to_string(sym));
    int per_code = 0;
    KeySym* map = XGetKeyboardMapping(XDisplay(), code, 1, &per_code);
    bool shift = per_code > 1 && map[0] != sym && map[1] == sym;
    XFree(map);
    return codes_[sym] = {code, shift};
  }

  std::map<KeySym, std::pair<KeyCode, bool>> codes_;
  KeyCode shift_ = 0;
  KeyCode ctrl_ = 0;
  long count_ = 0;
};

// ---------------------------------------------------------------------------
// What the window must show: the rules of the number entry applied to the
// texts the entries hold.

// The value an entry yields and whether it brings a box, with its text.
struct Reading {
  double value = 0;
  std::optional<std::string> box;
};

Reading Read(const std::string& text) {
  if (text.empty()) return {};
  std::optional<double> v = calc::ParseNumber(text);
  if (!v) return {0, calc::msgnumallowed.Current()};
  if (*v < 0) return {0, calc::msgpositivenumallowed.Current()};
  return {*v, std::nullopt};
}

std::vector<std::string> Shown() {
  return {fMain->CustomResult->Caption(),   fMain->MLT0125Result->Caption(),
          fMain->MLT025Result->Caption(),   fMain->MLT05Result->Caption(),
          fMain->MLT1Result->Caption(),     fMain->MLT2Result->Caption(),
          fMain->Ferrite28Result->Caption()};
}

// Words typed key by key. Numbers the entries accept (some pass through a
// rejected text on the way, such as "1e" in "1e-3")...
const std::vector<std::string> kGoodWords = {
    "1",    "10",  "100", "4.7", "2.5e3", ".5",  "007", "1e-3", "+5",   "0.25", "220", "47",
    "1000", "3.3", "12",  "68",  "inf",   "nan", "-0",  "1e+",  "9e99", "5",    "33",  "150",
    "2",    "8",   "0",   "999", "1.5",   "6.8", "15",  "82",   "270",  "3",    "6",   "4",
};
// ...texts they reject...
const std::vector<std::string> kBadWords = {
    "abc", "1,5", "--5", "1e", "$10", "1 5", "-5", "x", "1.2.3", "Infinity", "e", "-",
};
// ...and stray keys.
const std::string kStrayKeys = "0123456789.e-+,ax $E";

// The first label of the main window in each language.
constexpr char kEnglishLabel1[] = "Enter the required inductance, μH";  // U+03BC, Greek mu
constexpr char kRussianLabel1[] = "Введите требуемую индуктивность, мкГн";

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Figures {
  double seconds_without_boxes = 0;
  double seconds_with_boxes = 0;
  double seconds_switching = 0;
  long keystrokes = 0;
  long switches = 0;
  long changes = 0;
  long expected_boxes = 0;
  long mismatches = 0;
};

// Gives the main window the X input focus back and waits until the toolkit
// has seen it.
void TakeFocus() {
  XSetInputFocus(XDisplay(), GDK_WINDOW_XID(gtk_widget_get_window(forms::gtk::WidgetOf(fMain))),
                 RevertToParent, CurrentTime);
  Deliver();
  // The focus events came with the round trip; should they not have, wait
  // for them (with a time limit).
  if (!gtk_window_is_active(GTK_WINDOW(forms::gtk::WidgetOf(fMain)))) {
    testing_gui::FocusWindow(forms::gtk::WidgetOf(fMain));
  }
}

class Soak {
 public:
  explicit Soak(unsigned seed) : rng_(seed) {}

  // Runs until `keystrokes` keys and `switches` language switches have been
  // made since the start, interleaving them evenly.
  void RunTo(long keystrokes, long switches) {
    while (keyboard_.Count() < keystrokes || figures_.switches < switches) {
      const bool switch_now = figures_.switches < switches &&
                              (keyboard_.Count() >= keystrokes ||
                               figures_.switches * keystrokes <= keyboard_.Count() * switches);
      if (switch_now) {
        SwitchLanguage();
      } else {
        TypeBurst(keystrokes - keyboard_.Count());
      }
    }
    figures_.keystrokes = keyboard_.Count();
  }

  const Figures& Result() const { return figures_; }

 private:
  const std::string& Pick(const std::vector<std::string>& words) {
    return words[std::uniform_int_distribution<std::size_t>(0, words.size() - 1)(rng_)];
  }

  forms::Edit* Target() { return target_ == 0 ? fMain->LDest : fMain->CustomD; }

  // One key into the focused entry, then a check of what it caused.
  void Key(KeySym sym, bool ctrl = false) {
    const std::string ldest = fMain->LDest->Text();
    const std::string custom = fMain->CustomD->Text();
    boxes.seen.clear();
    const auto start = std::chrono::steady_clock::now();
    keyboard_.Press(sym, ctrl);
    if (!boxes.seen.empty()) {
      // The box had the input focus; without a window manager it went to
      // the root window when the box closed.
      TakeFocus();
      figures_.seconds_with_boxes += Seconds(start);
    } else {
      figures_.seconds_without_boxes += Seconds(start);
    }
    const bool changed = fMain->LDest->Text() != ldest || fMain->CustomD->Text() != custom;
    std::vector<std::pair<std::string, std::string>> expected_boxes;
    if (changed) {
      ++figures_.changes;
      const Reading l = Read(fMain->LDest->Text());
      const Reading d = Read(fMain->CustomD->Text());
      for (const Reading* r : {&l, &d}) {
        if (r->box) expected_boxes.emplace_back(calc::msginputerror.Current(), *r->box);
      }
      const calc::TurnCountTexts counts = calc::CalcAllTurns(l.value, d.value);
      if (Shown() != std::vector<std::string>(counts.begin(), counts.end())) {
        Mismatch("counts after the entries became '" + fMain->LDest->Text() + "' and '" +
                 fMain->CustomD->Text() + "'");
      }
    }
    figures_.expected_boxes += static_cast<long>(expected_boxes.size());
    if (boxes.seen != expected_boxes) {
      Mismatch(std::to_string(boxes.seen.size()) + " boxes where " +
               std::to_string(expected_boxes.size()) + " were due, entries '" +
               fMain->LDest->Text() + "' and '" + fMain->CustomD->Text() + "'");
    }
  }

  void Mismatch(const std::string& what) {
    if (++figures_.mismatches <= 10)
      ADD_FAILURE() << "keystroke " << keyboard_.Count() << ": " << what;
  }

  // Focus one of the entries (the program's focus selects its whole text),
  // then type a word or a few stray keys; an entry left with a rejected
  // text is cleared, a good one often too, as a user correcting a typo does.
  void TypeBurst(long budget) {
    target_ = std::uniform_int_distribution<int>(0, 9)(rng_) < 7 ? 0 : 1;
    Target()->SetFocus();
    testing_gui::Settle();
    std::string keys;
    const int kind = std::uniform_int_distribution<int>(0, 99)(rng_);
    if (kind < 95) {
      keys = Pick(kGoodWords);
    } else if (kind < 98) {
      keys = Pick(kBadWords);
    } else {
      const int n = std::uniform_int_distribution<int>(1, 3)(rng_);
      for (int i = 0; i < n; ++i) {
        keys +=
            kStrayKeys[std::uniform_int_distribution<std::size_t>(0, kStrayKeys.size() - 1)(rng_)];
      }
    }
    for (char c : keys) {
      if (budget-- <= 0) return;
      Key(testing_gui::SymForChar(c));
    }
    const bool rejected = Read(Target()->Text()).box.has_value();
    const int tail = std::uniform_int_distribution<int>(0, 9)(rng_);
    if ((rejected || tail < 5) && budget >= 2) {
      Key(XK_a, true);
      Key(XK_BackSpace);
    } else if (tail < 7 && budget >= 1) {
      Key(XK_BackSpace);
    }
  }

  // A real click on EN or RU, alternately.
  void SwitchLanguage() {
    const bool english = figures_.switches % 2 == 0;
    // By name: Xlib's Button1 and Button2 macros hide the members.
    auto* button =
        dynamic_cast<forms::Button*>(fMain->FindComponent(english ? "Button1" : "Button2"));
    const std::vector<std::string> counts = Shown();
    const std::string ldest = fMain->LDest->Text();
    boxes.seen.clear();
    const auto start = std::chrono::steady_clock::now();
    testing_gui::Click(forms::gtk::WidgetOf(button));
    figures_.seconds_switching += Seconds(start);
    ++figures_.switches;
    const char* expected = english ? kEnglishLabel1 : kRussianLabel1;
    if (fMain->Label1->Caption() != expected) {
      Mismatch("language switch " + std::to_string(figures_.switches) + " shows '" +
               fMain->Label1->Caption() + "'");
    }
    if (Shown() != counts || fMain->LDest->Text() != ldest || !boxes.seen.empty()) {
      Mismatch("language switch " + std::to_string(figures_.switches) +
               " touched counts or entries");
    }
  }

  std::mt19937 rng_;
  Keyboard keyboard_;
  Figures figures_;
  int target_ = 0;
};

// The program's windows as start-up creates them; the About dialog stays
// hidden and is re-texted by every switch.
class SoakTest : public program_fixture::WindowsTest {
 protected:
  void SetUp() override {
    // Every key's effect is checked here as it comes; twenty thousand idle
    // waits would only stretch the run.
    testing_gui::SetSettleWaitsForIdle(false);
    ASSERT_NO_FATAL_FAILURE(WindowsTest::SetUp());
    fMain->Show();
    ASSERT_TRUE(testing_gui::FocusWindow(forms::gtk::WidgetOf(fMain)));
    for (forms::Edit* entry : {fMain->LDest, fMain->CustomD}) {
      g_signal_connect(forms::gtk::WidgetOf(entry), "key-press-event", G_CALLBACK(&OnEntryKeyPress),
                       nullptr);
    }
    hook_ = g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, &OnMap, nullptr,
                                       nullptr);
  }
  void TearDown() override {
    if (hook_ != 0) g_signal_remove_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), hook_);
    WindowsTest::TearDown();
  }

  gulong hook_ = 0;
};

TEST_F(SoakTest, KeystrokesBoxesAndLanguageSwitchesLeaveMemoryFlat) {
  const auto start = std::chrono::steady_clock::now();
  Soak soak(options.seed);
  // Warm-up: a tenth of the work, so that every kind of box, both
  // languages and the toolkit's caches have been through once.
  const long warm_keystrokes = options.keystrokes / 10;
  const long warm_switches = options.switches / 10;
  soak.RunTo(warm_keystrokes, warm_switches);
  // Memory after the warm-up and after each quarter of the rest.
  std::vector<Memory> marks = {ReadMemory()};
  const long boxes_before = boxes.answered;
  for (long quarter = 1; quarter <= 4; ++quarter) {
    soak.RunTo(warm_keystrokes + (options.keystrokes - warm_keystrokes) * quarter / 4,
               warm_switches + (options.switches - warm_switches) * quarter / 4);
    marks.push_back(ReadMemory());
  }
  const Memory& before = marks.front();
  const Memory& after = marks.back();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (std::size_t i = 0; i < marks.size(); ++i) {
    std::printf(
        "soak: at %3zu %% of the rest: peak RSS %ld kB, RSS %ld kB; exact RSS %ld kB, anonymous "
        "%ld kB, heap in use %ld kB\n",
        i * 25, marks[i].peak_kb, marks[i].current_kb, marks[i].rss_kb, marks[i].anon_kb,
        marks[i].heap_kb);
  }

  const Figures& f = soak.Result();
  std::printf(
      "soak: %ld keystrokes (%ld changes), %ld input error boxes answered, "
      "%ld language switches, seed %u\n"
      "soak: peak RSS %ld kB after warm-up, %ld kB at the end (growth %ld kB); "
      "RSS %ld kB -> %ld kB\n"
      "soak: %ld boxes after warm-up; %.1f s in all: %.1f s keys without a box, "
      "%.1f s keys with boxes, %.1f s switching\n",
      f.keystrokes, f.changes, boxes.answered, f.switches, options.seed, before.peak_kb,
      after.peak_kb, after.peak_kb - before.peak_kb, before.current_kb, after.current_kb,
      boxes.answered - boxes_before, seconds, f.seconds_without_boxes, f.seconds_with_boxes,
      f.seconds_switching);

  EXPECT_EQ(f.keystrokes, options.keystrokes);
  EXPECT_EQ(entry_key_presses, f.keystrokes) << "keystrokes that did not reach an entry";
  EXPECT_EQ(f.switches, options.switches);
  EXPECT_EQ(boxes.answered, f.expected_boxes);
  EXPECT_GT(boxes.answered, 0);
  EXPECT_EQ(f.mismatches, 0);
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer keeps freed memory in quarantine, so the heap's size
  // says nothing about leaks here; LeakSanitizer checks them at exit instead.
  std::printf("soak: memory growth not checked under AddressSanitizer\n");
#else
  // What grows once after the warm-up (pages of code and fonts read for the
  // first time, caches filling, the heap settling into its size) comes
  // early and stops; a leak grows with the work, by as much in the second
  // half as in the first. So the second half of the rest is judged alone,
  // on the exact figures: the heap in use and the anonymous pages (which
  // also see what the program maps without malloc). Half a MB over half the
  // rest allows as many bytes a keystroke as 1 MB over all of it did;
  // without a leak the heap in use wanders by up to some 150 kB between
  // readings and the anonymous pages by up to some 300 kB.
  const Memory& middle = marks[2];
  constexpr long kSecondHalfLimitKb = 512;
  std::printf("soak: second half grew heap in use by %ld kB, anonymous pages by %ld kB\n",
              after.heap_kb - middle.heap_kb, after.anon_kb - middle.anon_kb);
  EXPECT_LT(after.heap_kb - middle.heap_kb, kSecondHalfLimitKb)
      << "heap in use still grows in the second half of the run";
  EXPECT_LT(after.anon_kb - middle.anon_kb, kSecondHalfLimitKb)
      << "anonymous memory still grows in the second half of the run";
#endif
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&arg](const char* name) -> std::optional<long> {
      const std::string prefix = std::string("--") + name + "=";
      if (arg.rfind(prefix, 0) != 0) return std::nullopt;
      return std::strtol(arg.c_str() + prefix.size(), nullptr, 10);
    };
    if (auto v = value("keystrokes")) options.keystrokes = *v;
    if (auto v = value("switches")) options.switches = *v;
    if (auto v = value("seed")) options.seed = static_cast<unsigned>(*v);
  }
  testing_gui::FailOnToolkitMessages();
  int status = 0;
  {
    program_fixture::Program program(argc, argv);
    status = RUN_ALL_TESTS();
  }
  return testing_gui::ExitStatus(status);
}
