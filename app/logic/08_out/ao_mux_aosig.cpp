// The analog output function list (R10 chunk 17) and the wires it copies that R10 sets at the
// end of chunk 16. Slower groups' wires are read through their up copies.
#include "appgen/sheets/ACT_MUX.h"
#include "appgen/sheets/AO_MUX.h"
#include "appgen/sheets/IFACE_OUT_RATIO.h"

namespace app::AO_MUX {

namespace {
namespace R10 = app::rd::R10;

}  // namespace

void aosig_wires() {
    SPEED::A_NAME.set(R10::MPU::TURB_SPD::A_NAME.get());
    LSS_VALUE::A_NAME.set(R10::HP_DRIVER::HP_LSS::LSS_BUS.get());
    S_TERM_DEMAND::A_NAME.set(R10::IFACE_OUT_RATIO::S_TERM::A_NAME.get());
    P_TERM_DEMAND::A_NAME.set(R10::IFACE_OUT_RATIO::P_TERM::A_NAME.get());
    Q_TERM_DEMAND::A_NAME.set(R10::RATIO_LIM::INLET_SW::A_SW.get());
}

// The exhaust-pressure demand term (function 49).
void aosig_exh_term() {
    R_TERM_DEMAND::A_NAME.set(R10::RATIO_LIM::EXH_SW::A_SW.get());
    app::IFACE_OUT_RATIO::EXH_TERM::A_NAME.set(R_TERM_DEMAND::A_NAME.get());
}

void aosig_list() {
    for (size_t k = 0; k < kList.size(); ++k) kList[k].set(kSource[k].p != nullptr ? kSource[k].get() : 0.0f);
}

}  // namespace app::AO_MUX
