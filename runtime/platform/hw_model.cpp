// The simulated chassis hardware: address decode per CPU, VME cycles with fault switches, and
// the FPGA register bank with the single-cycle engine and the two move engines.
#include "runtime/platform/hw_model.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/io_modules.h"

#include <new>

namespace hw {
namespace {

// Must hold before any index into hw.cpu, because fpga_word and the engine helpers do no check of
// their own.
bool valid_cpu(int cpu) { return cpu >= 0 && cpu < kCpus; }

// The CPUs run one at a time and every hand-over of the turn orders memory, so the bus words
// need atomicity (a test thread may look at them) but no ordering of their own.
constexpr auto kRelaxed = std::memory_order_relaxed;
inline uint16_t ld(const HwWord& w) { return w.load(kRelaxed); }
inline void st(HwWord& w, uint16_t v) { w.store(v, kRelaxed); }
// A counter that only the board's own CPU moves.
inline void count(std::atomic<int32_t>& c) { c.store(c.load(kRelaxed) + 1, kRelaxed); }

constexpr uint32_t kDpWindow = 0x80000;   // each dual-port window decodes this much

// Unchecked access to the stored word. The caller must have validated the CPU and kept addr inside
// the FPGA range, since an address below kFpgaBase would wrap to a huge index. The division drops
// the low address bit, and no register side effect or stuck-bit fault is applied here.
HwWord& fpga_word(HwImage& hw, int cpu, uint32_t addr) {
    return hw.cpu[cpu].fpga[(addr - kFpgaBase) / 2];
}

// Registers the program only reads; its writes to them are ignored.
bool read_only_register(uint32_t addr) {
    // Consulted by fpga_write16 alone. The hw_set_ and poke functions store into the array
    // directly, so they can still change these words.
    return addr == kRegVmeState || addr == kRegSlotAddress || addr == kRegPowerFail ||
           addr == kRegMftFanFail || addr == kRegIdentity;
}

// Matches just the command/status word of each engine. The mailbox words behind it (count, VME
// address, buffer) give -1 and behave as plain memory until engine_run picks them up.
int engine_of(uint32_t addr) {
    if (addr == kRegEngine1) return 0;
    if (addr == kRegEngine2) return 1;
    return -1;
}

uint32_t engine_base(int e) { return e == 0 ? kRegEngine1 : kRegEngine2; }

// Applies the fault switches to one cycle. Returns -1 when no switch hits, else the result.
int vme_fault_hit(HwImage& hw, int cpu, uint32_t addr) {
    // The first slot that matches decides, and later slots are neither consulted nor counted. The
    // address range includes both ends.
    for (auto& f : hw.cpu[cpu].vme_fault) {
        int32_t mode = f.mode.load();
        if (mode == kVmeFaultOff) continue;
        if (addr < f.first.load() || addr > f.last.load()) continue;
        int32_t rem = f.remaining.load();
        // A count of 0 means used up, and the search goes on to the next slot. A negative count
        // never runs down. With remaining = 2, the first two matching cycles are hit and the third
        // passes through.
        if (rem == 0) continue;
        if (rem > 0) f.remaining.fetch_sub(1);
        f.hits.fetch_add(1);
        // A result of 0 stands for a cycle that never ends: single_cycle then leaves the done bit
        // clear, and a move engine ends with its error bit.
        return mode == kVmeFaultStuck ? 0 : f.result.load();
    }
    return -1;
}

// The word at the lower offset is the high half: 0x1234 at off and 0x5678 at off + 2 load as
// 0x12345678. The offset is in bytes and must be even; any width other than 16 is taken as 32, so
// callers check the width first.
uint32_t load_words(HwWord* mem, uint32_t off, int width) {
    if (width == 16) return ld(mem[off / 2]);
    return (uint32_t(ld(mem[off / 2])) << 16) | ld(mem[off / 2 + 1]);
}

// Mirror of load_words: high half first, at the lower offset. A 16-bit store drops the upper half
// of value.
void store_words(HwWord* mem, uint32_t off, int width, uint32_t value) {
    if (width == 16) {
        st(mem[off / 2], uint16_t(value));
        return;
    }
    st(mem[off / 2], uint16_t(value >> 16));
    st(mem[off / 2 + 1], uint16_t(value));
}

// Registers lie at 0x8080Fxxx; every word below is plain memory (the block buffers among it).
constexpr uint32_t kFpgaPlainEnd = kFpgaBase + 0xF000;

// Decides whether the block transfers may bypass the register handling. fpga_contains comes before
// the last sum, so addr + bytes is formed only for a range already known to fit.
bool fpga_plain(uint32_t addr, uint32_t bytes) {
    return addr % 2 == 0 && fpga_contains(addr, bytes) && addr + bytes <= kFpgaPlainEnd;
}

// A switch whose count has run out still counts as armed, because its mode stays set. That only
// sends the move down the cycle-by-cycle path, which gives the same result.
bool any_vme_fault_armed(const HwCpuBoard& b) {
    for (const auto& f : b.vme_fault) {
        if (f.mode.load(kRelaxed) != kVmeFaultOff) return true;
    }
    return false;
}

// The local FPGA address that peer-window offset `off` reaches, or 0 (nothing answers).
uint32_t peer_local_address(uint32_t off) {
    // The FPGA appears twice in a peer window, at offset 0 and again at 0x100000: offsets 0x10 and
    // 0x100010 both reach kFpgaBase + 0x10. The gap between the two images and the space after the
    // second give 0, which cannot be a real FPGA address.
    if (off < kFpgaBytes) return kFpgaBase + off;
    if (off >= 0x100000 && off - 0x100000 < kFpgaBytes) return kFpgaBase + (off - 0x100000);
    return 0;
}

// Reads word `addr` of a board's FPGA with its stuck-bit fault applied.
uint16_t with_stuck_bits(const HwCpuBoard& b, uint32_t addr, uint16_t v) {
    // The fault changes what is read, not what is stored, so disarming it brings the true value
    // back. Ones are set before zeros are cleared, so a bit named in both masks reads 0. With v =
    // 0x00F0, ones = 0x0001 and zeros = 0x0010 the result is 0x00E1.
    if (addr != b.mem_stuck_addr.load(kRelaxed)) return v;
    return uint16_t((v | b.mem_stuck_ones.load(kRelaxed)) & ~b.mem_stuck_zeros.load(kRelaxed));
}

// The words of a dual-port memory that `bytes` at the decoded address `d` (a DpMemory target)
// reach, when the memory's board answers and they lie inside it; else nullptr. The one check of
// a single cycle and of a whole move.
HwWord* dp_words(HwImage& hw, int cpu, const VmeDecode& d, uint32_t bytes) {
    // Each board owns two consecutive memories, so half the index is the owner. A CPU still
    // reaches its own memories when its board is marked absent; the mark only shuts out the
    // others.
    const int board = d.index / 2;
    if (board != cpu && hw.cpu[board].board_absent.load()) return nullptr;
    if (d.offset + bytes > kDpBytes) return nullptr;
    return hw.dp[d.index] + d.offset / 2;
}

// The dual-port memory a whole move of `words` 16-bit words at `vme` reaches, when every one of
// its cycles would end normally there (no fault switch armed, one window, its board present);
// else nullptr. Then the move is a plain copy, word for word the same as cycle by cycle. A
// broadcast write reaches both own memories (the second in `second`).
HwWord* plain_dp_run(HwImage& hw, int cpu, uint32_t vme, uint32_t words, bool write,
                     HwWord** second) {
    *second = nullptr;
    // Odd addresses and armed switches need the real cycles, which fail or consume fault counts
    // word by word. An empty move has nothing to copy and is left to the slow path too.
    if (vme % 2 != 0 || words == 0 || any_vme_fault_armed(hw.cpu[cpu])) return nullptr;
    // Module cycles may have register behaviour in io_module_cycle, so they must never be replaced
    // by a bulk copy.
    if (vme >= kIoBase && vme < kIoBase + kIoSlots * kIoStride) return nullptr;
    // Only the first address is decoded. The bound on offset + 2 * words then proves that the rest
    // stays in the same memory; a move that runs past the end is refused here, so the slow path
    // can fail at the exact word.
    VmeDecode d = vme_decode(hw, cpu, vme);
    if (d.target == VmeTarget::DpMemory) return dp_words(hw, cpu, d, 2 * words);
    // A broadcast read is not accepted, because vme_cycle answers it with a bus error.
    if (d.target == VmeTarget::DpBroadcast && write && d.offset + 2 * words <= kDpBytes) {
        *second = hw.dp[dp_right_mem(cpu)] + d.offset / 2;
        return hw.dp[dp_left_mem(cpu)] + d.offset / 2;
    }
    return nullptr;
}

// Runs the pending move of engine e (at the first read of its status after the command).
void engine_run(HwImage& hw, int cpu, int e) {
    // The mailbox is read now, not when the command was written, so changes the program makes to
    // count, address or buffer before its first status poll take effect. Command 0x8900 moves VME
    // to the local buffer and 0x0800 moves the buffer to VME.
    HwCpuBoard& b = hw.cpu[cpu];
    uint32_t base = engine_base(e);
    uint16_t cmd = ld(b.eng_command[e]);
    uint32_t count = ld(fpga_word(hw, cpu, base + 2));   // 16-bit units
    uint32_t vme = (uint32_t(ld(fpga_word(hw, cpu, base + 4))) << 16) |
                   ld(fpga_word(hw, cpu, base + 6));
    // The register holds a 16-bit byte offset from kFpgaBase, so a buffer starts within the first
    // 64 KiB of the FPGA.
    uint32_t buf = kFpgaBase + ld(fpga_word(hw, cpu, base + 8));
    bool error = false;
    HwWord* second = nullptr;
    HwWord* run = nullptr;
    // The buffer range is tested before the shortcut because the copy below indexes it without
    // checks. A count of 0 yields no run, falls into the loop below, makes no cycle and ends as
    // done without error.
    if ((cmd == 0x8900 || cmd == 0x0800) && fpga_contains(buf, count * 2))
        run = plain_dp_run(hw, cpu, vme, count, cmd == 0x0800, &second);
    if (run) {
        HwWord* local = &fpga_word(hw, cpu, buf);
        for (uint32_t i = 0; i < count; ++i) {
            if (cmd == 0x8900) {
                st(local[i], ld(run[i]));
            } else {
                st(run[i], ld(local[i]));
                if (second) st(second[i], ld(local[i]));
            }
        }
        // The copy made no vme_cycle calls, so the counter is advanced by hand to match what the
        // slow path would have counted.
        b.vme_cycles.store(b.vme_cycles.load(kRelaxed) + int32_t(count), kRelaxed);
    } else if (cmd == 0x8900 || cmd == 0x0800) {
        if (!fpga_contains(buf, count * 2)) {
            error = true;
        } else {
            // Stops at the first cycle that does not end normally. Words already moved stay moved,
            // and a failing read still stores its data word, which is 0 when a fault switch forced
            // the result or no target answered.
            for (uint32_t i = 0; i < count && !error; ++i) {
                uint32_t data = 0;
                if (cmd == 0x8900) {
                    error = vme_cycle(hw, cpu, vme + 2 * i, 16, false, data) != kResultNormal;
                    st(fpga_word(hw, cpu, buf + 2 * i), uint16_t(data));
                } else {
                    data = ld(fpga_word(hw, cpu, buf + 2 * i));
                    error = vme_cycle(hw, cpu, vme + 2 * i, 16, true, data) != kResultNormal;
                }
            }
        }
    } else if (cmd != 0) {
        error = true;   // command 0 (start of a peer block write) has no peer in this chassis
    }
    // With the pending mark gone, later reads return the status stored next, until a new command
    // is written. Without this, each poll would run the move again.
    b.eng_pending[e].store(0, kRelaxed);
    st(b.eng_status[e], uint16_t(kEngDone | (error ? kEngError : 0)));
}

// The single-cycle engine: runs the cycle the command names, with the address and data
// registers as the program left them.
void single_cycle(HwImage& hw, int cpu, uint16_t cmd) {
    // The address is split over two words, high half first. 32-bit data has its high half in
    // kRegScData32 and its low half in kRegScData16, the register the 16-bit commands use alone.
    HwCpuBoard& b = hw.cpu[cpu];
    uint32_t addr = (uint32_t(ld(fpga_word(hw, cpu, kRegScAddress))) << 16) |
                    ld(fpga_word(hw, cpu, kRegScAddress + 2));
    uint32_t data32 = (uint32_t(ld(fpga_word(hw, cpu, kRegScData32))) << 16) |
                      ld(fpga_word(hw, cpu, kRegScData16));
    // Stands for any command the switch does not list; no cycle is made and none is counted for
    // it.
    int result = kResultBadCommand;
    uint32_t data = 0;
    switch (cmd) {
    case 0x8000:
        data = data32 & 0xFFFF;
        result = vme_cycle(hw, cpu, addr, 16, true, data);
        break;
    case 0x8100:
        result = vme_cycle(hw, cpu, addr, 16, false, data);
        // The data register is changed only on success, so after a failed read the program still
        // finds the previous contents there.
        if (result == kResultNormal) st(fpga_word(hw, cpu, kRegScData16), uint16_t(data));
        break;
    case 0x8800:
        data = data32;
        result = vme_cycle(hw, cpu, addr, 32, true, data);
        break;
    case 0x8900:
        result = vme_cycle(hw, cpu, addr, 32, false, data);
        if (result == kResultNormal) {
            st(fpga_word(hw, cpu, kRegScData32), uint16_t(data >> 16));
            st(fpga_word(hw, cpu, kRegScData16), uint16_t(data));
        }
        break;
    case kCmdStandbyWriteOdd:
    case kCmdStandbyWriteEven:
    case kCmdStandbyReadOdd:
    case kCmdStandbyReadEven: {
        // Standby-logic test: reaches the peer board's latch of the address's parity.
        count(b.vme_cycles);
        // These commands do not pass through vme_cycle, so counting the cycle, asking the fault
        // switches and recording a failure are repeated here.
        const int forced = vme_fault_hit(hw, cpu, addr);
        const VmeDecode d = vme_decode(hw, cpu, addr);
        const bool write = cmd == kCmdStandbyWriteOdd || cmd == kCmdStandbyWriteEven;
        // A forced result ends the cycle before the latch is touched, even when the forced result
        // is the normal one.
        if (forced >= 0) {
            result = forced;
        } else if (d.target != VmeTarget::PeerFpga || hw.cpu[d.index].board_absent.load()) {
            result = kResultBusError;
        } else {
            // The latch follows from the lowest address bit, not from the odd or even command
            // code. The board is the one the window names, and the latch keeps all 32 bits.
            std::atomic<uint32_t>& latch = hw.cpu[d.index].standby_latch[addr & 1];
            if (write) {
                latch.store(data32);
            } else {
                data = latch.load();
                st(fpga_word(hw, cpu, kRegScData32), uint16_t(data >> 16));
                st(fpga_word(hw, cpu, kRegScData16), uint16_t(data));
            }
            result = kResultNormal;
        }
        if (result != kResultNormal) b.vme_failed.fetch_add(1);
        break;
    }
    default:
        break;
    }
    // A stuck cycle leaves the done bit clear.
    st(b.sc_status, result == 0 ? uint16_t(0) : uint16_t(kScDone | (result & 0xF)));
}

}  // namespace

bool fpga_contains(uint32_t addr, uint32_t bytes) {
    // Written with subtractions so a range near the top of the address space cannot wrap. bytes is
    // compared with kFpgaBytes first, which keeps kFpgaBytes - bytes from going negative. At
    // kFpgaBase + kFpgaBytes - 2 a 2-byte access fits and a 4-byte one does not.
    return addr >= kFpgaBase && bytes <= kFpgaBytes && addr - kFpgaBase <= kFpgaBytes - bytes;
}

namespace {

// The decode, inlined into every cycle.
[[gnu::always_inline]] inline VmeDecode decode(int cpu, uint32_t addr) {
    // Starts as a decode that reaches nothing. Each early return that leaves target alone
    // therefore means that no device answers, which vme_cycle turns into a bus error.
    VmeDecode d;
    if (!valid_cpu(cpu)) return d;
    if (addr >= kIoBase && addr < kIoBase + kIoSlots * kIoStride) {
        // The quotient is the slot and the remainder the offset in its image: kIoBase + 2 *
        // kIoStride + 6 gives slot 2, offset 6. The part of a stride beyond kIoImageBytes decodes
        // to nothing.
        uint32_t off = (addr - kIoBase) % kIoStride;
        if (off < kIoImageBytes) {
            d.target = VmeTarget::IoModule;
            d.index = int((addr - kIoBase) / kIoStride);
            d.offset = off;
        }
        return d;
    }
    // The five dual-port windows lie side by side, kDpWindow apart, from kDpLocalLeft on.
    static_assert(kDpLocalRight == kDpLocalLeft + kDpWindow &&
                  kDpBroadcast == kDpLocalLeft + 2 * kDpWindow &&
                  kDpRemoteRight == kDpLocalLeft + 3 * kDpWindow &&
                  kDpRemoteLeft == kDpLocalLeft + 4 * kDpWindow);
    if (addr >= kDpLocalLeft && addr < kDpLocalLeft + 5 * kDpWindow) {
        // Example: kDpLocalLeft + 0x80010 lies in window 1 at offset 0x10, the CPU's own right
        // memory. An offset from kDpBytes on hits the unused rest of the window and decodes to
        // nothing.
        const uint32_t window = (addr - kDpLocalLeft) / kDpWindow;
        const uint32_t off = (addr - kDpLocalLeft) % kDpWindow;
        if (off >= kDpBytes) return d;
        d.offset = off;
        d.target = VmeTarget::DpMemory;
        // The remote windows show the neighbour's memory on the side facing this CPU: the left
        // memory of the right neighbour, and the right memory of the left one. For a broadcast the
        // index carries no meaning, as the users pick both own memories from the CPU number.
        switch (window) {
        case 0: d.index = dp_left_mem(cpu); break;
        case 1: d.index = dp_right_mem(cpu); break;
        case 2: d.target = VmeTarget::DpBroadcast; d.index = 0; break;
        case 3: d.index = dp_left_mem(right_of(cpu)); break;
        default: d.index = dp_right_mem(left_of(cpu)); break;
        }
        return d;
    }
    static_assert(kPeerWindowB == kPeerWindowA + kPeerWindowBytes);
    // The index is the CPU whose FPGA answers, 0 for window A and 1 for window B, whichever CPU
    // makes the cycle.
    if (addr >= kPeerWindowA && addr < kPeerWindowB + kPeerWindowBytes) {
        d.target = VmeTarget::PeerFpga;
        d.index = addr >= kPeerWindowB ? 1 : 0;
        d.offset = addr - (d.index == 1 ? kPeerWindowB : kPeerWindowA);
        return d;
    }
    switch (addr) {
    case kFailOutA: d.target = VmeTarget::FailOutput; d.index = 0; break;
    case kFailOutB: d.target = VmeTarget::FailOutput; d.index = 1; break;
    case kFailOutC: d.target = VmeTarget::FailOutput; d.index = 2; break;
    case kNbrEnableLeft: d.target = VmeTarget::NbrEnable; d.index = 0; break;
    case kNbrEnableRight: d.target = VmeTarget::NbrEnable; d.index = 1; break;
    default: break;
    }
    return d;
}

}  // namespace

// Adds the chassis setting to the pure address decode. Cycles, whole moves and the standby
// commands all decode through here, so they agree on whether the peer windows exist.
VmeDecode vme_decode(const HwImage& hw, int cpu, uint32_t addr) {
    VmeDecode d = decode(cpu, addr);
    // The peer windows answer only in a dual-CPU chassis.
    if (d.target == VmeTarget::PeerFpga && hw.peer_windows.load(kRelaxed) == 0) d = VmeDecode{};
    return d;
}

int vme_cycle(HwImage& hw, int cpu, uint32_t addr, int width, bool write, uint32_t& data) {
    // Cleared up front so that a read ended early, by a bad CPU number or a forced result, hands
    // back 0 and not the caller's old value.
    if (!write) data = 0;
    if (!valid_cpu(cpu)) return kResultBusError;
    HwCpuBoard& b = hw.cpu[cpu];
    count(b.vme_cycles);
    int forced = vme_fault_hit(hw, cpu, addr);
    // A forced result ends the cycle before any target is reached. Even when it is kResultNormal,
    // a write is lost and a read returns 0.
    if (forced >= 0) {
        if (forced != kResultNormal) b.vme_failed.fetch_add(1);
        return forced;
    }
    if (addr >= kIoBase && addr < kIoBase + kIoSlots * kIoStride) {
        // Module register behaviour (io_modules.cpp); -1 leaves it to the plain image.
        int r = io_module_cycle(hw, cpu, int((addr - kIoBase) / kIoStride),
                                (addr - kIoBase) % kIoStride, width, write, data);
        if (r >= 0) {
            if (r != kResultNormal) b.vme_failed.fetch_add(1);
            return r;
        }
    }
    uint32_t bytes = width == 32 ? 4 : 2;
    VmeDecode d = vme_decode(hw, cpu, addr);
    // An access must be aligned to its own size: a 32-bit cycle at an address ending in 2 gives 2
    // & 3 = 2 and becomes a bus error. Widths other than 16 and 32 are refused here, which
    // load_words and store_words rely on.
    bool ok = (width == 16 || width == 32) && (addr & (bytes - 1)) == 0;   // bytes is 2 or 4
    if (ok) {
        switch (d.target) {
        case VmeTarget::None:
            ok = false;
            break;
        case VmeTarget::IoModule:
            // One bit per slot marks a missing module. Both the mask and the images belong to the
            // board making the cycle, so the same address reaches different modules from different
            // CPUs.
            ok = !(b.io_absent.load() & (1u << d.index)) && d.offset + bytes <= kIoImageBytes;
            if (ok) {
                if (write) store_words(b.io[d.index], d.offset, width, data);
                else data = load_words(b.io[d.index], d.offset, width);
            }
            break;
        case VmeTarget::DpMemory: {
            // The pointer already includes the decoded offset, hence the offset 0 in the accesses
            // below.
            HwWord* w = dp_words(hw, cpu, d, bytes);
            ok = w != nullptr;
            if (ok) {
                if (write) store_words(w, 0, width, data);
                else data = load_words(w, 0, width);
            }
            break;
        }
        case VmeTarget::DpBroadcast:
            ok = write && d.offset + bytes <= kDpBytes;
            if (ok) {
                store_words(hw.dp[dp_left_mem(cpu)], d.offset, width, data);
                store_words(hw.dp[dp_right_mem(cpu)], d.offset, width, data);
            }
            break;
        case VmeTarget::PeerFpga: {
            // The access goes through the normal register functions of the other board, so its
            // side effects happen there: writing the peer's single-cycle command register runs a
            // cycle as that CPU before this one returns.
            const uint32_t local = peer_local_address(d.offset);
            ok = local != 0 && !hw.cpu[d.index].board_absent.load();
            if (ok) {
                if (write) {
                    if (width == 16) fpga_write16(hw, d.index, local, uint16_t(data));
                    else fpga_write32(hw, d.index, local, data);
                } else {
                    data = width == 16 ? fpga_read16(hw, d.index, local) : fpga_read32(hw, d.index, local);
                }
            }
            break;
        }
        case VmeTarget::FailOutput:
        case VmeTarget::NbrEnable: {
            // These registers are one word wide, so a 32-bit access ends in a bus error. They
            // belong to the board making the cycle.
            ok = width == 16;
            HwWord& reg = d.target == VmeTarget::FailOutput ? b.fail_out[d.index]
                          : d.index == 0                    ? b.nbr_enable_left
                                                            : b.nbr_enable_right;
            if (ok) {
                if (write) st(reg, uint16_t(data));
                else data = ld(reg);
            }
            break;
        }
        }
    }
    // Common exit for everything the targets refused. A failed read reports 0, while a failed
    // write leaves the caller's data untouched.
    if (!ok) {
        if (!write) data = 0;
        b.vme_failed.fetch_add(1);
        return kResultBusError;
    }
    return kResultNormal;
}

// The program's view of a word: stored contents with engine state, stuck bits and live inputs laid
// over them. An odd or outside address returns 0 and is counted on the board.
uint16_t fpga_read16(HwImage& hw, int cpu, uint32_t addr) {
    if (!valid_cpu(cpu) || addr % 2 != 0 || !fpga_contains(addr, 2)) {
        if (valid_cpu(cpu)) hw.cpu[cpu].unmapped_local.fetch_add(1);
        return 0;
    }
    HwCpuBoard& b = hw.cpu[cpu];
    int e = engine_of(addr);
    if (e >= 0) {
        // Tested before the pending mark, so a stuck engine reports busy even when it has nothing
        // to do.
        if (b.eng_stuck_busy[e].load()) return kEngBusy;
        if (b.eng_pending[e].load(kRelaxed)) {
            // The move stays pending, so once the switch is cleared the next status read runs it.
            if (b.eng_never_done[e].load()) return kEngBusy;
            engine_run(hw, cpu, e);
        }
        return ld(b.eng_status[e]);
    }
    // Stuck bits are applied first. The live fields filled in below replace their own bits
    // afterwards, and registers that return a value of their own ignore the fault.
    uint16_t v = with_stuck_bits(b, addr, ld(fpga_word(hw, cpu, addr)));
    switch (addr) {
    case kRegScCommand:
        return ld(b.sc_status);
    case kRegDebug0: {
        // The two low control bits are echoed in bits 4 and 5, so control 3 shows as 0x0030. With
        // the fault set the echo is 0 whatever the control word holds.
        const uint16_t state = b.pld_stuck.load() ? 0 : uint16_t(ld(fpga_word(hw, cpu, kRegPldControl)) & 3u);
        return uint16_t((v & ~0x0030u) | (state << 4));
    }
    case kRegVmeState:
        return uint16_t((v & ~0x0020u) | (b.sync_dropped.load() ? 0u : 0x0020u));
    case kRegSlotAddress:
        // Bits 4 to 6 come from the chassis switch and the rest from the stored word: 0x0007 with
        // a switch of 0x0020 reads 0x0027.
        return uint16_t((v & ~0x0070u) | (hw.chassis_switch.load() & 0x0070u));
    case kRegCanTimeStamp:
        // One count per 500 units of sim_now_ns(), cut to 16 bits, so it wraps after 65536 counts
        // and only differences modulo 65536 are meaningful.
        return uint16_t(sim_now_ns() / 500);
    default:
        return v;
    }
}

void fpga_write16(HwImage& hw, int cpu, uint32_t addr, uint16_t value) {
    if (!valid_cpu(cpu) || addr % 2 != 0 || !fpga_contains(addr, 2)) {
        if (valid_cpu(cpu)) hw.cpu[cpu].unmapped_local.fetch_add(1);
        return;
    }
    HwCpuBoard& b = hw.cpu[cpu];
    // Dropped silently, without counting as an unmapped access.
    if (read_only_register(addr)) return;
    int e = engine_of(addr);
    if (e >= 0) {
        if (b.eng_stuck_busy[e].load()) return;
        // Only records the command; the move itself waits for a status read. A second command
        // written before that read replaces the first, which then never runs.
        st(b.eng_command[e], value);
        st(b.eng_status[e], kEngBusy);
        b.eng_pending[e].store(1, kRelaxed);
        return;
    }
    if (addr == kRegScCommand) {
        // Runs at once, so the address and data registers must be written before the command.
        single_cycle(hw, cpu, value);
        return;
    }
    if (addr == kRegIrqStatus) {
        // 1 clears every flag; one block-move flag alone acknowledges that request.
        HwWord& flags = fpga_word(hw, cpu, addr);
        // value & (value - 1) is 0 when at most one bit is set: 4 & 3 = 0, but 6 & 5 = 4. A value
        // with several flags, or with a bit outside the block-move mask, changes nothing, so one
        // acknowledge cannot wipe another request.
        if (value == 1) st(flags, 0);
        else if ((value & ~kIrqBlockMask) == 0 && (value & (value - 1)) == 0)
            st(flags, uint16_t(ld(flags) & ~value));
        return;
    }
    st(fpga_word(hw, cpu, addr), value);
    if (addr == kRegCsr) b.csr_writes.fetch_add(1);
}

uint16_t fpga_single_cycle(HwImage& hw, int cpu, uint32_t addr, uint16_t command, uint32_t data,
                           int data_bytes) {
    // Does in one call what writing the address, data and command registers would do, and returns
    // the status word. An invalid CPU gives 0, which looks the same as a stuck cycle.
    if (!valid_cpu(cpu)) return 0;
    // The address and data registers are plain words.
    st(fpga_word(hw, cpu, kRegScAddress), uint16_t(addr >> 16));
    st(fpga_word(hw, cpu, kRegScAddress + 2), uint16_t(addr));
    // With data_bytes = 2 the high data word keeps its old contents, so commands that send 32 bits
    // need data_bytes = 4. With 0 neither data word is changed.
    if (data_bytes == 4) st(fpga_word(hw, cpu, kRegScData32), uint16_t(data >> 16));
    if (data_bytes >= 2) st(fpga_word(hw, cpu, kRegScData16), uint16_t(data));
    single_cycle(hw, cpu, command);
    return ld(hw.cpu[cpu].sc_status);
}

void fpga_read_block(HwImage& hw, int cpu, uint32_t addr, uint32_t* dst, uint32_t n) {
    // An armed stuck-bit fault anywhere on the board forces the slow path, because the direct
    // loads below would skip with_stuck_bits. Ranges that touch registers need it for their read
    // effects.
    if (!valid_cpu(cpu) || !fpga_plain(addr, 4 * n) || hw.cpu[cpu].mem_stuck_addr.load(kRelaxed) != 0) {
        for (uint32_t i = 0; i < n; ++i) dst[i] = fpga_read32(hw, cpu, addr + 4 * i);
        return;
    }
    const HwWord* w = &fpga_word(hw, cpu, addr);
    for (uint32_t i = 0; i < n; ++i) dst[i] = (uint32_t(ld(w[2 * i])) << 16) | ld(w[2 * i + 1]);
}

void fpga_write_block(HwImage& hw, int cpu, uint32_t addr, const uint32_t* src, uint32_t n) {
    // Stuck bits act on reads alone, so unlike the block read this needs no test for them. Ranges
    // that reach the registers go word by word in address order, so each register sees its write.
    if (!valid_cpu(cpu) || !fpga_plain(addr, 4 * n)) {
        for (uint32_t i = 0; i < n; ++i) fpga_write32(hw, cpu, addr + 4 * i, src[i]);
        return;
    }
    HwWord* w = &fpga_word(hw, cpu, addr);
    for (uint32_t i = 0; i < n; ++i) {
        st(w[2 * i], uint16_t(src[i] >> 16));
        st(w[2 * i + 1], uint16_t(src[i]));
    }
}

uint32_t fpga_read32(HwImage& hw, int cpu, uint32_t addr) {
    return (uint32_t(fpga_read16(hw, cpu, addr)) << 16) | fpga_read16(hw, cpu, addr + 2);
}

void fpga_write32(HwImage& hw, int cpu, uint32_t addr, uint32_t value) {
    // The high half goes first, so a register at addr has already acted when the word at addr + 2
    // is written.
    fpga_write16(hw, cpu, addr, uint16_t(value >> 16));
    fpga_write16(hw, cpu, addr + 2, uint16_t(value));
}

uint8_t fpga_read8(HwImage& hw, int cpu, uint32_t addr) {
    // Reads the whole word with all its effects, so a byte read of an engine status can run the
    // pending move. The even address is the high byte: of 0xABCD, even gives 0xAB and odd gives
    // 0xCD.
    uint16_t w = fpga_read16(hw, cpu, addr & ~1u);
    return (addr & 1) ? uint8_t(w) : uint8_t(w >> 8);
}

void fpga_write8(HwImage& hw, int cpu, uint32_t addr, uint8_t value) {
    // Checked here as well as in fpga_write16, because the old word is fetched without checks
    // before that call.
    if (!valid_cpu(cpu) || !fpga_contains(addr & ~1u, 2)) {
        if (valid_cpu(cpu)) hw.cpu[cpu].unmapped_local.fetch_add(1);
        return;
    }
    HwWord& w = fpga_word(hw, cpu, addr & ~1u);
    // Merges with the stored word, not with what fpga_read16 would return, so no engine is started
    // and no stuck bit gets written back. Writing 0x12 to the even byte of 0xABCD passes 0x12CD
    // on, and the register rules then apply to the whole word.
    uint16_t old = ld(w);
    uint16_t nw = (addr & 1) ? uint16_t((old & 0xFF00) | value)
                             : uint16_t((old & 0x00FF) | (uint16_t(value) << 8));
    fpga_write16(hw, cpu, addr & ~1u, nw);
}

}  // namespace hw

