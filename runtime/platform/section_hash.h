// The hashes by which the three CPUs' replicated state is compared: FNV-1a, the one algorithm of
// every such hash in the tree (the run command's section hashes, the lock-step tests' and
// benchmarks' section and record hashes).
//
// Two forms. fnv1a_bytes is the classic 32-bit hash, a byte at a time; it gives the run
// command's printed section hashes. section_words_hash is FNV-1a's multiply over 64-bit words:
// a byte at a time it took most of a lock-step run's processor time (each CPU hashes its section
// every tick), and several times more under AddressSanitizer. A single differing word always
// changes the 64-bit state; the 32-bit result folds its halves.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kFnvOffsetBasis = 2166136261u;
constexpr uint32_t kFnvPrime = 16777619u;

// One step of the 32-bit hash: `v` mixed in whole (a byte, or a 32-bit value hashed as one).
constexpr uint32_t fnv1a_step(uint32_t h, uint32_t v) { return (h ^ v) * kFnvPrime; }

// The 32-bit hash of n bytes, continuing from `h` (chain calls to hash several areas as one).
uint32_t fnv1a_bytes(const void* data, size_t n, uint32_t h = kFnvOffsetBasis);

// Compiled once, optimised, in its own library: the test programs' own code is compiled
// unoptimised, which made this loop the bulk of a lock-step test's run.
uint32_t section_words_hash(const void* data, size_t n);
