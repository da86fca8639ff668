// The image table, the ring buffers between interrupt and task level, and the dictionary and
// COB-id table lookups.
#include <cstring>

#include "runtime/comms/canopen/canopen.h"

// Finds port images by controller id, moves fixed-size elements through ring buffers, and searches
// the object dictionary and the COB-id table. CanOpenInit must register the image array before
// GetCanOpenImage can find a port. A ring needs FifoInit for its slot pointers and lock, then
// FifoOpen, before reads and writes succeed. Dictionary lookups share one binary search and so
// need rows in ascending index order, while the COB-id lookups scan row by row and accept any
// order.
CanOpenImage* CanOpenImages = nullptr;
uint8_t CanOpenNumImages = 0;

// Keeps the caller's pointer, not a copy, so the array must outlive its use. A null array forces
// the count to 0, which makes later lookups return null.
CanOpenImage* CanOpenInit(CanOpenImage* images, uint8_t count) {
    CanOpenImages = images;
    CanOpenNumImages = images == nullptr ? 0 : count;
    return images;
}

CanOpenImage* GetCanOpenImage(int32_t port) {
    for (int i = 0; i < CanOpenNumImages; ++i)
        if (CanOpenImages[i].ControllerId == port) return &CanOpenImages[i];
    return nullptr;
}

// ---- FIFOs ----

void DEFAULT_NO_LOCKING(int32_t) {}

// Storage, Capacity and ElementSize must be set beforehand. With 28-byte elements, slot 2 points
// at byte 56. Any lock function already installed is replaced, so a real one has to be attached
// afterwards.
int32_t FifoInit(FifoParams* fifo) {
    for (uint16_t i = 0; i < fifo->Capacity; ++i)
        fifo->Slots[i] = fifo->Storage + static_cast<uint16_t>(i * fifo->ElementSize);
    fifo->Lock = DEFAULT_NO_LOCKING;
    return 0;
}

// Resetting both indices discards whatever was still queued.
int32_t FifoOpen(FifoParams* fifo) {
    fifo->Lock(1);
    fifo->WriteIndex = 0;
    fifo->ReadIndex = 0;
    fifo->Open = 1;
    fifo->Lock(0);
    return 0;
}

namespace {
uint16_t next_index(const FifoParams* f, uint16_t i) {
    return static_cast<uint16_t>(i + 1 >= f->Capacity ? 0 : i + 1);
}
}  // namespace

int32_t FifoWrite(FifoParams* fifo, const void* element) {
    if (fifo->Open != 1 || fifo->Capacity == 0) return -1;
    fifo->Lock(1);
    const uint16_t next = next_index(fifo, fifo->WriteIndex);
    // One slot stays empty so that equal indices can mean empty; a ring of 11 slots holds 10
    // elements. A full ring refuses the new element and keeps the old ones.
    if (next == fifo->ReadIndex) {
        fifo->Lock(0);
        return -1;
    }
    std::memcpy(fifo->Slots[fifo->WriteIndex], element, fifo->ElementSize);
    // The index moves after the copy, so a reader does not see a slot that is still being filled.
    fifo->WriteIndex = next;
    fifo->Lock(0);
    return 0;
}

int32_t FifoRead(FifoParams* fifo, void* element) {
    if (fifo->Open != 1 || fifo->Capacity == 0) return -1;
    fifo->Lock(1);
    if (fifo->ReadIndex == fifo->WriteIndex) {
        fifo->Lock(0);
        return -1;
    }
    std::memcpy(element, fifo->Slots[fifo->ReadIndex], fifo->ElementSize);
    fifo->ReadIndex = next_index(fifo, fifo->ReadIndex);
    fifo->Lock(0);
    return 0;
}

int16_t FifoGetCount(FifoParams* fifo) {
    if (fifo->Open != 1) return 0;
    fifo->Lock(1);
    int32_t n = int32_t(fifo->WriteIndex) - int32_t(fifo->ReadIndex);
    // With capacity 10, write 2 and read 8, the difference -6 becomes 4 waiting elements.
    if (fifo->WriteIndex < fifo->ReadIndex) n += fifo->Capacity;
    fifo->Lock(0);
    return static_cast<int16_t>(n);
}

