// Generated tables, lookup by name, pool layout, snapshot slots, transfers and start-up over a
// small fixture of sheets (tests/framework/fixtures/tables).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "appgen/sheets/A1_A01.h"
#include "appgen/sheets/ALM_MASTR.h"
#include "appgen/sheets/AUX_CTRL.h"
#include "appgen/sheets/COND_MON.h"
#include "appgen/sheets/XFER.h"
#include "appgen/tmr_section.h"
#include "appgen/ub/AnalogInputUserBlock.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

// Scans the generated name table for an exact match and returns the slot untyped. Callers cast the
// result and mostly write through it without a check, so a name passed here must be in the table,
// and the cast must fit the type of the pin.
void* home(const char* name) {
    for (int i = 0; i < appgen_names_count; ++i)
        if (std::strcmp(appgen_names[i].name, name) == 0) return appgen_names[i].address;
    return nullptr;
}

// Returns the lowest matching index, so if a name were listed twice the earlier entry would be
// found. An absent name gives -1, which callers rule out with an assertion or a comparison before
// they index with it.
int hmi_index(const char* name) {
    for (int i = 0; i < sizeofHMIValueArray; ++i)
        if (std::strcmp(HmiDataName[i], name) == 0) return i;
    return -1;
}

TEST(AppdataTables, SheetTableOrderAndRanges) {
    // Entry 0 doubles as a header: its last field holds the index of the final sheet, so sheets
    // occupy 1 to n, and header plus trailer make n + 2 entries.
    const int n = _dbug_hdr[0].last;
    ASSERT_EQ(_dbug_hdr_count, n + 2);
    EXPECT_EQ(_dbug_hdr[0].first, 0);
    EXPECT_STREQ(_dbug_hdr[0].sheet, "");
    EXPECT_EQ(_dbug_hdr[n + 1].last, n);          // the trailer repeats the header
    EXPECT_STREQ(_dbug_hdr[n + 1].sheet, "");
    EXPECT_STREQ(_dbug_hdr[n - 1].sheet, "_SYS_VARS");
    EXPECT_STREQ(_dbug_hdr[n].sheet, "_APP_VARS");
    int next = 1;
    for (int i = 1; i <= n; ++i) {
        // The last two entries are pinned to the end and left out of the order check: strcmp puts
        // "_SYS_VARS" after "_APP_VARS", so comparing them would fail.
        if (i > 1 && i < n - 1) {
            EXPECT_LT(std::strcmp(_dbug_hdr[i - 1].sheet, _dbug_hdr[i].sheet), 0) << _dbug_hdr[i].sheet;
        }
        // The ranges must tile the variable table without gap or overlap. A sheet without
        // variables fits the rule when its last is first - 1, because next then stays where it
        // was.
        EXPECT_EQ(_dbug_hdr[i].first, next) << _dbug_hdr[i].sheet;
        next = _dbug_hdr[i].last + 1;
    }
    // Slot 0 and the final slot of the variable table are sentinels, so the sheets' ranges cover 1
    // to _dbug_var_count - 2 and next ends on the closing sentinel.
    EXPECT_EQ(next, _dbug_var_count - 1);
    EXPECT_EQ(_dbug_var[0].type, 0);
    EXPECT_EQ(_dbug_var[_dbug_var_count - 1].address, nullptr);
    // _ub1 and _ub10 are adjacent, _ub2 after them; upper-case names before underscores.
    int ub1 = -1;
    for (int i = 1; i <= n; ++i)
        if (std::strcmp(_dbug_hdr[i].sheet, "_ub1") == 0) ub1 = i;
    // Stops the test here if the sheet is missing, since ub1 would still be -1 and the lines below
    // index from it. The order they expect is that of strcmp: "_ub1" is a prefix of "_ub10", and
    // '1' sorts before '2'.
    ASSERT_GT(ub1, 0);
    EXPECT_STREQ(_dbug_hdr[ub1 + 1].sheet, "_ub10");
    EXPECT_STREQ(_dbug_hdr[ub1 + 2].sheet, "_ub2");
    EXPECT_STREQ(_dbug_hdr[1].sheet, "A1_A01");
}

