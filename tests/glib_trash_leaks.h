// For the test programs that use the trash: LeakSanitizer's view of GLib.
// Included by one file of each such program.
#pragma once

// GLib 2.74's g_file_trash keeps the escaped path and the info text it made
// when it then cannot write the info file: a leak of the library, not of
// Quillbox, reported in the sanitized run. GLib keeps no frame pointers, so
// only a full unwind shows the functions named here; the other programs keep
// the fast one.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:g_uri_escape_string\nleak:g_strdup_vprintf\n";
}

extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
