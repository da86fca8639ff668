// The pieces the HP and LP valve limiters share: a raise or lower contact that acts only while
// held once its pulse has latched it, and the entered position with its validity, go-to pulse
// and latch. Each limiter fills a table of its own handles; its 80 ms steps call these in the
// order of its sheet. No value here passes the finite test.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::limiters {

// A contact path: the pulse on the contact's rising edge sets the latch (reset wins), and the
// command is the contact AND the latch.
struct ContactPath {
    const blk::ActionBlock* pulse;   // PLS_LW / PLS_RW (qualifier P)
    const blk::ActionBlock* latch;   // CLS_LTCH_D / OPN_LTCH_D (qualifier S)
    Bool command;                    // VLV_LMT_CL.AND / VLV_LMT_OP.AND
};
void contact_path(const ContactPath& p, int32_t edge_source, int32_t held, std::initializer_list<int32_t> resets);

// The entered position and its go-to.
struct Entered {
    const blk::TunableRealBlock* value;   // ENTR_xx_LIM_SP
    BoolIn enbl_enter;                    // its ENBL_ENTER
    BoolIn sample_z;                      // SAMPLE_Z.ZMINUS1_B: replace an invalid entry
    RealIn accepted_z;                    // ENTR_SP_Z.ZMINUS1: the last accepted position
    Bool min_compare, min_equal, below_min;   // SP_MIN, SP_BLW_MIN
    Bool max_compare, max_equal, above_max;   // SP_MAX, SP_ABV_MAX
    Bool invalid, not_limited, goto_cmd;      // INVALID_SP, NOT_LIMITED, GOTO_CMD
    const blk::OneShotBlock* goto_pulse;      // H_SER_OK
    float goto_time;                          // H_SER_OK's pulse length (0.5 s)
    Bool goto_latch;                          // H_SER_LAT.LATCH_R
    BoolIn goto_end_z;                        // H_SER_Z.ZMINUS1_B
    Real held;                                // ENTR_xx_LIM_SP_A_SW.A_SW
};
// `lo`, `hi`: the valid range (both ends valid); `tuned_ok`: entering permitted.
void entered_position(const Entered& e, float lo, float hi, int32_t tuned_ok);

// Forced close at once: reaches any target within one pass.
inline constexpr float kForcedRate = 32500.0f;
// The block clamp of an entered position.
inline constexpr float kEnteredLo = -1.0f;
inline constexpr float kEnteredHi = 1.0e38f;
// The reload of an entered position is clamped to the tunable's limits.
inline constexpr float kReloadLimit = 1.0e30f;
// Track rate clamp, %/s.
inline constexpr float kTrackRateLo = 5.0f;
inline constexpr float kTrackRateHi = 200.0f;
// Limits of the entered rate tunables, %/s.
inline constexpr float kEnteredRateLo = 0.099f;
inline constexpr float kEnteredRateHi = 100.0f;

}  // namespace app::limiters