TEST(AppdataTables, FieldsFollowPinOrderBlocksSorted) {
    // AUX_CTRL: blocks D_GAIN, I_GAIN, LAG in name order; D_GAIN's pins in its kind's order.
    const dbug_hdr_entry* h = nullptr;
    // Starting at 1 skips the header. The trailer is visited too, but its empty sheet name cannot
    // match.
    for (int i = 1; i < _dbug_hdr_count; ++i)
        if (std::strcmp(_dbug_hdr[i].sheet, "AUX_CTRL") == 0) h = &_dbug_hdr[i];
    ASSERT_NE(h, nullptr);
    const char* want[] = {"D_GAIN.TUNE", "D_GAIN.EN_ENT_OUT", "D_GAIN.SAMP_TUNE", "I_GAIN.ITUNE",
                          "I_GAIN.SAMP_ITUNE", "LAG.TAU", "LAG.LAG"};
    // Both ends of a range are inclusive, hence the + 1. It is an assertion because the loop below
    // reads seven entries starting at first.
    ASSERT_EQ(h->last - h->first + 1, 7);
    for (int k = 0; k < 7; ++k) EXPECT_STREQ(_dbug_var[h->first + k].name, want[k]);
    EXPECT_EQ(_dbug_var[h->first].kind, '*');
    // LAG.TAU carries 'S' where an ordinary tunable carries '*'. It is the same pin that
    // get_dbug_address answers with -3 in the lookup cases.
    EXPECT_EQ(_dbug_var[h->first + 5].kind, 'S');
    EXPECT_STREQ(_dbug_var[h->first].group, "_R20");
}

// One lookup and its expected outcome. A type_in of 0 accepts whatever type is found, while a
// letter demands that type. The group and same_as fields are compared only when result is 1;
// type_out is also compared on failures, unless it is 0.
struct Case {
    const char* name;
    char type_in;
    int flag;
    int result;
    const char* same_as;   // expected address: home slot of this name (nullptr: not checked)
    char type_out;
    const char* group;
};

