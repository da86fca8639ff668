// Board support of the CPU board's two MSCAN controllers, over the simulated CAN hardware of
// the chassis (can_image.h), and the switches and peers that tests use on the simulated buses.
//
// Controller ids 0..5 name the six controllers of the chassis: 2c and 2c + 1 are on CPU c
// (A = 0, B = 1, C = 2, D = 3, E = 4, F = 5). A CPU reaches only its own two: every call for
// another CPU's controller does nothing (and answers -1 where it answers).
//
// Interrupts. A controller's interrupt routine (installed with MSCANAConnect ..
// MSCANFConnect) is run by the CPU's CAN interrupt task "tCanIsr" (priority 0), which looks
// at its controllers at every OS tick and runs the routine of each one with something to do
// (frames received, a transmit buffer freed, an error-state change) with interrupts locked.
// The routine calls the handlers of the controller's parameter block: the error handler, the
// receive handler for every frame received, and the transmit-pop handler while a buffer is
// free and the handler supplies messages.
//
// Transmission. A message loaded into a free transmit buffer leaves at once, unless the
// controller's hold switch is on or it is bus-off; then it waits in its buffer until released.
#pragma once

#include <cstdint>

#include "runtime/platform/can_image.h"
#include "runtime/platform/hw_image.h"

// The controller's 32-byte transmit and receive buffer image (register order: identifier
// registers at 0, 1, 4, 5; data at 8, 9, 12, 13, 16, 17, 20, 21; length at 24; transmit
// priority at 25; time stamp at 28, 29).
struct MscanBufferImage {
    uint8_t b[32];
};

using MscanErrorHandler = void (*)(int32_t controller, uint8_t status);
using MscanBufferHandler = int32_t (*)(int32_t controller, MscanBufferImage* image);

// Parameter block of one controller (the array of six is handed to MSCANInit). The driver
// fills it; the board support reads the bit timing, the acceptance filter and the handlers,
// and keeps `open_state`.
struct MscanControllerParams {
    int16_t open_state;            // board support: non-zero while the controller is open
    uint32_t register_base;
    uint8_t ctl0;
    uint8_t ctl1;
    uint8_t btr0;
    uint8_t btr1;
    uint8_t rier;
    uint8_t idar[8];               // identifier acceptance registers
    uint8_t idac;                  // 0: two 32-bit filters
    uint8_t idmr[8];               // identifier mask registers (1 = don't care)
    MscanErrorHandler error_handler;
    MscanBufferHandler rx_handler;
    MscanBufferHandler tx_push_handler;
    MscanBufferHandler tx_pop_handler;
};

// ---- board support calls ----

// Registers the parameter blocks of `count` controllers (ids 0 .. count - 1). Returns 0.
int32_t MSCANInit(int32_t count, MscanControllerParams* blocks);
// Closes this CPU's controllers and forgets the parameter blocks. Returns 0.
int32_t MSCANShutdown();
// Opens controller `id` of this CPU: sets the block's open state. Returns id, or -1 (not this
// CPU's controller, no parameter block, already open).
int32_t MSCANOpenController(int32_t id);
// Returns 0, or -1 when the controller is not this CPU's or not open.
int32_t MSCANCloseController(int32_t id);
// Loads the message into a free transmit buffer; with none free, hands it to the block's
// transmit-push handler. Returns 0, or -1 when the controller is not this CPU's or not open
// (nothing is sent then).
int32_t MSCANTxRequest(int32_t id, MscanBufferImage* image);

void MSCANAintEnable();
void MSCANBintEnable();
void MSCANCintEnable();
void MSCANDintEnable();
void MSCANEintEnable();
void MSCANFintEnable();
void MSCANAintDisable();
void MSCANBintDisable();
void MSCANCintDisable();
void MSCANDintDisable();
void MSCANEintDisable();
void MSCANFintDisable();

// Interrupt routines of the controllers and their connection.
void MSCANAInterrupt();
void MSCANBInterrupt();
void MSCANCInterrupt();
void MSCANDInterrupt();
void MSCANEInterrupt();
void MSCANFInterrupt();
void MSCANAConnect(void (*routine)());
void MSCANBConnect(void (*routine)());
void MSCANCConnect(void (*routine)());
void MSCANDConnect(void (*routine)());
void MSCANEConnect(void (*routine)());
void MSCANFConnect(void (*routine)());

// Register read of this CPU's controllers at an address of their register blocks
// (kRegBase0 / kRegBase1 + offset): receiver flags at + 8, transmitter flags at + 12; any
// other address reads 0.
uint8_t KZIO_mscanRdUint8(uint32_t addr);

// ---- the simulated buses: switches and peers (tests; any process) ----

// Attaches controller `id` to bus 0..2, or detaches it (-1).
void can_sim_attach(HwImage& hw, int id, int bus);
// Puts a raw frame on a bus as a peer would: every open controller on the bus whose filter
// passes it receives it, and so do the simulated nodes. Returns the number of controllers
// that received it.
int can_sim_inject(HwImage& hw, int bus, uint32_t id_word, const uint8_t* data, int length);
// A standard data frame with an 11-bit COB-id (id_word = cob << 21).
int can_sim_inject_cob(HwImage& hw, int bus, uint16_t cob, const uint8_t* data, int length);
// Frames put on a bus so far; frame number n (0-based, one of the last kCaptureFrames) into
// *out, and the virtual time it was put on the bus into *at_ns (when given). Returns false when
// it is no longer (or not yet) held.
uint32_t can_sim_frame_count(HwImage& hw, int bus);
bool can_sim_frame(HwImage& hw, int bus, uint32_t n, HwCanFrame* out, uint64_t* at_ns = nullptr);
// Fault switches of a controller.
void can_sim_set_hold(HwImage& hw, int id, bool hold);      // releasing sends what waits
void can_sim_set_error_state(HwImage& hw, int id, int rx_state, int tx_state);
void can_sim_lose_frames(HwImage& hw, int id, int32_t count);   // -1: every frame
// A copy of a controller's state (counters, states, buffers) taken under the lock.
HwCanController can_sim_controller(HwImage& hw, int id);
// Moves the simulated nodes' time on (heartbeats); called by the CAN interrupt task at every
// tick and by tests.
void can_sim_advance(HwImage& hw, uint64_t now_ns);

// Holding the CAN lock of the hardware image (for the node model and tests that edit it).
class CanSimLock {
public:
    explicit CanSimLock(HwImage& hw);
    ~CanSimLock();
    CanSimLock(const CanSimLock&) = delete;
    CanSimLock& operator=(const CanSimLock&) = delete;

private:
    HwCan& can_;
};

// Inside the lock: puts a frame on a bus from `source` (the bus log, the controllers other
// than the source, and the nodes unless the source is a node). Returns the controllers reached.
int can_sim_bus_put_locked(HwImage& hw, int bus, const HwCanFrame& frame);

// The node model's hook (can_node.cpp): a frame on the node's bus reached node slot `n`.
void can_node_on_frame(HwImage& hw, int n, const HwCanFrame& frame);
void can_node_advance(HwImage& hw, int n, uint64_t now_ns);
