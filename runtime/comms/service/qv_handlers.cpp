// The request handlers of the service protocol, one per function code, and the value codecs.
// Each handler reads the rest of its request through the transport hooks and appends the
// whole reply; it reaches the control program only through the descriptor.
//
// Every field is read only after the hook pDataAvailable says the request holds it: a request
// cut short is answered 1 and nothing is read past its end.
#include <cstring>
#include <initializer_list>

#include "runtime/comms/service/qv_engine.h"
#include "runtime/comms/service/qv_records.h"

// Answers service requests: RequestMap leads a function code to a handler, which decodes its
// arguments, usually calls one descriptor operation, and appends a status byte with any result
// after it. Values read go from setup_struct through the descriptor to SizeOfValue and PutValue;
// values written go through take_value and GetValue to the descriptor. Strings and structures lie
// in global buffers shared by the handlers, so a decoded value must be used before the next one is
// decoded, and two handlers must not run at once.
const char QuorvaneVersion[] = "Quorvane Classic v2.05";

// Null with a zero StructDataCount until a structure table is installed. setup_struct and GetValue
// test both the pointer and the index before they touch an entry.
QvStructEntry* StructData = nullptr;
// Scratch record that ReadArray offers to the descriptor when it measures the items of a kRecordA
// array.
QvRecord114 QVEventData = {0, 0, nullptr};
int32_t StructDataCount = 0;

