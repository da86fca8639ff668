// The framework's own globals and start-up routines over the generated pools: pool clearing
// (init_blk_ram), block initialisation (init_blks) and runtime block binding (RTinit_blks).
#include <cstdio>
#include <cstring>

#include "app/framework/appdata.h"
#include "app/framework/init_blks_steps.h"
#include "appgen/tmr_section.h"
#include "runtime/blocks/tuning_events.h"
#include "runtime/platform/kernel.h"

// ---- runtime globals outside tmrSection ----

int32_t sched_move_R5_R10, sched_move_R5_R40, sched_move_R10_R20, sched_move_R10_R40, sched_move_R10_R80,
    sched_move_R10_R160, sched_move_R20_R40, sched_move_R20_R80, sched_move_R20_R160, sched_move_R20_RKZSPL,
    sched_move_R40_R80, sched_move_R40_R160, sched_move_R80_R160, sched_move_R80_RKZSPL;
// Each task body adds one to its group's counter per pass. init_blks() copies these counters into
// the Z words rather than zeroing them, so the two sets must stay in the same group order.
int32_t TaskCounter_R5, TaskCounter_R10, TaskCounter_R20, TaskCounter_R40, TaskCounter_R80, TaskCounter_R160;
int32_t TaskCounter_R5Z, TaskCounter_R10Z, TaskCounter_R20Z, TaskCounter_R40Z, TaskCounter_R80Z,
    TaskCounter_R160Z;
// The R160 task raises these in turn: its first pass after init_blks() sets AllRgExecuted, and its
// second finds that at 1 and sets AllRgExecutedwMMM. The second flag therefore implies at least
// two R160 passes.
int32_t AllRgExecuted, AllRgExecutedwMMM;
int32_t num_ll_i, num_ll_b, num_ll_r, num_ll_t, num_ll_c;
int32_t conf_enable, ServPort0Sel, debug_tunable_enable, using_quick_serv, using_quick_conf, ll_expected,
    FieldBusUsed, HasEgdBlock, _UseKeyPad, num_of_act_corrs, TotalNumEGDConsumers, TotalNumEGDProducers,
    rtc_defined, num_chassis;
int16_t _FIRST_SERV_HDR_INDEX, _FIRST_CONF_HDR_INDEX;
uint32_t ChangeTokenHandle;

int32_t _SYS_INFO_S_PWD, _SYS_INFO_C_PWD, _SYS_INFO_FAULT, _SYS_INFO_ALM_RST, _SYS_INFO_STOP_PER,
    _SYS_INFO_LOCK_PER, _SYS_INFO_A_FAULT, _SYS_INFO_B_FAULT, _SYS_INFO_C_FAULT, _SYS_INFO_ALARM,
    _SYS_INFO_UPDATE_EE, _SYS_INFO_EE_BUSY, _SYS_INFO_RG_SLIP, _SYS_INFO_LOCK_IO, _SYS_INFO_A_STEP_PER;
TimerValue _SYS_INFO_TS_CLOCK, _SYS_INFO_TS_CLOCK_3, _SYS_INFO_TS_CLOCK_4, _SYS_INFO_TS_CLOCK_5,
    _SYS_INFO_TS_CLOCK_6, _SYS_INFO_TS_CLOCK_7, _SYS_INFO_TS_CLOCK_8;

// Identity texts filled at start-up from the OS image, and the EE-kept identity texts.
char OSReleaseDate[40];
char OSVersionNumber[40];
char ee_ConfigID[32], ee_ControlID[32], ee_Custom1[32], ee_Custom2[32], ee_Custom3[32], ee_Custom4[32];
// The load value 1 holds only until init_blks() replaces it with the generated count.
int32_t num_dyx_files = 1;

// Each hook is tested before its call, so one left unset is skipped. A hook has to be filled in
// before init_blks() runs to take effect.
AppInitHooks app_init_hooks;

// ---- tmrSection ----

void* tmr_section_start() { return &tmrSection.tmrSectionStart; }

// The masks are stored in reverse group order: g = 0 (R5) reads element 8 and g = 5 (R160) reads
// element 3. The task bodies write the same elements as 9 - k with k = g + 1, so both formulas
// must change together. A group out of range yields 0, which reads as no good CPU.
int32_t app::rg_cpusgood(int g) {
    if (g < 0 || g > 5) return 0;
    return tmrSection.RGcpusgood[8 - g];
}

// Byte span from the start marker through the end marker, the latter included. It relies on the
// start marker lying before the end marker in the structure; the unsigned result would otherwise
// wrap to a huge length.
size_t tmr_section_length() {
    const char* a = reinterpret_cast<const char*>(&tmrSection.tmrSectionStart);
    const char* b = reinterpret_cast<const char*>(&tmrSection.tmrSectionEnd) + sizeof tmrSection.tmrSectionEnd;
    return static_cast<size_t>(b - a);
}

// ---- pool clearing ----

