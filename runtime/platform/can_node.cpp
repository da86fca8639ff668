// The simulated CANopen nodes on the simulated CAN buses.
#include "runtime/platform/can_node.h"

#include <cstring>

using namespace hwcan;

namespace {

bool valid(int n) { return n >= 0 && n < kNodes; }

// A linear scan over the used rows. can_node_set_object reuses the row of an existing index and
// sub-index, so a pair has at most one row. The pointer leads into the shared image: use it only
// while the lock is held.
HwCanNodeObject* find(HwCanNode& node, uint16_t index, uint8_t sub) {
    for (HwCanNodeObject& o : node.objects)
        if (o.used && o.index == index && o.sub == sub) return &o;
    return nullptr;
}

// Lets serve_sdo tell a missing sub-index from a missing object, which get different abort codes.
bool index_exists(const HwCanNode& node, uint16_t index) {
    for (const HwCanNodeObject& o : node.objects)
        if (o.used && o.index == index) return true;
    return false;
}

// Inside the lock: the node puts a frame on its bus.
void node_put(HwImage& hw, int n, uint16_t cob, const uint8_t* data, int length) {
    HwCanFrame f{};
    // The identifier sits in the top 11 bits: COB-id 0x181 becomes the word 0x30200000.
    f.id_word = can_id_word(cob);
    // A frame has room for eight data bytes, so the length is clamped to 0..8 before the copy.
    // Null data with a length sends that many zero bytes.
    const int len = length < 0 ? 0 : length > 8 ? 8 : length;
    if (data != nullptr) std::memcpy(f.data, data, static_cast<size_t>(len));
    f.length = static_cast<uint8_t>(len);
    f.source = static_cast<uint8_t>(kFromNodeBase + n);
    can_sim_bus_put_locked(hw, hw.can.node[n].bus, f);
}

// Needs the lock held. The boot-up message is one zero byte on the node's heartbeat COB-id; only
// after it does the node become pre-operational (127). An open segmented upload is dropped, while
// object values written by clients are kept.
void boot_locked(HwImage& hw, int n) {
    HwCanNode& node = hw.can.node[n];
    node.nmt_state = 0;
    node.seg_offset = 0;
    node.seg_index = 0;
    const uint8_t zero = 0;
    node_put(hw, n, static_cast<uint16_t>(0x700 + node.node_id), &zero, 1);
    node.nmt_state = 127;
}

void sdo_reply(HwImage& hw, int n, const uint8_t* r) {
    node_put(hw, n, static_cast<uint16_t>(0x580 + hw.can.node[n].node_id), r, 8);
}

// Bytes 1..3 of the request are echoed so the client can match the abort to its transfer. The code
// goes out low byte first: 0x06090011 travels as 11 00 09 06.
void sdo_abort(HwImage& hw, int n, const uint8_t* q, uint32_t code) {
    uint8_t r[8] = {0x80, q[1], q[2], q[3]};
    for (int i = 0; i < 4; ++i) r[4 + i] = static_cast<uint8_t>(code >> (8 * i));
    sdo_reply(hw, n, r);
}

// Answers each request with exactly one eight-byte reply, except a client abort, which gets none.
// Runs inside the lock. The caller guarantees at least four data bytes, so q[0]..q[3] came with
// the frame.
void serve_sdo(HwImage& hw, int n, const HwCanFrame& f) {
    HwCanNode& node = hw.can.node[n];
    ++node.sdo_requests;
    const uint8_t* q = f.data;
    const uint16_t index = static_cast<uint16_t>(q[1] | (q[2] << 8));
    const uint8_t sub = q[3];
    // The top three bits select the service; the lower five hold flags, sizes and the toggle bit,
    // read separately below.
    const uint8_t cs = q[0] & 0xE0;
    if (q[0] == 0x80) {   // the client aborts: forget any transfer
        node.seg_index = 0;
        return;
    }
    // Handled before the object lookup, because a segment request names no object: the object is
    // the one remembered in seg_index and seg_sub when the upload began.
    if (cs == 0x60) {     // upload segment request
        HwCanNodeObject* o = find(node, node.seg_index, node.seg_sub);
        // seg_index 0 means no upload is open: none was begun, its last segment has gone, or an
        // abort or reboot ended it.
        if (o == nullptr || node.seg_index == 0) return sdo_abort(hw, n, q, 0x05040001);
        const uint8_t toggle = q[0] & 0x10;
        const int left = o->length - node.seg_offset;
        const int take = left > 7 ? 7 : left < 0 ? 0 : left;
        uint8_t r[8] = {};
        const bool last = take == left;
        // Bits 3..1 count the unused data bytes and bit 0 marks the last segment. A 16-byte value
        // goes as 7, 7 and 2 bytes; the third reply has 5 unused bytes, so with toggle 0 its first
        // byte is 0x0B. A 14-byte value ends with its second segment, with no empty one after it.
        r[0] = static_cast<uint8_t>(toggle | ((7 - take) << 1) | (last ? 1 : 0));
        std::memcpy(r + 1, o->value + node.seg_offset, static_cast<size_t>(take));
        node.seg_offset = static_cast<uint16_t>(node.seg_offset + take);
        if (last) node.seg_index = 0;
        return sdo_reply(hw, n, r);
    }
    HwCanNodeObject* o = find(node, index, sub);
    if (o == nullptr)
        return sdo_abort(hw, n, q, index_exists(node, index) ? 0x06090011 : 0x06020000);
    if (cs == 0x40) {     // upload
        uint8_t r[8] = {0, q[1], q[2], q[3]};
        if (o->length <= 4) {
            // Up to four bytes fit in the reply itself; bits 3..2 give the unused count. Length 2
            // yields 0x4B, length 4 yields 0x43.
            r[0] = static_cast<uint8_t>(0x43 | ((4 - o->length) << 2));
            std::memcpy(r + 4, o->value, o->length);
        } else {
            // A longer value is only announced here, with its size in bytes 4..7; the client then
            // fetches it by segment requests. The node has one set of seg_ fields, so a new upload
            // replaces an unfinished one.
            r[0] = 0x41;
            for (int i = 0; i < 4; ++i) r[4 + i] = static_cast<uint8_t>(o->length >> (8 * i));
            node.seg_index = index;
            node.seg_sub = sub;
            node.seg_offset = 0;
        }
        return sdo_reply(hw, n, r);
    }
    if (cs == 0x20 && (q[0] & 0x02)) {   // expedited download
        if (!o->writable) return sdo_abort(hw, n, q, 0x06010002);
        // With bit 0 set, bits 3..2 count the unused bytes: 0x2B means two data bytes, 0x2F one.
        // Without bit 0 the size is not indicated and all four are taken.
        const int size = (q[0] & 0x01) ? 4 - ((q[0] >> 2) & 3) : 4;
        std::memset(o->value, 0, sizeof o->value);
        std::memcpy(o->value, q + 4, static_cast<size_t>(size));
        // The object takes on the size of the download, whatever its length was before. The
        // cleared tail matters to send_tpdos, which reads two value bytes without looking at the
        // length.
        o->length = static_cast<uint16_t>(size);
        const uint8_t r[8] = {0x60, q[1], q[2], q[3]};
        return sdo_reply(hw, n, r);
    }
    // Reached for an existing object when the service is none of the above, for instance a
    // download that is not expedited.
    sdo_abort(hw, n, q, 0x05040001);
}

}  // namespace

