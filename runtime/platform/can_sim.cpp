// The simulated MSCAN controllers and CAN buses, and the board-support calls over them.
// The shared state is can_image.h's; what is per CPU process (the parameter blocks handed to
// MSCANInit and the connected interrupt routines) lives here.
#include "runtime/platform/can_sim.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"

using namespace hwcan;

namespace {

// ---- this CPU process ----
MscanControllerParams* g_blocks = nullptr;   // MSCANInit's array
// Number of usable entries in g_blocks: 0 before MSCANInit and after MSCANShutdown, and at most
// kControllers.
int32_t g_block_count = 0;
// Indexed by controller id. connect() fills only the two entries of this process's CPU; a null
// entry makes the interrupt task pass over that controller.
void (*g_routine[kControllers])() = {};     // connected interrupt routines

// Controllers are numbered in pairs, so id / 2 is the owning CPU: id 3 belongs to CPU 1. In a
// process with a negative CPU index no controller counts as its own.
bool own_controller(int id) {
    const int cpu = sim_cpu_index();
    return id >= 0 && id < kControllers && cpu >= 0 && id / 2 == cpu;
}

// Null when MSCANInit has not run, after MSCANShutdown, or when the id lies outside the registered
// count, so callers test the result before using the handlers.
MscanControllerParams* block_of(int id) {
    if (g_blocks == nullptr || id < 0 || id >= g_block_count) return nullptr;
    return &g_blocks[id];
}

// The controller's time stamp: the FPGA's free-running 2 MHz count (see hw_model.cpp).
uint16_t stamp_now() { return static_cast<uint16_t>(sim_now_ns() / 500); }

// ---- the lock ----

bool holder_gone(int32_t pid) { return pid > 0 && kill(pid, 0) == -1 && errno == ESRCH; }

// This process's id, the lock word's owner mark: asked once per process (a fork asks again).
std::atomic<int32_t> g_self_pid{0};

// The id is cached because lock_can needs it at every lock. Two threads that both find 0 store the
// same value, so the race does no harm.
int32_t self_pid() {
    // The static initializer registers the fork hook once per process. In a forked child the hook
    // puts the cache back to 0; otherwise the child would take the lock under its parent's id and
    // the dead-holder test would look at the wrong process.
    static const bool hooked = [] {
        pthread_atfork(nullptr, nullptr, [] { g_self_pid.store(0); });
        return true;
    }();
    (void)hooked;
    int32_t pid = g_self_pid.load(std::memory_order_relaxed);
    if (pid == 0) {
        pid = static_cast<int32_t>(getpid());
        g_self_pid.store(pid, std::memory_order_relaxed);
    }
    return pid;
}

// Spins on a lock word shared between processes: 0 is free, otherwise it holds the owner's process
// id. The lock is not recursive: a thread that asks again while holding it waits forever, so code
// inside the lock uses the _locked functions.
void lock_can(HwCan& can) {
    const int32_t me = self_pid();
    for (unsigned spins = 0;; ++spins) {
        int32_t expected = 0;
        if (can.lock_pid.compare_exchange_weak(expected, me)) return;
        // The holder is probed once in 1024 spins, as that takes a system call. The weak exchange
        // can fail with expected still 0, which is no holder at all, and our own id means another
        // thread of this process holds the lock. The takeover exchanges against the dead id, so
        // only one waiter can win it.
        if (expected != 0 && expected != me && spins % 1024 == 1023 && holder_gone(expected)) {
            // The holder was killed inside the lock: take it over.
            if (can.lock_pid.compare_exchange_strong(expected, me)) return;
        }
        sched_yield();
    }
}

void unlock_can(HwCan& can) { can.lock_pid.store(0); }

// ---- frames and images ----

void frame_to_image(const HwCanFrame& f, MscanBufferImage* img) {
    // Clears the gaps between the registers and the priority byte, which frames do not carry.
    std::memset(img->b, 0, sizeof img->b);
    // The identifier goes out highest byte first: 0x12345678 puts 0x12 at 0, 0x34 at 1, 0x56 at 4
    // and 0x78 at 5.
    img->b[0] = static_cast<uint8_t>(f.id_word >> 24);
    img->b[1] = static_cast<uint8_t>(f.id_word >> 16);
    img->b[4] = static_cast<uint8_t>(f.id_word >> 8);
    img->b[5] = static_cast<uint8_t>(f.id_word);
    static constexpr int kData[8] = {8, 9, 12, 13, 16, 17, 20, 21};
    for (int i = 0; i < 8; ++i) img->b[kData[i]] = f.data[i];
    img->b[24] = f.length;
    img->b[28] = static_cast<uint8_t>(f.stamp >> 8);
    img->b[29] = static_cast<uint8_t>(f.stamp);
}

// The reverse of frame_to_image, except that the stamp stays 0 (it is set where a frame is logged
// or received) and the priority at byte 25 is left to the caller.
HwCanFrame image_to_frame(const MscanBufferImage& img, uint8_t source) {
    HwCanFrame f{};
    f.id_word = (uint32_t(img.b[0]) << 24) | (uint32_t(img.b[1]) << 16) |
                (uint32_t(img.b[4]) << 8) | img.b[5];
    static constexpr int kData[8] = {8, 9, 12, 13, 16, 17, 20, 21};
    for (int i = 0; i < 8; ++i) f.data[i] = img.b[kData[i]];
    // The data length code is 4 bits; a frame carries at most 8 bytes whatever it says.
    f.length = static_cast<uint8_t>(img.b[24] & 0x0F);
    if (f.length > 8) f.length = 8;
    f.source = source;
    return f;
}

// The acceptance filter of the block (two 32-bit filters: a frame passes when its four
// identifier registers match either filter's code in every bit the mask does not free).
// Without a parameter block in this process (a controller of another CPU) the filter of the
// controller's owner is unknown here and every frame passes.
bool filter_passes(const MscanControllerParams* p, uint32_t id_word) {
    if (p == nullptr) return true;
    const uint8_t id[4] = {static_cast<uint8_t>(id_word >> 24), static_cast<uint8_t>(id_word >> 16),
                           static_cast<uint8_t>(id_word >> 8), static_cast<uint8_t>(id_word)};
    // A mask bit of 1 frees that bit. With code 0x30 and mask 0x0F, identifier byte 0x3A passes
    // (the difference 0x0A is masked away) and 0x40 fails (0x70 remains). All four bytes must
    // match within the same filter.
    for (int f = 0; f < 2; ++f) {
        bool match = true;
        for (int i = 0; i < 4; ++i)
            if (((id[i] ^ p->idar[4 * f + i]) & ~p->idmr[4 * f + i]) != 0) match = false;
        if (match) return true;
    }
    return false;
}

// A detached controller (bus -1) cannot send either: its messages stay in their buffers until a
// later drain finds it attached.
bool can_transmit(const HwCanController& c) {
    return c.hold_tx == 0 && c.tx_state != kStateBusOff && c.bus >= 0 && c.bus < kBuses;
}

// Sends what waits in the controller's transmit buffers, lowest priority value first.
void drain_tx_locked(HwImage& hw, int id) {
    HwCanController& c = hw.can.ctl[id];
    while (can_transmit(c)) {
        int pick = -1;
        // The strict comparison lets the lowest buffer number win between equal priorities.
        for (int i = 0; i < kTxBuffers; ++i)
            if (c.tx[i].busy && (pick < 0 || c.tx[i].priority < c.tx[pick].priority)) pick = i;
        if (pick < 0) return;
        // The frame is copied and its buffer freed before it goes on the bus, because the nodes
        // answer within that call and their frames can land in this controller's receive queue.
        HwCanFrame f = c.tx[pick].frame;
        c.tx[pick].busy = 0;
        // Makes has_work true, so the interrupt routine runs and asks the pop handler for the next
        // message.
        c.tx_freed = 1;
        ++c.frames_sent;
        can_sim_bus_put_locked(hw, c.bus, f);
    }
}

// The order of the tests matters for the counters: a filtered frame does not use up the lose_rx
// count, and a frame dropped by that switch never reaches the overrun test.
void deliver_locked(HwImage& hw, int id, const HwCanFrame& frame, const MscanControllerParams* p) {
    HwCanController& c = hw.can.ctl[id];
    if (!filter_passes(p, frame.id_word)) {
        ++c.frames_filtered;
        return;
    }
    if (c.lose_rx != 0) {
        // A positive count runs down to 0 and ends the loss; a negative one is left alone and
        // loses every frame.
        if (c.lose_rx > 0) --c.lose_rx;
        ++c.frames_lost;
        return;
    }
    // Head and tail count up freely and are reduced to a slot only on access, so the unsigned
    // difference is the fill level even after the tail wraps.
    if (c.rx_tail - c.rx_head >= static_cast<uint32_t>(kRxQueue)) {
        ++c.frames_lost;   // receive overrun
        return;
    }
    HwCanFrame f = frame;
    f.stamp = stamp_now();
    c.rx[c.rx_tail % kRxQueue] = f;
    ++c.rx_tail;
    ++c.frames_received;
}

// Receive state in bits 4 and 5, transmit state in bits 2 and 3: states 1 and 3 give 0x10 | 0x0C =
// 0x1C.
uint8_t status_byte(const HwCanController& c) {
    return static_cast<uint8_t>(((c.rx_state & 3) << 4) | ((c.tx_state & 3) << 2));
}

// With interrupts disabled an open controller still queues frames; they count as work as soon as
// interrupts are enabled.
bool has_work(const HwCanController& c) {
    return c.open && c.int_enabled && (c.rx_head != c.rx_tail || c.tx_freed || c.error_pending);
}

// ---- the interrupt routine of one controller (interrupt level, interrupts locked) ----

void service(int id) {
    if (!own_controller(id)) return;
    HwImage& hw = sim_hw();
    HwCan& can = hw.can;
    MscanControllerParams* p = block_of(id);
    if (p == nullptr) return;

    // The flag is cleared and the status read under one lock, so a change that comes later sets
    // the flag again and is reported by the next run.
    lock_can(can);
    HwCanController& c = can.ctl[id];
    const bool report = c.error_pending != 0;
    c.error_pending = 0;
    const uint8_t status = status_byte(c);
    unlock_can(can);
    // The handlers run with the lock released, since they may call board support such as
    // MSCANTxRequest, which takes it itself.
    if (report && p->error_handler) p->error_handler(id, status);

    // Receive: every frame queued when the routine started (later ones wait for the next run).
    lock_can(can);
    uint32_t n = c.rx_tail - c.rx_head;
    unlock_can(can);
    for (; n > 0; --n) {
        lock_can(can);
        // Tested again for each frame because the queue can be emptied between two locks, for
        // example when the receive handler closes the controller.
        if (c.rx_head == c.rx_tail) {
            unlock_can(can);
            break;
        }
        HwCanFrame f = c.rx[c.rx_head % kRxQueue];
        ++c.rx_head;
        unlock_can(can);
        MscanBufferImage img;
        frame_to_image(f, &img);
        if (p->rx_handler) p->rx_handler(id, &img);
    }

    // Transmit: refill free buffers from the pop handler. A message that leaves at once frees
    // its buffer again, so the loop is bounded by the transmit FIFO's length; the bound below
    // only guards against a handler that never says "none".
    for (int guard = 0; guard < 1024; ++guard) {
        // Clearing tx_freed before asking means that a handler with nothing to send leaves it 0,
        // and the routine is not run for transmission again until a buffer is freed. On a held
        // controller each turn fills one more buffer until no slot is left.
        lock_can(can);
        const bool freed = c.tx_freed != 0;
        c.tx_freed = 0;
        int slot = -1;
        for (int i = 0; i < kTxBuffers; ++i)
            if (!c.tx[i].busy) {
                slot = i;
                break;
            }
        unlock_can(can);
        if (!freed || slot < 0 || p->tx_pop_handler == nullptr) break;
        MscanBufferImage img;
        // Only a return of 1 means that the handler filled the image.
        if (p->tx_pop_handler(id, &img) != 1) break;
        lock_can(can);
        c.tx[slot].busy = 1;
        c.tx[slot].priority = img.b[25];
        c.tx[slot].frame = image_to_frame(img, static_cast<uint8_t>(id));
        c.tx_freed = 1;   // ask again while buffers are free
        drain_tx_locked(hw, id);
        unlock_can(can);
    }
}

// ---- the CPU's CAN interrupt task ----

constexpr const char* kIsrTask = "tCanIsr";

// One task serves both controllers of the CPU. It polls once per tick, so an event waits for the
// next tick before its handlers run.
int isr_task(intptr_t) {
    for (;;) {
        taskDelay(1);
        HwImage& hw = sim_hw();
        // The nodes move on before the controllers are examined, so a heartbeat due now is
        // received in this same tick.
        can_sim_advance(hw, sim_now_ns());
        const int cpu = sim_cpu_index();
        if (cpu < 0) continue;
        for (int id = 2 * cpu; id < 2 * cpu + 2; ++id) {
            void (*routine)() = g_routine[id];
            if (routine == nullptr) continue;
            lock_can(hw.can);
            const bool work = has_work(hw.can.ctl[id]);
            // Released before the routine runs, because service() takes the same lock.
            unlock_can(hw.can);
            if (!work) continue;
            const int key = intLock();
            routine();
            intUnlock(key);
        }
    }
    return 0;
}

// The routine is stored before the task is looked up, so a newly spawned task finds it. A second
// connect replaces the routine and reuses the running task; null disconnects.
void connect(int id, void (*routine)()) {
    if (!own_controller(id)) return;
    g_routine[id] = routine;
    if (taskNameToId(kIsrTask) == -1) taskSpawn(kIsrTask, 0, VX_FP_TASK, 16384, isr_task, 0);
}

void set_int_enabled(int id, int on) {
    if (!own_controller(id)) return;
    HwCan& can = sim_hw().can;
    lock_can(can);
    can.ctl[id].int_enabled = on;
    unlock_can(can);
}

// Clears what a driver sees, including queued frames and error states, but leaves the bus
// attachment, the hold and loss switches and the counters. The caller holds the lock, except while
// the image is being set up.
void reset_controller(HwCanController& c) {
    c.open = 0;
    c.int_enabled = 0;
    for (HwCanTxBuffer& t : c.tx) t = HwCanTxBuffer{};
    c.rx_head = c.rx_tail = 0;
    c.tx_freed = 0;
    c.error_pending = 0;
    c.rx_state = c.tx_state = kStateOk;
}

}  // namespace

