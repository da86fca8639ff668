// The chassis's console (see console.h): the rings of lines its processes share, the writers'
// side (a copy into a slot, never a wait) and the drainer thread that writes the lines out.
#include "runtime/platform/console.h"

#include <linux/futex.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

void (*g_console_slot_filled_hook)() = nullptr;

namespace {

using namespace console;

constexpr size_t kLeadMax = 16;                        // "CPU A: "
constexpr size_t kSlotText = kLeadMax + kLineMax + 1;  // lead, text, line feed

struct Slot {
    uint64_t seq;   // the order across the writers
    uint32_t len;   // bytes of text, the line feed included
    int32_t fd;     // 1 or 2: where the writer wrote it
    char text[kSlotText];
};

// One writer's lines: slots [tail, head) are published and not yet written out. Only the
// writer moves head (after the slot is complete), only the drainer moves tail (after the line
// is out), so a slot is never read and written at once.
struct Ring {
    std::atomic<uint64_t> head;
    std::atomic<uint64_t> tail;
    std::atomic<uint64_t> lost;   // lines dropped while the ring was full
    Slot slot[kSlots];
};

}  // namespace

struct Console::Rings {
    std::atomic<uint64_t> seq;         // the next line's sequence number, over all writers
    std::atomic<uint32_t> published;   // futex: moved by every line published
    std::atomic<uint32_t> sleeping;    // the drainer sleeps on `published`
    Ring ring[kWriters];
};

struct Console::Impl {
    Rings* rings = nullptr;
    Impl* older = nullptr;   // the console this one nests in (process-local)
    std::thread drainer;
    std::atomic<bool> ending{false};
    std::atomic<uint64_t> told[kWriters] = {};   // lost lines already told, per writer
    // console_take_stdio: the process's own streams, given back at the end.
    FILE* own_out = nullptr;
    FILE* own_err = nullptr;
    FILE* ring_out = nullptr;
    FILE* ring_err = nullptr;

    void drain();
    int oldest(uint64_t& seq) const;
    bool drain_one();
    void tell_lost();
    bool idle() const;
    void wake() const;
};

namespace {

static_assert(std::atomic<uint64_t>::is_always_lock_free && std::atomic<uint32_t>::is_always_lock_free);

// The process's console (the newest that lives), and which ring this process writes.
Console::Impl* g_console = nullptr;
int g_writer = kChassisWriter;
char g_lead[kLeadMax] = "";
size_t g_lead_len = 0;
// The threads of one process take turns at their ring.
std::mutex g_ring_lock;

uint32_t* futex_word(const std::atomic<uint32_t>& a) {
    return reinterpret_cast<uint32_t*>(const_cast<std::atomic<uint32_t>*>(&a));
}

// Writes all of it unless the console is gone; blocks as long as the console takes nothing.
// SIGPIPE is blocked in the calling thread: a pipe nobody reads any more ends no process.
void write_out(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w > 0) {
            p += w;
            n -= static_cast<size_t>(w);
        } else if (w < 0 && errno == EINTR) {
            continue;
        } else if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd pf{fd, POLLOUT, 0};
            ::poll(&pf, 1, -1);
        } else {
            if (w < 0 && errno == EPIPE) {
                sigset_t pipe_set;
                sigemptyset(&pipe_set);
                sigaddset(&pipe_set, SIGPIPE);
                const timespec now{0, 0};
                sigtimedwait(&pipe_set, nullptr, &now);   // the one this write raised
            }
            return;   // the console is gone: the line goes with it
        }
    }
}

