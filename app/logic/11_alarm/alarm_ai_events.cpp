// Condition wires of the analog input channels' alarm events, and the 180 events in number order.
// A section fault counts only while at least one section of the channel is still good; the
// difference alarm counts only on a channel in use.
#include "app/framework/appdata.h"
#include "appgen/sheets/ALM_MASTR.h"
#include "appgen/sheets/CNFG_AI01.h"
#include "appgen/sheets/CNFG_AI02.h"
#include "appgen/sheets/CNFG_AI03.h"
#include "appgen/sheets/CNFG_AI04.h"
#include "appgen/sheets/CNFG_AI05.h"
#include "appgen/sheets/CNFG_AI06.h"
#include "appgen/sheets/CNFG_AI07.h"
#include "appgen/sheets/CNFG_AI08.h"
#include "appgen/sheets/CNFG_AI09.h"
#include "appgen/sheets/CNFG_AI10.h"
#include "appgen/sheets/CNFG_AI11.h"
#include "appgen/sheets/CNFG_AI12.h"
#include "appgen/sheets/CNFG_AI13.h"
#include "appgen/sheets/CNFG_AI14.h"
#include "appgen/sheets/CNFG_AI15.h"
#include "appgen/sheets/CNFG_AI16.h"
#include "appgen/sheets/CNFG_AI17.h"
#include "appgen/sheets/CNFG_AI18.h"
#include "appgen/sheets/CNFG_AI19.h"
#include "appgen/sheets/CNFG_AI20.h"
#include "appgen/sheets/CNFG_AI21.h"
#include "appgen/sheets/CNFG_AI22.h"
#include "appgen/sheets/CNFG_AI23.h"
#include "appgen/sheets/CNFG_AI24.h"
#include "appgen/sheets/CNFG_AI25.h"
#include "appgen/sheets/CNFG_AI26.h"
#include "appgen/sheets/CNFG_AI27.h"
#include "appgen/sheets/CNFG_AI28.h"
#include "appgen/sheets/CNFG_AI29.h"
#include "appgen/sheets/CNFG_AI30.h"
#include "appgen/sheets/CNFG_AI31.h"
#include "appgen/sheets/CNFG_AI32.h"
#include "appgen/sheets/CNFG_AI33.h"
#include "appgen/sheets/CNFG_AI34.h"
#include "appgen/sheets/CNFG_AI35.h"
#include "appgen/sheets/CNFG_AI36.h"
#include "runtime/blocks/catalogue/alarms.h"

namespace {

struct AiAlarmWires {
    app::BoolIn all_flt, latch_a, latch_b, latch_c, maxdiff, enabled;
    app::Bool not_all, a_flt, sigflt_a, b_flt, sigflt_b, c_flt, sigflt_c, ena_df, val_df;
};

void ai_alarm_wires(const AiAlarmWires& w) {
    const bool not_all = !w.all_flt.get();
    w.not_all.set(not_all);
    w.a_flt.set(w.latch_a.get() && not_all);
    w.sigflt_a.set(w.a_flt.get());
    w.b_flt.set(w.latch_b.get() && not_all);
    w.sigflt_b.set(w.b_flt.get());
    w.c_flt.set(w.latch_c.get() && not_all);
    w.sigflt_c.set(w.c_flt.get());
    w.ena_df.set(w.maxdiff.get() && w.enabled.get());
    w.val_df.set(w.ena_df.get());
}

}  // namespace

// Channel nn is measured at position kk of the modules of slot S (A03: kk = nn, A05: kk = nn - 12);
// EN is the read of its enable.
#define KZ_AI_ALARM_WIRES(nn, S, kk, EN)                                                           \
    namespace app::CNFG_AI##nn {                                                                   \
    void alarm_ai_wires() {                                                                        \
        ai_alarm_wires({VAL_SEL::ALL_FLT, rd::R40::A1_##S##_AIO::AI_##kk::LATCH_OR,                \
                        rd::R40::B1_##S##_AIO::AI_##kk::LATCH_OR, rd::R40::C1_##S##_AIO::AI_##kk::LATCH_OR, \
                        VAL_SEL::MAXDIFF_AL, EN, NOT_ALL::NOT, A_FLT::AND, SIGFLT_A::B_NAME, B_FLT::AND, \
                        SIGFLT_B::B_NAME, C_FLT::AND, SIGFLT_C::B_NAME, ENA_DF::AND, VAL_DF::B_NAME}); \
    }                                                                                              \
    }

KZ_AI_ALARM_WIRES(01, A03, 01, rd::R40::_ub14::CH_ENABL::B_NAME)
KZ_AI_ALARM_WIRES(02, A03, 02, rd::R40::CNFG_AI02::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(03, A03, 03, rd::R40::CNFG_AI03::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(04, A03, 04, rd::R40::CNFG_AI04::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(05, A03, 05, rd::R40::CNFG_AI05::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(06, A03, 06, rd::R40::CNFG_AI06::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(07, A03, 07, rd::R40::CNFG_AI07::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(08, A03, 08, rd::R40::CNFG_AI08::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(09, A03, 09, rd::R40::CNFG_AI09::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(10, A03, 10, rd::R40::CNFG_AI10::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(11, A03, 11, rd::R40::CNFG_AI11::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(12, A03, 12, rd::R40::CNFG_AI12::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(13, A05, 01, rd::R40::CNFG_AI13::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(14, A05, 02, rd::R40::CNFG_AI14::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(15, A05, 03, rd::R40::CNFG_AI15::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(16, A05, 04, rd::R40::CNFG_AI16::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(17, A05, 05, rd::R40::CNFG_AI17::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(18, A05, 06, rd::R40::CNFG_AI18::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(19, A05, 07, rd::R40::CNFG_AI19::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(20, A05, 08, rd::R40::CNFG_AI20::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(21, A05, 09, rd::R40::CNFG_AI21::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(22, A05, 10, rd::R40::CNFG_AI22::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(23, A05, 11, rd::R40::CNFG_AI23::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(24, A05, 12, rd::R40::CNFG_AI24::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(25, A05, 13, rd::R40::CNFG_AI25::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(26, A05, 14, rd::R40::CNFG_AI26::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(27, A05, 15, rd::R40::CNFG_AI27::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(28, A05, 16, rd::R40::CNFG_AI28::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(29, A05, 17, rd::R40::CNFG_AI29::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(30, A05, 18, rd::R40::CNFG_AI30::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(31, A05, 19, rd::R40::CNFG_AI31::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(32, A05, 20, rd::R40::CNFG_AI32::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(33, A05, 21, rd::R40::CNFG_AI33::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(34, A05, 22, rd::R40::CNFG_AI34::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(35, A05, 23, rd::R40::CNFG_AI35::ENABL_CH::B_NAME)
KZ_AI_ALARM_WIRES(36, A05, 24, rd::R40::CNFG_AI36::ENABL_CH::B_NAME)

#undef KZ_AI_ALARM_WIRES

namespace app::ALM_MASTR {

// Events 225 to 404 in number order, after the wires of all 36 channels.
void alarm_ai_events() {
    for (const blk::AlarmEventBlock* e : kAiEvents) blk::alarm_event_wired(*e);
}

}  // namespace app::ALM_MASTR