void zero_mem(void* buf, int len) {
    // The volatile access keeps the compiler from dropping these stores or turning them into a
    // library call. A zero or negative length writes nothing.
    auto* p = static_cast<volatile unsigned char*>(buf);
    for (int i = 0; i < len; ++i) p[i] = 0;
}

// Here count is a number of elements, whereas zero_mem() takes bytes; mixing the two up clears too
// little or runs past the array.
void init_REAL_mem(float* arr, int count, float value) {
    for (int i = 0; i < count; ++i) arr[i] = value;
}

void init_blk_ram() {
    // Move flags between real groups (the two RKZSPL flags keep their load value).
    sched_move_R5_R10 = 0;
    sched_move_R5_R40 = 0;
    sched_move_R10_R20 = 0;
    sched_move_R10_R40 = 0;
    sched_move_R10_R80 = 0;
    sched_move_R10_R160 = 0;
    sched_move_R20_R40 = 0;
    sched_move_R20_R80 = 0;
    sched_move_R20_R160 = 0;
    sched_move_R40_R80 = 0;
    sched_move_R40_R160 = 0;
    sched_move_R80_R160 = 0;

    _SYS_INFO_S_PWD = 0;
    _SYS_INFO_C_PWD = 0;
    _SYS_INFO_FAULT = 0;
    _SYS_INFO_ALM_RST = 0;
    _SYS_INFO_STOP_PER = 1;   // stop and lock permissives granted until the application says otherwise
    _SYS_INFO_LOCK_PER = 1;
    _SYS_INFO_A_FAULT = 0;
    _SYS_INFO_B_FAULT = 0;
    _SYS_INFO_C_FAULT = 0;
    _SYS_INFO_TS_CLOCK = TimerValue{0, 0};
    _SYS_INFO_ALARM = 0;
    _SYS_INFO_UPDATE_EE = 0;
    _SYS_INFO_TS_CLOCK_8 = TimerValue{0, 0};
    _SYS_INFO_TS_CLOCK_7 = TimerValue{0, 0};
    _SYS_INFO_TS_CLOCK_6 = TimerValue{0, 0};
    _SYS_INFO_TS_CLOCK_5 = TimerValue{0, 0};
    _SYS_INFO_TS_CLOCK_4 = TimerValue{0, 0};
    _SYS_INFO_TS_CLOCK_3 = TimerValue{0, 0};

    // The factors turn element counts into bytes: 4 for a 32-bit word, 8 for a TimerValue,
    // KZ_TEXT_BYTES for a text. Ten timers, for example, need a length of 80. The float pools pass
    // the plain count.
    zero_mem(tmrSection.mr_b, NUM_mr_b * 4);
    init_REAL_mem(tmrSection.mr_r, NUM_mr_r, 0.0f);
    zero_mem(tmrSection.mr_i, NUM_mr_i * 4);
    zero_mem(tmrSection.mr_t, NUM_mr_t * 8);
    zero_mem(tmrSection.mr_c, NUM_mr_c * KZ_TEXT_BYTES);

    // Snapshot pools, each over its full size.
    init_REAL_mem(tmrSection.up_r, APPGEN_N_up_r, 0.0f);
    zero_mem(tmrSection.up_i, APPGEN_N_up_i * 4);
    zero_mem(tmrSection.up_b, APPGEN_N_up_b * 4);
    zero_mem(tmrSection.up_t, APPGEN_N_up_t * 8);
    zero_mem(tmrSection.up_c, APPGEN_N_up_c * KZ_TEXT_BYTES);
    init_REAL_mem(tmrSection.dn_r, APPGEN_N_dn_r, 0.0f);
    zero_mem(tmrSection.dn_i, APPGEN_N_dn_i * 4);
    zero_mem(tmrSection.dn_b, APPGEN_N_dn_b * 4);
    zero_mem(tmrSection.dn_t, APPGEN_N_dn_t * 8);
    zero_mem(tmrSection.dn_c, APPGEN_N_dn_c * KZ_TEXT_BYTES);

    num_ll_i = 1;
    num_ll_b = 1;
    num_ll_r = 1;
    num_ll_t = 1;
    num_ll_c = 1;

    // One element of each is cleared: 4 bytes is a single 32-bit word, matching the count of 1 for
    // the float.
    zero_mem(tmrSection.mw_b, 4);
    init_REAL_mem(tmrSection.mw_r, 1, 0.0f);
    zero_mem(tmrSection.mw_i, 4);
}

// ---- compiled defaults ----

