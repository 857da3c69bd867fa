// The system's reasons for a failed operation, in the program's words.
#pragma once

#include <string>

// The C library's error number `e` (errno) as a short Polish reason, for
// every message that names why reading, writing or saving a file failed.
// A number without words of its own is given as a number, never in the
// library's English.
std::string opis_bledu(int e);
