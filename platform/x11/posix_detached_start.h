// Starting a program that lives on by itself, never through a shell.
#pragma once

#include <string>
#include <vector>

namespace platform::posix {

// Starts program (a path, not searched on PATH) with the arguments, in the
// current folder, in a session of its own, with standard input and output on
// /dev/null and no other file of ours open. The program is not waited for and
// leaves no zombie behind. False when it could not be executed.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments);

// In a child between fork and exec: closes every file of ours past standard
// error and gives the program the signal state of a fresh process, not ours.
// Only async-signal-safe calls, since the parent has threads.
void PrepareChildForExec();

} // namespace platform::posix
