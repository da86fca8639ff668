// The chassis's console: every line of a CPU process, and every line the chassis process writes
// while its chassis lives (the run command's from its start), is copied into a ring of lines in
// memory shared by the chassis's processes; a drainer thread of the chassis process writes them
// out to the console in the order they were completed, each whole, each to the descriptor it was
// written to (stdout or stderr). A writer never waits for the console: a paused terminal, a
// pager that stopped paging or a full pipe holds only the drainer. When a ring is full its newest
// lines are dropped and counted per writer, as are lines a write could not put out (a full
// disk); once the console takes lines again one line says how many were lost. The report of the
// chassis process's end (console_report_begins) has a ring of its own, so that it is never what
// a full console drops. The end waits for the console a few seconds at most: what it has not
// taken then is lost.
//
// Rings: one per writer (CPU A, B, C, the chassis process), and one for the chassis process's
// report, each of fixed-size slots. A writer fills a slot, then publishes it by moving its head,
// so a writer killed mid-line leaves no hole and never blocks the drainer; a restarted CPU goes
// on with its ring where the last life left it. A sequence number shared by the writers keeps
// the order across rings.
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
    // Goes on with the lines of the process's start when they wait for a console (console_take_stdio).
    Console();
    // Writes out what is left as the console takes it, for g_console_end_wait_ms of host time at
    // most (a SIGINT or SIGTERM that waits, blocked, ends the wait at once): what the console
    // has not taken by then is lost, counted on whichever of stdout and stderr takes a line at
    // once. Stops the drainer (or leaves it in a write that blocks) and gives the process's stdout
    // and stderr back (console_take_stdio).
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
// In a process forked from one with a console that is none of its CPUs (a helper that keeps its
// own output back): its lines go straight to its descriptors again, as outside a chassis.
void console_leave();

// ---- the chassis process ----

// The process's stdout and stderr go through its ring until its console ends (the run command:
// every line it prints from its start). Called before any console is made, the lines wait for
// the next one made, and are written out at exit should none come (no later than a console's
// end would). Call while the process has no other thread.
void console_take_stdio();
// From here on the lines of this process (the chassis process's) are the report of its end: they
// go to a ring of their own, so that a console that took nothing for a while shows them once it
// takes lines again, after the line that tells what was lost before them.
void console_report_begins();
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
// The longest a console's end waits for the console, in ms of host time (5000; a test sets it).
extern int g_console_end_wait_ms;