// ---- image set-up (hw_model.cpp calls these) ----

namespace hwcan {

// The lock word is overwritten with 0, not acquired, so this has to run before any process uses
// the image.
void can_image_init(HwCan& can) {
    can.lock_pid.store(0);
    for (HwCanController& c : can.ctl) {
        reset_controller(c);
        c.bus = -1;
        c.hold_tx = 0;
        c.lose_rx = 0;
        c.frames_sent = c.frames_received = c.frames_lost = c.frames_filtered = 0;
    }
    can.ctl[0].bus = 0;   // network A: controller A of CPU A
    can.ctl[2].bus = 1;   // network B: controller C of CPU B
    can.ctl[5].bus = 2;   // drive network: controller F of CPU C
    // Resetting the count is enough to empty the log, as can_sim_frame refuses numbers at or above
    // it.
    for (HwCanBus& b : can.bus) b.capture_seq = 0;
    for (HwCanNode& n : can.node) n.used = 0;
}

// CPU 1, for example, resets controllers 2 and 3. Unlike can_image_init it takes the lock, as
// other processes may be using the buses.
void can_board_reset(HwCan& can, int cpu) {
    if (cpu < 0 || cpu >= kControllers / 2) return;
    lock_can(can);
    reset_controller(can.ctl[2 * cpu]);
    reset_controller(can.ctl[2 * cpu + 1]);
    unlock_can(can);
}

}  // namespace hwcan

