// Settings of the run command: a file of tunables by the names the service protocol serves,
// written into the tunables file of every CPU before the CPUs start.
//
//   NAME VALUE        one a line; '#' starts a comment; blank lines are skipped
//
// VALUE is checked against the kind of NAME and its limits, as a service write is: a real or
// an integer within the tunable's limits, a boolean 0 or 1, a timer in whole seconds within
// its limits, a text (the rest of the line) of at most 31 characters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RunSetting {
    std::string name;
    uint32_t code = 0;    // the save table's type code (KZ_REAL ...)
    void* live = nullptr;
    int32_t word = 0;     // real bits, integer, boolean, timer seconds
    std::string text;     // a text setting
};

// Reads and checks the whole file. On the first bad line (or an unreadable file) returns false
// with one line in `error` naming the file and the line; nothing is kept then. A value set on
// two lines (also under two of its names) is refused, naming both lines.
bool read_run_settings(const std::string& path, std::vector<RunSetting>* settings, std::string* error);

// Writes the settings into the tunables file of CPUs A, B and C under `run_dir` (the file each
// loads at its start), keeping every other value the file holds. Runs the three writes in a
// child process, so that the caller stays free of threads; one line on the console says how many
// settings were written (and on which CPUs the file was made new); false, with the reason on the
// console, when a write failed.
bool write_run_settings(const std::string& run_dir, const std::vector<RunSetting>& settings);
