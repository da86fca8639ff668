// Checks of a saved setting of the map sheets, shared by their tests: name, group, the default
// saved in the EE file and, for a tunable, its limits in the tunable tables.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runtime/appif/appdata_tables.h"
#include "tests/framework/harness/logic_harness.h"

inline const appgen_name_entry* name_entry(const std::string& name) {
    for (int32_t i = 0; i < appgen_names_count; ++i)
        if (name == appgen_names[i].name) return &appgen_names[i];
    return nullptr;
}

inline const eeinit_entry* ee_entry(const void* live) {
    for (int32_t i = 0; i < _eeinittab_count; ++i) {
        if (_eeinittab[i].type == 0xFFFFFFFFu) break;
        if (_eeinittab[i].live == live) return &_eeinittab[i];
    }
    return nullptr;
}

// `tunable` false: a saved value the tools write without limits (a saved boolean).
inline void expect_saved_setting(const LogicHarness& h, const std::string& name, bool tunable, double dflt,
                                 double lo, double hi, int group) {
    const appgen_name_entry* e = name_entry(name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->group, group);
    EXPECT_EQ(e->placeholder, 0);
    const eeinit_entry* ee = ee_entry(e->address);
    ASSERT_NE(ee, nullptr) << "not saved in the EE file";
    const double saved =
        h.type(name) == 'A' ? *static_cast<const float*>(ee->dflt) : *static_cast<const int32_t*>(ee->dflt);
    EXPECT_EQ(saved, static_cast<double>(static_cast<float>(dflt)));
    bool in_tables = false;
    for (int32_t i = 0; i < _numEEATUNE; ++i)
        if (_an_tune[i].live == e->address) {
            in_tables = true;
            EXPECT_EQ(_an_tune[i].min, static_cast<float>(lo));
            EXPECT_EQ(_an_tune[i].max, static_cast<float>(hi));
        }
    for (int32_t i = 0; i < _numEEITUNES; ++i)
        if (_int_tune[i].live == e->address) {
            in_tables = true;
            EXPECT_EQ(_int_tune[i].min, static_cast<int32_t>(lo));
            EXPECT_EQ(_int_tune[i].max, static_cast<int32_t>(hi));
        }
    EXPECT_EQ(in_tables, tunable);
}
