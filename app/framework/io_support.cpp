// Name lookups of the I/O bring-up and port set-up. The services of other areas that they
// call stand in io_standins.cpp (CAN) and io_lib_standins.cpp (kz_io without an application).
#include "app/framework/io_support.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "runtime/blocks/channels/channels.h"

// The table of names is sorted (strcmp order), one entry per name.
void* io_find_slot(const char* name, char type) {
    // With an empty table hi starts at -1, so the loop is skipped and the lookup returns null.
    int32_t lo = 0, hi = appgen_names_count - 1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const appgen_name_entry& e = appgen_names[mid];
        const int c = std::strcmp(e.name, name);
        // A name found under another type letter counts as absent. Callers cast the address by
        // that letter, so this check keeps a real from being read as an integer.
        if (c == 0) return e.type == type ? e.address : nullptr;
        if (c < 0) lo = mid + 1;
        else hi = mid - 1;
    }
    return nullptr;
}

KzText* io_text_slot(const char* name) {
    // One spare serves every undeclared text name, so text written through one of them shows up
    // through the others.
    static KzText spare;
    auto* t = static_cast<KzText*>(io_find_slot(name, 'C'));
    return t != nullptr ? t : &spare;
}

int32_t* io_int_slot(const char* name) { return static_cast<int32_t*>(io_find_slot(name, 'I')); }

int32_t io_int_value(const char* name, int32_t absent_value) {
    const int32_t* p = io_int_slot(name);
    // absent_value also comes back when the name exists but is not of type 'I'.
    return p != nullptr ? *p : absent_value;
}

float io_config_value(const char* sheet_block) {
    struct Form {
        const char* pin;
        char type;
    };
    // Order matters: the first form declared with the matching type wins. "CNFG_SPEED.SPD1_TEETH"
    // is tried as "CNFG_SPEED.SPD1_TEETH.A_NAME" first.
    static constexpr Form kForms[] = {{".A_NAME", 'A'}, {".I_NAME", 'I'}, {".A_SW", 'A'},
                                      {".I_SW", 'I'},   {".B_NAME", 'B'}, {".B_SW", 'B'}};
    for (const Form& f : kForms) {
        void* p = io_find_slot((std::string(sheet_block) + f.pin).c_str(), f.type);
        if (p == nullptr) continue;
        if (f.type == 'A') return *static_cast<float*>(p);
        // Types 'I' and 'B' both live in 32-bit integer words, so one conversion covers them.
        return static_cast<float>(*static_cast<int32_t*>(p));
    }
    return 0.0f;
}

float io_speed_max_frequency(int s) {
    static const char* const kSpeed[4] = {"CNFG_SPEED.SPD1_MAXSPD", "CNFG_SPEED.MAXSPD2_SW",
                                          "CNFG_SPEED.MAXSPD3_SW", "CNFG_SPEED.MAXSPD4_SW"};
    static const char* const kTeeth[4] = {"CNFG_SPEED.SPD1_TEETH", "CNFG_SPEED.TEETH2_SW",
                                          "CNFG_SPEED.TEETH3_SW", "CNFG_SPEED.TEETH4_SW"};
    static const char* const kGear[4] = {"CNFG_SPEED.SPD1_GEAR", "CNFG_SPEED.GEAR2_SW",
                                         "CNFG_SPEED.GEAR3_SW", "CNFG_SPEED.GEAR4_SW"};
    if (s < 0 || s > 3) return 0.0f;
    return blk::ss_max_frequency(io_config_value(kSpeed[s]), io_config_value(kTeeth[s]),
                                 io_config_value(kGear[s]));
}

int32_t io_speed_type(int s) {
    static const char* const kType[4] = {"CNFG_SPEED.SPD1_TYPE", "CNFG_SPEED.TYPESPD2_SW",
                                         "CNFG_SPEED.TYPESPD3_SW", "CNFG_SPEED.TYPESPD4_SW"};
    if (s < 0 || s > 3) return 0;
    // The configured value may be a real; the cast drops its fraction, so 2.9 gives 2.
    return static_cast<int32_t>(io_config_value(kType[s]));
}

void io_calibration_record(const char* sheet, int channel, int32_t* slots[12]) {
    // Static, because the caller keeps pointers to these words after the return; their contents
    // also last from call to call.
    static int32_t spare[2][2][12];   // [module][channel]
    const int module = std::string_view(sheet) == "KB_A6_ACT" ? 1 : 0;
    for (int i = 0; i < 12; ++i) {
        char name[48];
        // Channels count from 0 but block names from 1: "KA_A6_ACT", channel 1, i = 0 gives
        // "KA_A6_ACT.ACT_02.TEMP__1".
        std::snprintf(name, sizeof name, "%s.ACT_0%d.TEMP__%d", sheet, channel + 1, i + 1);
        int32_t* p = io_int_slot(name);
        // Each word falls back by itself, so a partly declared record mixes home slots and spares.
        // The mask keeps the spare index within 0 .. 1.
        slots[i] = p != nullptr ? p : &spare[module][channel & 1][i];
    }
}
