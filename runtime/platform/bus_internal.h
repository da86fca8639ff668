// Test seams of the bus layer (not for the program).
#pragma once

#include <cstdint>

// When set, VmePPC5200BlockWrite hands each piece to this function instead of writing it.
using BusBlockPieceHook = void (*)(uint32_t peer, const void* source, int32_t bytes, uint16_t tag);
extern BusBlockPieceHook bus_block_piece_hook;
