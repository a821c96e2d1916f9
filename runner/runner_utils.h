#pragma once

#include <string>
#include <vector>

// Gives the process a console of its own and points the standard streams at it.
void openDebugConsole();

// The command-line arguments as UTF-8, without the program name; none when the command line
// cannot be split.
std::vector<std::string> collectEntrypointArguments();

// One UTF-16 text as UTF-8; empty when there is none or it is not valid UTF-16.
std::string wideToUtf8(const wchar_t* text);
