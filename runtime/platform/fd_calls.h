// The count of this program's fd calls (fd_calls.cpp), shared by the processes of a chassis.
#pragma once

#include <cstdint>

// Makes the count shared with every process forked from now on (the chassis calls it before
// it forks; a local CPU at boot). Once per process; later calls do nothing.
void sim_fd_calls_share();

// The count so far; it moves after every read, write, send, receive, connect, accept, listen,
// shutdown, close, dup2 and dup3 of any process that shares it (a call that would have
// blocked is not counted). 0 when it is not kept (then a caller must look at its fds every
// time).
uint32_t sim_fd_calls();

// Counts a change of fds made otherwise (a CPU process killed: its fds closed).
void sim_fd_calls_note();
