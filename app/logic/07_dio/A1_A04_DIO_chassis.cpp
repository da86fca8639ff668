#include "appgen/sheets/A1_A04_DIO.h"

namespace app::A1_A04_DIO {

void chassis_slot4() {
    const BoolIn parts[] = {rd::R20::A1_A04_BO2::FLT::IO_FLT, rd::R20::A1_A04_BO1::FLT::IO_FLT,
                            rd::R20::A1_A04_B11::FLT::IO_FLT, rd::R20::A1_A04_BI2::FLT::IO_FLT,
                            rd::R20::A1_A04_BI3::FLT::IO_FLT, rd::R20::A1_A04_DIO::BI01::FAULT,
                            rd::R20::A1_A04_DIO::BI02::FAULT, rd::R20::A1_A04_DIO::BI03::FAULT,
                            rd::R20::A1_A04_DIO::BO01::FAULT, rd::R20::A1_A04_DIO::BO02::FAULT};
    bool fault = false;
    for (const BoolIn& p : parts) fault = fault || p.get();
    F_A4_FLT::OR.set(fault);
}

void chassis_slot4_health() {
    const bool reported = rd::R20::A1_A04_BO1::A4MODFLT_AND::AND.get();
    A4HEALTHY::NOT.set(!reported);
    KA_MOD4_FAULT::B_NAME.set(reported);
}

}  // namespace app::A1_A04_DIO