// ---- board support calls ----

int32_t MSCANInit(int32_t count, MscanControllerParams* blocks) {
    // Only the pointer is kept, so the array must stay in place until MSCANShutdown or the next
    // MSCANInit.
    g_blocks = blocks;
    g_block_count = blocks == nullptr ? 0 : (count < 0 ? 0 : count > kControllers ? kControllers : count);
    return 0;
}

int32_t MSCANShutdown() {
    const int cpu = sim_cpu_index();
    if (cpu >= 0) {
        HwCan& can = sim_hw().can;
        lock_can(can);
        for (int id = 2 * cpu; id < 2 * cpu + 2; ++id) reset_controller(can.ctl[id]);
        unlock_can(can);
        // The open marks are cleared while the blocks are still registered; after g_blocks is null
        // block_of finds nothing. Connected routines stay, but service() returns at once without a
        // block.
        for (int id = 2 * cpu; id < 2 * cpu + 2; ++id)
            if (MscanControllerParams* p = block_of(id)) p->open_state = 0;
    }
    g_blocks = nullptr;
    g_block_count = 0;
    return 0;
}

// Two marks must both say closed: open_state in this process's block and the open flag in the
// shared image. The second catches a controller still open there when the block is a fresh one.
int32_t MSCANOpenController(int32_t id) {
    MscanControllerParams* p = block_of(id);
    if (!own_controller(id) || p == nullptr || p->open_state != 0) return -1;
    HwCan& can = sim_hw().can;
    lock_can(can);
    HwCanController& c = can.ctl[id];
    if (c.open) {
        unlock_can(can);
        return -1;
    }
    const uint8_t rx_state = c.rx_state, tx_state = c.tx_state;
    // This also drops frames and messages left over and disables the controller's interrupt, so
    // the enable call has to come after the open.
    reset_controller(c);
    // An error state a test switched on stays in force across the open.
    c.rx_state = rx_state;
    c.tx_state = tx_state;
    // A state other than OK is reported to the error handler at the first interrupt after the
    // open.
    c.error_pending = rx_state != kStateOk || tx_state != kStateOk;
    c.open = 1;
    unlock_can(can);
    p->open_state = 1;
    return id;
}

