// SPDX-License-Identifier: MIT
// The program's start-up and shutdown sequence.
#pragma once

#include <functional>

namespace forms {
class Application;
}

namespace app {

// Exit status after the main window has closed.
inline constexpr int kNormalExitStatus = 0;
// Exit status when an error escapes start-up, whichever button ends its
// report. (Abort in a later report ends with forms::kAbortExitStatus.)
inline constexpr int kStartupFailureStatus = 217;

// The steps of start-up that differ between the program and its tests.
struct Steps {
  // Registers the language catalogs (last step of platform set-up).
  std::function<void()> register_catalogs;
  // Creates the windows: fMain, which becomes the main window, then fAbout.
  std::function<void(forms::Application&)> create_windows;
};

// The program's own steps: the catalogs and windows of chokecalc.
Steps ProgramSteps();

// The parts of Main, in its order, for programs that drive the windows
// without the event loop (test programs, benchmarks):
// 1. Before the application object: one malloc heap for every thread and
//    the C library's locale from the environment.
void SetUpProcess();
// 2 to 5. On the new application object: the catalogs
//    (steps.register_catalogs), the rule that every window has a compiled-in
//    layout, scaling to the screen, Initialize, and the number entry's input
//    error boxes shown by the application (UseApplicationMessageBox).
//    Creates no window.
void SetUpProgram(forms::Application& application, const Steps& steps);
// The number entry's input error boxes are the application's message boxes.
void UseApplicationMessageBox(forms::Application& application);
// Shutdown's part before the application object goes: the number entry
// forgets the application's message boxes.
void TearDownProgram() noexcept;

// Runs the whole program: platform set-up, program set-up, the event loop
// and shutdown. Returns the exit status: kNormalExitStatus after a normal
// close, kStartupFailureStatus when an error escapes start-up. The error is
// reported by the default report's rules (a silent EAbort never shows): on
// standard output before the application is initialised, in a dialog after.
int Main(int argc, char** argv, const Steps& steps);

}  // namespace app