using namespace hw;

namespace {

// Power-on state of one CPU module's FPGA and outputs (the fault switches, the module images
// and the dual-port memories are left as they are).
void board_power_on(HwCpuBoard& b, int cpu) {
    static const uint16_t slots[kCpus] = {1, 7, 13};
    // Everything is cleared first, then the registers that are not 0 at power-on are set. They are
    // stored directly, since fpga_write16 would ignore the read-only ones.
    for (HwWord& w : b.fpga) w.store(0);
    auto set = [&](uint32_t addr, uint16_t v) { b.fpga[(addr - kFpgaBase) / 2].store(v); };
    set(kRegVmeState, 0x0033);        // health OK left/right (sync line), system controller
    set(kRegSlotAddress, slots[cpu]);
    set(kRegIdentity, uint16_t(cpu << 1));
    set(0x8080F040, 0x0101);          // FPGA revision, month-day, year
    set(0x8080F042, 0x1207);
    set(0x8080F044, 0x2020);
    set(kRegEngine1 + 0xC, 0x8000);   // both engine mailboxes: buffer free
    set(kRegEngine2 + 0xC, 0x8000);
    // Both kinds of engine start idle and done. Clearing the pending marks also drops a move that
    // was commanded but not yet run.
    b.sc_status.store(kScDone | kResultNormal);
    for (int e = 0; e < 2; ++e) {
        b.eng_status[e].store(kEngDone);
        b.eng_command[e].store(0);
        b.eng_pending[e].store(0);
    }
    b.standby_latch[0].store(0);
    b.standby_latch[1].store(0);
    for (HwWord& f : b.fail_out) f.store(0);
    b.nbr_enable_left.store(1);
    b.nbr_enable_right.store(1);
    b.flash_led_calls.store(0);
    b.flash_led_code[0].store(0);
    b.flash_led_code[1].store(0);
    for (auto& c : b.flash_led_text) c = 0;
    b.can_led[0].store(0);
    b.can_led[1].store(0);
}

}  // namespace