int32_t MSCANCloseController(int32_t id) {
    if (!own_controller(id)) return -1;
    HwCan& can = sim_hw().can;
    lock_can(can);
    HwCanController& c = can.ctl[id];
    if (!c.open) {
        unlock_can(can);
        return -1;
    }
    // Error states belong to the simulated bus condition, so they outlive the close; MSCANShutdown
    // does clear them.
    const uint8_t rx_state = c.rx_state, tx_state = c.tx_state;
    reset_controller(c);
    c.rx_state = rx_state;
    c.tx_state = tx_state;
    unlock_can(can);
    if (MscanControllerParams* p = block_of(id)) p->open_state = 0;
    return 0;
}

int32_t MSCANTxRequest(int32_t id, MscanBufferImage* image) {
    if (!own_controller(id) || image == nullptr) return -1;
    HwImage& hw = sim_hw();
    HwCan& can = hw.can;
    lock_can(can);
    HwCanController& c = can.ctl[id];
    if (!c.open) {
        unlock_can(can);
        return -1;
    }
    int slot = -1;
    for (int i = 0; i < kTxBuffers; ++i)
        if (!c.tx[i].busy) {
            slot = i;
            break;
        }
    if (slot >= 0) {
        c.tx[slot].busy = 1;
        c.tx[slot].priority = image->b[25];
        c.tx[slot].frame = image_to_frame(*image, static_cast<uint8_t>(id));
        // Sends the message now if the controller can transmit; otherwise it stays in its buffer.
        // Either way the request counts as accepted.
        drain_tx_locked(hw, id);
        unlock_can(can);
        return 0;
    }
    // The push handler runs outside the lock, like the other handlers. Its result is ignored, and
    // the call returns 0 even when there is no handler to take the message.
    unlock_can(can);
    MscanControllerParams* p = block_of(id);
    if (p != nullptr && p->tx_push_handler) p->tx_push_handler(id, image);
    return 0;
}