// A line of this process into its ring: a copy, never a wait. A full ring drops it, counted.
void publish(Console::Rings& r, int writer, int fd, const char* lead, size_t lead_n, const char* text, size_t n) {
    std::lock_guard<std::mutex> hold(g_ring_lock);
    Ring& ring = r.ring[writer];
    const uint64_t h = ring.head.load();
    if (h - ring.tail.load() >= kSlots) {
        ring.lost.fetch_add(1);
        return;
    }
    Slot& s = ring.slot[h % kSlots];
    std::memcpy(s.text, lead, lead_n);
    std::memcpy(s.text + lead_n, text, n);
    s.text[lead_n + n] = '\n';
    s.len = static_cast<uint32_t>(lead_n + n + 1);
    s.fd = fd;
    s.seq = r.seq.fetch_add(1);
    if (g_console_slot_filled_hook != nullptr) g_console_slot_filled_hook();
    ring.head.store(h + 1);
    // The drainer announces its sleep before its last look: either it sees this line or it is
    // woken here.
    r.published.fetch_add(1);
    if (r.sleeping.load() != 0) syscall(SYS_futex, futex_word(r.published), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

// One line (no line feed; at most kLineMax) with the given lead.
void put_line(int writer, int fd, const char* lead, size_t lead_n, const char* text, size_t n) {
    if (n > kLineMax) n = kLineMax;
    if (Console::Impl* k = g_console; k != nullptr && k->rings != nullptr) {
        publish(*k->rings, writer, fd, lead, lead_n, text, n);
        return;
    }
    // No console (outside a chassis): at once, in one write.
    char line[kSlotText];
    std::memcpy(line, lead, lead_n);
    std::memcpy(line + lead_n, text, n);
    line[lead_n + n] = '\n';
    size_t done = 0;
    const size_t len = lead_n + n + 1;
    while (done < len) {
        const ssize_t w = ::write(fd, line + done, len - done);
        if (w <= 0) return;   // the console is gone: nothing to tell
        done += static_cast<size_t>(w);
    }
}

// Text of whole lines, each cut at kLineMax.
void put_text(int fd, const char* text) {
    const char* p = text;
    while (*p != '\0') {
        const char* nl = std::strchr(p, '\n');
        size_t n = nl != nullptr ? static_cast<size_t>(nl - p) : std::strlen(p);
        const char* next = nl != nullptr ? nl + 1 : p + n;
        while (n > kLineMax) {
            put_line(g_writer, fd, "", 0, p, kLineMax);
            p += kLineMax;
            n -= kLineMax;
        }
        put_line(g_writer, fd, "", 0, p, n);
        p = next;
    }
}

// ---- the process's stdout and stderr as streams of lines ----

struct LineStream {
    int fd;
    size_t used = 0;
    char text[kLineMax];
};

LineStream g_out{STDOUT_FILENO, 0, {}};
LineStream g_err{STDERR_FILENO, 0, {}};

void end_line(LineStream& c) {
    put_line(g_writer, c.fd, g_lead, g_lead_len, c.text, c.used);
    c.used = 0;
}

ssize_t gather(void* cookie, const char* data, size_t size) {
    auto& c = *static_cast<LineStream*>(cookie);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            end_line(c);
        } else {
            if (c.used == kLineMax) end_line(c);
            c.text[c.used++] = data[i];
        }
    }
    return static_cast<ssize_t>(size);
}

FILE* line_stream(LineStream& c) {
    c.used = 0;
    cookie_io_functions_t io{};
    io.write = gather;
    FILE* f = ::fopencookie(&c, "w", io);
    if (f != nullptr) std::setvbuf(f, nullptr, _IONBF, 0);
    return f;
}

void end_open_lines() {
    if (g_out.used > 0) end_line(g_out);
    if (g_err.used > 0) end_line(g_err);
}

}  // namespace

// ---------------------------------------------------------------- the drainer

bool Console::Impl::idle() const {
    for (int i = 0; i < kWriters; ++i) {
        const Ring& ring = rings->ring[i];
        if (ring.head.load() != ring.tail.load() || ring.lost.load() != told[i].load()) return false;
    }
    return true;
}

