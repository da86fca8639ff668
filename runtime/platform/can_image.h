// The simulated CAN hardware of the chassis, part of the hardware image (hw_image.h): six MSCAN
// controllers (two per CPU board: controller 2c and 2c + 1 sit on CPU c) and three CAN buses.
// A controller attached to a bus puts what it transmits on that bus; the bus hands every frame
// to every other open controller attached to it, to the simulated nodes on it, and to its
// capture log (the test peers' view). Nothing here is arbitrated bit by bit: frames leave in
// the order their controllers transmit them.
//
// The area lives in shared memory used by several processes (the chassis and its CPUs), so it
// holds plain data and no pointers. One lock word guards it; the lock records its holder's
// process id, so a CPU process killed while holding it (a window of a few instructions) does
// not leave it held: the next caller finds the holder gone and takes the lock over.
#pragma once

#include <atomic>
#include <cstdint>

namespace hwcan {

constexpr int kControllers = 6;
constexpr int kBuses = 3;
constexpr int kTxBuffers = 3;
// Frames a controller holds until its interrupt routine runs. The real controller has a
// five-deep receive FIFO, but its interrupt runs within microseconds; here it runs once per
// 5 ms tick, so the queue holds what a busy bus brings in one tick.
constexpr int kRxQueue = 128;
constexpr int kCaptureFrames = 512;   // frames each bus keeps for test peers (a ring)
constexpr int kNodes = 16;            // simulated remote nodes across the three buses
constexpr int kNodeObjects = 64;      // object-table rows of one simulated node
constexpr int kNodeObjectBytes = 48;  // longest object value (visible strings)

// Kinds of simulated drive on the driver network.
constexpr uint8_t kDriveServo = 1;        // servo position controller: seven transmit messages
constexpr uint8_t kDrivePositioner = 2;   // valve positioner: eight transmit messages

// Register bases of the two controllers of a CPU board.
constexpr uint32_t kRegBase0 = 0xF0000900;
constexpr uint32_t kRegBase1 = 0xF0000980;
constexpr uint32_t kRegRxFlags = 8;    // receiver flag register: RSTAT bits 5..4, TSTAT bits 3..2
constexpr uint32_t kRegTxFlags = 12;   // transmitter flag register: bit i = buffer i empty

// Error states of the receiver and transmitter (the RSTAT / TSTAT fields).
constexpr int kStateOk = 0;
constexpr int kStateWarning = 1;
constexpr int kStatePassive = 2;
constexpr int kStateBusOff = 3;

// Source of a frame on a bus.
constexpr uint8_t kFromPeer = 0xFF;      // a test peer (raw injection)
constexpr uint8_t kFromNodeBase = 0x80;  // + node slot: a simulated node

}  // namespace hwcan

// One frame as it travels on a bus: the four identifier registers as one word (register 0 in
// the top byte; a standard frame's 11-bit identifier sits in bits 31..21), the data length
// code and the data bytes. `stamp` is the receiving controller's time stamp.
struct HwCanFrame {
    uint32_t id_word;
    uint8_t data[8];
    uint8_t length;
    uint8_t source;   // controller id 0..5, kFromPeer or kFromNodeBase + node
    uint16_t stamp;
};

// A standard frame's 11-bit COB-id in the identifier word and back (the CANopen stack's frames
// carry the same word).
constexpr uint32_t can_id_word(uint32_t cob) { return (cob & 0x7FF) << 21; }
constexpr uint32_t can_cob_of(uint32_t id_word) { return (id_word >> 21) & 0x7FF; }

struct HwCanTxBuffer {
    uint8_t busy;
    uint8_t priority;   // local transmit priority: the lowest value leaves first
    HwCanFrame frame;
};