void MSCANAintEnable() { set_int_enabled(0, 1); }
void MSCANBintEnable() { set_int_enabled(1, 1); }
void MSCANCintEnable() { set_int_enabled(2, 1); }
void MSCANDintEnable() { set_int_enabled(3, 1); }
void MSCANEintEnable() { set_int_enabled(4, 1); }
void MSCANFintEnable() { set_int_enabled(5, 1); }
void MSCANAintDisable() { set_int_enabled(0, 0); }
void MSCANBintDisable() { set_int_enabled(1, 0); }
void MSCANCintDisable() { set_int_enabled(2, 0); }
void MSCANDintDisable() { set_int_enabled(3, 0); }
void MSCANEintDisable() { set_int_enabled(4, 0); }
void MSCANFintDisable() { set_int_enabled(5, 0); }

void MSCANAInterrupt() { service(0); }
void MSCANBInterrupt() { service(1); }
void MSCANCInterrupt() { service(2); }
void MSCANDInterrupt() { service(3); }
void MSCANEInterrupt() { service(4); }
void MSCANFInterrupt() { service(5); }
void MSCANAConnect(void (*routine)()) { connect(0, routine); }
void MSCANBConnect(void (*routine)()) { connect(1, routine); }
void MSCANCConnect(void (*routine)()) { connect(2, routine); }
void MSCANDConnect(void (*routine)()) { connect(3, routine); }
void MSCANEConnect(void (*routine)()) { connect(4, routine); }
void MSCANFConnect(void (*routine)()) { connect(5, routine); }

