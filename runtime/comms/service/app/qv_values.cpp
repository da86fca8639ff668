// Reading half of the service protocol's application side: handles to variables, the read
// level, reads under the interrupt lock, the latched alarm/event lists and the numeric arrays
// as arrays, and the service interface definition as a block of bytes.
#include <cstring>
#include <ctime>

#include "runtime/appif/appdata_tables.h"
#include "runtime/blocks/latch_ae_access.h"
#include "runtime/comms/service/qv_app.h"
#include "runtime/comms/service/qv_records.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kztime.h"
#include "runtime/tmr/tmr_msg.h"

// Resolves a handle to a table index, checks the session's level against the item and copies the
// value out. GetValueIndex is the gate: it yields -1 for a handle that names nothing, and the HMI,
// struct and array tables may be indexed only after it has accepted the handle. Numbers and times
// come back inside QvValue, but texts, structs and events come back as pointers to the shared
// buffers QvStringValue, globalSLStructDataStruct and QVEvent. The caller must therefore use such
// a result before the next read of the same kind.
char QvStringValue[kQvStringMax];

namespace {

// Number of debug entries, counted once: consecutive entries with a type letter from entry 1.
int32_t debug_count() {
    static int32_t n = -1;   // per CPU; the table is constant, so every CPU counts the same
    // Zero is a valid count, so -1 marks "not counted yet" and an empty table is not scanned
    // again.
    if (n < 0) {
        n = 0;
        for (int32_t i = 1; i < _dbug_var_count && _dbug_var[i].type != 0; ++i) ++n;
    }
    return n;
}

// Read level of a handle's item, or -1 when the table serves no reads.
bool hmi_table(uint32_t table) {
    // These three share one index space, that of HmiDataVals and SidHandle.
    return table == qvh::kLadder || table == qvh::kHmiReadOnly || table == qvh::kHmi;
}

// The handle names the item as published: same type code, and for table 0xF the same access.
bool matches_published(ValueHandle h, int32_t index) {
    // The index alone is not enough: a handle whose type differs from the published one would have
    // the variable's bytes read as the wrong type.
    const uint32_t published = SidHandle[index];
    if (qvh::table(h) == qvh::kHmi) return (h & qvh::kTypeAccessMask) == (published & qvh::kTypeAccessMask);
    return qvh::type_code(h) == qvh::type_code(published);
}

// Holds the interrupt lock for a scope, so early returns release it too. It cannot be copied,
// since a copy would unlock a second time.
class IntLock {
public:
    IntLock() : key_(intLock()) {}
    ~IntLock() { intUnlock(key_); }
    IntLock(const IntLock&) = delete;
    IntLock& operator=(const IntLock&) = delete;

private:
    int key_;
};

}  // namespace

uint8_t SessionLevel() { return GetSessionSecurityLevel(); }

int GetValueHandle(const char* name, ValueHandle* h, uint8_t* access, uint8_t* wire_type) {
    if (std::strcmp(name, "_CONTROL_TIME") == 0) {
        *h = qvh::kControlTime;
        *access = 1;
        *wire_type = QV_TIME;
        return QV_OK;
    }
    if (std::strcmp(name, "__SID") == 0) {
        *h = qvh::kSid;
        *access = 1;
        *wire_type = SidZipBufferSize > 0 ? QV_BOOL2 : QV_BOOL;
        return QV_OK;
    }
    return QV_NO_ITEM;   // tools take variable handles from the interface definition
}

uint8_t GetValueType(ValueHandle h) { return qv_wire_type_of_code(qvh::type_code(h)); }

int32_t GetValueIndex(ValueHandle h) {
    if (h == 0) return -1;
    // Kept unsigned, so one comparison with the count covers the whole range.
    const uint32_t i = qvh::index(h);
    switch (qvh::table(h)) {
    case qvh::kDebug: return i < static_cast<uint32_t>(debug_count()) ? static_cast<int32_t>(i) : -1;
    case qvh::kControlInfo: return i <= 1 ? static_cast<int32_t>(i) : -1;
    case qvh::kLadder:
    case qvh::kHmiReadOnly:
    case qvh::kHmi:
        if (i >= static_cast<uint32_t>(sizeofHMIValueArray)) return -1;
        return matches_published(h, static_cast<int32_t>(i)) ? static_cast<int32_t>(i) : -1;
    case qvh::kStruct: return i < static_cast<uint32_t>(StructDataCount) ? static_cast<int32_t>(i) : -1;
    case qvh::kLatchList: {
        // Only the low byte is the list number, yet the full index is returned; callers must mask
        // it again, as GetArraySize and ReadArrayItem do.
        const uint32_t list = i & 0xFF;
        return list >= 1 && list <= LATCH_AE_BLOCK_COUNT ? static_cast<int32_t>(i) : -1;
    }
    case qvh::kRecordA:
    case qvh::kRecordE: return -1;   // no record arrays here
    default:
        // Numeric arrays: index 1 is the first of ArrayValuesHMI0.
        return i >= 1 && i <= static_cast<uint32_t>(numHMIblocks) ? static_cast<int32_t>(i) : -1;
    }
}

