#pragma once
// --help and --version of the program, answered on standard output before any window is made,
// so that they need no display.
#include <optional>

// The exit code when the command line asks for one of them (which is then answered), else nothing.
std::optional<int> answerInfoOption(int argc, char** argv);
