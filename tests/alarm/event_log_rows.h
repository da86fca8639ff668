// The event log's lines as an outside reader sees them, for the logic tests whose blocks log
// events: the lines queued so far are written to a local CPU's disk (three passes of the
// event-log task), and Python's csv module reads the file back.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/persist/eventlog.h"
#include "runtime/platform/chassis.h"
#include "tests/framework/harness/logic_harness.h"

namespace event_log_rows {

using Rows = std::vector<std::vector<std::string>>;

// The file's bytes, as the local CPU last wrote them.
inline std::string g_bytes;

inline int write_event_log(int) {
    int error = 0;
    for (int pass = 0; pass < 3; ++pass) eventlog_pass(error);
    std::FILE* f = std::fopen((sim_disk_root() + "/HD1/Harvelin/Applications/ae_eventlog.csv").c_str(), "rb");
    if (f == nullptr) return 1;
    g_bytes.clear();
    for (int ch; (ch = std::fgetc(f)) != EOF;) g_bytes += static_cast<char>(ch);
    std::fclose(f);
    return error;
}

// The rows of `bytes` as Python's csv module reads them: one vector of fields per row.
inline Rows csv_rows(const std::string& bytes) {
    char dir[] = "/tmp/event_log_csv_XXXXXX";
    if (::mkdtemp(dir) == nullptr) return {};
    const std::string d = dir;
    std::FILE* f = std::fopen((d + "/log.csv").c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    f = std::fopen((d + "/rows.py").c_str(), "w");
    std::fputs("import csv, sys\n"
               "with open(sys.argv[1], newline='') as f:\n"
               "    for row in csv.reader(f):\n"
               "        sys.stdout.write('\\x1f'.join(row) + '\\n')\n",
               f);
    std::fclose(f);
    const std::string cmd = "python3 " + d + "/rows.py " + d + "/log.csv > " + d + "/rows.txt";
    Rows rows;
    if (std::system(cmd.c_str()) == 0) {
        f = std::fopen((d + "/rows.txt").c_str(), "r");
        std::vector<std::string> row(1);
        for (int ch; (ch = std::fgetc(f)) != EOF;) {
            if (ch == '\n') {
                rows.push_back(row);
                row.assign(1, "");
            } else if (ch == '\x1f') {
                row.emplace_back();
            } else {
                row.back() += static_cast<char>(ch);
            }
        }
        std::fclose(f);
    }
    std::system(("rm -rf " + d).c_str());
    return rows;
}

// The logged rows whose name (the second field) begins with `prefix`, in `*rows`; false when
// the local CPU could not write the log.
inline bool logged(const std::string& prefix, Rows* rows) {
    if (run_on_local_cpu(write_event_log) != 0) return false;
    rows->clear();
    for (const auto& row : csv_rows(g_bytes))
        if (row.size() > 1 && row[1].rfind(prefix, 0) == 0) rows->push_back(row);
    return true;
}

}  // namespace event_log_rows
