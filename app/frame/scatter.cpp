// TMR output scatter: every CPU's chunks compute the complete output image of the group; the
// scatter votes it in place with the other two CPUs and then writes this CPU's own halfwords to
// its module registers. Before each write the slot's fail flag is tested; a failed module is
// skipped for the rest of the pass (its remaining registers are not written), the other slots
// are still written.
#include <array>
#include <cstddef>
#include <cstdint>

#include "app/frame/frame.h"
#include "app/framework/framework_start.h"
#include "runtime/platform/bus.h"
#include "runtime/tmr/vote.h"

// Builds one fixed write list per rate group and CPU during static initialization and replays it
// on each pass. The four list builders pair image halfwords with module registers, and
// make_scatters joins the lists with image, size in bytes and vote ids. The entry points at the
// end differ only in the group and CPU they hand to scatter, which votes the whole image before
// the first register write.
int16_t R7_TMRo[40];
int16_t R6_TMRo[136];
int16_t R5_TMRo[144];
int16_t R4_TMRo[4];

namespace {

struct Write {
    uint16_t hw;     // halfword of the image
    uint8_t slot;
    uint16_t reg;
};

struct WriteList {
    // Room for 64 writes, which add does not check; the longest list is R20 on CPU A with 16 + 22
    // + 22 = 60.
    std::array<Write, 64> w{};
    int n = 0;
    void add(uint32_t hw, int slot, uint32_t reg) {
        w[static_cast<size_t>(n++)] = {static_cast<uint16_t>(hw), static_cast<uint8_t>(slot),
                                       static_cast<uint16_t>(reg)};
    }
};

// Table order is image order: entry i takes halfword base + i, so reordering a table sends values
// to other registers. kAct2 is kAct1 plus 0x180, except entry 12, which goes from 0x20 to 0x40.
constexpr uint16_t kAct1[22] = {0x114, 0x158, 0x15a, 0x15c, 0x15e, 0x160, 0x162, 0x164,
                                0x172, 0x166, 0x174, 0x128, 0x20,  0x16e, 0x13e, 0x140,
                                0x142, 0x144, 0x146, 0x148, 0x168, 0x16a};
constexpr uint16_t kAct2[22] = {0x294, 0x2d8, 0x2da, 0x2dc, 0x2de, 0x2e0, 0x2e2, 0x2e4,
                                0x2f2, 0x2e6, 0x2f4, 0x2a8, 0x40,  0x2ee, 0x2be, 0x2c0,
                                0x2c2, 0x2c4, 0x2c6, 0x2c8, 0x2e8, 0x2ea};

WriteList r10(int cpu) {
    WriteList l;
    const uint32_t c = static_cast<uint32_t>(cpu);
    for (uint32_t n = 0; n < 4; ++n) l.add(3 * n + c, 3, 0xf0 + 2 * n);
    for (uint32_t j = 0; j < 4; ++j) {
        // Each CPU owns eight consecutive halfwords here: CPU B (c = 1) has 20 to 27, with 20
        // going to 0x1c0 and 21 to 0x3e0.
        l.add(12 + 8 * c + 2 * j, 3, 0x1c0 + 2 * j);
        l.add(13 + 8 * c + 2 * j, 3, 0x3e0 + 2 * j);
    }
    l.add(36 + c, 4, 0x10c);
    return l;
}

void ao_words(WriteList& l, uint32_t base) {
    for (uint32_t k = 0; k < 8; ++k) {
        // The pair order is the reverse of the R10 list: the first halfword goes to 0x3e0 and the
        // second to 0x1c0.
        l.add(base + 2 * k, 5, 0x3e0 + 2 * k);
        l.add(base + 2 * k + 1, 5, 0x1c0 + 2 * k);
    }
}
void act_words(WriteList& l, uint32_t base, const uint16_t (&regs)[22]) {
    for (uint32_t i = 0; i < 22; ++i) l.add(base + i, 6, regs[i]);
}

WriteList r20(int cpu) {
    WriteList l;
    if (cpu == 0) {
        ao_words(l, 0);
        act_words(l, 16, kAct1);
        act_words(l, 60, kAct2);
    } else if (cpu == 1) {
        act_words(l, 38, kAct1);
        act_words(l, 82, kAct2);
        ao_words(l, 104);
    } else {
        ao_words(l, 120);
    }
    return l;
}

WriteList r40(int cpu) {
    WriteList l;
    for (uint32_t k = 0; k < 24; ++k) {
        // CPU A has halfwords 0 to 47 to itself; CPUs B and C alternate in pairs from 48 on. For k
        // = 1, CPU B gets 52 and 53, CPU C 54 and 55.
        const uint32_t hw = cpu == 0 ? 2 * k : 48 + 4 * k + 2 * static_cast<uint32_t>(cpu - 1);
        l.add(hw, 5, 0x106 + 8 * k);
        l.add(hw + 1, 5, 0x104 + 8 * k);
    }
    return l;
}

WriteList r80(int cpu) {
    WriteList l;
    l.add(static_cast<uint32_t>(cpu), 4, 0x10e);
    return l;
}

struct GroupScatter {
    WriteList list[3];
    int16_t* image;
    int bytes;
    int vote_id[3];
};

struct Scatters {
    GroupScatter g[4];   // R10, R20, R40, R80
};

Scatters make_scatters() {
    Scatters s{};
    WriteList (*const make[4])(int) = {r10, r20, r40, r80};
    int16_t* const images[4] = {R7_TMRo, R6_TMRo, R5_TMRo, R4_TMRo};
    const int bytes[4] = {80, 272, 288, 8};
    // Each id is one above the id the input gather uses for the same group and CPU, so the two
    // votes of a pass do not share one.
    const int ids[4][3] = {{8, 10, 12}, {21, 23, 25}, {27, 29, 31}, {39, 41, 43}};
    for (int i = 0; i < 4; ++i) {
        s.g[i].image = images[i];
        s.g[i].bytes = bytes[i];
        for (int c = 0; c < 3; ++c) {
            s.g[i].list[c] = make[i](c);
            s.g[i].vote_id[c] = ids[i][c];
        }
    }
    return s;
}

const Scatters g_scatters = make_scatters();

int32_t* fail_flag(int cpu, int slot) {
    static int32_t* const kFlags[3][4] = {
        {&_A3_fail_flag, &_A4_fail_flag, &_A5_fail_flag, &_A6_fail_flag},
        {&_A9_fail_flag, &_A10_fail_flag, &_A11_fail_flag, &_A12_fail_flag},
        {&_A15_fail_flag, &_A16_fail_flag, &_A17_fail_flag, nullptr}};
    return kFlags[cpu][slot - 3];
}

void scatter(int g, int cpu) {
    const GroupScatter& gs = g_scatters.g[g];
    x_voteblk(gs.image, gs.bytes, 0, gs.vote_id[cpu], 1, 1, 0);
    bool skipped[7] = {};
    const WriteList& l = gs.list[cpu];
    for (int i = 0; i < l.n; ++i) {
        const Write& w = l.w[static_cast<size_t>(i)];
        if (skipped[w.slot]) continue;
        const int32_t* flag = fail_flag(cpu, w.slot);
        if (flag == nullptr || *flag != 0) {
            // The mark holds even if the flag returns to 0 during the pass, so no module resumes
            // in the middle of its list.
            skipped[w.slot] = true;
            continue;
        }
        KZIO_vmeWrUint16(io_module_address(w.slot, w.reg), static_cast<uint16_t>(gs.image[w.hw]));
    }
}

}  // namespace

void _R10_outscatterA() { scatter(0, 0); }
void _R10_outscatterB() { scatter(0, 1); }
void _R10_outscatterC() { scatter(0, 2); }
void _R20_outscatterA() { scatter(1, 0); }
void _R20_outscatterB() { scatter(1, 1); }
void _R20_outscatterC() { scatter(1, 2); }
void _R40_outscatterA() { scatter(2, 0); }
void _R40_outscatterB() { scatter(2, 1); }
void _R40_outscatterC() { scatter(2, 2); }
void _R80_outscatterA() { scatter(3, 0); }
void _R80_outscatterB() { scatter(3, 1); }
void _R80_outscatterC() { scatter(3, 2); }
