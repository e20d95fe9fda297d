// What Quillbox prints for --version and --help: answered before anything
// looks for a display, so that both work on a machine without one.
#pragma once

#include <string>

// "Quillbox 1.2 (Build 97), licensed GPL-3.0-or-later", without a line end.
std::string VersionLine();

// The licence in a sentence, with the libraries' own, for the about box.
std::string LicenceText();

// The usage text: the command line, the IDE tool's set-up, and where the
// settings live on this machine.
std::string UsageText();

// Prints the version line or the usage text when an argument asks for one
// (--version, --help or -h) and says whether it did; the caller then ends.
bool AnswerHelpOrVersion(int argc, char** argv);
