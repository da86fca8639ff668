// Helpers of the data-logger tests: a local simulated CPU per test, the logger's memory sizes,
// files on the CPU's disk, the captured OS-log lines, and frames driven by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/framework/datalog.h"
#include "app/framework/framework_start.h"
#include "appgen/tmr_section.h"
#include "runtime/platform/kzos.h"
#include "tests/framework/harness/logic_harness.h"

namespace dlogtest {

// Gives the data-log memory of the last harness back (the application's stop would).
inline void release_memory() {
    if (DATA_LOG_M_MEMORY_START != nullptr) KZOS_FreeMem(DATA_LOG_M_MEMORY_START);
    DATA_LOG_M_MEMORY_START = nullptr;
    DATA_LOG_M_MEMORY_SIZE = 0;
}

// Runs `body` as the root task of a fresh local CPU (its own empty disk).
inline void (*g_body)() = nullptr;
inline int run_body(int) {
    g_body();
    release_memory();
    return 0;
}
inline void on_cpu(void (*body)()) {
    g_body = body;
    ASSERT_EQ(run_on_local_cpu(run_body), 0);
}

// The memory the logger gets: the largest free block and the free memory it is told of.
inline int32_t g_chunk = 0x200000;
inline int32_t g_free = 0x7FFFFFFF;
inline int32_t fake_chunk() { return g_chunk; }
inline int fake_avail(int32_t* f) {
    *f = g_free;
    return 0;
}
// Sets the memory to `bytes` exactly (free memory large enough) before a harness is built.
inline void use_memory(int32_t bytes) {
    release_memory();
    g_chunk = bytes;
    g_free = 0x7FFFFFFF;
    datalog_find_max_chunk = fake_chunk;
    datalog_mem_avail = fake_avail;
    datalog_create_task = false;
}

inline std::vector<std::string> g_log;
inline void capture(const char* line) { g_log.emplace_back(line); }
// The logged lines with their leading time text removed (everything up to the first blank
// after the date and time).
inline std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (const std::string& l : g_log) {
        // "YYYY/MM/DD HH:MM:SS text"
        if (l.size() > 20 && l[4] == '/' && l[13] == ':') out.push_back(l.substr(20));
        else out.push_back(l);
    }
    return out;
}

inline void write_file(const char* name, const std::string& bytes) {
    const int fd = KZOS_CreateFileRW(name);
    ASSERT_NE(fd, 0) << name;
    ASSERT_EQ(KZOS_WriteFile(fd, bytes.data(), static_cast<int32_t>(bytes.size())), 1);
    ASSERT_EQ(KZOS_CloseFile(fd), 1);
}
// The file's bytes; `found` false when it does not open.
inline std::vector<uint8_t> read_file(const char* name, bool* found = nullptr) {
    std::vector<uint8_t> out;
    const int fd = KZOS_OpenFileRead(name);
    if (found != nullptr) *found = fd != 0;
    if (fd == 0) return out;
    uint8_t buf[4096];
    for (;;) {
        const int n = KZOS_ReadFileBytes(fd, buf, sizeof buf);
        if (n <= 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    KZOS_CloseFile(fd);
    return out;
}

constexpr const char* kHeaderLine = "HARVELIN DATA_LOG_M Configuration File";

// One 5 ms frame of the six groups' sampling calls, as the task bodies make them: R5 every
// frame (the R160 frame start when frame % 32 == 0), R10 every 2nd frame and so on.
inline void frame(int f) {
    tmrSection._R160_frame_count = f % 32 == 0 ? 32 : 32 - f % 32;
    populate_R5Data_Log_Values();
    if (f % 2 == 0) populate_R10Data_Log_Values();
    if (f % 4 == 0) populate_R20Data_Log_Values();
    if (f % 8 == 0) populate_R40Data_Log_Values();
    if (f % 16 == 0) populate_R80Data_Log_Values();
    if (f % 32 == 0) populate_R160Data_Log_Values();
}

}  // namespace dlogtest