// The result codes seen here are 1 for found, -2 for a name that leads to no entry, -3 for a type
// mismatch or a special-case pin, and -4 when the flag is demanded but not met. Names reach an
// instance in three ways: directly (_ub1.USE_SP1.IN), through the parent's name
// (AI_EVENT.PV1.USE_SP1.IN becomes _ub2.USE_SP1.IN), or through a listed alias
// (AI_EVENT.EXH_PRESS.USE_SP1_IN).
TEST(AppdataLookup, Cases) {
    const Case cases[] = {
        {"A1_A01.FLT_STAT.ALM", 0, 0, 1, "A1_A01.FLT_STAT.ALM", 'B', "_R10"},
        {"AI_EVENT.EXH_PRESS.USE_SP1_IN", 0, 0, 1, "_ub1.USE_SP1.IN", 'B', "_R40"},
        {"_ub1.USE_SP1.IN", 0, 0, 1, "_ub1.USE_SP1.IN", 'B', "_R40"},
        {"AI_EVENT.PV1.USE_SP1.IN", 0, 0, 1, "_ub2.USE_SP1.IN", 'B', "_R40"},
        {"_ub10.USE_SP1.IN", 0, 0, 1, "_ub10.USE_SP1.IN", 'B', "_R160"},
        {"AI_EVENT.PV9.USE_SP1_IN", 0, 0, 1, "_ub10.USE_SP1.IN", 'B', "_R160"},
        {"%CAN_CNTRL.HP_SINGLCOIL_TAJ", 0, 0, 1, "CNFG_TAJ.FUNC_USED.OUT_2", 'B', "_R160"},
        {"AI_EVENT.EXH_PRESS.FORCE_STATE_IN", 0, 0, -2, nullptr, 0, nullptr},   // alias to nothing
        {"AUX_CTRL.D_GAIN.TUNE", 0, 0, 1, "AUX_CTRL.D_GAIN.TUNE", 'A', "_R20"},  // live slot
        {"AUX_CTRL.I_GAIN.ITUNE", 'I', 0, 1, "AUX_CTRL.I_GAIN.ITUNE", 'I', "_R20"},
        {"CHASSIS.TIME_DIFF.IN", 0, 0, 1, "CHASSIS.TIME_DIFF.IN", 'T', "_R20"},
        {"CONT_MESS.MSG.TEXT", 0, 0, 1, "CONT_MESS.MSG.TEXT", 'C', "_R160"},
        {"IFACE_MODE.QUORVANE.IP_ADDR_1", 0, 0, 1, "IFACE_MODE.QUORVANE.IP_ADDR_1", 'U', "_RNone"},
        {"AUX_CTRL.LAG.TAU", 0, 0, -3, nullptr, 'A', nullptr},        // special-case tunable
        {"ALM_MASTR.LED_TEST.IN_1", 0, 0, -3, nullptr, 'B', nullptr},
        {"A1_A01.FLT_STAT.ALM", 'A', 0, -3, nullptr, 'A', nullptr},   // other type demanded
        {"A1_A01.FLT_STAT.ALM", 'B', 1, -4, nullptr, 'B', nullptr},   // flag demanded
        {"A1_A01", 0, 0, -2, nullptr, 0, nullptr},
        {"A1_A01.", 0, 0, -2, nullptr, 0, nullptr},
        {".FLT_STAT.ALM", 0, 0, -2, nullptr, 0, nullptr},
        {"a1_a01.flt_stat.alm", 0, 0, -2, nullptr, 0, nullptr},
        {"NOSHEET.X.Y", 0, 0, -2, nullptr, 0, nullptr},
        {"CAN_CNTRL.ANY.THING", 0, 0, -2, nullptr, 0, nullptr},        // sheet with an empty range
        {"ALM_MASTR.ALM_LAT.STATE_CNT", 0, 0, -2, nullptr, 0, nullptr}, // served, no debug entry
        {"_ub1", 0, 0, -2, nullptr, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The type argument is both input and output, so each case needs a fresh copy; a type left
        // from the previous case would be taken as a demand.
        char type = c.type_in;
        // Marker values that no successful lookup would return. They let the failure branch prove
        // that address and group were not written.
        void* addr = reinterpret_cast<void*>(0x1);
        const char* group = "untouched";
        int r = get_dbug_address(c.name, &type, c.flag, &addr, &group);
        ASSERT_EQ(r, c.result);
        if (r == 1) {
            EXPECT_EQ(addr, home(c.same_as));
            EXPECT_EQ(type, c.type_out);
            EXPECT_STREQ(group, c.group);
        } else {
            EXPECT_EQ(addr, reinterpret_cast<void*>(0x1));
            EXPECT_STREQ(group, "untouched");
            // Unlike address and group, the type can be reported on failure: LAG.TAU is asked for
            // with type 0 and comes back as 'A' along with -3.
            if (c.type_out) {
                EXPECT_EQ(type, c.type_out);
            }
        }
    }
}

// The field part may contain spaces, and these entries belong to no rate group, so their group is
// an empty string and not a null pointer.
TEST(AppdataLookup, PseudoSheetsAndBounds) {
    char type = 0;
    void* addr = nullptr;
    const char* group = nullptr;
    ASSERT_EQ(get_dbug_address("_APP_VARS.App Name", &type, 0, &addr, &group), 1);
    EXPECT_STREQ(static_cast<const char*>(addr), "TABLES_FIXTURE_NAME");
    EXPECT_STREQ(group, "");
    // Each successful lookup leaves the found type in this variable. Without the reset, the next
    // call would demand the type of the previous entry.
    type = 0;
    ASSERT_EQ(get_dbug_address("_APP_VARS.DYX Program Count", &type, 0, &addr, &group), 1);
    EXPECT_EQ(type, 'I');
    type = 0;
    ASSERT_EQ(get_dbug_address("_APP_VARS.DYXfile2 Date", &type, 0, &addr, &group), 1);
    EXPECT_STREQ(static_cast<const char*>(addr), "2019/03/25 17:38:35 UTC");

    // Parts longer than the buffers are refused, never copied.
    char sheet[KZ_SHEET_BUF];
    char rem[KZ_REMAINDER_BUF];
    // Exactly as many characters as the buffer has bytes, which leaves no room for the terminator.
    // This is the shortest length that must be refused; one character less is accepted below.
    std::string longSheet(KZ_SHEET_BUF, 'S');
    std::string longRem(KZ_REMAINDER_BUF, 'R');
    EXPECT_EQ(parseCatBlkFld((longSheet + ".B.F").c_str(), sheet, rem), -2);
    EXPECT_EQ(parseCatBlkFld(("A1_A01." + longRem).c_str(), sheet, rem), -2);
    EXPECT_EQ(parseCatBlkFld((std::string(KZ_SHEET_BUF - 1, 'S') + ".B").c_str(), sheet, rem), 1);
    type = 0;
    EXPECT_EQ(get_dbug_address((longSheet + ".B.F").c_str(), &type, 0, &addr, &group), -2);
    // The parser itself applies the alias, so the caller receives the instance's sheet and field
    // and never sees the name that was asked for.
    EXPECT_EQ(parseCatBlkFld("AI_EVENT.EXH_PRESS.USE_SP1_IN", sheet, rem), 1);
    EXPECT_STREQ(sheet, "_ub1");
    EXPECT_STREQ(rem, "USE_SP1.IN");
    // A name shorter than a parent never matches it; a longer parent name is a different parent.
    EXPECT_EQ(parseCatBlkFld("AI_EVENT.PV", sheet, rem), 1);
    EXPECT_STREQ(sheet, "AI_EVENT");
}

TEST(AppdataTables, TunableAndSampleTables) {
    // The special tunable has its limits and live slot listed here like any other, although lookup
    // by name refuses it.
    ASSERT_EQ(_numEEATUNE, 2);   // D_GAIN.TUNE, then the special LAG.TAU
    EXPECT_EQ(_an_tune[0].live, app::AUX_CTRL::D_GAIN::TUNE.addr());
    EXPECT_EQ(_an_tune[0].min, 0.0f);
    EXPECT_EQ(_an_tune[0].max, 10.0f);
    EXPECT_EQ(_an_tune[1].live, app::AUX_CTRL::LAG::TAU.addr());
    EXPECT_EQ(_an_tune[1].min, -1.0e38f);   // no limits declared
    EXPECT_EQ(_an_tune[1].max, 1.0e38f);
    ASSERT_EQ(_numEEITUNES, 1);
    EXPECT_EQ(_int_tune[0].min, 1);
    ASSERT_EQ(_numEETTUNES, 1);
    EXPECT_EQ(_tmr_tune[0].min, 0);
    EXPECT_EQ(_tmr_tune[0].max, 500);
    // The count leaves out the '[' and ']' bracket entries, so the single real entry sits at index
    // 1 and the closing bracket at index 2. Only the real tunable is listed; the integer I_GAIN
    // has a sampled pin but no entry here.
    ASSERT_EQ(num_samp_tunes, 1);
    EXPECT_EQ(_samp_tunes[0].tag, '[');
    EXPECT_EQ(_samp_tunes[1].tag, 'D');
    EXPECT_EQ(_samp_tunes[1].tunable, &_an_tune[0]);
    EXPECT_EQ(_samp_tunes[1].enable, app::AUX_CTRL::D_GAIN::EN_ENT_OUT.addr());
    EXPECT_EQ(_samp_tunes[2].tag, ']');
}

TEST(AppdataTables, SaveTable) {
    EXPECT_EQ(_eeinittab[0].type, KZ_KLNDATE);
    EXPECT_STREQ(static_cast<const char*>(_eeinittab[0].dflt), "Tue Dec 10 08:00:00 2024");
    EXPECT_EQ(_eeinittab[_eeinittab_count - 1].type, 0xFFFFFFFFu);
    // Every debug tunable is saved, plus the saved state word of the lag filter.
    int saved = _eeinittab_count - 2;
    // The first entry holds the date and the last is the terminator; both are outside the count,
    // and saved entries therefore start at index 1.
    ASSERT_EQ(saved, 7);
    // Grouped by rate group: the five R20 values, then the R80 command input, then the R160 text.
    const uint32_t types[] = {KZ_REAL, KZ_INTEGER, KZ_REAL, KZ_REAL, KZ_KZTIMER, KZ_KZBOOLEAN, KZ_STRNG};
    for (int i = 0; i < saved; ++i) EXPECT_EQ(_eeinittab[i + 1].type, types[i]) << i;
    // The flags are needed because the checks inside the loop run only for entries that match. If
    // an entry were absent, the loop would pass silently and only the flag would fail.
    bool lagState = false, timer = false, text = false;
    for (int i = 1; i <= saved; ++i) {
        const eeinit_entry& e = _eeinittab[i];
        // Matched by address, since three saved entries share the type KZ_REAL and the type alone
        // could not tell them apart.
        if (e.live == app::AUX_CTRL::LAG::st::r[2].addr()) {   // the declared saved state word
            lagState = true;
            EXPECT_EQ(*static_cast<const float*>(e.dflt), 0.5f);
        }
        if (e.type == KZ_KZTIMER) {
            timer = true;
            // A timer's default is stored as one integer of whole seconds, not as a TimerValue.
            // The 100 here becomes {100, 0} in the live slot, as the InitBlks test shows.
            EXPECT_EQ(*static_cast<const int32_t*>(e.dflt), 100);
        }
        if (e.type == KZ_STRNG) {
            text = true;
            EXPECT_STREQ(static_cast<const KzText*>(e.dflt)->c, "HELLO");
        }
    }
    EXPECT_TRUE(lagState);
    EXPECT_TRUE(timer);
    EXPECT_TRUE(text);
}

TEST(AppdataTables, ServedVariables) {
    // First run: tunables and level-bearing items in name order, then every variable in debug order.
    const char* first[] = {"AUX_CTRL.D_GAIN.TUNE", "AUX_CTRL.I_GAIN.ITUNE", "AUX_CTRL.LAG.TAU",
                           "CHASSIS.TIME_DIFF.IN", "CONT_MESS.MSG.TEXT", "IFACE_MODE.QUORVANE.IP_ADDR_1",
                           "IFACE_MODE.QUORVANE.LOCK_WRITE", "A1_A01.FLT_STAT.ALM"};
    // The first run ends at index 6. Index 7 is already the start of the second run, which begins
    // with A1_A01, the first sheet in debug order.
    for (int i = 0; i < 8; ++i) EXPECT_STREQ(HmiDataName[i], first[i]);
    int ip = hmi_index("IFACE_MODE.QUORVANE.IP_ADDR_1");
    ASSERT_GE(ip, 0);
    EXPECT_EQ(HmiDataVals[ip].read_level, 2);
    EXPECT_EQ(HmiDataVals[ip].write_level, 11);
    // The latch counter follows its block's pins; the command pins close the table.
    int out = hmi_index("ALM_MASTR.ALM_LAT.OUT");
    EXPECT_EQ(hmi_index("ALM_MASTR.ALM_LAT.STATE_CNT"), out + 1);
    EXPECT_STREQ(HmiDataName[sizeofHMIValueArray - 2], "ALM_MASTR.LED_TEST.IN_1");
    EXPECT_STREQ(HmiDataName[sizeofHMIValueArray - 1], "ALM_MASTR.LED_TEST.OUT_1");
    // Despite its name, sizeofHMIValueArray counts entries, not bytes. Indexing with it is valid
    // because one closing entry follows the counted ones, with an empty name and a level of -1.
    EXPECT_STREQ(HmiDataName[sizeofHMIValueArray], "");
    EXPECT_EQ(HmiDataVals[sizeofHMIValueArray].read_level, -1);
    // The marker is 32 bits wide and zero-extended, so with 64-bit pointers it differs from a
    // pointer with all bits set.
    EXPECT_EQ(HmiDataVals[sizeofHMIValueArray].variable, reinterpret_cast<void*>(uintptr_t{0xFFFFFFFFu}));
    // The handle carries the variable's table index in its low bits. LOCK_WRITE is at index 6 in
    // the first run, which gives 0x81F00006, so a change in the order of the table changes the
    // handle as well.
    EXPECT_EQ(appgen_change_token_handle, 0x81F00000u | static_cast<uint32_t>(hmi_index("IFACE_MODE.QUORVANE.LOCK_WRITE")));
}

TEST(AppdataTables, UserBlockTables) {
    // Names stand in instance order: entry k is the parent of _ub(k+1), so entry 0 belongs to _ub1
    // and entry 9 to _ub10.
    ASSERT_EQ(numUserBlockNames, 10);
    EXPECT_STREQ(UserBlockNames[0], "AI_EVENT.EXH_PRESS");
    EXPECT_STREQ(UserBlockNames[9], "AI_EVENT.PV9");
    ASSERT_EQ(numUserBlockOutputMappings, 21);
    // A mapping is a single string holding the alias, one space and the target name.
    EXPECT_STREQ(UserBlockOutputMappings[0], "AI_EVENT.EXH_PRESS.USE_SP1_IN _ub1.USE_SP1.IN");
    // An alias may be listed although its target cannot be looked up; the lookup cases expect -2
    // for this one.
    EXPECT_STREQ(UserBlockOutputMappings[1], "AI_EVENT.EXH_PRESS.FORCE_STATE_IN _ub1.JX_FORCE_STATE.VAR");
    EXPECT_STREQ(UserBlockOutputMappings[20], "%CAN_CNTRL.HP_SINGLCOIL_TAJ CNFG_TAJ.FUNC_USED.OUT_2");
}

TEST(AppdataLayout, BandsAndStateWords) {
    // Pins then state words, in the group's band: FLT_STAT (R10) CODE then its two state words.
    EXPECT_EQ(app::A1_A01::FLT_STAT::st::i[0].addr(), app::A1_A01::FLT_STAT::CODE.addr() + 1);
    EXPECT_EQ(app::A1_A01::FLT_STAT::st::i[1].addr(), app::A1_A01::FLT_STAT::CODE.addr() + 2);
    // R10 before R20 before R40 before R160 before no group in every pool.
    auto idx = [](const char* n) { return static_cast<int32_t*>(home(n)) - &mr_b[0]; };
    // idx measures from the start of mr_b in 32-bit steps, so it gives a meaningful index for
    // boolean pins only.
    EXPECT_LT(idx("A1_A01.FLT_STAT.ALM"), idx("AUX_CTRL.D_GAIN.EN_ENT_OUT"));
    EXPECT_LT(idx("AUX_CTRL.D_GAIN.EN_ENT_OUT"), idx("_ub1.USE_SP1.IN"));
    EXPECT_LT(idx("_ub1.USE_SP1.IN"), idx("_ub10.USE_SP1.IN"));   // R40 instance before the R160 one
    EXPECT_LT(idx("_ub10.USE_SP1.IN"), idx("IFACE_MODE.QUORVANE.LOCK_WRITE"));
    EXPECT_EQ(NUM_mr_b, APPGEN_N_mr_b);
    // Every named slot lies in its group's band (RKZSPL words in the band of no group).
    for (int i = 0; i < appgen_names_count; ++i) {
        const appgen_name_entry& e = appgen_names[i];
        // Turns the type letter into the row used by base, size and appgen_band_start, whose
        // orders must agree: booleans, reals, integers, timers, texts. 'I' and 'U' share the
        // integer pool.
        int pool = e.type == 'B' ? 0 : e.type == 'A' ? 1 : (e.type == 'I' || e.type == 'U') ? 2 : e.type == 'T' ? 3 : 4;
        const char* base[] = {reinterpret_cast<const char*>(&mr_b[0]), reinterpret_cast<const char*>(&mr_r[0]),
                              reinterpret_cast<const char*>(&mr_i[0]), reinterpret_cast<const char*>(&mr_t[0]),
                              reinterpret_cast<const char*>(&mr_c[0])};
        const int size[] = {4, 4, 4, 8, KZ_TEXT_BYTES};
        // Byte offset divided by slot size gives the index in the pool. For a timer 24 bytes past
        // its base, that is 24 / 8 = 3.
        int idx = static_cast<int>((static_cast<const char*>(e.address) - base[pool]) / size[pool]);
        // Group numbers above 6 are folded into band 6, the last band, which also holds the slots
        // that belong to no group.
        int band = e.group > 6 ? 6 : e.group;
        EXPECT_GE(idx, appgen_band_start[pool][band]) << e.name;
        // A band runs up to, but not including, the start of the next, so the start table needs
        // one more entry than there are bands.
        EXPECT_LT(idx, appgen_band_start[pool][band + 1]) << e.name;
    }
}

TEST(AppdataLayout, SnapshotSlots) {
    // One slot per reading group, the faster reader first, in the down pool of the source's band.
    const int32_t* r40 = app::XFER::rd::R40::A1_A01::FLT_STAT::ALM.addr();
    const int32_t* r160 = app::XFER::rd::R160::A1_A01::FLT_STAT::ALM.addr();
    EXPECT_EQ(r160, r40 + 1);
    EXPECT_TRUE(r40 >= &dn_b[0] && r40 < &dn_b[0] + APPGEN_N_dn_b);
    // Here the reader, R10, is faster than the source, R20, so the copy lives in an up pool. The
    // two readers above are slower than their source and use a down pool.
    const float* up = app::XFER::rd::R10::AUX_CTRL::D_GAIN::TUNE.addr();
    EXPECT_TRUE(up >= &up_r[0] && up < &up_r[0] + APPGEN_N_up_r);
    EXPECT_EQ(APPGEN_N_dn_c, 1);
    EXPECT_EQ(APPGEN_N_up_c, 1);
}

TEST(AppdataTransfer, CopiesBitForBitAndBoundsTexts) {
    LogicHarness h;
    float negZero = -0.0f;
    uint32_t nanBits = 0x7FC01234u;
    // The pattern goes in and is compared as raw bytes. Read as a float it would be a NaN, which
    // never compares equal even to itself.
    std::memcpy(home("A1_A01.FLT_STAT.CODE"), &nanBits, 4);
    *static_cast<int32_t*>(home("A1_A01.FLT_STAT.ALM")) = 2;
    static_cast<TimerValue*>(home("CHASSIS.RTCLOCK.T_3_RM"))->seconds = 12;
    static_cast<TimerValue*>(home("CHASSIS.RTCLOCK.T_3_RM"))->microseconds = 999999;
    KzText& src = *static_cast<KzText*>(home("CONT_MESS.MAX_ACT.S_SW"));
    KzText& dst = *const_cast<KzText*>(app::XFER::rd::R160::CONT_MESS::MAX_ACT::S_SW.addr());
    std::memset(src.c, 'x', 39);
    src.c[39] = 0;
    // The move functions are called directly, with no tick in between, so only the copying is
    // tested and not the release order of the harness.
    _R10_R160_move_vals();
    _R20_R160_move_vals();
    EXPECT_EQ(std::memcmp(app::XFER::rd::R160::A1_A01::FLT_STAT::CODE.addr(), &nanBits, 4), 0);
    // Read through raw() to see the stored word. The 2 must arrive as 2; a copy that normalised
    // booleans would deliver 1.
    EXPECT_EQ(app::XFER::rd::R160::A1_A01::FLT_STAT::ALM.raw(), 2);
    EXPECT_EQ(app::XFER::rd::R160::CHASSIS::RTCLOCK::T_3_RM.get().seconds, 12);
    EXPECT_EQ(app::XFER::rd::R160::CHASSIS::RTCLOCK::T_3_RM.get().microseconds, 999999);
    EXPECT_EQ(std::strlen(dst.c), 39u);
    EXPECT_EQ(dst.c[39], 0);
    kz_text_store(src, "ab");
    _R10_R160_move_vals();
    EXPECT_STREQ(dst.c, "ab");
    EXPECT_EQ(dst.c[3], 'x');   // bytes behind the NUL keep their contents
    // A source slot written without a terminator still gives a terminated copy.
    std::memset(src.c, 'y', KZ_TEXT_BYTES);
    _R10_R160_move_vals();
    EXPECT_EQ(std::strlen(dst.c), 39u);
    float* d = static_cast<float*>(home("AUX_CTRL.D_GAIN.TUNE"));
    *d = negZero;
    // The function of a pair names the faster group first but also carries values upward: here
    // R20's tunable goes to R10's copy.
    _R10_R20_move_vals();
    // Checked by sign bit because -0.0f == 0.0f is true, so a plain comparison would not notice a
    // lost sign.
    EXPECT_TRUE(std::signbit(app::XFER::rd::R10::AUX_CTRL::D_GAIN::TUNE.get()));
}

TEST(AppdataStartup, InitBlkRamClearsPoolsOnly) {
    // All bits set leaves no slot looking cleared by chance: integers read -1, reads of a real
    // give NaN, and texts have no terminator.
    std::memset(&mr_b[0], 0xFF, sizeof tmrSection.mr_b);
    std::memset(&mr_r[0], 0xFF, sizeof tmrSection.mr_r);
    std::memset(&mr_i[0], 0xFF, sizeof tmrSection.mr_i);
    std::memset(&mr_t[0], 0xFF, sizeof tmrSection.mr_t);
    std::memset(&mr_c[0], 0xFF, sizeof tmrSection.mr_c);
    std::memset(&dn_b[0], 0xFF, sizeof tmrSection.dn_b);
    std::memset(&up_r[0], 0xFF, sizeof tmrSection.up_r);
    // Must be read before the next line overwrites it, and it holds only while nothing earlier in
    // the process has changed the value.
    EXPECT_EQ(NVLogCpuGoodZ, 7);   // load value
    NVLogCpuGoodZ = 5;
    sched_move_R80_RKZSPL = 1;
    init_blk_ram();
    for (int i = 0; i < NUM_mr_b; ++i) EXPECT_EQ(mr_b[i], 0);
    // Accepts positive zero only. NaN fails because it is unequal to 0.0f, and negative zero fails
    // on its sign bit.
    for (int i = 0; i < NUM_mr_r; ++i) EXPECT_EQ(std::signbit(mr_r[i]) || mr_r[i] != 0.0f, false);
    for (int i = 0; i < NUM_mr_i; ++i) EXPECT_EQ(mr_i[i], 0);
    for (int i = 0; i < NUM_mr_t; ++i) EXPECT_EQ(mr_t[i].seconds | mr_t[i].microseconds, 0);
    for (int i = 0; i < NUM_mr_c; ++i) EXPECT_STREQ(mr_c[i].c, "");
    EXPECT_EQ(dn_b[0], 0);
    EXPECT_EQ(up_r[0], 0.0f);
    EXPECT_EQ(_SYS_INFO_STOP_PER, 1);
    EXPECT_EQ(_SYS_INFO_LOCK_PER, 1);
    EXPECT_EQ(NVLogCpuGoodZ, 5);        // not part of the pools
    EXPECT_EQ(RTNMessageID[2], -1);
    EXPECT_EQ(sched_move_R80_RKZSPL, 1);
    // The flag is global and init_blk_ram leaves it alone, so it is put back by hand to keep later
    // tests from starting with it set.
    sched_move_R80_RKZSPL = 0;
    EXPECT_EQ(num_ll_c, 1);
}

TEST(AppdataStartup, TextSlotsAreBounded) {
    KzText t;
    // A non-zero fill makes sure that the terminator found later was written by the function under
    // test. Of the 45 characters stored, 39 are kept and 6 are dropped.
    std::memset(t.c, 'z', sizeof t.c);
    std::string s45(45, 'q');
    kz_text_store(t, s45.c_str());
    EXPECT_EQ(std::string(t.c), std::string(39, 'q'));
    EXPECT_EQ(t.c[39], 0);
    std::memset(t.c, 'z', sizeof t.c);
    kz_text_terminate(t);
    EXPECT_EQ(std::strlen(t.c), 39u);
    EXPECT_EQ(kz_bool_norm(2), 1);
    EXPECT_EQ(kz_bool_norm(-1), 1);
    EXPECT_EQ(kz_bool_norm(0), 0);
}

// Follows the start-up order: clear the pools, load defaults, overlay saved values, then
// init_blks. The order matters because loading defaults after the overlay would lose the 7.25, and
// init_blks takes the sampled values from the tunables as they stand when it runs.
TEST(AppdataStartup, InitBlks) {
    init_blk_ram();
    appdata_load_defaults();
    *app::AUX_CTRL::D_GAIN::TUNE.addr() = 7.25f;   // as the EE file would load it
    TaskCounter_R40 = 41;
    init_blks();
    EXPECT_EQ(app::AUX_CTRL::D_GAIN::SAMP_TUNE.get(), 7.25f);
    // This tunable was not overlaid, so its sample shows the default.
    EXPECT_EQ(app::AUX_CTRL::I_GAIN::SAMP_ITUNE.get(), 3);
    EXPECT_EQ(TaskCounter_R40Z, 41);
    EXPECT_EQ(*static_cast<int32_t*>(home("ALM_MASTR.LED_TEST.OUT_1")), 0);
    EXPECT_EQ(app::ALM_MASTR::LED_TEST::st::HOLD.get(), 60.0f);   // a state word's start value
    EXPECT_EQ(num_dyx_files, 2);
    EXPECT_EQ(ChangeTokenHandle, appgen_change_token_handle);
    EXPECT_EQ(_FIRST_SERV_HDR_INDEX, -1);
    EXPECT_EQ(AllRgExecutedwMMM, 0);
    // The extra parentheses around the TimerValue are needed because the preprocessor would
    // otherwise split the macro argument at the comma inside the braces.
    EXPECT_EQ(*static_cast<TimerValue*>(home("CHASSIS.TIME_DIFF.IN")), (TimerValue{100, 0}));
    EXPECT_STREQ(static_cast<KzText*>(home("CONT_MESS.MSG.TEXT"))->c, "HELLO");
    EXPECT_EQ(*static_cast<int32_t*>(home("_ub3.USE_SP1.IN")), 1);   // pin constant
}

TEST(AppdataTransfer, OffTaskPairComesFirstInItsPoolsAndFollowsR80) {
    const int32_t* down = app::COND_MON::rd::RKZSPL::COND_MON::NV_MEM_LOG::REQ.addr();
    const int32_t* up = app::COND_MON::rd::R80::COND_MON::NV_TASK::ACK.addr();
    EXPECT_EQ(down, &dn_b[0]);   // R80/RKZSPL band first, before the R10 band
    EXPECT_EQ(up, &up_b[0]);
    LogicHarness h;
    h.set_bool("COND_MON.NV_MEM_LOG.REQ", true);
    h.set_bool("COND_MON.NV_TASK.ACK", true);
    // One R80 pass is enough to refresh the copies in both directions; no pass of the off-task
    // group is requested.
    h.run_passes(4, 1);
    EXPECT_EQ(*down, 1);
    EXPECT_EQ(*up, 1);
    char type = 0;
    void* addr = nullptr;
    const char* group = nullptr;
    ASSERT_EQ(get_dbug_address("COND_MON.NV_TASK.ACK", &type, 0, &addr, &group), 1);
    EXPECT_STREQ(group, "_RNone");
}

TEST(AppdataTransfer, UnitDelayOfAnotherGroupsValueReadsItsCopy) {
    LogicHarness h;
    h.set_bool("A1_A01.FLT_STAT.ALM", true);
    EXPECT_EQ(h.boolean("XFER.Z_ALM.ZMINUS1_B"), 0);
    h.run_passes(3, 2);   // the copy is taken at an R40 frame start, then stored and loaded
    EXPECT_EQ(h.boolean("XFER.Z_ALM.ZMINUS1_B"), 1);
    EXPECT_EQ(_zblockb[0], 1);
}

// A slot holds 39 characters. A 19-character name, a space and the 19-character date fill it
// exactly; with 20 characters the sum is 40, so the name is replaced by the placeholder. A date
// that is too long is cut instead, and the name stays.
TEST(AppdataStartup, ServiceAppId) {
    KzText t;
    appdata_app_id(t, "ABCDEFGHIJKLMNOPQRS", "2024-12-09 13.50.50");   // 19 characters
    EXPECT_STREQ(t.c, "ABCDEFGHIJKLMNOPQRS 2024-12-09 13.50.50");
    appdata_app_id(t, "ABCDEFGHIJKLMNOPQRST", "2024-12-09 13.50.50");  // 20 characters
    EXPECT_STREQ(t.c, "<Name Too Long> 2024-12-09 13.50.50");
    appdata_app_id(t, "ABCDEFGHIJKLMNOPQRS", "a date text much longer than the slot holds");
    EXPECT_EQ(std::strlen(t.c), 39u);
}

TEST(AppdataStartup, UserBlockStepsRunPerInstanceInTheirGroup) {
    LogicHarness h;
    // No pass has been requested yet, so both outputs come from the start-up pass that the harness
    // gives every group.
    EXPECT_EQ(h.boolean("_ub1.USE_SP1.OR"), 1);
    EXPECT_EQ(h.boolean("_ub10.USE_SP1.OR"), 1);
    h.set_bool("_ub10.USE_SP1.IN", false);
    h.run_passes(3, 1);   // R40 only: the R160 instance is untouched
    EXPECT_EQ(h.boolean("_ub10.USE_SP1.OR"), 1);
    // The state word counts the runs of the step, one for each pass of the instance's own group.
    // Comparing it with passes() shows that no instance is stepped twice or in another group's
    // pass.
    EXPECT_EQ(app::ub::inst::_ub1.USE_SP1.st_i[0].get(), h.passes(3));
    EXPECT_EQ(app::ub::inst::_ub10.USE_SP1.st_i[0].get(), h.passes(5));
    h.run_passes(5, 1);
    EXPECT_EQ(h.boolean("_ub10.USE_SP1.OR"), 0);
}

}  // namespace

// Compares the fields as they are, without normalising, so {0, 1000000} differs from {1, 0}. It
// stands outside the unnamed namespace so that the comparison template behind EXPECT_EQ can find
// it through the argument type.
bool operator==(const TimerValue& a, const TimerValue& b) { return a.seconds == b.seconds && a.microseconds == b.microseconds; }