void Console::Impl::wake() const {
    rings->published.fetch_add(1);
    syscall(SYS_futex, futex_word(rings->published), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

// The ring whose next line has the lowest sequence number, in one look at each ring; -1 when
// all are written out.
int Console::Impl::oldest(uint64_t& seq) const {
    int best = -1;
    for (int i = 0; i < kWriters; ++i) {
        const Ring& ring = rings->ring[i];
        const uint64_t t = ring.tail.load();
        if (ring.head.load() == t) continue;
        const uint64_t s = ring.slot[t % kSlots].seq;
        if (best < 0 || s < seq) {
            best = i;
            seq = s;
        }
    }
    return best;
}

// Writes the oldest line published; false when none. One look at the rings is no snapshot: a
// ring looked at first may have published a line since, older than the one found in a ring
// looked at later. So the rings are looked at again until a look finds no older line: then
// every line published before the one found was seen.
bool Console::Impl::drain_one() {
    uint64_t best_seq = 0;
    int best = oldest(best_seq);
    if (best < 0) return false;
    for (;;) {
        uint64_t seq = 0;
        const int again = oldest(seq);
        if (seq == best_seq) break;
        best = again;
        best_seq = seq;
    }
    Ring& ring = rings->ring[best];
    const uint64_t t = ring.tail.load();
    const Slot& s = ring.slot[t % kSlots];
    write_out(s.fd, s.text, s.len);
    ring.tail.store(t + 1);   // the slot is the writer's again
    return true;
}

// Once every ring is written out: one line for the lines dropped since the last such line.
void Console::Impl::tell_lost() {
    uint64_t lost[kWriters];
    uint64_t total = 0;
    for (int i = 0; i < kWriters; ++i) {
        lost[i] = rings->ring[i].lost.load() - told[i].load();
        total += lost[i];
    }
    if (total == 0) return;
    char line[200];
    const int n = std::snprintf(line, sizeof line,
                                "chassis: the console took no lines for a while: %llu lines lost (CPU A %llu, CPU B %llu, "
                                "CPU C %llu, chassis %llu)\n",
                                static_cast<unsigned long long>(total), static_cast<unsigned long long>(lost[0]),
                                static_cast<unsigned long long>(lost[1]), static_cast<unsigned long long>(lost[2]),
                                static_cast<unsigned long long>(lost[3]));
    write_out(STDERR_FILENO, line, static_cast<size_t>(n));
    for (int i = 0; i < kWriters; ++i) told[i].fetch_add(lost[i]);
}

// The drainer's loop: every line out as the console takes it, until the console ends and all is
// out. It sleeps while nothing is published; a line published by a writer killed before its
// wake-up waits at most a tenth of a second.
void Console::Impl::drain() {
    for (;;) {
        if (drain_one()) continue;
        tell_lost();
        if (ending.load()) {
            if (drain_one()) continue;
            return;
        }
        const uint32_t seen = rings->published.load();
        rings->sleeping.store(1);
        if (!idle() || ending.load()) {
            rings->sleeping.store(0);
            continue;
        }
        const timespec tenth{0, 100'000'000};
        syscall(SYS_futex, futex_word(rings->published), FUTEX_WAIT, seen, &tenth, nullptr, 0);
        rings->sleeping.store(0);
    }
}

namespace {

// The calling thread with SIGPIPE blocked (the drainer's writes get EPIPE instead).
struct PipeSignalBlocked {
    sigset_t old;
    PipeSignalBlocked() {
        sigset_t pipe_set;
        sigemptyset(&pipe_set);
        sigaddset(&pipe_set, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_set, &old);
    }
    ~PipeSignalBlocked() { pthread_sigmask(SIG_SETMASK, &old, nullptr); }
};

}  // namespace

Console::Console() : impl_(new Impl) {
    void* mem = mmap(nullptr, sizeof(Rings), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED) {
        std::perror("chassis console");   // its lines are then written at once, as outside a chassis
        return;
    }
    // The mapping comes zeroed: every ring empty, nothing lost.
    impl_->rings = static_cast<Rings*>(mem);
    impl_->older = g_console;
    g_console = impl_;
}

Console::~Console() {
    Impl& m = *impl_;
    if (m.rings == nullptr) {
        delete impl_;
        return;
    }
    if (m.ring_out != nullptr || m.ring_err != nullptr) {
        std::fflush(stdout);
        std::fflush(stderr);
        end_open_lines();
        stdout = m.own_out;
        stderr = m.own_err;
        std::fclose(m.ring_out);
        std::fclose(m.ring_err);
    }
    if (m.drainer.joinable()) {
        m.ending.store(true);
        m.wake();
        m.drainer.join();
    } else {
        PipeSignalBlocked blocked;
        m.ending.store(true);
        m.drain();
    }
    // Out of the process's chain of consoles.
    for (Impl** p = &g_console; *p != nullptr; p = &(*p)->older) {
        if (*p == impl_) {
            *p = impl_->older;
            break;
        }
    }
    munmap(m.rings, sizeof(Rings));
    delete impl_;
}

void Console::start() {
    Impl& m = *impl_;
    if (m.rings == nullptr || m.drainer.joinable()) return;
    m.drainer = std::thread([&m] {
        PipeSignalBlocked blocked;
        m.drain();
    });
}

// ---------------------------------------------------------------- the writers

void console_put(int writer, int fd, const char* text, size_t n) {
    put_line(writer < 0 || writer >= kWriters ? kChassisWriter : writer, fd, "", 0, text, n);
}

void console_write(int fd, const char* text) { put_text(fd, text); }

void console_printf(int fd, const char* format, ...) {
    char text[2 * kLineMax];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    put_text(fd, text);
}

void console_take_stdio() {
    Console::Impl* k = g_console;
    if (k == nullptr || k->rings == nullptr || k->ring_out != nullptr) return;
    std::fflush(stdout);
    std::fflush(stderr);
    FILE* out = line_stream(g_out);
    FILE* err = line_stream(g_err);
    if (out == nullptr || err == nullptr) {
        if (out != nullptr) std::fclose(out);
        if (err != nullptr) std::fclose(err);
        return;
    }
    k->own_out = stdout;
    k->own_err = stderr;
    k->ring_out = out;
    k->ring_err = err;
    stdout = out;
    stderr = err;
}

bool console_flush(int max_ms) {
    Console::Impl* k = g_console;
    if (k == nullptr || k->rings == nullptr) return true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(max_ms);
    while (!k->idle()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        k->wake();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void console_attach(char cpu_letter) {
    g_writer = cpu_letter >= 'A' && cpu_letter <= 'C' ? cpu_letter - 'A' : kChassisWriter;
    g_lead_len = static_cast<size_t>(std::snprintf(g_lead, sizeof g_lead, "CPU %c: ", cpu_letter));
    std::fflush(stdout);
    std::fflush(stderr);
    if (FILE* f = line_stream(g_out)) stdout = f;
    if (FILE* f = line_stream(g_err)) stderr = f;
}

void console_detach() {
    std::fflush(stdout);
    std::fflush(stderr);
    end_open_lines();
}