namespace {

// Null while no descriptor is installed, so handlers take it once into a local and test both it
// and the slot they need before calling.
const QvClassicDescriptor* desc() { return QvapiDescriptorPtr; }

// Returns void, which lets handlers write "return reply(...)" to answer and leave in one
// statement.
void reply(uint8_t status) { QvInsertUint8(status); }

// Asks for all the bytes of the following fields together: have(4) covers two 16-bit fields,
// have(12) three 32-bit ones. The extract calls give 0 past the end, so without this test a short
// request would look like one full of zeros.
bool have(int n) { return pQvHooks->pDataAvailable(n) != 0; }

// The next request string into dest, when it is there whole (NUL within 128 bytes).
bool take_string(char* dest) {
    // The check has to come first, because QvExtractString copies up to the NUL and relies on its
    // caller for the bound. On false, dest keeps its old content.
    if (pQvHooks->pCanQvExtractString(kQvStringMax) == 0) return false;
    QvExtractString(dest);
    return true;
}

// Structure buffer of a read or write of a table-4 handle (or the 14-byte records of type
// 0x0A in table 5).
void setup_struct(ValueHandle h) {
    // Runs before the descriptor reads a structure, so that the shared buffer has its storage,
    // length and levels in place when the value is filled in.
    globalSLStructDataStruct.bytes = globalByteArray;
    if (qvh::table(h) == qvh::kStruct) {
        const uint32_t i = qvh::index(h);
        if (StructData != nullptr && i < static_cast<uint32_t>(StructDataCount)) {
            const QvStructEntry& e = StructData[i];
            // The storage behind the buffer holds kQvStringMax bytes, so a longer table entry is
            // cut to 128 here. GetValue refuses such an entry on a write instead of cutting it.
            globalSLStructDataStruct.length = e.length <= kQvStringMax ? e.length : kQvStringMax;
            globalSLStructDataStruct.read_level = e.read_level;
            globalSLStructDataStruct.write_level = e.write_level;
        }
    } else if (qvh::type_code(h) == 0x0A && qvh::table(h) == 5) {
        globalSLStructDataStruct.length = 14;
    }
}

// ---- 0x00 .. 0x12 ----

void Ping() { reply(QV_OK); }

void QuerySupportedFunctions() {
    reply(QV_OK);
    for (int i = 0; i < kQvRequestMapSize; ++i) {
        // The codes follow in map order and the list is cut at a full reply buffer. The whole
        // answer takes 32 bytes: the status and 31 codes.
        if (pQvHooks->pInsertWillOverflow(1) != 0) break;
        QvInsertUint8(RequestMap[i].code);
    }
}

void ResetControlH() {
    const QvClassicDescriptor* d = desc();
    if (d == nullptr || d->ResetControl == nullptr) return reply(QV_NO_ITEM);
    // A nonzero result of ResetAllowed is itself the status sent to the client, and no reset is
    // requested. An empty ResetAllowed slot means there is no such condition.
    if (d->ResetAllowed != nullptr) {
        const int s = d->ResetAllowed();
        if (s != 0) return reply(static_cast<uint8_t>(s));
    }
    // The handler only leaves this request flag and answers 0. The ResetControl slot is tested for
    // presence but not called here.
    ResetControlRequested = 1;
    reply(QV_OK);
}

void ShutdownControlH() {
    const QvClassicDescriptor* d = desc();
    if (d == nullptr || d->ShutdownControl == nullptr) return reply(QV_NO_ITEM);
    // The argument of ShutdownControl tells the two paths apart: 0 after ShutdownAllowed was asked
    // and agreed, 1 when that slot is empty and nobody was asked.
    if (d->ShutdownAllowed != nullptr) {
        const int s = d->ShutdownAllowed();
        if (s != 0) return reply(static_cast<uint8_t>(s));
        return reply(static_cast<uint8_t>(d->ShutdownControl(0)));
    }
    reply(static_cast<uint8_t>(d->ShutdownControl(1)));
}

void GetRunStatus() {
    const QvClassicDescriptor* d = desc();
    reply(QV_OK);
    if (d == nullptr || d->IsControlRunning == nullptr) return reply(0);
    // The byte after the status is inverted against the slot's result: 0 while the control runs, 1
    // while it is stopped. It is also 0 when the slot is empty.
    reply(d->IsControlRunning() == 0 ? 1 : 0);
}

// ---- names, symbols, values ----

void GetValueHandleH() {
    if (!take_string(String1_128)) return reply(QV_NO_ITEM);
    const QvClassicDescriptor* d = desc();
    if (d == nullptr || d->GetValueHandle == nullptr) return reply(QV_UNSUPPORTED);
    ValueHandle h = 0;
    uint8_t access = 0, type = 0;
    const int s = d->GetValueHandle(String1_128, &h, &access, &type);
    // A failed look-up is answered by the status alone. A successful one takes 7 bytes: status,
    // four of handle, access and wire type.
    reply(static_cast<uint8_t>(s));
    if (s != QV_OK) return;
    QvInsertUint32(h);
    QvInsertUint8(access);
    QvInsertUint8(type);
}

void GetSymbolTableSize() {
    const QvClassicDescriptor* d = desc();
    // An empty slot and an empty table are answered alike, with 255.
    const uint32_t n = d != nullptr && d->GetSymbolTableSize != nullptr ? d->GetSymbolTableSize() : 0;
    if (n == 0) return reply(QV_UNSUPPORTED);
    reply(QV_OK);
    QvInsertUint16(static_cast<uint16_t>(n));
}

// Shared by the plain and the extended listing. The client pages through the table by raising
// start, which is the number of entries to pass over.
void symbol_listing(bool extended) {
    const QvClassicDescriptor* d = desc();
    if (d == nullptr || d->GetSymbolEntry == nullptr) return reply(QV_UNSUPPORTED);
    if (!have(4)) return reply(QV_NO_ITEM);
    const uint16_t start = QvExtractUint16();
    uint32_t count = QvExtractUint16();
    const uint32_t n = d->GetSymbolTableSize != nullptr ? d->GetSymbolTableSize() : 0;
    if (n <= start) return reply(QV_NO_ITEM);
    if (count == 0) return reply(QV_OK);
    // Both values come from 16-bit fields, so the 32-bit sum cannot wrap. With n = 100, start = 90
    // and count = 20, the count becomes 10 and the loop asks for entries 91 to 100, since
    // GetSymbolEntry is called with numbers from 1.
    if (start + count > n) count = n - start;
    bool first = true;
    for (uint32_t i = start + 1u; i <= start + count; ++i) {
        QvSymbolEntry e{};
        e.has_default = 0;
        if (d->GetSymbolEntry(i, &e) != 0 || e.name == nullptr) break;
        const size_t len = strnlen(e.name, kQvStringMax - 1);
        // Room is tested for a whole entry before any of it is appended, so the listing ends at an
        // entry boundary. Beyond the name, an entry with two 8-byte time limits needs 26 bytes
        // (NUL, handle, access, type, limits, and the status and start before the first entry),
        // plus 2 for the default's flag and size.
        if (pQvHooks->pInsertWillOverflow(static_cast<int>(len) + 42) != 0) break;
        if (first) {
            // Status and start are held back until the first entry is known to exist and fit. If
            // the loop stops before that, the reply is the single status byte appended after it.
            reply(QV_OK);
            QvInsertUint16(start);
            first = false;
        }
        QvInsertString(e.name);
        QvInsertUint32(e.handle);
        QvInsertUint8(e.access);
        QvInsertUint8(e.wire_type);
        if (e.has_limits != 0) {
            PutValue(e.min);
            PutValue(e.max);
        }
        if (extended && (e.access == 2 || e.access == 3)) {
            // The default is outside the entry's fixed allowance, so it gets a test of its own.
            // When it is absent or does not fit, two zero bytes take its place and the client can
            // still find the next entry.
            if (e.has_default != 0 && pQvHooks->pInsertWillOverflow(SizeOfValue(e.dflt) + 2) == 0) {
                QvInsertUint8(1);
                QvInsertUint8(static_cast<uint8_t>(SizeOfValue(e.dflt)));
                PutValue(e.dflt);
            } else {
                QvInsertUint8(0);
                QvInsertUint8(0);
            }
        }
    }
    if (first) reply(QV_OK);
}
void GetSymbolTable() { symbol_listing(false); }
void GetSymbolTableEx() { symbol_listing(true); }

// Reads one handle and appends status and value; false (nothing appended) when the answer
// would not fit whole.
bool read_one(ValueHandle h) {
    const QvClassicDescriptor* d = desc();
    QvValue v;
    uint8_t status = QV_NO_ITEM;
    if (h != 0) {
        setup_struct(h);
        status = static_cast<uint8_t>(d->ReadValForHandle(h, &v));
    }
    // The value is read before anything is appended, because its size depends on the type that
    // came back. A REAL needs 5 bytes with its status, a refused handle only 1.
    const int need = 1 + (status == QV_OK ? SizeOfValue(v) : 0);
    if (pQvHooks->pInsertWillOverflow(need) != 0) return false;
    reply(status);
    if (status == QV_OK) PutValue(v);
    return true;
}

void ReadValue() {
    if (!have(4)) return reply(QV_NO_ITEM);
    const ValueHandle h = QvExtractUint32();
    if (h == 0) return reply(QV_NO_ITEM);
    const QvClassicDescriptor* d = desc();
    if (d == nullptr || d->ReadValForHandle == nullptr) return reply(QV_UNSUPPORTED);
    if (!read_one(h)) reply(QV_NO_ITEM);   // a single value always fits; kept for safety
}

void ReadArray() {
    if (!have(8)) return reply(QV_NO_ITEM);
    const ValueHandle h = QvExtractUint32();
    const uint16_t start = QvExtractUint16();
    uint32_t count = QvExtractUint16();
    if (h == 0) return reply(QV_NO_ITEM);
    const QvClassicDescriptor* d = desc();
    if (d == nullptr) return reply(QV_UNSUPPORTED);
    // Estimated bytes per item, used below to stop before an item that might not fit. 59 and 10
    // are what SizeOfValue gives for wire types 112 and 113.
    int item_size = 4;
    const uint32_t table = qvh::table(h);
    if (table == qvh::kRecordE) item_size = 59;
    else if (table == qvh::kLatchList) item_size = 10;
    else if (table == qvh::kRecordA) {
        item_size = 4;
        if (d->ReadArrayItem != nullptr) {
            // Items of this table vary in length, so item 1 is read once as a sample and its size
            // stands for the rest. The count is cleared first so that no length from an earlier
            // request remains; if the sample fails, the estimate stays 4.
            QVEventData.count = 0;
            QvValue probe;
            probe.p = &QVEventData;
            if (d->ReadArrayItem(h, &probe, 1) == QV_OK) item_size = SizeOfValue(probe);
        }
    }
    if (d->GetArraySize != nullptr) {
        const int32_t size = d->GetArraySize(h);
        const uint32_t n = size > 0 ? static_cast<uint32_t>(size) : 0;
        // A count of 0 asks for everything from start on. With n = 8 and start = 3, count first
        // becomes 8 and is then cut to 5, giving items 3 to 7. A start at or past the end leaves
        // 0, which is answered 2.
        if (count == 0 || n == 0) count = n;
        if (start >= n) count = 0;
        else if (start + count > n) count = n - start;
    }
    if (count == 0) return reply(QV_LIMITS);
    if (d->ReadArrayItem == nullptr) return reply(QV_UNSUPPORTED);
    uint16_t item = start;
    for (uint32_t k = 0; k < count; ++k, ++item) {
        if (pQvHooks->pInsertWillOverflow(item_size + 4) != 0) break;
        QvValue v;
        const int s = d->ReadArrayItem(h, &v, item);
        // One status serves the whole array, that of the first item. A later item that fails just
        // ends the list, so the client learns from the reply's length how many values it got.
        if (k == 0) reply(static_cast<uint8_t>(s));
        if (s != QV_OK) break;
        PutValue(v);
    }
}

// Decodes (wire-type byte, value) of a write; 0 when it was there whole.
int take_value(QvValue& v, ValueHandle h) {
    if (!have(1)) return QV_NO_ITEM;
    v.type = QvExtractUint8();
    return GetValue(v, h);
}

void WriteValueH() {
    const QvClassicDescriptor* d = desc();
    if (d == nullptr || d->WriteValue == nullptr) return reply(QV_UNSUPPORTED);
    if (!have(4)) return reply(QV_NO_ITEM);
    const ValueHandle h = QvExtractUint32();
    QvValue v;
    const int s = take_value(v, h);
    if (s != QV_OK) return reply(static_cast<uint8_t>(s));
    // Limits, access and the match of types are not examined here; the descriptor's status goes to
    // the client as it is.
    reply(static_cast<uint8_t>(d->WriteValue(h, &v)));
}

void SaveValuesH() {
    const QvClassicDescriptor* d = desc();
    if (d == nullptr || d->SaveValues == nullptr) return reply(QV_UNSUPPORTED);
    reply(static_cast<uint8_t>(d->SaveValues()));
}

void WriteArray() {
    if (!have(6)) return reply(QV_NO_ITEM);
    const ValueHandle h = QvExtractUint32();
    uint16_t item = QvExtractUint16();
    if (h == 0) return reply(QV_NO_ITEM);
    const QvClassicDescriptor* d = desc();
    if (d == nullptr || d->WriteArrayItem == nullptr) return reply(QV_UNSUPPORTED);
    int status = QV_OK;
    // Values are taken as REAL words without a type byte, for as long as four bytes remain. The
    // first failure fixes the status and stops further writes, but the items written before it
    // stay written. A request with no values is answered 0.
    while (have(4)) {
        QvValue v;
        v.type = QV_REAL;
        v.w[0] = QvExtractUint32();
        if (status != QV_OK) continue;   // later values are read and dropped
        status = d->WriteArrayItem(h, &v, item++);
    }
    reply(static_cast<uint8_t>(status));
}

void BatchReadByHandles() {
    const QvClassicDescriptor* d = desc();
    if (d == nullptr || d->ReadValForHandle == nullptr) return reply(QV_UNSUPPORTED);
    reply(QV_OK);
    // Stops before the first answer that no longer fits whole.
    while (have(4)) {
        // After the leading 0, each handle gives its own status, and a value only if that status
        // is 0. A client walks the reply by knowing the type of each handle, and a refused handle
        // costs one byte without ending the batch.
        if (!read_one(QvExtractUint32())) break;
    }
}

void BatchWriteByHandles() {
    const QvClassicDescriptor* d = desc();
    if (d == nullptr || d->WriteValue == nullptr) return reply(QV_UNSUPPORTED);
    reply(QV_OK);
    // Each item is written as soon as it is decoded, so a batch is not all or nothing: items
    // before a bad one remain written, and the statuses show how far it got.
    while (have(4)) {
        const ValueHandle h = QvExtractUint32();
        QvValue v;
        const int s = take_value(v, h);
        if (s != QV_OK) {
            // The rest of the request cannot be told apart any more.
            reply(static_cast<uint8_t>(s));
            break;
        }
        reply(static_cast<uint8_t>(d->WriteValue(h, &v)));
    }
}

void ReadBytesH() {
    const QvClassicDescriptor* d = desc();
    if (d == nullptr || d->ReadBytes == nullptr) return reply(QV_UNSUPPORTED);
    if (!have(12)) return reply(QV_NO_ITEM);
    const ValueHandle h = QvExtractUint32();
    const uint32_t offset = QvExtractUint32();
    const uint32_t length = QvExtractUint32();
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    const int s = d->ReadBytes(h, &data, &size);
    if (s != QV_OK) return reply(static_cast<uint8_t>(s));
    // A length of 0 asks for the size instead of data: the reply is the status, the 32-bit size
    // and a 32-bit 1. It is handled before the offset test, so it also works for empty data.
    if (length == 0) {
        reply(QV_OK);
        QvInsertUint32(size);
        QvInsertUint32(1);
        return;
    }
    if (offset >= size) return reply(QV_LIMITS);
    reply(QV_OK);
    for (uint32_t i = offset; i < size && pQvHooks->pInsertWillOverflow(1) == 0; ++i) QvInsertUint8(data[i]);
}

// ---- programming (not offered by this application) ----

void BeginProgrammingMode() {
    const QvClassicDescriptor* d = desc();
    uint32_t start = 0, end = 0;
    // The range is optional: with fewer than 8 bytes left, both ends stay 0.
    if (have(8)) {
        start = QvExtractUint32();
        end = QvExtractUint32();
    }
    if (d != nullptr && d->ProgrammingAllowed != nullptr) {
        const int s = d->ProgrammingAllowed();
        if (s != 0) return reply(static_cast<uint8_t>(s));
    }
    if (d != nullptr && d->IsControlRunning != nullptr && d->BeginProgramming != nullptr) {
        if (d->IsControlRunning() != 0) return reply(QV_LIMITS);
        // The request is only recorded together with its range. As with a reset, the slot is
        // tested for presence but not called here.
        BeginProgrammingRequested = 1;
        StartProgramLocation = start;
        EndProgramLocation = end;
        return reply(QV_OK);
    }
    reply(QV_NOT_NOW);
}

void EndProgrammingMode() {
    const QvClassicDescriptor* d = desc();
    if (d == nullptr || d->EndProgramming == nullptr) return reply(QV_UNSUPPORTED);
    reply(static_cast<uint8_t>(d->EndProgramming()));
}

void WriteToProgramMemory() {
    const QvClassicDescriptor* d = desc();
    if (d == nullptr || d->WriteProgramMemory == nullptr) return reply(QV_UNSUPPORTED);
    if (!have(6)) return reply(QV_NO_ITEM);
    const uint32_t address = QvExtractUint32();
    const uint16_t value = QvExtractUint16();
    reply(static_cast<uint8_t>(d->WriteProgramMemory(address, value)));
}

// ---- identifiers ----

void GetProtocolId() {
    reply(QV_OK);
    QvInsertString(QuorvaneVersion);
}

// Status, then the string on 0.
void get_id(int (*slot)(char*), bool send_status) {
    if (slot == nullptr) return reply(QV_UNSUPPORTED);
    // The buffer starts zeroed and its last byte is forced to NUL after the call, so a slot that
    // writes nothing yields an empty string and one that fills all 128 bytes still yields a
    // terminated one.
    char buf[kQvStringMax] = {};
    const int s = slot(buf);
    buf[kQvStringMax - 1] = '\0';
    // For GetControlId and GetApplicationId the slot's result is not sent: the reply is 0 and
    // whatever text the buffer holds.
    if (!send_status) {
        reply(QV_OK);
        QvInsertString(buf);
        return;
    }
    reply(static_cast<uint8_t>(s));
    if (s == QV_OK) QvInsertString(buf);
}

void set_id(int (*slot)(const char*)) {
    // The text is taken before the slot is tested, so a request without a whole string is answered
    // 1 even where the slot is empty.
    if (!take_string(String1_128)) return reply(QV_NO_ITEM);
    if (slot == nullptr) return reply(QV_UNSUPPORTED);
    reply(static_cast<uint8_t>(slot(String1_128)));
}

void GetSystemId() { get_id(desc() ? desc()->GetSystemIdentifier : nullptr, true); }
void GetControlId() { get_id(desc() ? desc()->GetControlIdentifier : nullptr, false); }
void SetControlId() { set_id(desc() ? desc()->SetControlIdentifier : nullptr); }
void GetApplicationId() { get_id(desc() ? desc()->GetApplicationIdentifier : nullptr, false); }
void GetConfigId() { get_id(desc() ? desc()->GetConfigIdentifier : nullptr, true); }
void SetConfigId() { set_id(desc() ? desc()->SetConfigIdentifier : nullptr); }
void GetProductId() { get_id(desc() ? desc()->GetProductIdentifier : nullptr, true); }

// ---- security ----

void ValidateSecurity() {
    const QvClassicDescriptor* d = desc();
    if (d == nullptr || d->ValidateSecurityItem == nullptr) return reply(QV_UNSUPPORTED);
    if (!have(5)) return reply(QV_NO_ITEM);
    const uint8_t level = QvExtractUint8();
    const uint32_t key = QvExtractUint32();
    const int s = d->ValidateSecurityItem(level, key);
    // Only status 254 counts as a wrong key. The call sets QvReplyHoldMs, which the transport
    // takes when it queues this reply, so it must happen before the handler returns.
    if (s == QV_LEVEL) qv_key_refused(level);
    reply(static_cast<uint8_t>(s));
}

void AccountSecurityLoginH() {
    const QvClassicDescriptor* d = desc();
    if (d == nullptr || d->AccountSecurityLogin == nullptr) return reply(QV_UNSUPPORTED);
    String1_128[0] = '\0';
    take_string(String1_128);
    if (!take_string(String2_128)) return reply(QV_NO_ITEM);
    uint8_t level = 0;
    const int s = d->AccountSecurityLogin(String1_128, String2_128, &level);
    reply(static_cast<uint8_t>(s));
    // The granted level follows only a status of 0; a refusal is one byte long.
    if (s == QV_OK) QvInsertUint8(level);
}

void QueryAccountSecurityLevelH() {
    const QvClassicDescriptor* d = desc();
    if (d == nullptr || d->QueryAccountSecurityLevel == nullptr) return reply(QV_UNSUPPORTED);
    // Without a whole first string the request asks about the current session. Its level comes
    // from the descriptor's slot when there is one, else from the engine's own function.
    if (!take_string(String1_128)) {
        reply(QV_OK);
        QvInsertUint8(d->GetSessionSecurityLevel != nullptr ? d->GetSessionSecurityLevel()
                                                            : GetSessionSecurityLevel());
        return;
    }
    if (!take_string(String2_128)) return reply(QV_NO_ITEM);
    uint8_t level = 0;
    const int s = d->QueryAccountSecurityLevel(String1_128, String2_128, &level);
    reply(static_cast<uint8_t>(s));
    if (s == QV_OK) QvInsertUint8(level);
}

// Passwords and names never outlive their request.
template <void (*H)()>
void clearing() {
    H();
    std::memset(String1_128, 0, sizeof String1_128);
    std::memset(String2_128, 0, sizeof String2_128);
}

}  // namespace