// The two register blocks have the same addresses on every CPU, so the caller's CPU picks the
// controller: on CPU 1, kRegBase0 reads controller 2 and kRegBase1 controller 3.
uint8_t KZIO_mscanRdUint8(uint32_t addr) {
    const int cpu = sim_cpu_index();
    if (cpu < 0) return 0;
    int id;
    uint32_t off;
    if (addr >= kRegBase0 && addr < kRegBase0 + 0x80) {
        id = 2 * cpu;
        off = addr - kRegBase0;
    } else if (addr >= kRegBase1 && addr < kRegBase1 + 0x80) {
        id = 2 * cpu + 1;
        off = addr - kRegBase1;
    } else {
        return 0;
    }
    HwCan& can = sim_hw().can;
    lock_can(can);
    const HwCanController& c = can.ctl[id];
    uint8_t v = 0;
    if (off == kRegRxFlags) {
        v = status_byte(c);
    } else if (off == kRegTxFlags) {
        // Bit i is set while buffer i is free: with just buffers 0 and 1 free the value is 0x03.
        for (int i = 0; i < kTxBuffers; ++i)
            if (!c.tx[i].busy) v = static_cast<uint8_t>(v | (1u << i));
    }
    unlock_can(can);
    return v;
}

// ---- buses, switches and peers ----

int can_sim_bus_put_locked(HwImage& hw, int bus, const HwCanFrame& frame) {
    if (bus < 0 || bus >= kBuses) return 0;
    HwCanBus& b = hw.can.bus[bus];
    // Logged before delivery, so that the answers a node gives to this frame stand after it in the
    // log.
    HwCanFrame logged = frame;
    logged.stamp = stamp_now();
    b.capture[b.capture_seq % kCaptureFrames] = logged;
    b.capture_ns[b.capture_seq % kCaptureFrames] = sim_now_ns();
    ++b.capture_seq;
    int reached = 0;
    for (int id = 0; id < kControllers; ++id) {
        HwCanController& c = hw.can.ctl[id];
        // The sender does not receive its own frame, and closed controllers neither queue nor
        // count it.
        if (id == frame.source || c.bus != bus || !c.open) continue;
        // deliver_locked returns nothing, so a rise in the counter tells whether the frame was
        // queued or was filtered or lost.
        const uint32_t before = c.frames_received;
        deliver_locked(hw, id, frame, own_controller(id) ? block_of(id) : nullptr);
        if (c.frames_received != before) ++reached;
    }
    // Frames sent by nodes are not passed to nodes, which keeps nodes from answering one another
    // without end.
    if (frame.source < kFromNodeBase || frame.source == kFromPeer) {
        for (int n = 0; n < kNodes; ++n)
            if (hw.can.node[n].used && hw.can.node[n].bus == bus) can_node_on_frame(hw, n, frame);
    }
    return reached;
}

