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
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

void (*g_console_slot_filled_hook)() = nullptr;
int g_console_end_wait_ms = 5000;

namespace {

using namespace console;

constexpr size_t kLeadMax = 16;                        // "CPU A: "
constexpr size_t kSlotText = kLeadMax + kLineMax + 1;  // lead, text, line feed
// The rings: one per writer, then one for the chassis process's lines once its report has begun
// (console_report_begins), so that a ring full of its earlier lines never drops the report.
constexpr int kRings = kWriters + 1;
constexpr int kReportRing = kWriters;
// While the console takes nothing the drainer looks this often (ms) whether its end has come.
constexpr int kLookMs = 100;
// How long the end waits past its bound for a drainer held in a write that its poll said would
// go through (a terminal paused in between); then the process ends without it.
constexpr int kHeldWriteMs = 1000;

int64_t host_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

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
    Ring ring[kRings];
};

struct Console::Impl {
    Rings* rings = nullptr;
    Impl* older = nullptr;   // the console this one nests in (process-local)
    std::thread drainer;
    std::atomic<bool> ending{false};
    std::atomic<int64_t> end_by_ms{0};   // the end's bound in host time (set before `ending`)
    std::atomic<bool> done{false};       // the drainer has returned
    std::atomic<bool> report{false};     // this process's lines go to the report's ring
    std::atomic<uint64_t> told[kRings] = {};   // lost lines already told, per ring
    // The drainer's own: past the end's bound only what the console takes at once goes out; the
    // lines lost before the report are told before its first line; whether the last write to
    // stdout, stderr failed.
    bool cut = false;
    bool report_told = false;
    bool failed[2] = {};
    // console_take_stdio: the process's own streams, given back at the end.
    FILE* own_out = nullptr;
    FILE* own_err = nullptr;
    FILE* ring_out = nullptr;
    FILE* ring_err = nullptr;

    void drain();
    int oldest(uint64_t& seq) const;
    bool drain_one();
    bool write_out(int fd, const char* p, size_t n);
    bool past_end() const;
    void tell_lost();
    bool idle() const;
    void wake() const;
};

