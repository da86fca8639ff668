#include "appgen/sheets/A1_A01.h"
#include "runtime/blocks/channels/actuator.h"

namespace app::A1_A01 {

void chassis_status() {
    const blk::ChassisStatus b{FLT_STAT::ALM.addr(),
                               FLT_STAT::ALM_NO.addr(),
                               {FLT_STAT::CPU_A_FLT.addr(), FLT_STAT::CPU_B_FLT.addr(), FLT_STAT::CPU_C_FLT.addr()},
                               {FLT_STAT::MFT_A_FLT.addr(), FLT_STAT::MFT_B_FLT.addr(), FLT_STAT::MFT_C_FLT.addr()},
                               FLT_STAT::PS1_FAIL.addr(),
                               FLT_STAT::PS2_FAIL.addr(),
                               FLT_STAT::TEMP_ALARM.addr(),
                               FLT_STAT::RTN_NW_FLTA.addr(),
                               FLT_STAT::RTN_NW_FLTB.addr()};
    blk::chassis_status_block(b, 0, rd::R10::RESET::RESET::B_NAME.raw());
}

}  // namespace app::A1_A01
