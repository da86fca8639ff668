// The console of a CPU process: what the program prints on stdout and stderr reaches the
// chassis's console as whole lines, each led by the CPU's letter ("CPU A: "), each written at
// once as it completes, whatever the console is (terminal, pipe or file). The three CPUs share
// the console, so their lines interleave only whole, in the order they were completed.
#pragma once

// Called once in the CPU process, before the program runs.
void console_attach(char cpu_letter);
// Ends a line left open (text printed without a final line feed) and writes it out.
void console_detach();
