/*
 * Runs chassis status block 0, passing it the R10 reset signal.
 */
#include "appgen/sheets/A1_A01.h"
#include "runtime/blocks/channels/actuator.h"

namespace app::A1_A01 {

void chassis_status() { blk::chassis_status_block(FLT_STAT::blk, 0, rd::R10::RESET::RESET::B_NAME.raw()); }

}  // namespace app::A1_A01