// Types not listed, QV_STRUCT and QV_HASH among them, count as 4 bytes.
int GetDataPacketBytes(ValueHandle h) {
    switch (GetValueType(h)) {
    case QV_BOOL: return 1;
    case QV_TIME: return 8;
    case QV_STRING: return 128;
    default: return 4;
    }
}

float* SidGetTuneAddressReal(int32_t index) { return static_cast<float*>(HmiDataVals[index].variable); }

int SVP_R_READ(int32_t index, float* out) {
    const float* p = SidGetTuneAddressReal(index);
    // Without a variable *out stays untouched, and the 1 becomes the read's status in
    // ReadValForHandle.
    if (p == nullptr) return 1;
    *out = *p;
    return 0;
}
int SVP_LL_MW_I_READ(int32_t index, int32_t* out) {
    // Copies the raw 32 bits without conversion, which is why SVP_LL_MW_R_READ can use it for
    // reals. The entry must have a variable.
    std::memcpy(out, HmiDataVals[index].variable, 4);
    return 0;
}
int SVP_LL_MW_R_READ(int32_t index, int32_t* out) { return SVP_LL_MW_I_READ(index, out); }
int SVP_C_READ(int32_t index, const char** out) {
    *out = static_cast<const char*>(HmiDataVals[index].variable);
    return 0;
}

int ReadStringHash(int32_t index, uint32_t* hash) {
    const auto* s = static_cast<const uint8_t*>(HmiDataVals[index].variable);
    if (s == nullptr) return 1;
    uint32_t h = 0;
    // Stops at the NUL or after KZ_TEXT_BYTES and wraps modulo 2^32; "AB" gives 65 * 31 + 66 =
    // 2081.
    for (int i = 0; i < KZ_TEXT_BYTES && s[i] != 0; ++i) h = h * 31u + s[i];
    *hash = h;
    return 0;
}

void CopyStructData(QvStructBuf* destination, const uint8_t* source) {
    // The length is taken from the destination, so it must be set beforehand and the source must
    // hold at least that many bytes.
    std::memcpy(destination->bytes, source, destination->length);
}

void AssignQVEventDataPointer(QvValue* v) { v->p = &QVEvent; }

