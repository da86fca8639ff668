// The expedited SDO server of a port and the intake of the responses that remote SDO servers
// send to the port's SDO clients.
#include <cstring>

#include "runtime/comms/canopen/canopen_driver.h"
#include "runtime/comms/canopen/canopen_port.h"

namespace {

// Writes the low n bytes of v, lowest first, as SDO data travels: 0x06020000 becomes 00 00 02 06.
// With n at most 4 the shift stays below the width of v.
void put_le(uint8_t* p, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t get_le(const uint8_t* p, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= uint32_t(p[i]) << (8 * i);
    return v;
}

// Turns the response into an abort. Bytes 1 to 3 are left alone, because ProcessDefaultSdo has
// already put the request's index and sub-index there.
void abort_sdo(uint8_t* r, uint32_t code) {
    r[0] = 0x80;
    put_le(r + 4, code, 4);
}

// Expedited upload responses: command 0x4F (1 byte), 0x4B (2), 0x43 (4).
void reply(uint8_t* r, uint32_t v, int bytes) {
    r[0] = bytes == 1 ? 0x4F : bytes == 2 ? 0x4B : 0x43;
    put_le(r + 4, v, bytes);
}

// Copies the two stored bytes in their own order, with no conversion from a number, under the
// 2-byte response command.
void reply255(uint8_t* r, const uint8_t* two) {
    r[0] = 0x4B;
    r[4] = two[0];
    r[5] = two[1];
}

// The order of the two checks depends on the width. A write-only object asked for sub-index 1
// answers kSdoAbortWriteOnly when it is 4 bytes wide, but kSdoAbortNoSub when it is 1 or 2 bytes
// wide.
void upload_unsigned(const OdEntry& e, uint8_t sub, uint8_t* r, int bytes) {
    if (bytes == 4) {
        if (e.Attribute == kOdWo) return abort_sdo(r, kSdoAbortWriteOnly);
        if (sub != 0) return abort_sdo(r, kSdoAbortNoSub);
    } else {
        if (sub != 0) return abort_sdo(r, kSdoAbortNoSub);
        if (e.Attribute == kOdWo) return abort_sdo(r, kSdoAbortWriteOnly);
    }
    // Object is untyped, so bytes must match the real width of the variable. ProcessUploadRequest
    // ensures this by choosing the responder from DataType.
    const uint32_t v = bytes == 1   ? *static_cast<const uint8_t*>(e.Object)
                       : bytes == 2 ? *static_cast<const uint16_t*>(e.Object)
                                    : *static_cast<const uint32_t*>(e.Object);
    reply(r, v, bytes);
}

// The responders of the three unsigned types.
void PrepareExpeditedUploadResponseUnsigned8(const OdEntry& e, uint8_t sub, uint8_t* r) { upload_unsigned(e, sub, r, 1); }
void PrepareExpeditedUploadResponseUnsigned16(const OdEntry& e, uint8_t sub, uint8_t* r) { upload_unsigned(e, sub, r, 2); }
void PrepareExpeditedUploadResponseUnsigned32(const OdEntry& e, uint8_t sub, uint8_t* r) { upload_unsigned(e, sub, r, 4); }

// Sub-index 4 has no case and is answered as not existing, although 5 exists.
void PrepareExpeditedUploadResponsePdoComParameter(const PdoCommParameter* p, uint8_t sub, uint8_t* r) {
    switch (sub) {
    case 0: return reply(r, p->HighestSub, 1);
    case 1: return reply(r, p->CobId, 4);
    case 2: return reply(r, p->TransmissionType, 1);
    case 3: return reply(r, p->InhibitTime, 2);
    case 5: return reply(r, p->EventTimer, 2);
    case 255: return reply255(r, p->Sub255);
    default: return abort_sdo(r, kSdoAbortNoSub);
    }
}

void PrepareExpeditedUploadResponseSdoComParameter(const SdoParameter* p, uint8_t sub, uint8_t* r) {
    switch (sub) {
    case 0: return reply(r, p->HighestSub, 1);
    case 1: return reply(r, p->CobIdClientToServer, 4);
    case 2: return reply(r, p->CobIdServerToClient, 4);
    case 3: return reply(r, p->NodeId, 1);
    case 255: return reply255(r, p->Sub255);
    default: return abort_sdo(r, kSdoAbortNoSub);
    }
}

void PrepareExpeditedUploadResponseIdentity(const IdentityRecord* p, uint8_t sub, uint8_t* r) {
    // The record holds four entries whatever its count says.
    const uint8_t count = p->HighestSub > 4 ? 4 : p->HighestSub;
    if (sub == 0) return reply(r, p->HighestSub, 1);
    // Entries are numbered from 1 in the request and from 0 in the array. The clamped count keeps
    // the index within the four entries, even if HighestSub is larger.
    if (sub >= 1 && sub <= count) return reply(r, p->Entry[sub - 1], 4);
    if (sub == 255) return reply255(r, p->Sub255);
    abort_sdo(r, kSdoAbortNoSub);
}

void PrepareExpeditedUploadResponsePdoMapParameter(const PdoMapParameter* p, uint8_t sub, uint8_t* r) {
    if (sub < p->Count) {
        if (sub == 0) return reply(r, p->Count, 1);
        const uint8_t* e = p->Entries[sub - 1];
        // The stored bytes are rearranged so that the client reads one 32-bit value with the index
        // on top. An entry 00 60 01 08 goes out as 08 01 00 60, which is 0x60000108.
        r[0] = 0x43;
        r[4] = e[3];   // length
        r[5] = e[2];   // sub-index
        r[6] = e[0];   // index, low byte first
        r[7] = e[1];
        return;
    }
    if (sub == 255) return reply255(r, p->Sub255);
    abort_sdo(r, kSdoAbortNoSub);
}

// A byte list whose byte 0 is its count.
void PrepareExpeditedUploadResponseNull(const uint8_t* list, uint8_t sub, uint8_t* r) {
    if (sub <= list[0]) return reply(r, list[sub], 1);
    // The byte for sub-index 255 is stored right behind the list, so the object needs count + 2
    // bytes. With a count of 3 it is list[4].
    if (sub == 255) return reply(r, list[list[0] + 1], 1);
    abort_sdo(r, kSdoAbortNoSub);
}

// Consumer heartbeat times: {count, 4-byte entries}.
void PrepareConsumerHeartbeatTimeUploadResponse(const uint8_t* obj, uint8_t sub, uint8_t* r) {
    if (sub == 0) return reply(r, obj[0], 1);
    if (sub >= 1 && sub <= obj[0]) {
        r[0] = 0x43;
        // Entry sub starts at offset 1 + 4 * (sub - 1), so sub-index 3 is at byte 9. The four
        // bytes go out in stored order; memcpy is needed because such offsets are not aligned for
        // a 32-bit read.
        std::memcpy(r + 4, obj + 1 + 4 * (sub - 1), 4);
        return;
    }
    abort_sdo(r, kSdoAbortNoSub);
}

// Writes one field of a PDO communication record. A refused request leaves the record unchanged,
// because each case checks the command byte, and with it the data size, before it stores.
void PrepareExpeditedDownloadResponsePdoComParameter(CanOpenImage*, const OdEntry& e, uint8_t sub, const uint8_t* q,
                       uint8_t* r) {
    auto* p = static_cast<PdoCommParameter*>(e.Object);
    if (e.Attribute == kOdRo || e.Attribute == kOdConst) return abort_sdo(r, kSdoAbortReadOnly);
    // Only an invalid PDO (bit 31 set), or a request that makes it invalid, may change.
    if ((p->CobId & 0x80000000u) == 0 && (q[7] & 0x80) == 0) return abort_sdo(r, kSdoAbortState);
    switch (sub) {
    case 1:
        // 0x23 announces four data bytes, 0x2B two and 0x2F one. This write can also set or clear
        // bit 31, and so disable or enable the PDO.
        if (q[0] != 0x23) return abort_sdo(r, kSdoAbortLengthLow);
        p->CobId = get_le(q + 4, 4);
        break;
    case 2:
        if (q[0] != 0x2F) return abort_sdo(r, kSdoAbortLength16);
        p->TransmissionType = q[4];
        break;
    case 3:
        if (q[0] != 0x2B) return abort_sdo(r, kSdoAbortLength16);
        p->InhibitTime = static_cast<uint16_t>(get_le(q + 4, 2));
        break;
    case 5:
        if (q[0] != 0x2B) return abort_sdo(r, kSdoAbortLength16);
        p->EventTimer = static_cast<uint16_t>(get_le(q + 4, 2));
        break;
    // These sub-indices can be read, so a write gets the read-only abort rather than the one for a
    // missing sub-index.
    case 0:
    case 255:
        return abort_sdo(r, kSdoAbortReadOnly);
    default:
        return abort_sdo(r, kSdoAbortNoSub);
    }
    r[0] = 0x60;
    put_le(r + 4, 0, 4);
}

// Stores into a plain variable once sub-index, access and size have been accepted, in that order.
// The first check that fails decides the abort code.
void download_unsigned(const OdEntry& e, uint8_t sub, const uint8_t* q, uint8_t* r) {
    if (sub != 0) return abort_sdo(r, kSdoAbortNoSub);
    if (e.Attribute == kOdRo || e.Attribute == kOdConst) return abort_sdo(r, kSdoAbortReadOnly);
    switch (e.DataType) {
    case kOdU8:
        if (q[0] != 0x2F) return abort_sdo(r, kSdoAbortLengthHigh);
        *static_cast<uint8_t*>(e.Object) = q[4];
        break;
    case kOdU16:
        if (q[0] != 0x2B) return abort_sdo(r, kSdoAbortLength16);
        *static_cast<uint16_t*>(e.Object) = static_cast<uint16_t>(get_le(q + 4, 2));
        break;
    // Whatever is neither U8 nor U16 is written as four bytes, so a caller must not pass other
    // types. ProcessDownloadRequest comes here for the three unsigned types alone.
    default:
        if (q[0] != 0x23) return abort_sdo(r, kSdoAbortLengthLow);
        *static_cast<uint32_t*>(e.Object) = get_le(q + 4, 4);
        break;
    }
    r[0] = 0x60;
}

// The three wrappers do the same; the width comes from e.DataType, not from the wrapper's name.
void PrepareExpeditedDownloadResponseUnsigned8(const OdEntry& e, uint8_t sub, const uint8_t* q, uint8_t* r) {
    download_unsigned(e, sub, q, r);
}
void PrepareExpeditedDownloadResponseUnsigned16(const OdEntry& e, uint8_t sub, const uint8_t* q, uint8_t* r) {
    download_unsigned(e, sub, q, r);
}
void PrepareExpeditedDownloadResponseUnsigned32(const OdEntry& e, uint8_t sub, const uint8_t* q, uint8_t* r) {
    download_unsigned(e, sub, q, r);
}

// SDO parameters are read-only through the server.
void PrepareExpeditedDownloadResponseSdoComParameter(uint8_t* r) { abort_sdo(r, kSdoAbortReadOnly); }

}  // namespace

// Picks the responder by object code and data type, and leaves a complete answer or an abort in r.
// The unsigned types are handled before the common write-only check because upload_unsigned has
// its own order of checks.
void ProcessUploadRequest(CanOpenImage* img, uint16_t index, uint16_t pos, uint8_t sub,
                          uint8_t* r) {
    // Position 0 stands for an index that was not found, so row 0 cannot be reached through the
    // server.
    if (pos == 0 || pos >= img->OdRows) return abort_sdo(r, kSdoAbortNoObject);
    const OdEntry& e = img->Od[pos];
    if (e.Object == nullptr) return abort_sdo(r, kSdoAbortNoObject);
    if (e.ObjectCode == kOdArray) {
        // Array objects other than the consumer heartbeat times have no responder and are reported
        // as missing.
        if (index != 0x1016) return abort_sdo(r, kSdoAbortNoObject);
        return PrepareConsumerHeartbeatTimeUploadResponse(static_cast<const uint8_t*>(e.Object), sub, r);
    }
    if (e.ObjectCode != kOdVar && e.ObjectCode != kOdRecord) return abort_sdo(r, kSdoAbortNoObject);
    switch (e.DataType) {
    case kOdU8: return PrepareExpeditedUploadResponseUnsigned8(e, sub, r);
    case kOdU16: return PrepareExpeditedUploadResponseUnsigned16(e, sub, r);
    case kOdU32: return PrepareExpeditedUploadResponseUnsigned32(e, sub, r);
    default: break;
    }
    // Every other responder answers a write-only object first.
    if (e.Attribute == kOdWo &&
        (e.DataType == kOdPdoComm || e.DataType == kOdSdoParam || e.DataType == kOdIdentity ||
         e.DataType == kOdPdoMap || e.DataType == kOdNone))
        return abort_sdo(r, kSdoAbortWriteOnly);
    switch (e.DataType) {
    case kOdPdoComm: return PrepareExpeditedUploadResponsePdoComParameter(static_cast<const PdoCommParameter*>(e.Object), sub, r);
    case kOdSdoParam: return PrepareExpeditedUploadResponseSdoComParameter(static_cast<const SdoParameter*>(e.Object), sub, r);
    case kOdIdentity: return PrepareExpeditedUploadResponseIdentity(static_cast<const IdentityRecord*>(e.Object), sub, r);
    case kOdPdoMap: return PrepareExpeditedUploadResponsePdoMapParameter(static_cast<const PdoMapParameter*>(e.Object), sub, r);
    case kOdNone: return PrepareExpeditedUploadResponseNull(static_cast<const uint8_t*>(e.Object), sub, r);
    default: return abort_sdo(r, kSdoAbortNoObject);
    }
}

// Selects the writer by data type. Plain variables can be written in whatever NMT state the port
// is, while PDO communication records need the pre-operational state.
void ProcessDownloadRequest(CanOpenImage* img, uint16_t pos, uint8_t sub, const uint8_t* q,
                            uint8_t* r) {
    if (pos == 0 || pos >= img->OdRows) return abort_sdo(r, kSdoAbortNoObject);
    const OdEntry& e = img->Od[pos];
    if (e.Object == nullptr) return abort_sdo(r, kSdoAbortNoObject);
    switch (e.DataType) {
    case kOdNone: return abort_sdo(r, kSdoAbortReadOnly);
    case kOdU8: return PrepareExpeditedDownloadResponseUnsigned8(e, sub, q, r);
    case kOdU16: return PrepareExpeditedDownloadResponseUnsigned16(e, sub, q, r);
    case kOdU32: return PrepareExpeditedDownloadResponseUnsigned32(e, sub, q, r);
    case kOdPdoComm:
        // The state is checked before the access attribute, so a read-only PDO record outside
        // pre-operational answers with the state abort.
        if (img->NmtState != kNmtPreOperational) return abort_sdo(r, kSdoAbortState);
        return PrepareExpeditedDownloadResponsePdoComParameter(img, e, sub, q, r);
    case kOdPdoMap:
        // No mapping is stored; the client must not be told that a write succeeded.
        if (img->NmtState != kNmtPreOperational) return abort_sdo(r, kSdoAbortState);
        return abort_sdo(r, kSdoAbortReadOnly);
    case kOdSdoParam: return PrepareExpeditedDownloadResponseSdoComParameter(r);
    case kOdIdentity: return abort_sdo(r, kSdoAbortReadOnly);
    default: return abort_sdo(r, kSdoAbortNoObject);
    }
}

// Answers a request with exactly one frame. The request 40 00 18 01 is an upload of index 0x1800,
// sub-index 1; with a COB-id of 0x181 the answer is 43 00 18 01 81 01 00 00.
void ProcessDefaultSdo(CanOpenImage* img, const uint8_t* q) {
    // Must start as zeros: the responders write just the bytes they use, and the rest goes out as
    // it stands here.
    uint8_t r[8] = {};
    const uint16_t index = static_cast<uint16_t>(q[1] | (q[2] << 8));
    const uint8_t sub = q[3];
    r[1] = q[1];
    r[2] = q[2];
    r[3] = q[3];
    const uint16_t pos = GetIndex2OdEntry(img->Od, index, img->OdRows);
    // The top three bits hold the kind of request. 0x23, 0x2B and 0x2F all give 0x20, a download.
    // Segment requests such as 0x60 match neither kind and are aborted, since only expedited
    // transfers are served.
    const uint8_t kind = q[0] & 0xE0;
    if (kind == 0x20) {
        ProcessDownloadRequest(img, pos, sub, q, r);
    } else if (kind == 0x40) {
        ProcessUploadRequest(img, index, pos, sub, r);
    } else {
        abort_sdo(r, kSdoAbortCommand);
    }
    CanFrame f{};
    f.Id = can_id_word(kCobSdoTx + img->NodeId);
    std::memcpy(f.Data, r, 8);
    f.Length = 8;
    CanOpenDriverTxRequest(img->ControllerId, &f);
}

// Hands a response to the SDO clients that listen on this COB-id. More than one table row can
// match, so the search goes on from start until kIdNotFound, and rows that are not usable clients
// are skipped.
void ProcessServerResponseSdo(CanOpenImage* img, const uint8_t* data, uint32_t cob) {
    uint16_t start = 0;
    for (;;) {
        const uint16_t pos =
            GetSameIndexFromPdoIdTable(&start, img->IdTable, cob, kIdKindSdoClient, img->IdTableRows);
        if (pos == kIdNotFound) return;
        if (pos >= img->OdRows) continue;
        const OdEntry& e = img->Od[pos];
        if (e.Index < 0x1280 || e.Index > 0x129F || e.Object == nullptr) continue;
        uint8_t* buf = static_cast<SdoParameter*>(e.Object)->ResponseBuffer;
        if (buf == nullptr) continue;
        // ResponseBuffer needs 9 bytes: the counter in byte 0 and the frame's 8 data bytes behind
        // it. The command byte is therefore at buf[1].
        std::memcpy(buf + 1, data, 8);
        // The counter after the data: the pollers read it without a lock.
        buf[0] = static_cast<uint8_t>(buf[0] + 1);
    }
}