// Entries and kQvRequestMapSize must change together. An entry too many does not compile, but one
// too few leaves a zeroed element: code 0 with a null handler, which QuerySupportedFunctions would
// also list.
const QvRequestMapEntry RequestMap[kQvRequestMapSize] = {
    {0x00, Ping},
    {0x01, QuerySupportedFunctions},
    {0x10, ResetControlH},
    {0x11, ShutdownControlH},
    {0x12, GetRunStatus},
    {0x20, clearing<GetValueHandleH>},
    {0x21, GetSymbolTableSize},
    {0x22, GetSymbolTable},
    {0x23, ReadValue},
    {0x24, ReadArray},
    {0x25, WriteValueH},
    {0x26, SaveValuesH},
    {0x27, WriteArray},
    {0x28, BatchReadByHandles},
    {0x29, BatchWriteByHandles},
    {0x2A, GetSymbolTableEx},
    {0x2B, ReadBytesH},
    {0x44, BeginProgrammingMode},
    {0x45, EndProgrammingMode},
    {0x47, WriteToProgramMemory},
    {0x50, GetProtocolId},
    {0x51, GetSystemId},
    {0x52, GetControlId},
    {0x53, clearing<SetControlId>},
    {0x54, GetApplicationId},
    {0x55, GetConfigId},
    {0x56, clearing<SetConfigId>},
    {0x57, GetProductId},
    {0x60, ValidateSecurity},
    {0x61, clearing<AccountSecurityLoginH>},
    {0x62, clearing<QueryAccountSecurityLevelH>},
};

