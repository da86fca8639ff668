// Field inputs of the run command: what the simulated I/O modules read from the field, set at
// the start or at a virtual time, on all three kernels or one:
//
//   [<time>] contact <n> closed|open [A|B|C]     contact input n (1 .. 24), slot-4 module
//   [<time>] analog <n> <mA> [A|B|C]             analog input n (1 .. 36): 1 .. 12 on the slot-3
//                                                module, 13 .. 36 on the slot-5 module; 0 .. 25 mA
//   [<time>] speed <n> <Hz> [A|B|C]              speed probe n (1 .. 4), slot-3 module; 0 .. 25000 Hz
//
// <time> is written as in the fault rows ("30s", "250ms"); a row without one applies at the
// start. An input no row names keeps what the module reads by itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/platform/hw_image.h"

enum class FieldInput : int { Contact, Analog, Speed };

struct FieldInputRow {
    bool timed = false;
    uint64_t at_ns = 0;
    FieldInput kind = FieldInput::Contact;
    int number = 1;
    double value = 0;   // contact: 1 closed, 0 open; analog: mA; speed: Hz
    int cpu = -1;       // 0, 1, 2 for one kernel; -1 for all three
};

// Parses one row. On a malformed row returns false and puts the reason into `why` (one line).
bool parse_field_input(const char* text, FieldInputRow* row, char* why, int why_size);

// Reads a file of rows (one a line, '#' starts a comment, blank lines skipped) and appends them
// to `rows`. On a malformed row or an unreadable file returns false with one line in `error`
// that names the file and the line.
bool read_field_inputs(const std::string& path, std::vector<FieldInputRow>* rows, std::string* error);

// What the row does, for the console: "contact 1 closed on A, B, C".
std::string field_input_text(const FieldInputRow& row);

// The speed probes' frequencies set so far (per kernel and probe; negative: none set).
struct FieldSpeeds {
    double hz[3][4] = {{-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}};
};

// Sets the module images as the row says. A probe's frequency is kept in `speeds` and turned
// into the module's count by field_speeds_refresh.
void apply_field_input(HwImage& hw, const FieldInputRow& row, FieldSpeeds& speeds);
// Writes each set probe's count for the frequency range the CPU has configured in its module;
// called at every step of the chassis, since the CPU configures the range some seconds after
// its start and again after a restart.
void field_speeds_refresh(HwImage& hw, const FieldSpeeds& speeds);
