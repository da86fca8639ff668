// The hash by which the tests compare the three CPUs' replicated sections: FNV-1a's multiply
// over 64-bit words. A byte at a time it took most of a lock-step run's processor time (each CPU
// hashes its section every tick), and several times more under AddressSanitizer. A single
// differing word always changes the 64-bit state; the 32-bit result folds its halves.
#pragma once

#include <cstddef>
#include <cstdint>

// Compiled once, optimised, in its own library: the test programs' own code is compiled
// unoptimised, which made this loop the bulk of a lock-step test's run.
uint32_t section_words_hash(const void* data, size_t n);