// ---- dictionary ----

namespace {

// Binary search over the sorted rows. Returns the position, -1 when absent, or -2 when there
// are no rows or the key sorts before the first row.
int32_t od_search(const OdEntry* od, uint16_t index, uint16_t rows) {
    if (od == nullptr || rows == 0 || index < od[0].Index) return -2;
    int32_t low = 0, high = int32_t(rows) - 1;
    while (low <= high) {
        const int32_t mid = (low + high) / 2;
        if (od[mid].Index > index) high = mid - 1;
        else if (od[mid].Index < index) low = mid + 1;
        else return mid;
    }
    return -1;
}

}  // namespace

uint16_t GetIndex2OdEntry(const OdEntry* od, uint16_t index, uint16_t rows) {
    // Position 0 doubles as "absent", so the first row (0x0020) is never found.
    const int32_t p = od_search(od, index, rows);
    return p > 0 ? static_cast<uint16_t>(p) : 0;
}

// Absent rows give a null object (never an address made of -1).
void* GetOdEntryObjectByOdIndex(const OdEntry* od, uint16_t index, uint16_t rows) {
    const int32_t p = od_search(od, index, rows);
    return p >= 0 ? od[p].Object : nullptr;
}

// The position is not checked against a row count, so it must come from a successful lookup.
void* GetOdEntryObjectByIndex(const OdEntry* od, uint16_t position) {
    return od == nullptr ? nullptr : od[position].Object;
}

uint8_t GetOdEntryTypeByOdIndex(const OdEntry* od, uint16_t index, uint16_t rows) {
    const int32_t p = od_search(od, index, rows);
    // A key missing from within or above the rows gives 0xFF; a key below the first row, or an
    // empty dictionary, gives 0.
    return p >= 0 ? od[p].DataType : p == -1 ? 0xFF : 0;
}

uint8_t GetOdEntryAttributeByOdIndex(const OdEntry* od, uint16_t index, uint16_t rows) {
    const int32_t p = od_search(od, index, rows);
    return p >= 0 ? od[p].Attribute : p == -1 ? 0xFF : 0;
}

uint8_t GetOdEntryObjectNameByOdIndex(const OdEntry* od, uint16_t index, uint16_t rows) {
    const int32_t p = od_search(od, index, rows);
    return p >= 0 ? od[p].ObjectCode : p == -1 ? 0xFF : 0;
}

int32_t DoesOdEntryExist(const OdEntry* od, uint16_t index, uint16_t rows) {
    // Unlike GetIndex2OdEntry, this counts a match in row 0 as found.
    return od_search(od, index, rows) >= 0 ? 1 : 0;
}

// ---- COB-id table ----

uint16_t GetIndexFromPdoIdTable(const IdTableEntry* table, uint32_t cob, uint16_t kind,
                                uint16_t rows) {
    if (table == nullptr) return kIdNotFound;
    for (uint16_t i = 0; i < rows; ++i)
        if (table[i].CobId == cob && table[i].Kind == kind) return table[i].Position;
    return kIdNotFound;
}

// Steps through rows that share a COB-id and kind. Start with *start at 0 and call again until
// kIdNotFound: matches in rows 4 and 7 leave *start at 5, then 8, then at the row count.
uint16_t GetSameIndexFromPdoIdTable(uint16_t* start, const IdTableEntry* table, uint32_t cob,
                                    uint16_t kind, uint16_t rows) {
    if (table == nullptr || start == nullptr) return kIdNotFound;
    for (uint16_t i = *start; i < rows; ++i) {
        if (table[i].CobId == cob && table[i].Kind == kind) {
            *start = static_cast<uint16_t>(i + 1);
            return table[i].Position;
        }
    }
    *start = rows;
    return kIdNotFound;
}
