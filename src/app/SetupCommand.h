#pragma once
// --export FILE and --import FILE: the setup file from the command line, with no window and
// no display. An import checks the whole file before it touches the data folder, is refused
// while a Lumtrell runs on the folder, holds the folder's lock while it writes, saves
// through the settings file's own save, and prints what it changed.

#include "app/StartOptions.h"

namespace lumtrell {

// The exit codes of RunSetupCommand besides 0, kDataFolderRefusedExitCode (4) and 2 for a file
// that cannot be read or written or is no usable setup.
inline constexpr int kSettingsNotWrittenExitCode = 1;
inline constexpr int kSetupUnusableExitCode = 2;
inline constexpr int kDataFolderHeldExitCode = 3;

// Runs the export or import the options ask for; makes the core application it needs (call it
// before any other) and returns the program's exit code.
int RunSetupCommand(int argc, char** argv, const StartOptions& options);

}  // namespace lumtrell
