// Source records of the structure table and of the record wire types (112, 114, 116, 117).
// No item of this application uses them; their wire layouts are fixed by the protocol.
#pragma once

#include <cstdint>

// One entry of the structure table (table 4).
struct QvStructEntry {
    uint16_t length;        // bytes, at most 128
    uint8_t read_level;
    uint8_t write_level;
    uint8_t* bytes;
};
extern QvStructEntry* StructData;
extern int32_t StructDataCount;

// Wire type 114: the id, then `count` bytes from `bytes`, last byte first.
struct QvRecord114 {
    uint16_t count;
    uint16_t id;
    const uint8_t* bytes;
};

// The record buffer an array read of table 0xA fetches its item size into.
extern QvRecord114 QVEventData;

// Wire types 116 and 117.
struct QvRecord116 {
    uint16_t a;
    uint16_t b;
    uint32_t c;
    uint32_t d;
};