// Takes no lock itself and may answer through node_put, so the caller must hold it. The COB-id
// decides the path: network management first, then this node's SDO requests, then process data. A
// silent node neither counts nor records anything.
void can_node_on_frame(HwImage& hw, int n, const HwCanFrame& f) {
    if (!valid(n)) return;
    HwCanNode& node = hw.can.node[n];
    if (!node.used || node.silent) return;
    const uint32_t cob = can_cob_of(f.id_word);
    if (cob == 0) {
        // Byte 1 addresses one node, or all nodes when it is 0. Commands for other nodes leave the
        // counters alone.
        if (f.length < 2 || (f.data[1] != 0 && f.data[1] != node.node_id)) return;
        ++node.nmt_commands;
        node.last_nmt_command = f.data[0];
        // 1 starts the node, 2 stops it, 0x80 makes it pre-operational, 0x81 and 0x82 reset it. An
        // unknown command is counted but changes no state.
        switch (f.data[0]) {
        case 1: node.nmt_state = 5; break;
        case 2: node.nmt_state = 4; break;
        case 0x80: node.nmt_state = 127; break;
        case 0x81:
        case 0x82:
            if (node.boot_on_reset) boot_locked(hw, n);
            else node.nmt_state = 127;
            break;
        default: break;
        }
        return;
    }
    if (cob == 0x600u + node.node_id) {
        // A stopped node (state 4) does not serve SDOs. Shorter frames are dropped because
        // serve_sdo needs the command byte, index and sub-index.
        if (f.length >= 4 && node.nmt_state != 4) serve_sdo(hw, n, f);
        return;
    }
    // Leaves out SYNC, the SDO traffic of all nodes and the heartbeat range, so that pdos_received
    // counts none of them.
    if (cob == 0x080 || (cob >= 0x580 && cob <= 0x67F) || cob >= 0x700) return;
    // Anything else is taken as a PDO addressed to this node's bus: captured.
    ++node.pdos_received;
    node.last_pdo_cob = static_cast<uint16_t>(cob);
    std::memcpy(node.last_pdo, f.data, 8);
    // A drive takes its demand message: the position demand and the command flags.
    if (node.drive != 0 && cob == 0x200u + node.node_id && f.length >= 3) {
        // Low byte first: FF 7F gives 32767. The demand holds until the next message; a new node
        // starts with 0.
        node.demand_raw = static_cast<uint16_t>(f.data[0] | (f.data[1] << 8));
        node.demand_flags = f.data[2];
        ++node.demands_received;
    }
}

