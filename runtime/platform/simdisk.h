// The simulated file namespace of a CPU ("/HD1/...", "/RAM/...") and its host folder.
//
// Every simulated name is absolute and maps below the CPU's disk folder (sim_disk_root()).
// Like the target's file system, names match existing files and folders without regard to
// case: "/HD1/harvelin/applications" and "/HD1/Harvelin/Applications" are one folder. A name
// never leaves the disk folder: ".." components are refused, and so are names too long for
// the simulated path buffer or for the host buffer. "." and empty components are skipped;
// "\" separates components as "/" does.
#pragma once

#include <cstddef>

// Longest simulated path, including the terminating zero byte.
constexpr size_t SIM_PATH_MAX = 256;

// Maps `sim_path` (absolute) into `out` (`out_size` bytes) below `root`, an existing host
// folder. Existing components are matched case-insensitively (an exact match preferred); a
// component that does not exist, and every one after it, keeps its spelling. 0 done, -1
// refused (null, relative, "..", too long, empty root).
int sim_disk_map_in(const char* root, const char* sim_path, char* out, size_t out_size);

// The same below this CPU's disk folder.
int sim_disk_map(const char* sim_path, char* out, size_t out_size);

// Creates the folder `sim_path` and any missing parents below `root` (like mkdir -p);
// 0 done or already there, -1 failure.
int sim_disk_mkdirs_in(const char* root, const char* sim_path);
int sim_disk_mkdirs(const char* sim_path);
