// SPDX-License-Identifier: MIT
// The program as its window tests and benchmarks drive it: started exactly
// as app::Main starts it (app/startup.cpp, with the program's own steps),
// without the event loop, which the tests and benchmarks run themselves.
#pragma once

#include <memory>

namespace forms {
class Application;
}

namespace program_fixture {

// Start-up up to the windows, for the whole life of a test program or a
// benchmark (made first thing in main): the process set-up, the application
// object with the command line (the toolkit takes its own options), the
// program's catalogs, windows required to have a layout, scaling to the
// screen, Initialize, and the input error boxes shown by the application.
// Going, it ends as shutdown does: the number entry forgets the message
// boxes, and the application destroys any window left.
class Program {
 public:
  Program(int& argc, char**& argv);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  forms::Application& Application() { return *application_; }

 private:
  std::unique_ptr<forms::Application> application_;
};

// Creates the program's windows as start-up does: fMain, which becomes the
// main window, then fAbout, hidden. Nothing when both exist already; an
// error (std::logic_error) when only one does.
void CreateWindows();

// Destroys them as shutdown does, fAbout first, and clears ui::fAbout and
// ui::fMain. Nothing for a window that does not exist.
void DestroyWindows();

// The input error boxes are the application's again, after a test or
// benchmark put its own in their place.
void UseApplicationMessageBox();

}  // namespace program_fixture
