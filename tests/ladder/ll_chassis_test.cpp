// Ladder changes travel as TMR messages: a program downloaded through CPU B word by word,
// with B's addresses, is converted on every CPU, and the run, ident and write commands follow;
// afterwards the three CPUs hold equal images, equal program files, and equal ladder words.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "app/framework/framework_start.h"
#include "runtime/platform/chassis.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"
#include "tests/ladder/ll_asm.h"
#include "tests/tmr/tmr_msg_fixture.h"

namespace fs = std::filesystem;
using namespace lltest;

namespace {

const char* const kDate = "Dec 14 2026 09:00:00 kz";
enum : int { kDone = 0, kGood = 1, kSent = 2, kCur = 3, kStopped = 4, kLlB1 = 5, kMarks = 6, kDropped = 7 };

// The program as CPU B built it: pools, image and RAM area at B's own addresses.
Asm downloaded() {
    uint32_t base[11];
    for (int k = 0; k < 11; ++k) base[k] = 0x03000000u + static_cast<uint32_t>(k) * 0x20000u;
    const uint32_t ram = 0x07000000u;
    Asm a{kLLNVAddrA, ram, kDate};
    a.rung({{LL_CONTACT_NO, at(llmap::kMrB, 1, base[llmap::kMrB])}},
           {{LL_COIL, at(llmap::kLlB, 2, base[llmap::kLlB])}, {LL_TIMER_ON, at(llmap::kLlT, 0, base[llmap::kLlT])}});
    a.rung({}, {{LL_MOVE_INT, ram + 0x200}, {LL_OPND_INT, at(llmap::kMrI, 3, base[llmap::kMrI])}});
    a.constant({LL_TIMER_PRESET, at(llmap::kLlT, 0, base[llmap::kLlT])});
    a.constant({LL_OPND_INT, at(llmap::kMwI, 0, base[llmap::kMwI])});
    a.finish({4, 5});
    int32_t counts[11];
    for (int k = 0; k < 11; ++k) counts[k] = kPoolCount[k];
    const std::vector<uint32_t> r = reloc_words(base, counts, ram);
    a.rung_addrs.assign(r.begin(), r.end());   // carried along for the sender
    return a;
}

// What every CPU must end with: the same program at this map's addresses, and the edits.
Asm expected() {
    Asm a{kLLNVAddrA, kLLRamAddrA, kDate};
    a.rung({{LL_CONTACT_NO, at(llmap::kMrB, 1)}}, {{LL_COIL, at(llmap::kLlB, 2)}, {LL_TIMER_ON, at(llmap::kLlT, 0)}});
    a.rung({}, {{LL_MOVE_INT, kLLRamAddrA + 0x200}, {LL_OPND_INT, at(llmap::kMrI, 3)}});
    a.constant({LL_TIMER_PRESET, at(llmap::kLlT, 0)});
    a.constant({LL_OPND_INT, at(llmap::kMwI, 0)});
    a.finish({4, 0x99});
    a.nv[llnv::kEditCount] = 3;
    a.nv[llnv::kCurIdent] = 0x77;
    return a;
}

int cpu_program(int) {
    GetWhoIam();
    bind_test_section(kDate);
    if (systmr_init() != 0 || CpuInSync != 1) return 1;
    ApplicationRunning = 1;
    bind_engine();
    ll_app.app_name = "lltmr";
    ll_app.build_date = kDate;
    // B's messages: the image words that are not 0, its relocation words, the end of the
    // download, then run program A, set its ident, write a data word and a ladder boolean.
    std::vector<TMRMessage> msgs;
    if (who_i_am == 1) {
        const Asm a = downloaded();
        for (int w = 0; w < llnv::kWords; ++w)
            if (a.nv[w] != 0) msgs.push_back({0, tmrcmd::LL_LOAD_CMD, 2, 4 * w, static_cast<int32_t>(a.nv[w])});
        for (int k = 0; k < kLLRelocWords; ++k)
            msgs.push_back({0, tmrcmd::LL_LOAD_CMD, 4, k, static_cast<int32_t>(a.rung_addrs[static_cast<size_t>(k)])});
        msgs.push_back({0, tmrcmd::LL_LOAD_CMD, 0, 0, 0});
        msgs.push_back({0, tmrcmd::LL_RUN_CMD, 1, 0, 0});
        msgs.push_back({0, tmrcmd::LL_IDENT_CMD, 3, 0x77, 0});
        msgs.push_back({0, tmrcmd::LL_WRITE_CMD, 1, 4 * (llnv::kData + 1), 0x99});
        msgs.push_back({0, tmrcmd::LL_WRITE_CMD, 3, 4, 1});
        msgs.push_back({0, tmrcmd::LL_WRITE_CMD, 3, 4 * 8, 1});   // past ll_b: refused everywhere
    }
    size_t next = 0;
    int32_t dropped = 0;
    for (int cycle = 0; cycle < 12; ++cycle) {
        for (int n = 0; n < 120 && next < msgs.size(); ++n, ++next) {
            const TMRMessage& m = msgs[next];
            dropped += SendSysMessage(m.code, m.index, m.value, m.extra) != 0;
        }
        tmr_message_cycle();
    }
    mb()[kMarks] = UpdateLLFileA * 100 + VConvertLLFileA * 10 + UpdateLLFileB;
    CheckForLLFileUpdate();
    mb()[kSent] = static_cast<int32_t>(next);
    mb()[kDropped] = dropped;
    mb()[kCur] = CurPgm == PgmA ? 1 : 0;
    mb()[kStopped] = interrupt_lli * 10 + LLResyncRunning;
    mb()[kLlB1] = static_cast<int32_t>(g_pools.ll_b[1] * 10 + (g_pools.ll_b[0] | g_pools.ll_b[2] | g_pools.ll_b[7]));
    std::memcpy(const_cast<char*>(sim_mailbox().text), g_nv[0], 4);
    mb()[kGood] = cpusgood;
    mb()[kDone] = 1;
    return 0;
}

TEST(LadderMessages, ADownloadAndItsCommandsLeaveEqualImagesAndFilesOnEveryCpu) {
    char tmpl[] = "/tmp/ladder_chassis_XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    const Asm want = expected();
    {
        ChassisConfig cfg;
        cfg.program = cpu_program;
        cfg.run_dir = dir.string();
        Chassis chassis(cfg);
        chassis.start();
        auto word = [&](int cpu, int i) { return chassis.mailbox(cpu).word[i]; };
        ASSERT_TRUE(chassis.run_until([&] { return word(0, kDone) == 1 && word(1, kDone) == 1 && word(2, kDone) == 1; },
                                      60'000'000'000ull));
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(c);
            EXPECT_EQ(word(c, kGood), 7);
            EXPECT_EQ(word(c, kDropped), 0);
            EXPECT_EQ(word(c, kMarks), 110) << "A marked for rewrite and for conversion";
            EXPECT_EQ(word(c, kCur), 1);
            EXPECT_EQ(word(c, kStopped), 1) << "running";
            EXPECT_EQ(word(c, kLlB1), 10);
        }
        int32_t words = 0;
        for (uint32_t w : downloaded().nv) words += w != 0;
        EXPECT_EQ(word(1, kSent), words + kLLRelocWords + 6) << "every message sent";
    }
    const Bytes file = want.file([] {
        const uint32_t none[11] = {};
        return reloc_words(none, kPoolCount, kLLRamAddrA);
    }());
    for (const char* cpu : {"A", "B", "C"}) {
        const fs::path f = dir / cpu / "HD1/Harvelin/Applications/lltmr.lla";
        const Bytes have = read_bytes(f);
        ASSERT_EQ(have.size(), file.size()) << cpu;
        for (size_t i = 0; i < have.size(); i += 4)
            ASSERT_EQ(get_be(have, i), get_be(file, i)) << cpu << " word " << i / 4;
    }
    fs::remove_all(dir);
}

}  // namespace
