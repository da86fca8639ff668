// TMR input gather: each CPU reads the input registers of the modules in its own slots into
// the staging buffer, in read groups; before each group it tests the slot's fail flag and
// stores the group's substitutes instead when the module counts as failed. The three CPUs then
// exchange and vote their parts into one image that is the same on every CPU.
//
// The layouts are tables of read groups, one per rate group and CPU, built once.
#include <array>
#include <cstdio>

#include "app/frame/frame.h"
#include "app/framework/appdata.h"
#include "app/framework/framework_start.h"
#include "app/framework/io_support.h"
#include "runtime/platform/bus.h"
#include "runtime/tmr/vote.h"

int16_t R8_TMRio[1], R8_TMRin[1];
int16_t R7_TMRio[168], R7_TMRin[168];
int16_t R6_TMRio[338], R6_TMRin[338];
int16_t R5_TMRio[414], R5_TMRin[414];
int16_t R4_TMRio[12], R4_TMRin[12];
int16_t *R8_TMRioA = R8_TMRin, *R8_TMRioB = R8_TMRin, *R8_TMRioC = R8_TMRin;
int16_t *R7_TMRioA = R7_TMRin, *R7_TMRioB = R7_TMRin + 56, *R7_TMRioC = R7_TMRin + 112;
int16_t *R6_TMRioA = R6_TMRin, *R6_TMRioB = R6_TMRin + 144, *R6_TMRioC = R6_TMRin + 288;
int16_t *R5_TMRioA = R5_TMRin, *R5_TMRioB = R5_TMRin + 138, *R5_TMRioC = R5_TMRin + 276;
int16_t *R4_TMRioA = R4_TMRin, *R4_TMRioB = R4_TMRin + 4, *R4_TMRioC = R4_TMRin + 8;

namespace {

// One halfword of a read group: a register read, or a status halfword written by the gather.
enum ItemKind : uint8_t {
    kRead,       // register read; the substitute when the group is not read
    kStatus,     // 0 when the group is read, 1 when it gets substitutes
    kFlagWord,   // slot 6: the low 16 bits of the fail flag tested at the group start
};
struct Item {
    ItemKind kind;
    uint16_t reg;
    uint16_t sub;
};

enum GroupMode : uint8_t {
    kNormal,     // flag set: substitutes
    kKeep,       // flag set: the halfwords are not written (slot-6 part 2)
    kGated,      // read only while the flag and a pool boolean are both 0, else substitutes
};
struct ReadGroup {
    uint8_t slot;
    GroupMode mode;
    uint8_t gate;       // index of the gate boolean (kGated)
    uint16_t first;     // first item
    uint16_t count;
};

constexpr int kMaxItems = 150;
constexpr int kMaxGroups = 110;

struct Layout {
    std::array<Item, kMaxItems> items{};
    std::array<ReadGroup, kMaxGroups> groups{};
    int nitems = 0;
    int ngroups = 0;

