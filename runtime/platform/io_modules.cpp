// The chassis I/O modules: ready and identity registers, reset, start and the update counter,
// over the plain module images.
#include "runtime/platform/io_modules.h"

namespace hw {
namespace {

// Model words at the end of each image (not reachable over the bus).
constexpr uint32_t kModelArea = 0xFFF0;
// The switch word starts exactly at kModelArea, so the range check in io_module_cycle keeps CPU
// cycles from changing the switches or the reset count after it.
constexpr uint32_t kSwitchWord = 0xFFF0;
constexpr uint32_t kResetCount = 0xFFF2;

constexpr uint16_t kWrongIdentity = 0x0BAD;

// word() and peek() index the arrays without checks, so this test, directly or through
// io_module_kind, must come before them.
bool valid(int cpu, int position) {
    return cpu >= 0 && cpu < kCpus && position >= 0 && position < kIoSlots;
}

// `off` is a byte offset and the image holds 16-bit words: 0x100A selects element 0x805.
HwWord& word(HwImage& hw, int cpu, int position, uint32_t off) {
    return hw.cpu[cpu].io[position][off / 2];
}
uint16_t peek(const HwImage& hw, int cpu, int position, uint32_t off) {
    return hw.cpu[cpu].io[position][off / 2].load();
}

// Kind of the standard chassis at a position, before the plain switch.
int standard_kind(int cpu, int position) {
    switch (position) {
    case kModSpeedAnalog: return 505;
    case kModDiscrete: return 502;
    case kModAnalog: return 501;
    case kModActuator: return cpu == 2 ? 0 : 104;
    default: return 0;
    }
}

// Chooses between the two register layouts. Kind 0 would fall into the 501/104 layout, so callers
// rule it out first.
bool front_kind(int kind) { return kind == 505 || kind == 502; }

uint32_t counter_reg(int kind) { return front_kind(kind) ? iomod::kCounter : iomod::kCounterB; }
uint32_t key_reg(int kind) { return front_kind(kind) ? iomod::kKey : iomod::kKeyB; }

void scan(HwImage& hw, int cpu, int position, int kind) {
    if (!io_module_running(hw, cpu, position)) return;
    if (peek(hw, cpu, position, kSwitchWord) & kModFrozen) return;
    HwWord& c = word(hw, cpu, position, counter_reg(kind));
    c.store(uint16_t(c.load() + 1));
}

// Clearing the start word is enough to stop the module, because io_module_running derives its
// answer from that word. Counter and channel words keep their values.
void reset(HwImage& hw, int cpu, int position, int kind) {
    word(hw, cpu, position, front_kind(kind) ? iomod::kStart : iomod::kStartB).store(0);
    HwWord& n = word(hw, cpu, position, kResetCount);
    n.store(uint16_t(n.load() + 1));
}

// What a 16-bit register reads; `stored` is the image word.
uint16_t read16(const HwImage& hw, int cpu, int position, int kind, uint32_t off, uint16_t stored) {
    const uint16_t sw = peek(hw, cpu, position, kSwitchWord);
    const bool ready = !(sw & kModNotReady);
    const bool wrong = (sw & kModWrongId) != 0;
    switch (kind) {
    case 505:
    case 502:
        if (off == iomod::kReady) return ready ? 4 : 0;
        // On kind 502 the second identity offset is an ordinary register and returns the stored
        // word.
        if (off == iomod::kIdentity || (kind == 505 && off == iomod::kIdentity2)) {
            return wrong ? kWrongIdentity : kind == 505 ? 0x28A7 : 0x2877;
        }
        break;
    case 501:
        if (off == iomod::kReady501) return ready ? 0x4F4B : 0;
        if (off == iomod::kIdentity501) return wrong ? kWrongIdentity : 0x1887;
        break;
    case 104:
        if (off == iomod::kReady104) return ready ? 0xC2 : 0;
        if (off == iomod::kIdentity104) return wrong ? kWrongIdentity : 0x1426;
        break;
    default: break;
    }
    return stored;
}

void write16(HwImage& hw, int cpu, int position, int kind, uint32_t off, uint16_t value) {
    word(hw, cpu, position, off).store(value);
    // The key's value is not examined: writing the same key again still advances the counter.
    if (off == key_reg(kind)) scan(hw, cpu, position, kind);
    // A started actuator module reports both channels healthy (bit 15 of their status words).
    if (kind == 104 && off == iomod::kStartB && value == 1) {
        // The second status word is at 0x0156 + 0x180 = 0x02D6. The OR below leaves the other
        // status bits as they were.
        for (uint32_t status : {iomod::kChannelStatus104, iomod::kChannelStatus104 + 0x180}) {
            HwWord& w = word(hw, cpu, position, status);
            w.store(uint16_t(w.load() | 0x8000));
        }
    }
}

}  // namespace

int io_module_kind(const HwImage& hw, int cpu, int position) {
    if (!valid(cpu, position)) return 0;
    if (peek(hw, cpu, position, kSwitchWord) & kModPlain) return 0;
    return standard_kind(cpu, position);
}

// Replaces the whole switch set, so 0 brings back normal behaviour; combine the flags to have
// several at once.
void io_module_set_switches(HwImage& hw, int cpu, int position, uint16_t switches) {
    if (valid(cpu, position)) word(hw, cpu, position, kSwitchWord).store(switches);
}

uint16_t io_module_switches(const HwImage& hw, int cpu, int position) {
    return valid(cpu, position) ? peek(hw, cpu, position, kSwitchWord) : 0;
}

// Any other value written to the start word also stops the module, but only the reset register
// adds to the reset count.
bool io_module_running(const HwImage& hw, int cpu, int position) {
    const int kind = io_module_kind(hw, cpu, position);
    if (kind == 0) return false;
    if (front_kind(kind)) return peek(hw, cpu, position, iomod::kStart) == 0x1111;
    return peek(hw, cpu, position, iomod::kStartB) == 1;
}

uint16_t io_module_resets(const HwImage& hw, int cpu, int position) {
    return valid(cpu, position) ? peek(hw, cpu, position, kResetCount) : 0;
}

void io_module_scan(HwImage& hw, int cpu, int position) {
    const int kind = io_module_kind(hw, cpu, position);
    if (kind != 0) scan(hw, cpu, position, kind);
}

int io_module_cycle(HwImage& hw, int cpu, int position, uint32_t offset, int width, bool write,
                    uint32_t& data) {
    const int kind = io_module_kind(hw, cpu, position);
    // Kind 0 also covers a bad CPU or position, so the indexing and the shift below stay in range.
    if (kind == 0) return -1;
    if (hw.cpu[cpu].io_absent.load() & (1u << position)) return -1;   // nothing answers
    const uint32_t bytes = width == 32 ? 4 : 2;
    if ((width != 16 && width != 32) || offset % bytes != 0) return kResultBusError;
    // Must precede the range check, which would refuse 0x40000. A 32-bit cycle here is not taken
    // as a reset and ends in that bus error.
    if (offset == iomod::kReset && width == 16) {
        if (write) reset(hw, cpu, position, kind);
        else data = 0;
        return kResultNormal;
    }
    // A 32-bit cycle at 0xFFEC passes, since 0xFFEC + 4 = 0xFFF0; a 16-bit cycle at 0xFFF0 fails.
    if (offset + bytes > kModelArea) return kResultBusError;
    for (uint32_t half = 0; half < bytes / 2; ++half) {
        const uint32_t off = offset + 2 * half;
        // The high half goes to the lower offset. Writing 0x11112222 at 0x1000 stores 0x1111 there
        // and 0x2222 at 0x1002, and each half has its own side effects: a 32-bit write at 0x1008
        // reaches the key at 0x100A and makes a scan.
        const int shift = width == 32 && half == 0 ? 16 : 0;
        if (write) {
            write16(hw, cpu, position, kind, off, uint16_t(data >> shift));
        } else {
            // Cleared once, since both halves are ORed in; a refused cycle returns earlier and
            // leaves `data` untouched.
            if (half == 0) data = 0;
            data |= uint32_t(read16(hw, cpu, position, kind, off, peek(hw, cpu, position, off)))
                    << shift;
        }
    }
    return kResultNormal;
}

}  // namespace hw
