// The chassis's console: every line of a CPU process, and every line the chassis process writes
// while its chassis lives, is copied into a ring of lines in memory shared by the chassis's
// processes; a drainer thread of the chassis process writes them out to the console in the
// order they were completed, each whole, each to the descriptor it was written to (stdout or
// stderr). A writer never waits for the console: a paused terminal, a pager that stopped paging
// or a full pipe holds only the drainer. When a ring is full its newest lines are dropped and
// counted per writer; once the console takes lines again one line says how many were lost.
//
// Rings: one per writer (CPU A, B, C, the chassis process), each of fixed-size slots. A writer
// fills a slot, then publishes it by moving its head, so a writer killed mid-line leaves no
// hole and never blocks the drainer; a restarted CPU goes on with its ring where the last life
// left it. A sequence number shared by the writers keeps the order across rings.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console {
constexpr int kWriters = 4;        // CPU A, B, C, then the chassis process
constexpr int kChassisWriter = 3;
constexpr size_t kLineMax = 512;   // longer text is cut into lines of this size (lead not counted)
constexpr uint32_t kSlots = 128;   // lines a ring holds while the console takes none
}  // namespace console

// The console of one chassis, in the chassis process. Made before any fork (its rings are shared
// with the processes forked after it), it is the process's console until it ends. Consoles of
// chassis made while one lives nest: the newest is the process's until it ends.
class Console {
public:
    Console();
    // Writes out what is left (an ordinary exit loses no line; this waits as long as the console
    // does), stops the drainer and gives the process's stdout and stderr back (console_take_stdio).
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    // Starts the drainer thread: after the last fork of the still single-threaded process.
    void start();

    struct Rings;   // the shared memory
    struct Impl;    // the chassis process's side

private:
    Impl* impl_;
};

// ---- any process of a chassis ----

// Text in whole lines ("\n" ends each; each line carries its own lead) to the console, on fd 1
// or 2, without waiting for it. Outside a chassis (no console) it is written at once.
void console_write(int fd, const char* text);
// The same, formatted (lines of the chassis process: "chassis: ..."), up to 1023 characters.
void console_printf(int fd, const char* format, ...) __attribute__((format(printf, 2, 3)));

// ---- the chassis process ----

// The process's stdout and stderr go through its ring until its console ends (the run command:
// every line it prints while the chassis lives). Call while the process has no other thread.
void console_take_stdio();
// Waits until every line written so far, and a count of lost lines due, has reached the
// console, at most `max_ms` of host time; whether it has. For tests that read the console.
bool console_flush(int max_ms);

// ---- a CPU process ----

// Called once in the CPU process (CPU 'A', 'B' or 'C'), before the program runs: stdout and
// stderr become unbuffered streams whose text goes to the CPU's ring as lines, each led by the
// CPU's letter ("CPU A: ").
void console_attach(char cpu_letter);
// Ends a line left open (text printed without a final line feed).
void console_detach();

// ---- tests ----

// One line (text without its line feed, cut at kLineMax) of writer `writer`, as that writer's
// process writes it.
void console_put(int writer, int fd, const char* text, size_t n);
// Called by a writer between filling a slot and publishing it (null in the product): a test
// kills the writer there.
extern void (*g_console_slot_filled_hook)();
