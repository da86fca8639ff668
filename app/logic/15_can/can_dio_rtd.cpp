// The RTD node of the distributed I/O networks (R80): the channel set-up at node initialisation,
// the channel blocks of both networks, the half selection and the displayed temperatures.
#include <cstring>

#include "app/frame/frame.h"
#include "app/logic/15_can/can_dio.h"
#include "appgen/sheets/JV3KA1_RTD.h"
#include "appgen/sheets/JV3KB1_RTD.h"
#include "appgen/sheets/JV3_RTD.h"
#include "runtime/comms/canopen/canopen_zkent.h"
#include "runtime/platform/bus.h"

namespace {

bool text_is(const char* t, const char* a, const char* b) {
    return std::strcmp(t, a) == 0 || std::strcmp(t, b) == 0;
}

// Channels first .. last (1-based) of one half. `words` lists each channel's device word and
// then its units word, as the node block last set them.
template <class Blocks, class Node>
void rtd_channels(const Blocks& rtd, const Node& node, int32_t* const* words,
                  const RemoteIoNetWords::Rtd& raw, int first, int last) {
    namespace s = app::JV3_RTD;
    const blk::NodeState n = candio::node_state(node);
    const int32_t reset = s::rd::R80::CNFG_VTRX::RESET::B_NAME.raw();
    for (int c = first; c <= last; ++c) {
        const int i = c - 1;
        const blk::RtdConfig cfg{*words[2 * i],
                                 *words[2 * i + 1],
                                 text_is(s::kUnit[i].get(), "F", "f"),
                                 s::kGain[i].get(),
                                 s::kOffset[i].get(),
                                 s::kFilter[i].get(),
                                 s::kRangeHi[i].get(),
                                 s::kRangeLo[i].get()};
        blk::remote_rtd_input_step(*rtd[i], VmeMasterController, raw.rtd[i], n, cfg, reset);
    }
}

}  // namespace

void can_rtd_channel_setup(int net) {
    namespace s = app::JV3_RTD;
    s::rtd_sensor_texts_before_setup();
    int32_t** words = net == 0 ? CO_Z_KENT_KA_CAN1_NTW_JV_NODE3_RTD_8C_12179_Chan_Config_Data
                               : CO_Z_KENT_KB_CAN1_NTW_JV_NODE3_RTD_8C_12233_Chan_Config_Data;
    for (int i = 0; i < 8; ++i) {
        const bool hundred = std::strcmp(s::kOhms[i].get(), "100") == 0;
        *words[2 * i] = blk::rtd_device_code(hundred, s::kCurve[i].get());
        *words[2 * i + 1] = blk::rtd_units_code(s::kUnit[i].get());
    }
    // The communications runtime sends the node these words during its configuration transfers.
    if (ZKentNodeRecord* r = can_node_record(net, 2)) r->Chan_Config_Data = words;
}

namespace app::JV3KA1_RTD {
void candio_rtd_a_head() {
    rtd_channels(kRtd, kNode, CO_Z_KENT_KA_CAN1_NTW_JV_NODE3_RTD_8C_12179_Chan_Config_Data, remote_io_KA_CAN1.rtd, 1, 2);
}
void candio_rtd_a_middle() {
    rtd_channels(kRtd, kNode, CO_Z_KENT_KA_CAN1_NTW_JV_NODE3_RTD_8C_12179_Chan_Config_Data, remote_io_KA_CAN1.rtd, 3, 5);
}
void candio_rtd_a_tail() {
    rtd_channels(kRtd, kNode, CO_Z_KENT_KA_CAN1_NTW_JV_NODE3_RTD_8C_12179_Chan_Config_Data, remote_io_KA_CAN1.rtd, 6, 8);
}
}  // namespace app::JV3KA1_RTD

namespace app::JV3KB1_RTD {
void candio_rtd_b() {
    rtd_channels(kRtd, kNode, CO_Z_KENT_KB_CAN1_NTW_JV_NODE3_RTD_8C_12233_Chan_Config_Data, remote_io_KB_CAN1.rtd, 1, 8);
}
}  // namespace app::JV3KB1_RTD

namespace app::JV3_RTD {
void candio_rtd_select_head() {
    const bool kb = rd::R80::JV_CAN_CNTRL::KB_ACTIVE::B_NAME.get();
    candio::select_half(kFlt, kFltA, kFltB, kb, 1, 8);
    candio::select_half(kVal, kValA, kValB, kb, 1, 7);
}
void candio_rtd_select_tail() {
    candio::select_half(kVal, kValA, kValB, rd::R80::JV_CAN_CNTRL::KB_ACTIVE::B_NAME.get(), 8, 8);
}
// The plant's unit: the user block's Fahrenheit value while degrees F are in use, else its
// Celsius value.
void candio_rtd_shown() {
    const bool deg_f = rd::R80::CNFG_VTRX::USE_DEG_F::B_NAME.get();
    for (size_t i = 0; i < kShown.size(); ++i) kShown[i].set(deg_f ? kTempF[i].get() : kTempC[i].get());
}
}  // namespace app::JV3_RTD