// An operational I/O module sends its four transmit PDOs (COB-ids 0x180, 0x280, 0x380, 0x480 +
// node id), eight zero bytes each, at the shortest event time set in 0x1800..0x1803 sub 5 (100 ms
// while none is set): at least as often as the controller expects each of them.
static void send_tpdos(HwImage& hw, int n, uint64_t now_ns) {
    static constexpr uint8_t kZeros[8] = {};
    HwCanNode& node = hw.can.node[n];
    if (node.tpdos == 0) return;
    if (node.nmt_state != 5) {
        // A due time of 0 has always passed, so the first advance after the node becomes
        // operational sends at once.
        node.next_tpdo_ns = 0;
        return;
    }
    if (now_ns < node.next_tpdo_ns) return;
    uint32_t ms = 0;
    for (uint16_t p = 0; p < 4; ++p) {
        const HwCanNodeObject* timer = find(node, static_cast<uint16_t>(0x1800 + p), 5);
        const uint32_t t = timer != nullptr ? uint32_t(timer->value[0]) | (uint32_t(timer->value[1]) << 8) : 0;
        // The shortest non-zero time wins: 250, 0, 100 and 500 give 100 ms, and all four messages
        // go out together at that pace. The objects are read anew for each send, so a client's
        // write takes effect when the next send falls due.
        if (t != 0 && (ms == 0 || t < ms)) ms = t;
    }
    if (ms == 0) ms = 100;
    for (int k = 0; k < 4; ++k)
        node_put(hw, n, static_cast<uint16_t>(0x180 + 0x100 * k + node.node_id), kZeros, 8);
    // Counted from now, not from the old due time, so a late call sends one set and does not catch
    // up.
    node.next_tpdo_ns = now_ns + uint64_t(ms) * 1'000'000;
}