void appdata_load_defaults() {
    // Entry 0 is skipped, and the table must end with a type of all ones, the loop's only stop.
    // That test uses the full word while the switch looks at the low 16 bits, so the upper half
    // may carry other bits without changing how an entry is loaded. Unknown types are passed over.
    for (const eeinit_entry* e = &_eeinittab[1]; e->type != 0xFFFFFFFFu; ++e) {
        switch (e->type & 0xFFFFu) {
        case KZ_REAL:
            std::memcpy(e->live, e->dflt, 4);
            break;
        case KZ_INTEGER:
            std::memcpy(e->live, e->dflt, 4);
            break;
        // The handles test a boolean both as nonzero and as exactly 1: a stored 2 would be true
        // for get() but false for is1(). Hence the conversion instead of a raw copy.
        case KZ_KZBOOLEAN:
            *static_cast<int32_t*>(e->live) = kz_bool_norm(*static_cast<const int32_t*>(e->dflt));
            break;
        case KZ_KZTIMER:  // the default is the seconds word
            *static_cast<TimerValue*>(e->live) = TimerValue{*static_cast<const int32_t*>(e->dflt), 0};
            break;
        case KZ_STRNG:
            kz_text_store(*static_cast<KzText*>(e->live), static_cast<const KzText*>(e->dflt)->c);
            break;
        default:
            break;
        }
    }
}

void appdata_app_id(KzText& out, const char* name, const char* plkdate) {
    char buf[2 * KZ_TEXT_BYTES];
    // A name of 19 characters is kept; one of 20 is replaced whole by the placeholder, not cut.
    const char* n = std::strlen(name) > 19 ? "<Name Too Long>" : name;
    std::snprintf(buf, sizeof buf, "%s %s", n, plkdate);
    kz_text_store(out, buf);
}

// ---- runtime block binding ----

void RTinit_blks() {
    num_chassis = 0;
    // Tasks may be created this early because the rate-group bodies first wait on app_inited,
    // before they touch any block data.
    if (app_init_hooks.create_all_rg_tasks) app_init_hooks.create_all_rg_tasks();
    if (app_init_hooks.init_task_times) app_init_hooks.init_task_times(10, 0);
    appgen_bind_records();
}

// ---- block initialisation ----

void app_tuning_event(void* address, int32_t second) { special_case_tune(address, second); }

void init_blks() {
    RTinit_blks();

    // Tuning events: the generated cases, run under the interrupt lock.
    special_case_set_lock(intLock, intUnlock);
    special_case_register(appgen_special_cases, appgen_special_case_count);

    // Cleared so that a new start has to earn both flags again through R160 passes.
    AllRgExecuted = 0;
    AllRgExecutedwMMM = 0;
    conf_enable = 1;
    ServPort0Sel = 1;
    debug_tunable_enable = 1;
    using_quick_serv = 0;
    using_quick_conf = 0;

    appgen_init_sampled_tunables();

    // Both tables are indexed by group, 0 = R5 to 5 = R160, and entry g of one must pair with
    // entry g of the other.
    int32_t* const counter[6] = {&TaskCounter_R5, &TaskCounter_R10, &TaskCounter_R20,
                                 &TaskCounter_R40, &TaskCounter_R80, &TaskCounter_R160};
    int32_t* const snapshot[6] = {&TaskCounter_R5Z, &TaskCounter_R10Z, &TaskCounter_R20Z,
                                  &TaskCounter_R40Z, &TaskCounter_R80Z, &TaskCounter_R160Z};
    // The TMR input part pointers of the groups are fixed where the buffers are defined (frame).
    for (int g = 0; g < APP_NUM_GROUPS; ++g) {
        // The snapshot comes last in each turn, so it also takes in any change the two calls make
        // to the counter. A counter standing at 7 gives a snapshot of 7 and a difference of 0.
        appgen_init_group(g);
        init_blks_group_tasks(g);     // tasks that belong to the group's blocks
        *snapshot[g] = *counter[g];   // the scheduler's slip check starts balanced
    }

    init_blks_step(INIT_BLKS_TMR_MESSAGE);
    init_blks_step(INIT_BLKS_PORTS);
    init_blks_step(INIT_BLKS_CAN);
    // Both indices are reset before the configuration values load; resetting them afterwards would
    // wipe out any index stored during the load.
    _FIRST_SERV_HDR_INDEX = -1;
    _FIRST_CONF_HDR_INDEX = -1;
    _load_conf_values();
    init_blks_step(INIT_BLKS_SCAN_TCP);
    init_blks_step(INIT_BLKS_MODBUS);

    // Position matters here: ll_expected is zeroed ahead of the next step, so a value set there
    // survives, while the words zeroed after that step lose anything stored earlier.
    ll_expected = 0;
    init_blks_step(INIT_BLKS_KZ_SCHED);
    FieldBusUsed = 0;
    HasEgdBlock = 0;
    _UseKeyPad = 0;
    num_of_act_corrs = 0;
    TotalNumEGDConsumers = 0;
    TotalNumEGDProducers = 0;
    rtc_defined = 1;
    num_dyx_files = appgen_num_dyx_files;
    ChangeTokenHandle = appgen_change_token_handle;

    init_blks_step(INIT_BLKS_SERVICE);
    // The data log and whatever else joins the start-up last.
    if (app_init_hooks.after_groups) app_init_hooks.after_groups();

    // Runs after the after_groups hook, so it sees whatever that hook has set up.
    appgen_init_late();
}