void hw_image_init(HwImage& image) {
    // Value-initialise in place: every word and switch starts at 0.
    HwImage* p = ::new (static_cast<void*>(&image)) HwImage{};
    for (int c = 0; c < kCpus; ++c) board_power_on(p->cpu[c], c);
    hwcan::can_image_init(p->can);
    // Stored last, so the mark appears only after the boards and the CAN part are set up.
    p->magic.store(kHwMagic);
}

// Unlike hw_image_init this touches one board only and keeps its armed faults, so a fault can be
// held across a reset.
void hw_board_reset(HwImage& h, int cpu) {
    if (cpu >= 0 && cpu < kCpus) board_power_on(h.cpu[cpu], cpu);
    hwcan::can_board_reset(h.can, cpu);
}

// A look from outside the bus: no cycle is counted and no fault switch or absent board matters. An
// odd offset reads the word that contains it; anything outside the memories gives 0.
uint16_t hw_dp_peek(const HwImage& h, int mem, uint32_t off) {
    if (mem < 0 || mem >= kDpMems || off + 2 > kDpBytes) return 0;
    return h.dp[mem][off / 2].load();
}

void hw_dp_poke(HwImage& h, int mem, uint32_t off, uint16_t value) {
    if (mem < 0 || mem >= kDpMems || off + 2 > kDpBytes) return;
    h.dp[mem][off / 2].store(value);
}