namespace {

void put_u16(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

// Sends the float's bit pattern low byte first: 24.0 is 0x41C00000 and travels as 00 00 C0 41.
void put_float(uint8_t* at, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

constexpr uint64_t kDriveFastNs = 20'000'000;    // position feedback: every 20 ms
constexpr uint64_t kDriveSlowNs = 200'000'000;   // the other messages: every 200 ms

// A servo position controller's messages. Its position follows the demand at once, so the
// position read back is the demand's raw value (both span -10..110 percent over 0..65535); it
// runs (operating mode 2), is calibrated (5), takes the CANopen demand and reports no fault.
void send_servo(HwImage& hw, int n, bool fast, bool slow) {
    const HwCanNode& node = hw.can.node[n];
    const uint16_t id = node.node_id;
    // 65535 / 546.125 is 120, the width of the span: raw 0 gives -10 percent, 32768 about 50.
    // Until a first demand arrives the drive therefore reports -10.
    const float percent = float(node.demand_raw) / 546.125f - 10.0f;
    // One buffer serves all messages in turn. The first fast message fills only bytes 0..3 and
    // relies on the rest still being zero, so it must stay ahead of the voltages.
    uint8_t d[8] = {};
    if (fast) {
        put_u16(d, node.demand_raw);
        put_u16(d + 2, 32768);   // current demand about 0
        node_put(hw, n, static_cast<uint16_t>(0x180 + id), d, 8);
        for (int k = 0; k < 4; ++k) put_u16(d + 2 * k, 5120);   // feedback voltages 2.5 V
        node_put(hw, n, static_cast<uint16_t>(0x280 + id), d, 8);
    }
    if (!slow) return;
    put_float(d, percent);   // analog and CANopen demand
    put_float(d + 4, percent);
    node_put(hw, n, static_cast<uint16_t>(0x380 + id), d, 8);
    put_float(d, percent);   // position demand, output current 0 mA
    put_float(d + 4, 0.0f);
    node_put(hw, n, static_cast<uint16_t>(0x480 + id), d, 8);
    put_float(d, percent);   // both position read-backs
    put_float(d + 4, percent);
    node_put(hw, n, static_cast<uint16_t>(0x1E0 + id), d, 8);
    put_u16(d, 50);          // actuator ohms, calibration state, operating mode, active demand
    put_u16(d + 2, 5);
    put_u16(d + 4, 2);
    put_u16(d + 6, 1);
    node_put(hw, n, static_cast<uint16_t>(0x2E0 + id), d, 8);
    std::memset(d, 0, sizeof d);   // fault word
    node_put(hw, n, static_cast<uint16_t>(0x3E0 + id), d, 8);
}

// A valve positioner's messages: the position fed back is the demand's raw value (both span
// 0..100 percent over 2500..62500), the current 0 (raw 32500), no shutdown, alarm or status bit.
void send_positioner(HwImage& hw, int n, bool fast, bool slow) {
    const HwCanNode& node = hw.can.node[n];
    const uint16_t id = node.node_id;
    // Raw 2500 gives 0 percent, 32500 gives 50 and 62500 gives 100. Before the first demand, raw 0
    // reads as about -4.2 percent.
    const float percent = (float(node.demand_raw) - 2500.0f) / 600.0f;
    uint8_t d[8] = {};
    if (fast) {
        put_u16(d, node.demand_raw);
        put_u16(d + 2, 32500);
        node_put(hw, n, static_cast<uint16_t>(0x180 + id), d, 8);
    }
    if (!slow) return;
    put_float(d, 35.0f);   // driver temperature, input current
    put_float(d + 4, 0.5f);
    node_put(hw, n, static_cast<uint16_t>(0x280 + id), d, 8);
    put_float(d, 24.0f);   // input voltages
    put_float(d + 4, 24.0f);
    node_put(hw, n, static_cast<uint16_t>(0x380 + id), d, 8);
    put_float(d, percent);   // both position read-backs
    put_float(d + 4, percent);
    node_put(hw, n, static_cast<uint16_t>(0x480 + id), d, 8);
    std::memset(d, 0, sizeof d);   // filtered current, then the status words
    for (const uint16_t cob : {0x1E0, 0x2E0, 0x3E0, 0x4E0}) node_put(hw, n, static_cast<uint16_t>(cob + id), d, 8);
}

// An operational drive sends its position feedback every 20 ms, the rest every 200 ms.
void send_drive(HwImage& hw, int n, uint64_t now_ns) {
    HwCanNode& node = hw.can.node[n];
    if (node.nmt_state != 5) {
        // Clearing both due times makes the first advance after a start send both groups: seven
        // messages from a servo, eight from a positioner.
        node.next_tpdo_ns = 0;
        node.next_drive_slow_ns = 0;
        return;
    }
    const bool fast = now_ns >= node.next_tpdo_ns, slow = now_ns >= node.next_drive_slow_ns;
    if (fast) node.next_tpdo_ns = now_ns + kDriveFastNs;
    if (slow) node.next_drive_slow_ns = now_ns + kDriveSlowNs;
    if (node.drive == hwcan::kDriveServo) send_servo(hw, n, fast, slow);
    else send_positioner(hw, n, fast, slow);
}

}  // namespace

// The caller must hold the lock, as for can_node_on_frame. A node with a drive kind sends drive
// messages only; its tpdos flag is not consulted.
void can_node_advance(HwImage& hw, int n, uint64_t now_ns) {
    if (!valid(n)) return;
    HwCanNode& node = hw.can.node[n];
    if (!node.used || node.silent) return;
    if (node.drive != 0) send_drive(hw, n, now_ns);
    else send_tpdos(hw, n, now_ns);
    // Also keeps a zero period out of the loop below, which would never end.
    if (node.heartbeat_ms == 0) return;
    const uint64_t period = uint64_t(node.heartbeat_ms) * 1'000'000;
    // The due time advances by whole periods, so heartbeats do not drift and missed ones are made
    // up. With a 100 ms period, due at 100 and called at 350, three frames go out and the next is
    // due at 400.
    while (now_ns >= node.next_heartbeat_ns) {
        const uint8_t state = node.nmt_state;
        node_put(hw, n, static_cast<uint16_t>(0x700 + node.node_id), &state, 1);
        node.next_heartbeat_ns += period;
    }
}

// Takes the first free slot and returns its number, or -1 for a bad bus or a full table. The node
// starts pre-operational without sending a boot-up frame; can_node_boot sends one.
int can_node_add(HwImage& hw, int bus, uint8_t node_id) {
    if (bus < 0 || bus >= kBuses) return -1;
    CanSimLock lock(hw);
    for (int n = 0; n < kNodes; ++n) {
        HwCanNode& node = hw.can.node[n];
        if (node.used) continue;
        // can_node_clear only drops the used mark, so the former node's objects, counters and due
        // times must be wiped here.
        std::memset(static_cast<void*>(&node), 0, sizeof node);
        node.used = 1;
        node.bus = bus;
        node.node_id = node_id;
        node.nmt_state = 127;
        node.boot_on_reset = 1;
        return n;
    }
    return -1;
}

void can_node_clear(HwImage& hw) {
    CanSimLock lock(hw);
    for (HwCanNode& node : hw.can.node) node.used = 0;
}

// Replaces the row of the same index and sub-index, or takes the first free one. Returns false for
// a bad slot, a length outside 1..48 (so an empty string is refused) or a full table. The bytes
// are copied, so the caller's buffer may go afterwards.
bool can_node_set_object(HwImage& hw, int n, uint16_t index, uint8_t sub, const void* value,
                         int length, bool writable) {
    if (!valid(n) || length < 1 || length > kNodeObjectBytes) return false;
    CanSimLock lock(hw);
    HwCanNode& node = hw.can.node[n];
    HwCanNodeObject* o = find(node, index, sub);
    for (int i = 0; o == nullptr && i < kNodeObjects; ++i)
        if (!node.objects[i].used) o = &node.objects[i];
    if (o == nullptr) return false;
    std::memset(static_cast<void*>(o), 0, sizeof *o);
    o->used = 1;
    o->index = index;
    o->sub = sub;
    o->length = static_cast<uint16_t>(length);
    o->writable = writable ? 1 : 0;
    std::memcpy(o->value, value, static_cast<size_t>(length));
    return true;
}

// Stores the low `length` bytes, low byte first, with the length clamped to 1..4: 1000 in two
// bytes is E8 03.
bool can_node_set_u32(HwImage& hw, int n, uint16_t index, uint8_t sub, uint32_t value,
                      int length, bool writable) {
    uint8_t b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(value >> (8 * i));
    return can_node_set_object(hw, n, index, sub, b, length < 1 ? 1 : length > 4 ? 4 : length,
                               writable);
}

// Reads at most the first four bytes. A result of 0 can also mean a bad slot or an absent object.
uint32_t can_node_get_u32(HwImage& hw, int n, uint16_t index, uint8_t sub) {
    if (!valid(n)) return 0;
    CanSimLock lock(hw);
    const HwCanNodeObject* o = find(hw.can.node[n], index, sub);
    if (o == nullptr) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4 && i < o->length; ++i) v |= uint32_t(o->value[i]) << (8 * i);
    return v;
}

// Returns a copy made under the lock, so the caller can examine a consistent state at leisure; it
// does not follow later changes.
HwCanNode can_node_state(HwImage& hw, int n) {
    if (!valid(n)) return HwCanNode{};
    CanSimLock lock(hw);
    return hw.can.node[n];
}

void can_node_set_silent(HwImage& hw, int n, bool silent) {
    if (!valid(n)) return;
    CanSimLock lock(hw);
    hw.can.node[n].silent = silent ? 1 : 0;
}

// The first heartbeat is due one period after now_ns, which must come from the same clock as the
// time given to can_node_advance. Period 0 turns heartbeats off.
void can_node_set_heartbeat(HwImage& hw, int n, uint16_t period_ms, uint64_t now_ns) {
    if (!valid(n)) return;
    CanSimLock lock(hw);
    hw.can.node[n].heartbeat_ms = period_ms;
    hw.can.node[n].next_heartbeat_ns = now_ns + uint64_t(period_ms) * 1'000'000;
}

// Returns how far the bus's frame count moved during the call, 0 if nothing was put on it. The
// lock is held throughout, so frames from other lock holders are not counted. Works for a silent
// node too.
int can_node_send(HwImage& hw, int n, uint16_t cob, const uint8_t* data, int length) {
    if (!valid(n)) return 0;
    CanSimLock lock(hw);
    if (!hw.can.node[n].used) return 0;
    const uint32_t before = hw.can.bus[hw.can.node[n].bus].capture_seq;
    node_put(hw, n, cob, data, length);
    return static_cast<int>(hw.can.bus[hw.can.node[n].bus].capture_seq - before);
}

void can_node_boot(HwImage& hw, int n) {
    if (!valid(n)) return;
    CanSimLock lock(hw);
    if (hw.can.node[n].used) boot_locked(hw, n);
}

int can_node_add_io_module(HwImage& hw, int bus, uint8_t node_id, uint32_t function,
                           const char* name, const char* sw_version, uint32_t serial) {
    const int n = can_node_add(hw, bus, node_id);
    if (n < 0) return n;
    // Bits 15..12 of the function word choose the module's shape: 0x5000 gives kind 5 and 16
    // channels.
    const uint32_t kind = (function >> 12) & 0xF;
    const int channels = kind == 6 ? 10 : kind == 5 || kind == 4 ? 16 : 8;
    can_node_set_u32(hw, n, 0x1001, 0, 0, 1, false);
    can_node_set_u32(hw, n, 0x1006, 0, 0, 4);
    // Stored without a terminating zero. Text longer than four characters is read back by
    // segmented upload.
    can_node_set_object(hw, n, 0x1008, 0, name, static_cast<int>(std::strlen(name)), false);
    can_node_set_object(hw, n, 0x100A, 0, sw_version, static_cast<int>(std::strlen(sw_version)), false);
    can_node_set_u32(hw, n, 0x1010, 1, 1, 4);
    // Only the object a client sees: the simulated heartbeat runs from heartbeat_ms, which stays 0
    // until can_node_set_heartbeat.
    can_node_set_u32(hw, n, 0x1017, 0, 1000, 2);
    const uint32_t identity[4] = {0x0000029Cu, function, 0x00010002u, serial};
    for (uint8_t s = 1; s <= 4; ++s) can_node_set_u32(hw, n, 0x1018, s, identity[s - 1], 4, false);
    can_node_set_u32(hw, n, 0x2000, 0, function, 4, false);
    can_node_set_u32(hw, n, 0x2212, 0, 35, 1, false);
    can_node_set_u32(hw, n, 0x2264, 1, 0, 1);
    can_node_set_u32(hw, n, 0x2264, 2, 1, 1, false);   // the port it is reached through: its first
    for (uint16_t p = 0; p < 4; ++p) {
        can_node_set_u32(hw, n, static_cast<uint16_t>(0x1400 + p), 5, 0, 2);
        can_node_set_u32(hw, n, static_cast<uint16_t>(0x1800 + p), 5, 0, 2);
    }
    {
        // The lock is held for this one write only, since the can_node_set_u32 calls after it take
        // it themselves.
        CanSimLock lock(hw);
        hw.can.node[n].tpdos = 1;
    }
    // The results of the set calls are not checked, so the rows must fit the table of 64. The
    // largest case, kind 2 or 3, uses 22 common rows and four for each of eight channels: 54.
    for (int c = 1; c <= channels; ++c) {
        const uint8_t sub = static_cast<uint8_t>(c);
        can_node_set_u32(hw, n, 0x2268, sub, 100u * sub, 2, false);
        if (kind >= 1 && kind <= 3) {
            can_node_set_u32(hw, n, 0x2269, sub, 0, 1);
            can_node_set_u32(hw, n, 0x6430, sub, 0, 4);
        }
        if (kind == 2 || kind == 3) can_node_set_u32(hw, n, 0x2266, sub, 0, 1);
    }
    return n;
}

int can_node_add_drive(HwImage& hw, int bus, uint8_t node_id, uint8_t kind, uint32_t serial) {
    // Checked before can_node_add, so a bad kind does not use up a slot.
    if (kind != kDriveServo && kind != kDrivePositioner) return -1;
    const int n = can_node_add(hw, bus, node_id);
    if (n < 0) return n;
    // Identity: vendor, product, revision, serial; a positioner also names its valve (6, 7).
    const uint32_t identity[7] = {0x000000A1u, 0x00010000u + kind, 0x00010001u, serial, 0, 0x00020000u + kind,
                                  serial + 1};
    // A servo gets sub-indexes 1 to 4, a positioner 1 to 4, 6 and 7. Reading sub 5 aborts as a
    // missing sub-index.
    for (uint8_t s = 1; s <= (kind == kDriveServo ? 4 : 7); ++s)
        if (s != 5) can_node_set_u32(hw, n, 0x1018, s, identity[s - 1], 4, false);
    CanSimLock lock(hw);
    hw.can.node[n].drive = kind;
    return n;
}
