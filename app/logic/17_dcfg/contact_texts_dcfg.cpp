// The contact function list shared by every contact input, local and remote, and the function
// text of a contact-input block.
#include <cstdint>
#include <span>

#include "app/logic/07_dio/contact_input.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app {

// Function n (1 .. 110) has text n; function 1 means the input serves no function.
constexpr const char* ContactFunctionTexts[110] = {
    "---Not Used---", "Reset Command", "Speed Raise Command", "Speed Lower Command", "Generator Breaker",
    "Utility Tie Breaker", "Overspeed Test", "External Run", "Idle / Rated Command", "Halt/Continue Auto Start",
    "Override MPU Fault", "Select On-Line Dynamics", "I/H Actuator 1 Fault", "I/H Actuator 2 Fault",
    "Rmt Spd Setpt Enable", "Sync Enable", "Freq Control Arm/Disarm", "Casc Setpt Raise", "Casc Setpt Lower",
    "Casc Control Enable",
    "Rmt Casc Setpt Enable", "Aux Setpt Raise", "Aux Setpt Lower", "Aux Control Enable", "Rmt Aux Setpt Enable",
    "Start Permissive 1", "Start Permissive 2", "Start Permissive 3", "Redundant ESTOP (Use w/ DI01)",
    "HP Valve Limiter Open",
    "HP Valve Limiter Close", "Controlled Shutdown(STOP)", "External Trip 2", "External Trip 3",
    "External Trip 4", "External Trip 5", "External Trip 6", "External Trip 7", "External Trip 8",
    "External Trip 9",
    "External Trip 10", "External Trip 11", "External Trip 12", "External Trip 13", "External Trip 14",
    "External Trip 15", "TAJ11 is Healthy (RemDrvr1)", "TAJ12 is Healthy (RemDrvr2)",
    "QMII ID 1 is Healthy (ZEM1)", "QMII ID 2 is Healthy (ZEM2)",
    "Spare 51", "ISO PID Ext2 Control Enable", "Idle Rated Permissive", "Speed Forward Enable",
    "Instant Min Gov/Load Speed", "Select Hot Start", "Remote KW Setpoint Enable", "Clock SYNC Pulse Contact",
    "Enable Rem SP for Isolated PID", "Isolated Controller Raise",
    "Isolated Controller Lower", "LP Valve Limiter Open", "LP Valve Limiter Close", "Extr/Adm Setpoint Raise",
    "Extr/Adm Setpoint Lower", "Extr/Adm Control Enable", "Extr/Adm Remote Setpoint Enable",
    "Enable Manual Extr/Adm (P) Demand", "Inlet Pressure Setpoint Raise", "Inlet Pressure Setpoint Lower",
    "Inlet Pressure Control Enable", "Inlet Pressure Remote Setpoint Enable", "Exhaust Pressure Setpoint Raise",
    "Exhaust Pressure Setpoint Lower", "Exhaust Pressure Control Enable", "Exhaust Pressure Remote SP Enable",
    "Select Priority", "Enable Decoupling", "Manual P Demand Raise", "Manual P Demand Lower",
    "QMI ID 3 is Healthy (ZEM3)", "QMI ID 4 is Healthy (ZEM4)", "QMI ID 5 is Healthy (ZEM5)",
    "QMI ID 6 is Healthy (ZEM6)", "External Alarm 1", "External Alarm 2", "External Alarm 3",
    "External Alarm 4", "External Alarm 5", "External Alarm 6",
    "External Alarm 7", "External Alarm 8", "External Alarm 9", "External Alarm 10", "External Alarm 11",
    "External Alarm 12", "External Alarm 13", "External Alarm 14", "External Alarm 15", "Spare_100",
    "Redundant External Trip #2", "Redundant External Trip #3", "Reduced Overspeed Test", "Spare_104",
    "Spare_105", "Spare_106", "Spare_107", "Spare_108", "Spare_109", "Spare_110",
};

namespace ub {

// Turns the function number in force into its display text. The source is BI_FUNCTION.SAMP_ITUNE,
// not the requested number in FUNCT.I_NAME, so a request that has not been sampled yet does not
// show. For a remote input, sample() in the JV4_BI code updates that number, and this must run
// after it for the text to belong to the same pass. While sampling is frozen outside the
// configuration window, the text stays with the old function too. The block is a const reference,
// but its text buffer is still written through addr().
void cin_text(const ContactInputUserBlock& u) {
    // The list position is the number less one: function 29 reads ContactFunctionTexts[28],
    // "Redundant ESTOP (Use w/ DI01)". An entry inserted in the middle would therefore shift the
    // text of every later function, so new names belong in the spare places. A number outside 1 ..
    // 110, such as 0, gives "Not Used", which differs from entry 1, "---Not Used---", and so tells
    // an out-of-list number from a deliberate choice of function 1.
    blk::int_to_text(u.BI_FUN_STRG.I_TO_STR.addr()->c, u.BI_FUNCTION.SAMP_ITUNE.get(), ContactFunctionTexts,
                     "Not Used");
}

}  // namespace ub
}  // namespace app
