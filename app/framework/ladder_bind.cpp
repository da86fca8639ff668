// The application's side of the ladder engine: the eleven ladder pools (the home pools mr_r,
// mr_i and mr_b, the ladder memory words of tmrSection, and the ladder's own pools of num_ll_r
// .. num_ll_c elements), the two program images in this CPU board's NV memory, and the
// application's name, build date and ladder-RAM hook. Compiled into each application library
// with the module start (it reads the section layout). The engine stays idle: nothing starts
// ll_task.
#include "app/framework/framework_start.h"
#include "app/framework/ports.h"
#include "appgen/tmr_section.h"
#include "runtime/appif/appdata_tables.h"
#include "runtime/ladder/ll_interp.h"
#include "runtime/platform/chassis.h"

static_assert(hw::kLadderNvBytes == kLLNVBytes, "one NV block holds one program image");

namespace {

// Room of each of the ladder's own pools: the application asks for one element of each.
constexpr int32_t kLadderSlots = 1;
float ladder_reals[kLadderSlots];
int32_t ladder_ints[kLadderSlots];
uint32_t ladder_bools[kLadderSlots];
LadderTimer ladder_timers[kLadderSlots];
LadderCounter ladder_counters[kLadderSlots];

// An element count the room holds: a larger one is cut to the room, so that no address of the
// pool ever lies past its storage.
int32_t room(int32_t count) { return count < 0 ? 0 : count > kLadderSlots ? kLadderSlots : count; }

}  // namespace

void ll_bind_app() {
    ll_bind_pool(llmap::kMrR, mr_r, NUM_mr_r);
    ll_bind_pool(llmap::kMrI, mr_i, NUM_mr_i);
    ll_bind_pool(llmap::kMrB, mr_b, NUM_mr_b);
    ll_bind_pool(llmap::kMwR, mw_r, NUM_mw_real);
    ll_bind_pool(llmap::kMwI, mw_i, NUM_mw_int);
    ll_bind_pool(llmap::kMwB, mw_b, NUM_mw_bool);
    ll_bind_pool(llmap::kLlR, ladder_reals, room(num_ll_r));
    ll_bind_pool(llmap::kLlI, ladder_ints, room(num_ll_i));
    ll_bind_pool(llmap::kLlB, ladder_bools, room(num_ll_b));
    ll_bind_pool(llmap::kLlT, ladder_timers, room(num_ll_t));
    ll_bind_pool(llmap::kLlC, ladder_counters, room(num_ll_c));
    ll_nv_attach(sim_ladder_nv(0), sim_ladder_nv(1));
    ll_app.app_name = uvAppName;
    ll_app.build_date = _uvKLNDATE;
    ll_app.init_ram = init_ll_ram;
}