    void group(int slot, GroupMode mode = kNormal, int gate = 0) {
        groups[static_cast<size_t>(ngroups++)] = {static_cast<uint8_t>(slot), mode,
                                                  static_cast<uint8_t>(gate),
                                                  static_cast<uint16_t>(nitems), 0};
    }
    void add(ItemKind k, uint32_t reg, uint32_t sub) {
        items[static_cast<size_t>(nitems++)] = {k, static_cast<uint16_t>(reg),
                                                static_cast<uint16_t>(sub)};
        ++groups[static_cast<size_t>(ngroups - 1)].count;
    }
    void read(uint32_t reg, uint32_t sub) { add(kRead, reg, sub); }
    void status() { add(kStatus, 0, 1); }
    // A group of a single register.
    void single(int slot, uint32_t reg, uint32_t sub) {
        group(slot);
        read(reg, sub);
    }
};

// Gate booleans of slot-6 part 3: KA_A6_ACT.ACT_01 / ACT_02 FAULT, KB_A6_ACT.ACT_01 / ACT_02.
constexpr const char* kGateNames[4] = {"KA_A6_ACT.ACT_01.FAULT", "KA_A6_ACT.ACT_02.FAULT",
                                       "KB_A6_ACT.ACT_01.FAULT", "KB_A6_ACT.ACT_02.FAULT"};
int32_t g_gate_spare[4];
const int32_t* g_gate[4] = {&g_gate_spare[0], &g_gate_spare[1], &g_gate_spare[2],
                            &g_gate_spare[3]};
bool g_gates_bound = false;

const int32_t* pool_bool(const char* name, const int32_t* spare) {
    const void* p = io_find_slot(name, 'B');
    return p != nullptr ? static_cast<const int32_t*>(p) : spare;
}

void bind_gates() {
    for (int i = 0; i < 4; ++i) g_gate[i] = pool_bool(kGateNames[i], &g_gate_spare[i]);
    g_gates_bound = true;
}

// ---- layouts ----

// Contact bank group of slot 4 (state, change, counter, module status, status) and its time
// stamps, one group each.
void contact_bank(Layout& l, uint32_t state, uint32_t change, uint32_t stamp0, int stamps) {
    l.group(4);
    l.read(state, 0);
    l.read(change, 0);
    l.read(0x1004, 0);
    l.read(0xa, 0);
    l.status();
    for (int i = 0; i < stamps; ++i) l.single(4, stamp0 + 2u * static_cast<uint32_t>(i), 0);
}

Layout r10(int cpu) {
    Layout l;
    contact_bank(l, 0x150, 0x144, 0xc2, 4);
    l.single(3, 0x1080, 0);
    for (uint32_t n = 0; n < 4; ++n) {
        l.group(3);
        l.status();
        l.read(0x1d0 + 0xa * n, 0);
        l.read(0x1004, 0);
        l.read(0x1d2 + 0xa * n, 0);
        l.read(0x1d4 + 0xa * n, 0);
    }
    auto channel = [&](uint32_t k) {
        l.group(3);
        l.status();
        l.read(0x1004, 0);
        l.read(0x320 + 2 * k, 0xC000);
        l.read(0x330 + 2 * k, 0xC000);
    };
    if (cpu == 0) {
        for (uint32_t k = 0; k < 4; ++k) {
            l.single(3, 0x320 + 2 * k, 0xC000);
            channel(k);
        }
    } else {
        for (uint32_t k = 0; k < 4; ++k) l.single(3, 0x320 + 2 * k, 0xC000);
        for (uint32_t k = 0; k < 4; ++k) channel(k);
    }
    l.single(4, 0x1080, 0);
    l.group(4);
    l.read(0x6, 0xFFFF);
    l.read(0x1004, 0);
    l.read(0xa, 0);
    l.status();
    return l;
}

Layout r40(int cpu) {
    Layout l;
    contact_bank(l, 0x154, 0x148, 0xf2, 12);
    for (uint32_t k = 0; k < 12; ++k) {
        l.group(3);
        l.status();
        l.read(0x200 + 0xc * k, 0);
        l.read(0x1004, 0);
        l.read(0x20a + 0xc * k, 0x8000);
    }
    if (cpu == 0) l.single(5, 0x3f8, 0);
    for (uint32_t k = 0; k < 24; ++k) {
        l.group(5);
        l.read(0x200 + 0xc * k, 0);
        l.read(0x2, 0);
        l.read(0x20a + 0xc * k, 0x8000);
    }
    if (cpu != 0) l.single(5, 0x3f8, 0);
    return l;
}

Layout r80() {
    Layout l;
    l.group(4);
    l.read(0x8, 0xFFFF);
    l.read(0x1004, 0);
    l.read(0xa, 0);
    l.status();
    return l;
}

// Actuator channel ch (0, 1) of slot 6: part 1, the status with part 2, and (when `part3`)
// part 3 gated by the boolean `gate`.
void act_part1(Layout& l, uint32_t ch) {
    const uint32_t d = 0x180 * ch;
    l.single(6, 0x156 + d, 0);
    l.single(6, 0x2, 0);
    l.group(6);
    for (uint32_t r : {0x154u, 0x152u, 0x12cu, 0x12au, 0x130u, 0x12eu, 0x134u, 0x132u, 0x14au,
                       0x14cu, 0x14eu, 0x150u, 0x178u})
        l.read(r + d, 0);
}
void act_status_part2(Layout& l, uint32_t ch) {
    const uint32_t d = 0x180 * ch;
    l.group(6, kKeep);
    l.add(kFlagWord, 0, 0);
    l.read(0x16c + d, 0);
    l.group(6, kKeep);
    for (uint32_t r : {0x176u + d, 0x62u, 0x60u, 0x66u, 0x64u, 0x6au, 0x68u}) l.read(r, 0);
    static constexpr uint16_t kCh1[17] = {0x6e, 0x6c, 0x72, 0x70, 0x76, 0x74, 0x7a, 0x78, 0x7e,
                                          0x7c, 0x82, 0x80, 0x86, 0x84, 0x8a, 0x88, 0x8c};
    static constexpr uint16_t kCh2[17] = {0x90, 0x8e, 0x94, 0x92, 0x98, 0x96, 0x9c, 0x9a, 0xa0,
                                          0x9e, 0xa4, 0xa2, 0xa8, 0xa6, 0xac, 0xaa, 0xae};
    for (uint16_t r : ch == 0 ? kCh1 : kCh2) l.read(r, 0);
}
void act_part3(Layout& l, uint32_t ch, int gate) {
    l.group(6, kGated, gate);
    for (uint32_t i = 0; i < 6; ++i) l.read(0x132 + 0x180 * ch + 2 * i, 0);
}

Layout r20(int cpu) {
    Layout l;
    contact_bank(l, 0x152, 0x146, 0xca, 8);
    auto ao_readbacks = [&] {
        for (uint32_t k = 0; k < 8; ++k) l.single(5, 0x320 + 2 * k, 0xC000);
    };
    auto ao_channels = [&] {
        for (uint32_t k = 0; k < 8; ++k) {
            l.group(5);
            l.read(0x2, 0);
            l.read(0x3f8, 0);
            l.read(0x320 + 2 * k, 0xC000);
        }
    };
    auto ids = [&] {
        for (int i = 0; i < 4; ++i) l.single(4, 0x1080, 0);
    };
    if (cpu == 0) {
        ids();
        for (uint32_t k = 0; k < 8; ++k) {
            l.single(5, 0x320 + 2 * k, 0xC000);
            l.group(5);
            l.read(0x2, 0);
            l.read(0x3f8, 0);
            l.read(0x320 + 2 * k, 0xC000);
        }
        for (uint32_t ch = 0; ch < 2; ++ch) {
            act_part1(l, ch);
            act_status_part2(l, ch);
            act_part3(l, ch, static_cast<int>(ch));
        }
        l.single(6, 0xe, 0);
    } else if (cpu == 1) {
        ao_readbacks();
        for (uint32_t ch = 0; ch < 2; ++ch) {
            act_part3(l, ch, 2 + static_cast<int>(ch));
            act_part1(l, ch);
            act_status_part2(l, ch);
        }
        ids();
        ao_channels();
        l.single(6, 0xe, 0);
    } else {
        ao_readbacks();
        ids();
        ao_channels();
    }
    return l;
}

struct GroupGather {
    Layout layout[3];
    int16_t* staging;
    int16_t* image;
    int part[3];          // bytes
    int vote_id[3];
};

struct Gathers {
    GroupGather g[5];     // R5, R10, R20, R40, R80
};

Gathers make_gathers() {
    Gathers s{};
    s.g[0].staging = R8_TMRio;
    s.g[0].image = R8_TMRin;
    s.g[0].vote_id[0] = 1;
    s.g[0].vote_id[1] = 2;
    s.g[0].vote_id[2] = 3;
    struct Cfg {
        int16_t* staging;
        int16_t* image;
        int a, b, c, ia, ib, ic;
    };
    const Cfg cfg[4] = {{R7_TMRio, R7_TMRin, 112, 112, 112, 7, 9, 11},
                        {R6_TMRio, R6_TMRin, 288, 288, 100, 20, 22, 24},
                        {R5_TMRio, R5_TMRin, 276, 276, 276, 26, 28, 30},
                        {R4_TMRio, R4_TMRin, 8, 8, 8, 38, 40, 42}};
    for (int i = 0; i < 4; ++i) {
        GroupGather& gg = s.g[i + 1];
        gg.staging = cfg[i].staging;
        gg.image = cfg[i].image;
        gg.part[0] = cfg[i].a;
        gg.part[1] = cfg[i].b;
        gg.part[2] = cfg[i].c;
        gg.vote_id[0] = cfg[i].ia;
        gg.vote_id[1] = cfg[i].ib;
        gg.vote_id[2] = cfg[i].ic;
        for (int cpu = 0; cpu < 3; ++cpu) {
            switch (i) {
            case 0: gg.layout[cpu] = r10(cpu); break;
            case 1: gg.layout[cpu] = r20(cpu); break;
            case 2: gg.layout[cpu] = r40(cpu); break;
            default: gg.layout[cpu] = r80(); break;
            }
        }
    }
    return s;
}

const Gathers g_gathers = make_gathers();

// Fail flag of (cpu, slot); slot 6 of CPU C does not exist.
int32_t* fail_flag(int cpu, int slot) {
    static int32_t* const kFlags[3][4] = {
        {&_A3_fail_flag, &_A4_fail_flag, &_A5_fail_flag, &_A6_fail_flag},
        {&_A9_fail_flag, &_A10_fail_flag, &_A11_fail_flag, &_A12_fail_flag},
        {&_A15_fail_flag, &_A16_fail_flag, &_A17_fail_flag, nullptr}};
    return kFlags[cpu][slot - 3];
}

int gather(int g, int cpu) {
    const GroupGather& gg = g_gathers.g[g];
    const Layout& l = gg.layout[cpu];
    if (!g_gates_bound) bind_gates();
    int16_t* out = gg.staging;
    for (int gi = 0; gi < l.ngroups; ++gi) {
        const ReadGroup& rg = l.groups[static_cast<size_t>(gi)];
        const int32_t* flag_p = fail_flag(cpu, rg.slot);
        const int32_t flag = flag_p != nullptr ? *flag_p : -1;
        const bool failed = flag != 0 || (rg.mode == kGated && *g_gate[rg.gate] != 0);
        for (int k = 0; k < rg.count; ++k) {
            const Item& it = l.items[static_cast<size_t>(rg.first + k)];
            int16_t* hw = out++;
            if (it.kind == kFlagWord) {
                *hw = static_cast<int16_t>(flag & 0xFFFF);
                continue;
            }
            if (failed) {
                if (rg.mode == kKeep) continue;   // these halfwords keep their last values
                *hw = static_cast<int16_t>(it.kind == kStatus ? 1 : it.sub);
                continue;
            }
            *hw = it.kind == kStatus
                      ? int16_t{0}
                      : static_cast<int16_t>(KZIO_vmeRdUint16(io_module_address(rg.slot, it.reg)));
        }
    }
    dx_voteABCblkMult(gg.staging, gg.image, gg.part[0], gg.part[1], gg.part[2], gg.vote_id[cpu], 0);
    return 1;
}

}  // namespace

int _R5_ingatherA() { return gather(0, 0); }
int _R5_ingatherB() { return gather(0, 1); }
int _R5_ingatherC() { return gather(0, 2); }
int _R10_ingatherA() { return gather(1, 0); }
int _R10_ingatherB() { return gather(1, 1); }
int _R10_ingatherC() { return gather(1, 2); }
int _R20_ingatherA() { return gather(2, 0); }
int _R20_ingatherB() { return gather(2, 1); }
int _R20_ingatherC() { return gather(2, 2); }
int _R40_ingatherA() { return gather(3, 0); }
int _R40_ingatherB() { return gather(3, 1); }
int _R40_ingatherC() { return gather(3, 2); }
int _R80_ingatherA() { return gather(4, 0); }
int _R80_ingatherB() { return gather(4, 1); }
int _R80_ingatherC() { return gather(4, 2); }