// Returns the stored word, which for the engine status, the single-cycle status and the live input
// fields differs from what the program reads through fpga_read16.
uint16_t hw_fpga_peek(const HwImage& h, int cpu, uint32_t addr) {
    if (cpu < 0 || cpu >= kCpus || !fpga_contains(addr, 2)) return 0;
    return h.cpu[cpu].fpga[(addr - kFpgaBase) / 2].load();
}

// Also changes registers that are read-only to the program, and starts no engine or cycle when
// aimed at a command register.
void hw_fpga_poke(HwImage& h, int cpu, uint32_t addr, uint16_t value) {
    if (cpu < 0 || cpu >= kCpus || !fpga_contains(addr, 2)) return;
    h.cpu[cpu].fpga[(addr - kFpgaBase) / 2].store(value);
}

namespace {
// Shared by the module peeks and pokes. It ignores the absent mask, so an image can be prepared
// while its module is missing, and returns nullptr outside the slots or past the image. The
// const_cast lets one helper serve both; only the pokes, which hold a non-const image, write
// through it.
HwWord* io_word(const HwImage& h, int cpu, uint32_t vme_addr, uint32_t bytes) {
    if (cpu < 0 || cpu >= kCpus || vme_addr < kIoBase ||
        vme_addr >= kIoBase + kIoSlots * kIoStride)
        return nullptr;
    uint32_t pos = (vme_addr - kIoBase) / kIoStride;
    uint32_t off = (vme_addr - kIoBase) % kIoStride;
    if (off + bytes > kIoImageBytes) return nullptr;
    return const_cast<HwWord*>(&h.cpu[cpu].io[pos][off / 2]);
}
}  // namespace