struct HwCanController {
    int32_t open;                  // set by MSCANOpenController, cleared by close
    int32_t bus;                   // bus 0..2, -1 not attached
    int32_t int_enabled;           // MSCANxintEnable / Disable
    HwCanTxBuffer tx[hwcan::kTxBuffers];
    HwCanFrame rx[hwcan::kRxQueue];
    uint32_t rx_head;              // next frame the interrupt routine takes
    uint32_t rx_tail;              // next free slot
    uint8_t tx_freed;              // a transmit buffer became empty: the pop handler is due
    uint8_t error_pending;         // the error state changed: the error handler is due
    uint8_t rx_state;              // kStateOk .. kStateBusOff
    uint8_t tx_state;
    // fault switches
    int32_t hold_tx;               // 1: nothing leaves (no node acknowledges); buffers stay busy
    int32_t lose_rx;               // frames still to be lost on reception (-1: all)
    // counters for tests
    uint32_t frames_sent;
    uint32_t frames_received;
    uint32_t frames_lost;          // receive queue full, filtered out, or lost by the switch
    uint32_t frames_filtered;
};

// A simulated remote node's object (index, sub-index) and its value bytes.
struct HwCanNodeObject {
    uint16_t index;
    uint8_t sub;
    uint8_t used;
    uint16_t length;               // value bytes (1..4 expedited, more: segmented upload)
    uint8_t writable;
    uint8_t value[hwcan::kNodeObjectBytes];
};

// A scriptable simulated CANopen node on a bus (the behaviour is can_node.cpp's).
struct HwCanNode {
    int32_t used;
    int32_t bus;
    uint8_t node_id;
    uint8_t nmt_state;             // 0 boot, 4 stopped, 5 operational, 127 pre-operational
    uint8_t silent;                // 1: answers nothing (a dead node)
    uint8_t boot_on_reset;         // 1: an NMT reset sends a boot-up frame
    uint16_t heartbeat_ms;         // producer heartbeat (0 off), driven by can_sim_advance
    uint64_t next_heartbeat_ns;
    // process data of an I/O module: its transmit PDOs, sent while operational
    uint8_t tpdos;                 // 1: sends its transmit PDOs while operational
    uint64_t next_tpdo_ns;
    // process data of a drive of the driver network (can_node_add_drive)
    uint8_t drive;                 // 0 none, kDriveServo or kDrivePositioner
    uint8_t demand_flags;          // command flags of the last demand message received
    uint16_t demand_raw;           // position demand of the last demand message received
    uint32_t demands_received;     // demand messages (0x200 + node id) received
    uint64_t next_drive_slow_ns;   // when the drive's slow messages are next due
    // segmented upload in progress
    uint16_t seg_index;
    uint8_t seg_sub;
    uint8_t seg_toggle;
    uint16_t seg_offset;
    // counters and captures for tests
    uint32_t nmt_commands;
    uint8_t last_nmt_command;
    uint32_t sdo_requests;
    uint32_t pdos_received;
    uint8_t last_pdo[8];
    uint16_t last_pdo_cob;
    HwCanNodeObject objects[hwcan::kNodeObjects];
};

struct HwCanBus {
    HwCanFrame capture[hwcan::kCaptureFrames];
    uint64_t capture_ns[hwcan::kCaptureFrames];   // virtual time each captured frame was put on
    uint32_t capture_seq;          // frames put on the bus so far (the ring's write count)
};

struct HwCan {
    std::atomic<int32_t> lock_pid;   // 0 free, else the holder's process id
    HwCanController ctl[hwcan::kControllers];
    HwCanBus bus[hwcan::kBuses];
    HwCanNode node[hwcan::kNodes];
};

namespace hwcan {
// Power-on state: every controller closed; controllers 0, 2 and 5 (the ports of the three
// networks) attached to buses 0, 1 and 2; the others attached to nothing.
void can_image_init(HwCan& can);
// Power-on reset of one CPU board's two controllers (closed, queues empty, states cleared);
// wiring, fault switches and buses keep their state.
void can_board_reset(HwCan& can, int cpu);
}  // namespace hwcan