void can_sim_attach(HwImage& hw, int id, int bus) {
    if (id < 0 || id >= kControllers) return;
    CanSimLock lock(hw);
    // Any bus number out of range detaches, not only -1.
    hw.can.ctl[id].bus = bus >= 0 && bus < kBuses ? bus : -1;
}

int can_sim_inject(HwImage& hw, int bus, uint32_t id_word, const uint8_t* data, int length) {
    HwCanFrame f{};
    f.id_word = id_word;
    const int n = length < 0 ? 0 : length > 8 ? 8 : length;
    // Without data the frame keeps its length and carries zero bytes.
    if (data != nullptr) std::memcpy(f.data, data, static_cast<size_t>(n));
    f.length = static_cast<uint8_t>(n);
    f.source = kFromPeer;
    CanSimLock lock(hw);
    return can_sim_bus_put_locked(hw, bus, f);
}

// COB-id 0x181 becomes the identifier word 0x181 << 21 = 0x30200000.
int can_sim_inject_cob(HwImage& hw, int bus, uint16_t cob, const uint8_t* data, int length) {
    return can_sim_inject(hw, bus, can_id_word(cob), data, length);
}

uint32_t can_sim_frame_count(HwImage& hw, int bus) {
    if (bus < 0 || bus >= kBuses) return 0;
    CanSimLock lock(hw);
    return hw.can.bus[bus].capture_seq;
}

bool can_sim_frame(HwImage& hw, int bus, uint32_t n, HwCanFrame* out, uint64_t* at_ns) {
    if (bus < 0 || bus >= kBuses || out == nullptr) return false;
    CanSimLock lock(hw);
    const HwCanBus& b = hw.can.bus[bus];
    // The log is a ring of kCaptureFrames. Once kCaptureFrames + 5 frames have been put, numbers 0
    // to 4 are overwritten and number 5 is the oldest still held.
    if (n >= b.capture_seq || b.capture_seq - n > static_cast<uint32_t>(kCaptureFrames)) return false;
    *out = b.capture[n % kCaptureFrames];
    if (at_ns != nullptr) *at_ns = b.capture_ns[n % kCaptureFrames];
    return true;
}

void can_sim_set_hold(HwImage& hw, int id, bool hold) {
    if (id < 0 || id >= kControllers) return;
    CanSimLock lock(hw);
    hw.can.ctl[id].hold_tx = hold ? 1 : 0;
    // What waited leaves in priority order within this call, unless the controller is bus-off or
    // detached.
    if (!hold) drain_tx_locked(hw, id);
}

void can_sim_set_error_state(HwImage& hw, int id, int rx_state, int tx_state) {
    if (id < 0 || id >= kControllers) return;
    CanSimLock lock(hw);
    HwCanController& c = hw.can.ctl[id];
    c.rx_state = static_cast<uint8_t>(rx_state & 3);
    c.tx_state = static_cast<uint8_t>(tx_state & 3);
    // Set even when the states are the same as before, so each call leads to a report.
    c.error_pending = 1;
    // Leaving bus-off lets waiting messages go, but a hold switch still keeps them back.
    if (c.tx_state != kStateBusOff) drain_tx_locked(hw, id);
}

void can_sim_lose_frames(HwImage& hw, int id, int32_t count) {
    if (id < 0 || id >= kControllers) return;
    CanSimLock lock(hw);
    hw.can.ctl[id].lose_rx = count;
}

HwCanController can_sim_controller(HwImage& hw, int id) {
    if (id < 0 || id >= kControllers) return HwCanController{};
    CanSimLock lock(hw);
    return hw.can.ctl[id];
}

// The lock is held over all nodes, so can_node_advance must send through can_sim_bus_put_locked
// and not through a call that locks.
void can_sim_advance(HwImage& hw, uint64_t now_ns) {
    CanSimLock lock(hw);
    for (int n = 0; n < kNodes; ++n)
        if (hw.can.node[n].used) can_node_advance(hw, n, now_ns);
}

// While such an object lives, the same thread must not call the functions here that lock for
// themselves, such as can_sim_inject: it would wait for itself.
CanSimLock::CanSimLock(HwImage& hw) : can_(hw.can) { lock_can(can_); }
CanSimLock::~CanSimLock() { unlock_can(can_); }