uint16_t hw_io_peek16(const HwImage& h, int cpu, uint32_t vme_addr) {
    HwWord* w = io_word(h, cpu, vme_addr, 2);
    return w ? w->load() : 0;
}

void hw_io_poke16(HwImage& h, int cpu, uint32_t vme_addr, uint16_t value) {
    if (HwWord* w = io_word(h, cpu, vme_addr, 2)) w->store(value);
}

// The halves are two separate atomic loads, high word first, so the pair is not one atomic value.
// An address outside the images gives 0.
uint32_t hw_io_peek32(const HwImage& h, int cpu, uint32_t vme_addr) {
    HwWord* w = io_word(h, cpu, vme_addr, 4);
    return w ? (uint32_t(w[0].load()) << 16) | w[1].load() : 0;
}

void hw_io_poke32(HwImage& h, int cpu, uint32_t vme_addr, uint32_t value) {
    if (HwWord* w = io_word(h, cpu, vme_addr, 4)) {
        w[0].store(uint16_t(value >> 16));
        w[1].store(uint16_t(value));
    }
}

void hw_set_peer_windows(HwImage& h, bool on) { h.peer_windows.store(on ? 1 : 0); }

void hw_set_request_flags(HwImage& h, int cpu, uint16_t flags) {
    if (cpu < 0 || cpu >= kCpus) return;
    // Adds to the flags already waiting; the program removes them by writing the same register.
    h.cpu[cpu].fpga[(kRegIrqStatus - kFpgaBase) / 2].fetch_or(flags);
}

