// The run command's CAN capture (--can-log DIR): each CAN bus's frames go to DIR/canN.log in the
// text log format of the common CAN tools.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/kzchassis/run_command.h"
#include "runtime/platform/can_sim.h"

namespace run_command {

// Whether the CAN logs can be written in `dir` (an existing folder the user may write in, or
// one that can be made there), looked at without writing anything; one line when not.
bool can_dir_usable(const std::string& dir) {
    struct stat st{};
    const char* why = nullptr;
    if (stat(dir.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode)) why = "not a folder";
        else if (access(dir.c_str(), W_OK | X_OK) != 0) why = std::strerror(errno);
        for (int b = 0; b < hwcan::kBuses && why == nullptr; ++b) {
            const std::string path = dir + "/can" + std::to_string(b) + ".log";
            if (stat(path.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || access(path.c_str(), W_OK) != 0))
                why = "a log file in it cannot be written";
        }
    } else {
        const size_t slash = dir.find_last_of('/');
        const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : dir.substr(0, slash);
        if (errno != ENOENT) why = std::strerror(errno);
        else if (stat(parent.c_str(), &st) != 0) why = std::strerror(errno);
        else if (!S_ISDIR(st.st_mode)) why = "cannot make it: its parent is not a folder";
        else if (access(parent.c_str(), W_OK | X_OK) != 0) why = std::strerror(errno);
    }
    if (why != nullptr) fprintf(stderr, "kzchassis: --can-log %s: %s\n", dir.c_str(), why);
    return why == nullptr;
}

bool open_can_log(CanLog& log, const std::string& dir) {
    mkdir(dir.c_str(), 0777);
    for (int b = 0; b < hwcan::kBuses; ++b) {
        const std::string path = dir + "/can" + std::to_string(b) + ".log";
        log.file[b] = std::fopen(path.c_str(), "w");
        if (log.file[b] == nullptr) {
            fprintf(stderr, "kzchassis: cannot write the CAN log %s: %s\n", path.c_str(), std::strerror(errno));
            return false;
        }
    }
    return true;
}

// Frames put on each bus since the last call, as "(seconds.micro) canN ID#DATA" lines: a
// standard identifier in three hex digits, an extended one in eight, "R" for a remote frame.
void write_can_log(Chassis& ch, CanLog& log) {
    for (int b = 0; b < hwcan::kBuses; ++b) {
        if (log.file[b] == nullptr) continue;
        const uint32_t count = can_sim_frame_count(ch.hw(), b);
        if (count - log.next[b] > static_cast<uint32_t>(hwcan::kCaptureFrames)) {
            fprintf(stderr, "kzchassis: CAN bus %d: %u frames went by uncaptured\n", b,
                    count - log.next[b] - static_cast<uint32_t>(hwcan::kCaptureFrames));
            log.next[b] = count - static_cast<uint32_t>(hwcan::kCaptureFrames);
        }
        for (; log.next[b] < count; ++log.next[b]) {
            HwCanFrame f{};
            uint64_t at = 0;
            if (!can_sim_frame(ch.hw(), b, log.next[b], &f, &at)) continue;
            const uint32_t w = f.id_word;
            const bool extended = (w & (1u << 19)) != 0;
            char id[12];
            bool remote = false;
            if (extended) {
                const uint32_t v = ((w >> 21) << 18) | (((w >> 16) & 7u) << 15) | ((w >> 1) & 0x7FFFu);
                std::snprintf(id, sizeof id, "%08X", v);
                remote = (w & 1u) != 0;
            } else {
                std::snprintf(id, sizeof id, "%03X", can_cob_of(w));
                remote = (w & (1u << 20)) != 0;
            }
            char line[80];
            int n = std::snprintf(line, sizeof line, "(%010llu.%06llu) can%d %s#",
                                  static_cast<unsigned long long>(at / 1'000'000'000),
                                  static_cast<unsigned long long>(at % 1'000'000'000 / 1000), b, id);
            const int len = f.length & 0x0F;
            if (remote) {
                n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), "R");
            } else {
                for (int i = 0; i < len && i < 8; ++i) {
                    n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), "%02X", f.data[i]);
                }
            }
            std::fprintf(log.file[b], "%s\n", line);
        }
        std::fflush(log.file[b]);
    }
}


}  // namespace run_command
