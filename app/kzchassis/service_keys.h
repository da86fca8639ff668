// The run command's service key file: installation data, "<run dir>/service_keys", one
// "LEVEL KEY" pair a line that fills every CPU's key table at start.
//
//   LEVEL  1..255, decimal
//   KEY    a 32-bit number, decimal (no leading zero) or 0x hex
//
// '#' starts a comment; blank lines count for nothing; at most kServiceKeysMax pairs and lines
// of at most kServiceKeyLineMax characters. The keys never reach the console.
#pragma once

#include <cstdio>

#include "runtime/comms/service/qv_app.h"

constexpr int kServiceKeysMax = kQvSecurityKeys - 1;
constexpr int kServiceKeyLineMax = 255;

// Reads the key file at `path` into keys[0 .. *count). True when the file is missing (no keys)
// or good; false when it is refused (malformed, not a regular file, unreadable), with one line
// on `err` naming the file and, where it has one, the line. A file that others may read or
// write is taken, with a warning line on `err`.
bool read_service_keys(const char* path, QvSecurityKey (&keys)[kServiceKeysMax], int* count, FILE* err);