void hw_set_pld_fault(HwImage& h, int cpu, bool stuck) {
    if (cpu >= 0 && cpu < kCpus) h.cpu[cpu].pld_stuck.store(stuck ? 1 : 0);
}

void hw_set_fpga_stuck_bits(HwImage& h, int cpu, uint32_t addr, uint16_t ones, uint16_t zeros) {
    if (cpu < 0 || cpu >= kCpus) return;
    HwCpuBoard& b = h.cpu[cpu];
    // The masks are stored before the address that arms them. A board has a single stuck word, so
    // a new call replaces the old fault, and an odd or outside address stores 0, which matches no
    // FPGA word and turns the fault off.
    b.mem_stuck_ones.store(ones);
    b.mem_stuck_zeros.store(zeros);
    b.mem_stuck_addr.store(addr % 2 == 0 && fpga_contains(addr, 2) ? addr : 0);
}

void hw_set_sync_line(HwImage& h, int cpu, bool present) {
    // Stored inverted, so a zeroed image starts with the line present.
    if (cpu >= 0 && cpu < kCpus) h.cpu[cpu].sync_dropped.store(present ? 0 : 1);
}

void hw_set_chassis_switch(HwImage& h, uint16_t bits) { h.chassis_switch.store(bits & 0x70u); }

