// Helpers of the fuzz harnesses: a simulated CPU whose disk holds the files a reader opens, and
// a cursor that takes a harness's choices (sizes, modes) from the front of an input.
//
// The harnesses call the readers on the fuzzer's thread, outside the simulated kernel: file
// calls go straight to the host and sleeps return at once, so an input costs only its parse.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runtime/platform/chassis.h"
#include "runtime/platform/kzos.h"

namespace fuzz {

// CPU A with an empty disk of its own, made on the first call and kept for the whole run. The
// disk goes to memory where the host has it (the readers make a system call per byte), unless
// TMPDIR says otherwise.
inline void local_cpu() {
    static const bool tmp_set = ::access("/dev/shm", W_OK) == 0 && ::setenv("TMPDIR", "/dev/shm", 0) == 0;
    static SimLocalCpu cpu(0);
    (void)tmp_set;
}

// Replaces the file `name` of the applications folder by the bytes given.
inline void put_file(const char* name, const uint8_t* data, size_t size) {
    local_cpu();
    KZOS_DeleteFile(name);
    const int fd = KZOS_CreateFileRW(name);
    if (fd == 0) __builtin_trap();   // the harness itself is broken: stop at once
    if (size > 0) KZOS_WriteFile(fd, data, static_cast<int32_t>(size));
    KZOS_CloseFile(fd);
}

// Takes bytes from the front of an input; past its end every take gives zeros.
struct Cursor {
    const uint8_t* p;
    size_t n;
    uint8_t u8() {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | u8();
        return v;
    }
};

}  // namespace fuzz
