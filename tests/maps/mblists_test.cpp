// The entry lists of the main Modbus map, table-driven over every entry: a value held by name on
// each source reaches its entry (with the register conversion and the entry's own multiplier),
// duplicated entries read alike, constant-0 and spare entries read 0, and the holding registers
// reach their variables and readers. Run through the real program's sheets.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/logic/14_maps/modbus_register.h"
#include "appgen/sheets/MOD.h"
#include "tests/framework/harness/logic_harness.h"
#include "tests/maps/mblists_rows.h"

namespace {

constexpr int R160 = 5;

// The name a row gives entry i: every number field (%d, %02d) takes start + i - first.
std::string row_name(const mblists::Row& r, int i) {
    const std::string f = r.name;
    const int n = r.start + i - r.first;
    std::string out;
    for (size_t k = 0; k < f.size(); ++k) {
        if (f[k] != '%') {
            out += f[k];
            continue;
        }
        const bool pad = f[k + 1] == '0';
        std::string num = std::to_string(n);
        if (pad && num.size() < 2) num = "0" + num;
        k += pad ? 3 : 1;   // past "%02d" or "%d"
        out += num;
    }
    return out;
}

template <size_t N>
std::vector<std::string> expand(const mblists::Row (&rows)[N], int count) {
    std::vector<std::string> out;
    for (const mblists::Row& r : rows)
        for (int i = r.first; i <= r.last; ++i) {
            EXPECT_EQ(static_cast<int>(out.size()), i) << r.name;
            out.push_back(row_name(r, i));
        }
    EXPECT_EQ(static_cast<int>(out.size()), count);
    return out;
}

bool no_source(const std::string& s) { return s == "-" || s == "0"; }

// The distinct sources of a list, numbered from 1 in order of first use.
std::map<std::string, int> number_sources(const std::vector<std::string>& list) {
    std::map<std::string, int> id;
    for (const std::string& s : list)
        if (!no_source(s) && !id.count(s)) id.emplace(s, static_cast<int>(id.size()) + 1);
    return id;
}

TEST(ModbusLists, EveryDiscreteInputCarriesItsSource) {
    const std::vector<std::string> list = expand(mblists::kDiscreteInputs, 885);
    const std::map<std::string, int> id = number_sources(list);
    ASSERT_LT(id.size(), 1024u);
    LogicHarness h;
    // Ten rounds: in round b every source holds bit b of its number, so the ten bits read back at
    // an entry name the source it carries (0: none).
    std::vector<int> seen(list.size(), 0);
    for (int b = 0; b < 10; ++b) {
        for (const auto& [name, n] : id) h.hold(name, (n >> b) & 1);
        h.run_passes(R160, 2);
        for (size_t i = 0; i < list.size(); ++i) {
            ASSERT_TRUE(_BR_MOD_MOD1_13469[i] == 0 || _BR_MOD_MOD1_13469[i] == 1) << i;
            seen[i] |= _BR_MOD_MOD1_13469[i] << b;
        }
    }
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(seen[i], no_source(list[i]) ? 0 : id.at(list[i])) << "discrete input " << i << ": " << list[i];
    // The kept duplicates read alike.
    const int pairs[][2] = {{5, 8}, {6, 11}, {70, 123}, {110, 111}, {125, 126}, {158, 159}};
    for (const auto& p : pairs) {
        EXPECT_NE(seen[p[0]], 0) << p[0];
        EXPECT_EQ(seen[p[0]], seen[p[1]]) << p[0] << "/" << p[1];
    }
}

TEST(ModbusLists, EveryInputRegisterCarriesItsValueTimesItsMultiplier) {
    const std::vector<std::string> list = expand(mblists::kInputRegisters, 315);
    const std::vector<std::string> mult = expand(mblists::kMultipliers, 315);
    const std::map<std::string, int> id = number_sources(list);
    LogicHarness h;
    // Distinct values, halves and negatives among them; multipliers 1, 1.5, 2, 2.5 in turn.
    auto value = [](int n) { return static_cast<float>(n % 2 ? -n : n) - 0.5f; };
    for (const auto& [name, n] : id) h.hold(name, value(n));
    for (int k = 1; k <= 280; ++k)
        if (k < 163 || k > 169) h.set_real("MOD.AR_MULTS.IN_" + std::to_string(k), 1.0f + 0.5f * static_cast<float>(k % 4));
    for (const char* scale : {"AI_MUX.START_TEMP_1_MODX.A_NAME", "AI_MUX.START_TEMP_2_MODX.A_NAME",
                              "AI_MUX.HP_FDBK_MODX.A_NAME", "AI_MUX.HP2_FDBK_MODX.A_NAME"})
        ASSERT_TRUE(id.count(scale)) << scale;   // a scale is a register of its own and the next one's multiplier
    h.run_passes(R160, 2);
    for (size_t i = 0; i < list.size(); ++i) {
        int16_t want = 0;
        if (!no_source(list[i])) {
            const float v = value(id.at(list[i]));
            if (mult[i] == "-") want = maps::modbus_register(v);
            else if (mult[i] == "100") want = maps::modbus_register(v, 100.0f);
            else want = maps::modbus_register(v, h.real(mult[i]));
        }
        EXPECT_EQ(_AR_MOD_MOD1_13469[i], want) << "input register " << i << ": " << list[i] << " x " << mult[i];
    }
    // The duplicates, each with its own multiplier.
    const int pairs[][2] = {{12, 14}, {13, 22}, {273, 274}};
    for (const auto& p : pairs) {
        EXPECT_EQ(list[p[0]], list[p[1]]);
        EXPECT_NE(_AR_MOD_MOD1_13469[p[0]], _AR_MOD_MOD1_13469[p[1]]) << p[0] << "/" << p[1];
    }
}

// Holding registers 1 .. 10 into AW_V_1 .. AW_V_10 and on to their readers (8 and 10 have none).
TEST(ModbusLists, HoldingRegistersReachTheirReaders) {
    LogicHarness h;
    h.hold("PWR_UP_MSG.N_ERR_DLY.DELAY", 1);   // the power-up hold of the writes released
    h.hold("RESET.RST.ONE_SHOT", 0);
    // The controllers' Modbus scales, from their analog-input functions (each scale is taken
    // within the step that divides by it).
    const char* kScaleSource[] = {"AI_MUX.CASC_IN1_MODX.A_NAME", "AI_MUX.AUX_IN1_MODX.A_NAME",
                                  "AI_MUX.EXT_ADM_IN1_MODX.A_NAME", "AI_MUX.INLET_PRES1_MODX.A_NAME",
                                  "AI_MUX.EXHAUST_PRES1_MODX.A_NAME"};
    for (int k = 0; k < 5; ++k) h.hold(kScaleSource[k], 2.0 + k);
    auto words = [&](int n) {
        return static_cast<int32_t*>(h.address("MOD.MOD1.ERR_NUM_" + std::to_string(n)));
    };
    for (int k = 0; k < 10; ++k) _AW_MOD_MOD1_13469[k] = static_cast<int16_t>(-400 * (k + 1));
    for (int pass = 0; pass < 3; ++pass) {
        words(1)[3] = 1;   // link 1 handled a request this pass
        h.run_passes(R160, 1);
    }
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(h.real("MOD.MOD1.AW_V_" + std::to_string(k)), -400.0f * static_cast<float>(k)) << k;
    EXPECT_EQ(h.real("MOD_SPD_SP.M1_AW2_Z.ZMINUS1"), -400.0f);   // the speed setpoint, one pass delayed
    struct Reader {
        int reg;
        const char* name;
        const char* scale;
    } readers[] = {{2, "MOD_SCALE.CASC_MOD1.DIVIDE", "MOD_SCALE.CASC_SCALE.A_NAME"},
                   {3, "MOD_SCALE.AUX_MOD1.DIVIDE", "MOD_SCALE.AUX_SCALE.A_NAME"},
                   {4, "MOD_SCALE.EXT_MOD1.DIVIDE", "MOD_SCALE.EXT_SCALE.A_NAME"},
                   {6, "MOD_SCALE.INL_MOD1.DIVIDE", "MOD_SCALE.INL_SCALE.A_NAME"},
                   {7, "MOD_SCALE.EXH_MOD1.DIVIDE", "MOD_SCALE.EXH_SCALE.A_NAME"}};
    for (const Reader& r : readers) {
        ASSERT_GT(h.real(r.scale), 1.5f) << r.scale;
        EXPECT_FLOAT_EQ(h.real(r.name), -400.0f * static_cast<float>(r.reg) / h.real(r.scale)) << r.name;
    }
    EXPECT_EQ(h.real("DROOP_CMD.M1_DROOP.A_NAME"), -2000.0f);
    EXPECT_FLOAT_EQ(h.real("DROOP_CMD.DIV_DROOP1.DIVIDE"), -20.0f);
    EXPECT_EQ(h.real("IFACE_IN_EXT_DMD.MOD_ENTRD_SCALE.A_NAME"), -3600.0f);
}

}  // namespace
