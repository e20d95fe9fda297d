// Starting programs and opening files, folders and addresses the desktop's way.
#pragma once

#include <functional>
#include <string>

namespace platform {

// Starts the file at path as a program, detached, with no arguments and the
// current folder as its working folder. Only a regular file with execute
// permission is started, and never through a shell. False when nothing was started.
bool StartProgram(const std::string& path);

// Starts program (a path, not searched for) detached, never through a shell,
// with argument as its one argument. Only a regular file with execute
// permission is started. False when nothing was started.
bool StartProgramWith(const std::string& program, const std::string& argument);

// Called, once and from the event loop, when the desktop's opener was started
// but gave up soon afterwards (it found no application, say): that answer
// comes too late for the result. Never called after a false result.
using OpenFailedLater = std::function<void()>;

// Opens a local file with the desktop's default application for its type,
// detached; the file itself is never started, whatever its permissions.
// False when nothing could be asked to open it.
bool OpenFileWithDesktop(const std::string& path, OpenFailedLater failedLater = {});

// Opens a local path (file or folder) or a web address with the desktop's
// default application, detached. False when the desktop refused.
bool OpenWithDesktop(const std::string& target, OpenFailedLater failedLater = {});

} // namespace platform
