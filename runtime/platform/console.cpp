// The CPU process's console (see console.h). stdout and stderr become unbuffered streams whose
// bytes are gathered into lines here; every completed line goes out in one write(2) to the
// descriptor the stream had, so lines of different CPUs never mix and none waits in a buffer.
#include "runtime/platform/console.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kLineMax = 512;   // longer text is cut into lines of this size

struct ConsoleLine {
    int fd = -1;
    size_t used = 0;
    char text[kLineMax];
};

char g_letter = '?';
ConsoleLine g_out;
ConsoleLine g_err;

void emit(ConsoleLine& c) {
    char line[kLineMax + 16];
    const int head = std::snprintf(line, sizeof line, "CPU %c: ", g_letter);
    std::memcpy(line + head, c.text, c.used);
    size_t n = static_cast<size_t>(head) + c.used;
    line[n++] = '\n';
    c.used = 0;
    size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(c.fd, line + done, n - done);
        if (w <= 0) return;   // the console is gone: nothing to tell
        done += static_cast<size_t>(w);
    }
}

ssize_t gather(void* cookie, const char* data, size_t size) {
    auto& c = *static_cast<ConsoleLine*>(cookie);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            emit(c);
        } else {
            if (c.used == kLineMax) emit(c);
            c.text[c.used++] = data[i];
        }
    }
    return static_cast<ssize_t>(size);
}

FILE* open_line_stream(ConsoleLine& c, int fd) {
    c.fd = ::dup(fd);
    if (c.fd < 0) return nullptr;
    cookie_io_functions_t io{};
    io.write = gather;
    FILE* f = ::fopencookie(&c, "w", io);
    if (f != nullptr) std::setvbuf(f, nullptr, _IONBF, 0);
    return f;
}

}  // namespace

void console_attach(char cpu_letter) {
    g_letter = cpu_letter;
    std::fflush(stdout);
    std::fflush(stderr);
    if (FILE* f = open_line_stream(g_out, STDOUT_FILENO)) stdout = f;
    if (FILE* f = open_line_stream(g_err, STDERR_FILENO)) stderr = f;
}

void console_detach() {
    std::fflush(stdout);
    std::fflush(stderr);
    if (g_out.fd >= 0 && g_out.used > 0) emit(g_out);
    if (g_err.fd >= 0 && g_err.used > 0) emit(g_err);
}