// ---- value codecs ----

namespace {

// Copies instead of casting the pointer, since the records are plain bytes and a field may not be
// aligned. The word keeps the CPU's byte order; QvInsertUint32 puts it into wire order.
uint32_t rd32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
uint16_t rd16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

}  // namespace

// Must agree with what PutValue appends for the same value, because callers reserve room by this
// number and then append without further tests. An unknown type counts 0 and appends nothing.
int SizeOfValue(const QvValue& v) {
    switch (v.type) {
    case QV_BOOL:
    case QV_BOOL2: return 1;
    case QV_INT:
    case QV_INT66:
    case QV_HASH:
    case QV_REAL: return 4;
    case QV_TIME: return 8;
    case QV_STRUCT: {
        const auto* s = static_cast<const QvStructBuf*>(v.p);
        return s != nullptr ? (s->length & 0xFF) : 0;
    }
    case QV_STRING: {
        const auto* s = static_cast<const char*>(v.p);
        // Counts the NUL as well: "abc" takes 4 bytes, a null pointer 1 for the empty string, and
        // a text at the limit 127 + 1 = 128.
        return s != nullptr ? static_cast<int>(strnlen(s, kQvStringMax - 1)) + 1 : 1;
    }
    case QV_REC112: return 59;
    case QV_EVENT: return 10;
    case QV_REC114: {
        const auto* r = static_cast<const QvRecord114*>(v.p);
        return r != nullptr ? (r->count <= kQvStringMax ? r->count : kQvStringMax) + 2 : 2;
    }
    case QV_REC116:
    case QV_REC117: return 12;
    default: return 0;
    }
}

