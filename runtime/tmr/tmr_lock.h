// The TMR lock bracket: kernel calls that touch the task lists or the heap, and every TMR
// exchange, run between disableTMR and restoreTMR. The bracket locks interrupts and is
// counted, so that the CPUs can align their clock ticks on it.
#pragma once

void disableTMR(int* key);
void restoreTMR(int key);
