#pragma once

// The window and the picture run live in modules of the package that the
// program loads only when it needs them, so a run without a window maps no
// drawing, widget or display library. Each module has one entry, a main() of
// its own that reads the command line again; the program's exit status is
// its return.
extern "C" {
using ModuleMain = int(int argc, char **argv);
int VellomarWindowMain(int argc, char **argv);
int VellomarPictureMain(int argc, char **argv);
}

// The modules' file names; the program finds them through its own library
// search path (beside it in the build, in the package's library folder once
// installed).
inline constexpr char WindowModuleName[] = "vellomar-window.so";
inline constexpr char PictureModuleName[] = "vellomar-picture.so";