int ReadValForHandle(ValueHandle h, QvValue* v) {
    const uint32_t table = qvh::table(h);
    const int32_t index = GetValueIndex(h);
    if (index < 0) return QV_NO_ITEM;
    const uint8_t level = SessionLevel();
    if (table == qvh::kControlInfo) {
        if (level < SecurityReadControlInfo) return QV_LEVEL;
        // GetValueIndex also accepts index 1 of this table, but only index 0, the clock, has a
        // value to read.
        if (index != 0) return QV_NO_ITEM;
        timespec ts{};
        v->type = QV_TIME;
        // A failed clock read is answered as time 0 with QV_OK, not as an error.
        if (os_clock_gettime(&ts) != 0) ts = timespec{};
        v->w[0] = static_cast<uint32_t>(ts.tv_sec);
        // Nanoseconds become microseconds: 1500000 gives 1500.
        v->w[1] = static_cast<uint32_t>(ts.tv_nsec / 1000);
        return QV_OK;
    }
    int32_t need = 0;
    if (table == qvh::kStruct) need = StructData[index].read_level;
    else if (hmi_table(table)) need = HmiDataVals[index].read_level;
    else return QV_NO_ITEM;
    // Checked before *v is filled or the lock is taken, so a refused read leaves *v untouched.
    if (level < need) return QV_LEVEL;
    v->type = GetValueType(h);
    const bool ladder = table == qvh::kLadder;
    int status = QV_OK;
    // Held until the function returns, so a timer's seconds and microseconds belong together.
    // Interrupts stay locked throughout, so the cases below should remain short copies.
    IntLock lock;
    switch (v->type) {
    case QV_BOOL: {
        int32_t w = 0;
        std::memcpy(&w, HmiDataVals[index].variable, 4);
        // Only the low byte is sent: a stored 0x101 reads as 1.
        v->w[0] = static_cast<uint8_t>(w);
        break;
    }
    case QV_INT: {
        int32_t w = 0;
        SVP_LL_MW_I_READ(index, &w);
        v->w[0] = static_cast<uint32_t>(w);
        break;
    }
    case QV_REAL: {
        // Both branches deliver the float's bit pattern; the second also reports an entry without
        // a variable.
        if (ladder) {
            int32_t w = 0;
            SVP_LL_MW_R_READ(index, &w);
            v->w[0] = static_cast<uint32_t>(w);
        } else {
            float f = 0.0f;
            status = SVP_R_READ(index, &f);
            std::memcpy(&v->w[0], &f, 4);
        }
        break;
    }
    case QV_TIME: {
        TimerValue t{};
        std::memcpy(&t, HmiDataVals[index].variable, sizeof t);
        v->w[0] = static_cast<uint32_t>(t.seconds);
        v->w[1] = static_cast<uint32_t>(t.microseconds);
        break;
    }
    case QV_STRUCT:
        CopyStructData(&globalSLStructDataStruct, StructData[index].bytes);
        v->p = &globalSLStructDataStruct;
        break;
    case QV_STRING: {
        // Copied here, under the lock, so the reply never shows a half-written text.
        const char* s = nullptr;
        SVP_C_READ(index, &s);
        std::memset(QvStringValue, 0, sizeof QvStringValue);
        // The last byte is left out of the copy and stays 0 from the memset, so the text is
        // terminated even if the source is not.
        if (s != nullptr) std::memcpy(QvStringValue, s, KZ_TEXT_BYTES - 1);
        v->p = QvStringValue;
        break;
    }
    case QV_HASH: status = ReadStringHash(index, &v->w[0]); break;
    default: status = QV_NO_ITEM; break;
    }
    return status;
}

int32_t GetArraySize(ValueHandle h) {
    const int32_t index = GetValueIndex(h);
    // A size of 0 stands for an unknown handle as well as for an empty array.
    if (index < 0) return 0;
    if (qvh::table(h) == qvh::kLatchList) return GetLatchAESize(static_cast<uint32_t>(index) & 0xFF);
    if (index >= 1 && index <= numHMIblocks) return ArrayValuesHMI0[index - 1].count;
    return 0;
}

int ReadArrayItem(ValueHandle h, QvValue* v, uint32_t item) {
    if (qvh::table(h) == qvh::kLatchList) {
        if (GetValueIndex(h) < 0) return QV_NO_ITEM;
        v->type = QV_EVENT;
        // Type and pointer are set before the checks, so the caller must go by the status and not
        // by *v.
        AssignQVEventDataPointer(v);
        // The level needed for a latch list is carried in bits 16 to 19 of the handle: a 5 there
        // demands level 5.
        if (SessionLevel() < ((h >> 16) & 0xF)) return QV_LEVEL;
        int16_t code = 0;
        int32_t time[2] = {0, 0};
        // A return of 0 means the list has no such item, which goes out as QV_LIMITS.
        if (GetNextLatchAEInfo(qvh::index(h) & 0xFF, item, &code, time) == 0) return QV_LIMITS;
        QVEvent = {static_cast<uint16_t>(code), static_cast<uint32_t>(time[0]), static_cast<uint32_t>(time[1])};
        return QV_OK;
    }
    v->type = GetValueType(h);
    const int32_t index = GetValueIndex(h);
    // Index 0 is valid in other tables but names no array here.
    if (index <= 0 || index > numHMIblocks) return QV_NO_ITEM;
    const HmiArrayEntry& a = ArrayValuesHMI0[index - 1];
    if (SessionLevel() < a.read_level) return QV_LEVEL;
    // Valid items run from 0 to count - 1.
    if (v->type != QV_REAL || item >= static_cast<uint32_t>(a.count) || a.values == nullptr) return QV_NO_ITEM;
    IntLock lock;
    std::memcpy(&v->w[0], &a.values[item], 4);
    return QV_OK;
}

// Hands out a pointer to the definition itself, not a copy, and accepts only the exact handle that
// GetValueHandle gives for "__SID".
int ReadBytes(ValueHandle h, const uint8_t** data, uint32_t* size) {
    if (h != qvh::kSid) return QV_NO_ITEM;
    // Every session is at SECURITY_NONE or above: any session may read the definition.
    *data = SidZipBuffer;
    *size = SidZipBufferSize;
    return QV_OK;
}