void PutValue(const QvValue& v) {
    switch (v.type) {
    case QV_BOOL:
    case QV_BOOL2: QvInsertUint8(static_cast<uint8_t>(v.w[0])); return;
    case QV_INT:
    case QV_INT66:
    case QV_HASH:
    case QV_REAL: QvInsertUint32(v.w[0]); return;
    case QV_TIME:
        QvInsertUint32(v.w[0]);
        QvInsertUint32(v.w[1]);
        return;
    case QV_STRUCT: {
        const auto* s = static_cast<const QvStructBuf*>(v.p);
        if (s == nullptr || s->bytes == nullptr) return;
        const int n = s->length <= kQvStringMax ? s->length : kQvStringMax;
        for (int i = 0; i < n; ++i) QvInsertUint8(s->bytes[i]);
        return;
    }
    case QV_STRING: QvInsertString(v.p != nullptr ? static_cast<const char*>(v.p) : ""); return;
    case QV_EVENT: {
        const auto* e = static_cast<const QvEventItem*>(v.p);
        if (e == nullptr) return;
        QvInsertUint16(e->event);
        QvInsertUint32(e->seconds);
        QvInsertUint32(e->micros);
        return;
    }
    // The 59 bytes are 2 + 1 + 4 + 4 = 11 for the head, 4 pairs of words = 32, and 4 closing words
    // = 16. A change to any of these steps must be matched in SizeOfValue and in ReadArray's item
    // size.
    case QV_REC112: {
        const auto* b = static_cast<const uint8_t*>(v.p);
        if (b == nullptr) return;
        QvInsertUint16(rd16(b + 32));
        // Byte 35 takes precedence over byte 34: 0 is sent when byte 35 is set, 1 when only byte
        // 34 is, and 2 when neither is.
        QvInsertUint8(b[35] != 0 ? 0 : b[34] != 0 ? 1 : 2);
        for (int i = 36; i < 40; ++i) QvInsertUint8(b[i]);
        QvInsertUint32(rd32(b + 28));
        // This value in the record's first word makes words 0, 1, 2 and 4 go out as zero. The
        // reply keeps its length and the fields after them are sent as usual.
        const bool skip = rd32(b) == 765437u;
        for (int w : {0, 1, 2, 4}) {
            QvInsertUint32(skip ? 0 : rd32(b + 4 * w));
            QvInsertUint32(0);
        }
        // Word 3 is sent twice, so the last two fields of the record are equal.
        for (int w : {5, 6, 3, 3}) QvInsertUint32(rd32(b + 4 * w));
        return;
    }
    case QV_REC114: {
        const auto* r = static_cast<const QvRecord114*>(v.p);
        if (r == nullptr) return;
        QvInsertUint16(r->id);
        const int n = r->count <= kQvStringMax ? r->count : kQvStringMax;
        // The bytes go out last to first: with a count of 3 the id is followed by bytes[2],
        // bytes[1] and bytes[0], 5 bytes in all.
        for (int i = n - 1; i >= 0 && r->bytes != nullptr; --i) QvInsertUint8(r->bytes[i]);
        return;
    }
    case QV_REC116:
    case QV_REC117: {
        const auto* r = static_cast<const QvRecord116*>(v.p);
        if (r == nullptr) return;
        QvInsertUint16(r->a);
        QvInsertUint16(r->b);
        QvInsertUint32(r->c);
        QvInsertUint32(r->d);
        return;
    }
    default: return;
    }
}