namespace {

static_assert(std::atomic<uint64_t>::is_always_lock_free && std::atomic<uint32_t>::is_always_lock_free);

// The process's console (the newest that lives), and which ring this process writes.
Console::Impl* g_console = nullptr;
// console_take_stdio before any console (the run command's start, before its chassis): the lines
// wait in a console made for them, which the next console made goes on with.
Console::Impl* g_early = nullptr;
// Consoles whose drainer was left in a write at their end: kept, as it may still read them.
Console::Impl* g_left_behind = nullptr;
int g_writer = kChassisWriter;
char g_lead[kLeadMax] = "";
size_t g_lead_len = 0;
// The threads of one process take turns at their ring.
std::mutex g_ring_lock;

uint32_t* futex_word(const std::atomic<uint32_t>& a) {
    return reinterpret_cast<uint32_t*>(const_cast<std::atomic<uint32_t>*>(&a));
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
        publish(*k->rings, writer == kChassisWriter && k->report.load() ? kReportRing : writer, fd, lead, lead_n, text,
                n);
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
    for (int i = 0; i < kRings; ++i) {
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
    for (int i = 0; i < kRings; ++i) {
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
    // The report's first line comes after the count of what was lost before it.
    if (best == kReportRing && !report_told) {
        report_told = true;
        tell_lost();
    }
    Ring& ring = rings->ring[best];
    const uint64_t t = ring.tail.load();
    const Slot& s = ring.slot[t % kSlots];
    if (!write_out(s.fd, s.text, s.len)) ring.lost.fetch_add(1);
    ring.tail.store(t + 1);   // the slot is the writer's again
    return true;
}

// The end has begun and its bound has passed, or a stop signal waits (a second Ctrl-C, SIGTERM):
// nobody waits for the console any more.
bool Console::Impl::past_end() const {
    if (!ending.load()) return false;
    if (host_ms() >= end_by_ms.load()) return true;
    sigset_t pending;
    return sigpending(&pending) == 0 && (sigismember(&pending, SIGINT) == 1 || sigismember(&pending, SIGTERM) == 1);
}

// Writes all of it; whether it went out. It waits while the console takes nothing, in polls that
// look every kLookMs whether the end has come (the descriptors stay blocking: they are the
// user's shell's too); from then on only what the console takes at once goes out. A write that
// fails (a full disk, a pipe nobody reads any more) loses the line. SIGPIPE is blocked in the
// calling thread: a pipe nobody reads any more ends no process.
bool Console::Impl::write_out(int fd, const char* p, size_t n) {
    bool& fails = failed[fd == STDOUT_FILENO ? 0 : 1];
    while (n > 0) {
        cut = cut || past_end();
        pollfd pf{fd, POLLOUT, 0};
        const int r = ::poll(&pf, 1, cut ? 0 : kLookMs);
        if (r == 0 || (r < 0 && errno == EINTR)) {
            if (cut) return false;
            continue;
        }
        const ssize_t w = ::write(fd, p, n);
        if (w > 0) {
            p += w;
            n -= static_cast<size_t>(w);
            continue;
        }
        if (w < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (w < 0 && errno == EPIPE) {
            sigset_t pipe_set;
            sigemptyset(&pipe_set);
            sigaddset(&pipe_set, SIGPIPE);
            const timespec now{0, 0};
            sigtimedwait(&pipe_set, nullptr, &now);   // the one this write raised
        }
        fails = true;
        return false;
    }
    fails = false;
    return true;
}

// One line for the lines lost since the last such line (dropped from a full ring or lost to a
// failed write): on stderr, or on stdout while stderr fails and stdout does not, or on the
// other when the first does not take it. Told once, even where neither takes it.
void Console::Impl::tell_lost() {
    uint64_t lost[kRings];
    uint64_t total = 0;
    for (int i = 0; i < kRings; ++i) {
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
                                static_cast<unsigned long long>(lost[kChassisWriter] + lost[kReportRing]));
    const int first = failed[1] && !failed[0] ? STDOUT_FILENO : STDERR_FILENO;
    if (!write_out(first, line, static_cast<size_t>(n)))
        write_out(first == STDERR_FILENO ? STDOUT_FILENO : STDERR_FILENO, line, static_cast<size_t>(n));
    for (int i = 0; i < kRings; ++i) told[i].fetch_add(lost[i]);
}

// The drainer's loop: every line out as the console takes it, until the console ends and all is
// out (or lost past the end's bound). It sleeps while nothing is published; a line published by
// a writer killed before its wake-up waits at most a tenth of a second.
void Console::Impl::drain() {
    for (;;) {
        if (drain_one()) continue;
        tell_lost();
        if (ending.load()) {
            if (drain_one()) continue;
            done.store(true);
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

namespace {

// A console of its own rings (none when they cannot be made: its lines are then written at once,
// as outside a chassis), the process's from now on.
Console::Impl* new_console() {
    auto* k = new Console::Impl;
    void* mem = mmap(nullptr, sizeof(Console::Rings), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED) {
        std::perror("chassis console");
        return k;
    }
    // The mapping comes zeroed: every ring empty, nothing lost.
    k->rings = static_cast<Console::Rings*>(mem);
    k->older = g_console;
    g_console = k;
    return k;
}

// The end of a console: what is left written out as long as the console takes it, at most
// g_console_end_wait_ms of host time (a stop signal ends the wait at once), the drainer stopped
// and the process's streams given back (console_take_stdio). A drainer held in a write past the
// bound is left there, with the rings it reads: the process may end without it.
void end_console(Console::Impl* k) {
    Console::Impl& m = *k;
    if (m.rings == nullptr) {
        delete k;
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
    m.end_by_ms.store(host_ms() + g_console_end_wait_ms);
    m.ending.store(true);
    bool out = true;
    if (m.drainer.joinable()) {
        m.wake();
        const int64_t give_up = m.end_by_ms.load() + kHeldWriteMs;
        while (!m.done.load() && host_ms() < give_up) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        out = m.done.load();
        if (out) m.drainer.join();
        else m.drainer.detach();
    } else {
        PipeSignalBlocked blocked;
        m.drain();
    }
    // Out of the process's chain of consoles.
    for (Console::Impl** p = &g_console; *p != nullptr; p = &(*p)->older) {
        if (*p == k) {
            *p = k->older;
            break;
        }
    }
    if (!out) {
        m.older = g_left_behind;
        g_left_behind = k;
        return;
    }
    munmap(m.rings, sizeof(Console::Rings));
    delete k;
}

// At exit: the lines of a start that made no console (it stopped before its chassis).
void end_early_console() {
    if (Console::Impl* k = g_early; k != nullptr) {
        g_early = nullptr;
        end_console(k);
    }
}

}  // namespace

// A console made while the lines of the process's start wait in the one made for them goes on
// with those (they are older than any line of its own).
Console::Console() : impl_(g_early != nullptr ? g_early : new_console()) { g_early = nullptr; }

Console::~Console() { end_console(impl_); }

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

void console_leave() {
    // The ring's streams are this process's copies: left as they are, unused.
    if (Console::Impl* k = g_console; k != nullptr && k->ring_out != nullptr) {
        stdout = k->own_out;
        stderr = k->own_err;
    }
    g_console = nullptr;
    g_early = nullptr;
}

void console_report_begins() {
    if (Console::Impl* k = g_console; k != nullptr) k->report.store(true);
}

void console_take_stdio() {
    if (g_console == nullptr) {
        // Before any console: the lines wait in one made for them (written out at exit if no
        // console goes on with them).
        Console::Impl* early = new_console();
        if (early->rings == nullptr) {
            delete early;
            return;
        }
        g_early = early;
        static const bool at_exit = std::atexit(end_early_console) == 0;
        (void)at_exit;
    }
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