void hw_set_mft_field(HwImage& h, int cpu, int field) {
    if (cpu < 0 || cpu >= kCpus) return;
    HwWord& w = h.cpu[cpu].fpga[(kRegMftFanFail - kFpgaBase) / 2];
    // Places the low three bits of field in bits 8 to 10, so 5 becomes 0x0500. The other bits
    // stay, because the fan fault shares this word.
    w.store(uint16_t((w.load() & ~0x0700u) | ((uint32_t(field) & 7u) << 8)));
}

void hw_set_ps_fan(HwImage& h, int cpu, bool ps1_fault, bool ps2_fault, bool fan_fault) {
    if (cpu < 0 || cpu >= kCpus) return;
    // The supplies use bits 9 and 8 of one register and the fan bit 6 of another. Each call sets
    // all three states, so a false argument clears an earlier fault.
    HwWord& ps = h.cpu[cpu].fpga[(kRegPowerFail - kFpgaBase) / 2];
    ps.store(uint16_t((ps.load() & ~0x0300u) | (ps1_fault ? 0x0200u : 0u) |
                      (ps2_fault ? 0x0100u : 0u)));
    HwWord& fan = h.cpu[cpu].fpga[(kRegMftFanFail - kFpgaBase) / 2];
    fan.store(uint16_t((fan.load() & ~0x0040u) | (fan_fault ? 0x0040u : 0u)));
}

