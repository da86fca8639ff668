// Counting what a run costs the host: context switches (voluntary and involuntary, every
// thread of a process) and peak resident memory, from /proc.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace pace {

// A field of a /proc status file ("voluntary_ctxt_switches:" ...), 0 when absent.
inline uint64_t status_field(const std::string& file, const char* field) {
    FILE* f = std::fopen(file.c_str(), "r");
    if (!f) return 0;
    char line[256];
    uint64_t v = 0;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, field, n) == 0) {
            v = std::strtoull(line + n, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return v;
}

// Context switches of every live thread of process `pid` so far; with `voluntary_only` only the
// threads' own sleeps (the hand-overs), not the preemptions a busy host adds.
inline uint64_t switches(pid_t pid, bool voluntary_only = false) {
    uint64_t sum = 0;
    std::error_code ec;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string st = (e.path() / "status").string();
        sum += status_field(st, "voluntary_ctxt_switches:");
        if (!voluntary_only) sum += status_field(st, "nonvoluntary_ctxt_switches:");
    }
    return sum;
}

// Peak resident memory of process `pid`, KiB.
inline uint64_t peak_rss_kib(pid_t pid) {
    return status_field("/proc/" + std::to_string(pid) + "/status", "VmHWM:");
}

}  // namespace pace