// Expects v.type to be set already. For strings and structures v.p then points into shared
// storage, which the next such decode overwrites, so the write must be carried out first.
int GetValue(QvValue& v, ValueHandle h) {
    switch (v.type) {
    case QV_BOOL:
    case QV_BOOL2:
        if (!have(1)) return QV_NO_ITEM;
        v.w[0] = QvExtractUint8();
        return QV_OK;
    case QV_INT:
    case QV_INT66:
    case QV_HASH:
    case QV_REAL:
        if (!have(4)) return QV_NO_ITEM;
        v.w[0] = QvExtractUint32();
        return QV_OK;
    case QV_TIME:
        if (!have(8)) return QV_NO_ITEM;
        v.w[0] = QvExtractUint32();
        v.w[1] = QvExtractUint32();
        return QV_OK;
    case QV_STRUCT: {
        globalSLStructDataStruct.bytes = globalByteArray;
        // The length comes from the structure table, or is 14 for type 0x0A in table 5. Staying at
        // -1 means the handle names no structure of known length, and it is refused before any
        // byte is taken.
        int n = -1;
        if (qvh::table(h) == qvh::kStruct && StructData != nullptr &&
            qvh::index(h) < static_cast<uint32_t>(StructDataCount) &&
            StructData[qvh::index(h)].length <= kQvStringMax) {
            n = StructData[qvh::index(h)].length;
        } else if (qvh::type_code(h) == 0x0A && qvh::table(h) == 5) {
            n = 14;
        }
        if (n < 0 || !have(n)) return QV_NO_ITEM;
        globalSLStructDataStruct.length = static_cast<uint16_t>(n);
        for (int i = 0; i < n; ++i) globalByteArray[i] = QvExtractUint8();
        v.p = &globalSLStructDataStruct;
        return QV_OK;
    }
    case QV_STRING:
        if (pQvHooks->pCanQvExtractString(kQvStringMax) == 0) return QV_NO_ITEM;
        // The same 128-byte storage serves strings and structures. The check above guarantees that
        // the text and its NUL fit.
        QvExtractString(reinterpret_cast<char*>(globalByteArray));
        v.p = globalByteArray;
        return QV_OK;
    default:
        return QV_OK;   // nothing read; the write refuses the type
    }
}
