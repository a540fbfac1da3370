// SPDX-License-Identifier: MIT
// The whole program (app::Main with the program's own steps) used by a
// simulated user once its window is up: numbers typed into both entries with
// real key presses, every input error box answered with Return, the language
// switched with real clicks, then the red cross. What the windows showed is
// written to standard output, one line per step, so runs in different
// locales and environments can be compared byte for byte. The status is the
// program's own. With an argument, the toolkit modules the process has
// loaded (input methods, accessibility, theme engines) are listed in that
// file while the window is up, one path a line, so that their messages on
// standard error can be told from the program's.
#include <gtk/gtk.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "forms/application.h"
#include "forms/form.h"
#include "tests/forms/gui_support.h"
#include "ui/main_window.h"

namespace {

using testing_gui::Answer;
using testing_gui::DialogWatcher;
using ui::fMain;

std::string Counts() {
  std::string out;
  for (forms::Label* label :
       {fMain->CustomResult, fMain->MLT0125Result, fMain->MLT025Result, fMain->MLT05Result,
        fMain->MLT1Result, fMain->MLT2Result, fMain->Ferrite28Result}) {
    if (!out.empty()) out += ' ';
    out += testing_gui::WidgetText(forms::gtk::WidgetOf(label));  // what the toolkit shows
  }
  return out;
}

std::string Boxes(const DialogWatcher& watcher, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < watcher.Seen().size(); ++i) {
    const testing_gui::SeenDialog& box = watcher.Seen()[i];
    out += " [" + box.title + ": " + box.text + "]";
  }
  return out;
}

// Replaces the entry's text by typing `text` key by key, then reports the
// counts and the boxes that came up.
void Enter(forms::Edit* entry, const char* name, const std::string& text, DialogWatcher& watcher) {
  testing_gui::FocusWindow(forms::gtk::WidgetOf(fMain));
  testing_gui::Click(forms::gtk::WidgetOf(entry));
  testing_gui::Key("ctrl+a");
  testing_gui::Key("BackSpace");
  const std::size_t before = watcher.Seen().size();
  // Key by key, each into the window that has the focus again once a box
  // it brought is answered: without a window manager nothing gives the
  // focus back, and GTK 3 asks for it with the time of the last key, which
  // the X server may refuse.
  for (char c : text) {
    if (!gtk_window_is_active(GTK_WINDOW(forms::gtk::WidgetOf(fMain)))) {
      testing_gui::FocusWindow(forms::gtk::WidgetOf(fMain));
    }
    testing_gui::Type(std::string(1, c));
    testing_gui::Settle();
  }
  std::printf("%s '%s' -> '%s': %s;%s\n", name, text.c_str(), entry->Text().c_str(),
              Counts().c_str(), Boxes(watcher, before).c_str());
}

void Texts(const char* when) {
  std::printf("%s: title '%s', Label1 '%s', Label17 '%s'\n", when,
              gtk_window_get_title(GTK_WINDOW(forms::gtk::WidgetOf(fMain))),
              testing_gui::WidgetText(forms::gtk::WidgetOf(fMain->Label1)).c_str(),
              testing_gui::WidgetText(forms::gtk::WidgetOf(fMain->Label17)).c_str());
}

const char* modules_file = nullptr;

void ListToolkitModules() {
  if (modules_file == nullptr) return;
  std::ifstream maps("/proc/self/maps");
  std::ofstream out(modules_file);
  std::string line;
  while (std::getline(maps, line)) {
    const std::size_t path = line.find('/');
    if (path != std::string::npos && (line.find("/gtk-2.0/", path) != std::string::npos ||
                                      line.find("/gtk-3.0/", path) != std::string::npos)) {
      out << line.substr(path) << '\n';
    }
  }
}

gboolean UseTheProgram(gpointer) {
  if (!gtk_widget_get_mapped(forms::gtk::WidgetOf(fMain))) return TRUE;
  testing_gui::FocusWindow(forms::gtk::WidgetOf(fMain));
  DialogWatcher watcher({Answer::ReturnKey});
  Texts("start");
  std::printf("start: %s\n", Counts().c_str());
  // The worked examples, then words whose letters a Turkish locale would
  // case-map differently, a comma and a negative number.
  for (const char* text : {"10", "1.5e3", "1E2", "iNf", "nAN", "2,5"}) {
    Enter(fMain->LDest, "LDest", text, watcher);
  }
  Enter(fMain->LDest, "LDest", "10", watcher);
  for (const char* text : {".5", "I"}) {
    Enter(fMain->CustomD, "CustomD", text, watcher);
  }
  Enter(fMain->CustomD, "CustomD", "4", watcher);
  testing_gui::Click(forms::gtk::WidgetOf(fMain->Button1));
  Texts("after EN");
  Enter(fMain->LDest, "LDest", "x", watcher);
  testing_gui::Click(forms::gtk::WidgetOf(fMain->Button2));
  Texts("after RU");
  Enter(fMain->LDest, "LDest", "-1", watcher);
  ListToolkitModules();
  std::fflush(stdout);
  testing_gui::Click(forms::gtk::WidgetOf(fMain->BitBtn1));
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) modules_file = argv[1];  // the toolkit ignores it
  app::Steps steps = app::ProgramSteps();
  auto create_windows = steps.create_windows;
  steps.create_windows = [create_windows](forms::Application& application) {
    create_windows(application);
    g_timeout_add(20, &UseTheProgram, nullptr);
  };
  const int status = app::Main(argc, argv, steps);
  std::printf("status %d\n", status);
  return status;
}
