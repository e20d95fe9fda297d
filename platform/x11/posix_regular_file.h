// Opening a library or settings file for reading without ever waiting on it.
#pragma once

#include "platform/file_system.h"

#include <string>
#include <sys/stat.h>

namespace platform::posix {

// A read-only descriptor of the regular file at path, with its status in st,
// or -1. Opening a named pipe without O_NONBLOCK waits for a writer, forever
// if none comes; the descriptor keeps the flag, so that a file whose reads
// would wait (a pipe swapped in after the check, a streaming device) fails.
int OpenRegularFile(const std::string& path, struct stat& st);

// The stamp of the file st describes.
FileStamp StampOf(const struct stat& st);

} // namespace platform::posix