void hw_set_module_absent(HwImage& h, int cpu, int position, bool absent) {
    if (cpu < 0 || cpu >= kCpus || position < 0 || position >= kIoSlots) return;
    if (absent) h.cpu[cpu].io_absent.fetch_or(1u << position);
    else h.cpu[cpu].io_absent.fetch_and(~(1u << position));
}

void hw_set_board_absent(HwImage& h, int cpu, bool absent) {
    // Only the mark changes. Memories and registers keep their contents and are visible to the
    // other boards again when it is removed.
    if (cpu >= 0 && cpu < kCpus) h.cpu[cpu].board_absent.store(absent ? 1 : 0);
}

void hw_set_engine_fault(HwImage& h, int cpu, int engine, bool stuck_busy, bool never_done) {
    if (cpu < 0 || cpu >= kCpus || engine < 0 || engine > 1) return;
    // The two faults differ: a stuck engine discards new commands, while one that never finishes
    // accepts them and leaves them pending.
    h.cpu[cpu].eng_stuck_busy[engine].store(stuck_busy ? 1 : 0);
    h.cpu[cpu].eng_never_done[engine].store(never_done ? 1 : 0);
}

int hw_add_vme_fault(HwImage& h, int cpu, uint32_t first, uint32_t last, int32_t mode,
                     int32_t result, int32_t count) {
    if (cpu < 0 || cpu >= kCpus) return -1;
    // Takes the first free slot and returns its number, or -1 when all are in use. A slot whose
    // count has run out is still occupied until hw_clear_vme_faults. A negative count hits without
    // limit, and 0 never hits.
    for (int i = 0; i < kVmeFaults; ++i) {
        HwVmeFault& f = h.cpu[cpu].vme_fault[i];
        if (f.mode.load() != kVmeFaultOff) continue;
        f.first.store(first);
        f.last.store(last);
        f.result.store(result);
        f.remaining.store(count);
        f.hits.store(0);
        // The mode is stored last because it arms the slot; the range, result and count are in
        // place by then.
        f.mode.store(mode);
        return i;
    }
    return -1;
}

void hw_clear_vme_faults(HwImage& h, int cpu) {
    if (cpu < 0 || cpu >= kCpus) return;
    // Only the mode is reset, so the hit counts stay readable until a slot is used again.
    for (HwVmeFault& f : h.cpu[cpu].vme_fault) f.mode.store(kVmeFaultOff);
}
