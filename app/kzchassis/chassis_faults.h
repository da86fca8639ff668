// Fault rows of the run command (runtime/platform/fault_rows.h): one switch of the chassis at a
// virtual time, on one CPU, with an optional value and hold, written
//
//   <time> <kind> <CPU> [<value>] [for <time>]
//
// <time> is a number of seconds or milliseconds ("10s", "1.5s", "250ms"), <kind> one of kill,
// freeze, restart, skew (value: ns, negative = earlier), tick-status (value 1..3) and sync-loss,
// <CPU> A, B or C. A hold ends the fault after that long (a killed CPU is started again); with
// no hold (0) a fault lasts to the end of the run. restart takes no value and no hold.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "runtime/platform/fault_rows.h"

// A time as rows write it: "10s", "1.5s", "250ms" (at most a million seconds), in whole
// nanoseconds; false when the word is none of these.
bool parse_chassis_time(const char* word, uint64_t* ns);

// Parses one row. On a malformed row returns false and puts the reason into `why` (one line,
// no trailing newline).
bool parse_chassis_fault(const char* text, ChassisFaultRow* row, char* why, int why_size);

// The blank-separated words of a row, each copied into `word` (fewer than W characters each, at
// most N words): the count, or -1 when there are too many or too long words.
template <int N, int W>
int split_row_words(const char* text, char (&word)[N][W]) {
    int n = 0;
    for (const char* p = text; *p != '\0';) {
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == '\0') break;
        const char* s = p;
        while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
        const size_t len = static_cast<size_t>(p - s);
        if (n == N || len >= static_cast<size_t>(W)) return -1;
        std::memcpy(word[n], s, len);
        word[n][len] = '\0';
        ++n;
    }
    return n;
}

// Reads a file of rows, one a line of at most 256 characters, `#` starting a comment: `take` gets
// each line that holds more than blanks (comment and trailing blanks cut) with its line number,
// and answers "" when it takes it, else why not. False at the first refusal, with `error` naming
// the file, the line number and the reason; nothing is taken after it.
bool read_row_file(const std::string& path,
                   const std::function<std::string(const std::string& line, int number)>& take, std::string* error);
