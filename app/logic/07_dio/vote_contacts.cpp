// Contact votes: the three kernels' readings of one contact voted two out of three, each
// kernel supervised against the vote; the voted value is published under the contact's name.
#include "runtime/blocks/catalogue/alarms.h"
#include "appgen/sheets/CNFG_DI02.h"
#include "appgen/sheets/CNFG_DI03.h"
#include "appgen/sheets/CNFG_DI04.h"
#include "appgen/sheets/CNFG_DI05.h"
#include "appgen/sheets/CNFG_DI06.h"
#include "appgen/sheets/CNFG_DI07.h"
#include "appgen/sheets/CNFG_DI08.h"
#include "appgen/sheets/CNFG_DI09.h"
#include "appgen/sheets/CNFG_DI10.h"
#include "appgen/sheets/CNFG_DI11.h"
#include "appgen/sheets/CNFG_DI12.h"
#include "appgen/sheets/CNFG_DI13.h"
#include "appgen/sheets/CNFG_DI14.h"
#include "appgen/sheets/CNFG_DI15.h"
#include "appgen/sheets/CNFG_DI16.h"
#include "appgen/sheets/CNFG_DI17.h"
#include "appgen/sheets/CNFG_DI18.h"
#include "appgen/sheets/CNFG_DI19.h"
#include "appgen/sheets/CNFG_DI20.h"
#include "appgen/sheets/CNFG_DI21.h"
#include "appgen/sheets/CNFG_DI22.h"
#include "appgen/sheets/CNFG_DI23.h"
#include "appgen/sheets/CNFG_DI24.h"

namespace {

// Reads of one group that every vote of the group takes: the kernels' slot-4 disable flags
// (a kernel leaves the vote while its flag is 1) and the global reset of the fault flags.
struct VoteInputs {
    app::BoolIn dis_a, dis_b, dis_c, reset;
    float dt;
};

void vote(const blk::BoolRm3Block& b, const VoteInputs& v, const int32_t in[3], int32_t dflt, float dly) {
    const int32_t dis[3] = {v.dis_a.raw(), v.dis_b.raw(), v.dis_c.raw()};
    blk::bool_rm3(b, in, dis, dflt, dly, v.reset.raw(), v.dt);
}

namespace r20 = app::rd::R20;
namespace r40 = app::rd::R40;
const VoteInputs kR20{r20::A1_A04_DIO::DIS_KA::OR, r20::B1_A04_DIO::DIS_KB::OR, r20::C1_A04_DIO::DIS_KC::OR,
                     r20::RESET::RESET::B_NAME, app::kGroupDt[2]};
const VoteInputs kR40{r40::A1_A04_DIO::DIS_KA::OR, r40::B1_A04_DIO::DIS_KB::OR, r40::C1_A04_DIO::DIS_KC::OR,
                     r40::RESET::RESET::B_NAME, app::kGroupDt[3]};

}  // namespace

namespace app::CNFG_DI02 {

void contacts_vote() {
    namespace v = VAL_SEL;
    static const blk::BoolRm3Block b{v::B_3_RM.addr(), v::NUM_GOOD.addr(),
                                     {v::FLT_1.addr(), v::FLT_2.addr(), v::FLT_3.addr()},
                                     {v::st::TMR[0].addr(), v::st::TMR[1].addr(), v::st::TMR[2].addr()}};
    const int32_t in[3] = {rd::R20::A1_A04_BI1::DI_02::BIO_BI.raw(), rd::R20::B1_A04_BI1::DI_02::BIO_BI.raw(),
                           rd::R20::C1_A04_BI1::DI_02::BIO_BI.raw()};
    vote(b, kR20, in, v::DFLT.raw(), v::DLY_TIME.get());
    DI02_VAL::B_NAME.set(v::B_3_RM.get());
}

}  // namespace app::CNFG_DI02

namespace app::CNFG_DI03 {

void contacts_vote() {
    namespace v = VAL_SEL;
    static const blk::BoolRm3Block b{v::B_3_RM.addr(), v::NUM_GOOD.addr(),
                                     {v::FLT_1.addr(), v::FLT_2.addr(), v::FLT_3.addr()},
                                     {v::st::TMR[0].addr(), v::st::TMR[1].addr(), v::st::TMR[2].addr()}};
    const int32_t in[3] = {rd::R20::A1_A04_BI1::DI_03::BIO_BI.raw(), rd::R20::B1_A04_BI1::DI_03::BIO_BI.raw(),
                           rd::R20::C1_A04_BI1::DI_03::BIO_BI.raw()};
    vote(b, kR20, in, v::DFLT.raw(), v::DLY_TIME.get());
    DI03_VAL::B_NAME.set(v::B_3_RM.get());
}

}  // namespace app::CNFG_DI03

namespace app::CNFG_DI04 {

void contacts_vote() {
    namespace v = VAL_SEL;
    static const blk::BoolRm3Block b{v::B_3_RM.addr(), v::NUM_GOOD.addr(),
                                     {v::FLT_1.addr(), v::FLT_2.addr(), v::FLT_3.addr()},
                                     {v::st::TMR[0].addr(), v::st::TMR[1].addr(), v::st::TMR[2].addr()}};
    const int32_t in[3] = {rd::R20::A1_A04_BI1::DI_04::BIO_BI.raw(), rd::R20::B1_A04_BI1::DI_04::BIO_BI.raw(),
                           rd::R20::C1_A04_BI1::DI_04::BIO_BI.raw()};
    vote(b, kR20, in, v::DFLT.raw(), v::DLY_TIME.get());
    DI04_VAL::B_NAME.set(v::B_3_RM.get());
}

}  // namespace app::CNFG_DI04

namespace app::CNFG_DI05 {

void contacts_vote() {
    namespace v = VAL_SEL;
    static const blk::BoolRm3Block b{v::B_3_RM.addr(), v::NUM_GOOD.addr(),
                                     {v::FLT_1.addr(), v::FLT_2.addr(), v::FLT_3.addr()},
                                     {v::st::TMR[0].addr(), v::st::TMR[1].addr(), v::st::TMR[2].addr()}};
    const int32_t in[3] = {rd::R20::A1_A04_BI2::DI_05::BIO_BI.raw(), rd::R20::B1_A04_BI2::DI_05::BIO_BI.raw(),
                           rd::R20::C1_A04_BI2::DI_05::BIO_BI.raw()};
    vote(b, kR20, in, v::DFLT.raw(), v::DLY_TIME.get());
    DI05_VAL::B_NAME.set(v::B_3_RM.get());
}

}  // namespace app::CNFG_DI05

namespace app::CNFG_DI06 {

void contacts_vote() {
    namespace v = VAL_SEL;
    static const blk::BoolRm3Block b{v::B_3_RM.addr(), v::NUM_GOOD.addr(),
                                     {v::FLT_1.addr(), v::FLT_2.addr(), v::FLT_3.addr()},
                                     {v::st::TMR[0].addr(), v::st::TMR[1].addr(), v::st::TMR[2].addr()}};
    const int32_t in[3] = {rd::R20::A1_A04_BI2::DI_06::BIO_BI.raw(), rd::R20::B1_A04_BI2::DI_06::BIO_BI.raw(),
                           rd::R20::C1_A04_BI2::DI_06::BIO_BI.raw()};
    vote(b, kR20, in, v::DFLT.raw(), v::DLY_TIME.get());
    DI06_VAL::B_NAME.set(v::B_3_RM.get());
}

}  // namespace app::CNFG_DI06

namespace app::CNFG_DI07 {

void contacts_vote() {
    namespace v = VAL_SEL;
    static const blk::BoolRm3Block b{v::B_3_RM.addr(), v::NUM_GOOD.addr(),
                                     {v::FLT_1.addr(), v::FLT_2.addr(), v::FLT_3.addr()},
                                     {v::st::TMR[0].addr(), v::st::TMR[1].addr(), v::st::TMR[2].addr()}};
    const int32_t in[3] = {rd::R20::A1_A04_BI2::DI_07::BIO_BI.raw(), rd::R20::B1_A04_BI2::DI_07::BIO_BI.raw(),
                           rd::R20::C1_A04_BI2::DI_07::BIO_BI.raw()};
    vote(b, kR20, in, v::DFLT.raw(), v::DLY_TIME.get());
    DI07_VAL::B_NAME.set(v::B_3_RM.get());
}

}  // namespace app::CNFG_DI07

namespace app::CNFG_DI08 {

void contacts_vote() {
    namespace v = VAL_SEL;
    static const blk::BoolRm3Block b{v::B_3_RM.addr(), v::NUM_GOOD.addr(),
                                     {v::FLT_1.addr(), v::FLT_2.addr(), v::FLT_3.addr()},
                                     {v::st::TMR[0].addr(), v::st::TMR[1].addr(), v::st::TMR[2].addr()}};
    const int32_t in[3] = {rd::R20::A1_A04_BI2::DI_08::BIO_BI.raw(), rd::R20::B1_A04_BI2::DI_08::BIO_BI.raw(),
                           rd::R20::C1_A04_BI2::DI_08::BIO_BI.raw()};
    vote(b, kR20, in, v::DFLT.raw(), v::DLY_TIME.get());
    DI08_VAL::B_NAME.set(v::B_3_RM.get());
}

}  // namespace app::CNFG_DI08

namespace app::CNFG_DI09 {

void contacts_vote() {
    namespace v = VAL_SEL;
    static const blk::BoolRm3Block b{v::B_3_RM.addr(), v::NUM_GOOD.addr(),
                                     {v::FLT_1.addr(), v::FLT_2.addr(), v::FLT_3.addr()},
                                     {v::st::TMR[0].addr(), v::st::TMR[1].addr(), v::st::TMR[2].addr()}};
    const int32_t in[3] = {rd::R20::A1_A04_BI2::DI_09::BIO_BI.raw(), rd::R20::B1_A04_BI2::DI_09::BIO_BI.raw(),
                           rd::R20::C1_A04_BI2::DI_09::BIO_BI.raw()};
    vote(b, kR20, in, v::DFLT.raw(), v::DLY_TIME.get());
    DI09_VAL::B_NAME.set(v::B_3_RM.get());
}

}  // namespace app::CNFG_DI09

namespace app::CNFG_DI10 {

void contacts_vote() {
    namespace v = VAL_SEL;
    static const blk::BoolRm3Block b{v::B_3_RM.addr(), v::NUM_GOOD.addr(),
                                     {v::FLT_1.addr(), v::FLT_2.addr(), v::FLT_3.addr()},
                                     {v::st::TMR[0].addr(), v::st::TMR[1].addr(), v::st::TMR[2].addr()}};
    const int32_t in[3] = {rd::R20::A1_A04_BI2::DI_10::BIO_BI.raw(), rd::R20::B1_A04_BI2::DI_10::BIO_BI.raw(),
                           rd::R20::C1_A04_BI2::DI_10::BIO_BI.raw()};
    vote(b, kR20, in, v::DFLT.raw(), v::DLY_TIME.get());
    DI10_VAL::B_NAME.set(v::B_3_RM.get());
}

}  // namespace app::CNFG_DI10

namespace app::CNFG_DI11 {

void contacts_vote() {
    namespace v = VAL_SEL;
    static const blk::BoolRm3Block b{v::B_3_RM.addr(), v::NUM_GOOD.addr(),
                                     {v::FLT_1.addr(), v::FLT_2.addr(), v::FLT_3.addr()},
                                     {v::st::TMR[0].addr(), v::st::TMR[1].addr(), v::st::TMR[2].addr()}};
    const int32_t in[3] = {rd::R20::A1_A04_BI2::DI_11::BIO_BI.raw(), rd::R20::B1_A04_BI2::DI_11::BIO_BI.raw(),
                           rd::R20::C1_A04_BI2::DI_11::BIO_BI.raw()};
    vote(b, kR20, in, v::DFLT.raw(), v::DLY_TIME.get());
    DI11_VAL::B_NAME.set(v::B_3_RM.get());
}

}  // namespace app::CNFG_DI11

namespace app::CNFG_DI12 {

void contacts_vote() {
    namespace v = VAL_SEL;
    static const blk::BoolRm3Block b{v::B_3_RM.addr(), v::NUM_GOOD.addr(),
                                     {v::FLT_1.addr(), v::FLT_2.addr(), v::FLT_3.addr()},
                                     {v::st::TMR[0].addr(), v::st::TMR[1].addr(), v::st::TMR[2].addr()}};
    const int32_t in[3] = {rd::R40::A1_A04_BI2::DI_12::BIO_BI.raw(), rd::R40::B1_A04_BI2::DI_12::BIO_BI.raw(),
                           rd::R40::C1_A04_BI2::DI_12::BIO_BI.raw()};
    vote(b, kR40, in, v::DFLT.raw(), v::DLY_TIME.get());
}

void contacts_copy() { DI12_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }

}  // namespace app::CNFG_DI12

namespace app::CNFG_DI13 {

void contacts_vote() {
    namespace v = VAL_SEL;
    static const blk::BoolRm3Block b{v::B_3_RM.addr(), v::NUM_GOOD.addr(),
                                     {v::FLT_1.addr(), v::FLT_2.addr(), v::FLT_3.addr()},
                                     {v::st::TMR[0].addr(), v::st::TMR[1].addr(), v::st::TMR[2].addr()}};
    const int32_t in[3] = {rd::R40::A1_A04_BI3::DI_13::BIO_BI.raw(), rd::R40::B1_A04_BI3::DI_13::BIO_BI.raw(),
                           rd::R40::C1_A04_BI3::DI_13::BIO_BI.raw()};
    vote(b, kR40, in, v::DFLT.raw(), v::DLY_TIME.get());
}

void contacts_copy() { DI13_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }

}  // namespace app::CNFG_DI13

namespace app::CNFG_DI14 {

void contacts_vote() {
    namespace v = VAL_SEL;
    static const blk::BoolRm3Block b{v::B_3_RM.addr(), v::NUM_GOOD.addr(),
                                     {v::FLT_1.addr(), v::FLT_2.addr(), v::FLT_3.addr()},
                                     {v::st::TMR[0].addr(), v::st::TMR[1].addr(), v::st::TMR[2].addr()}};
    const int32_t in[3] = {rd::R40::A1_A04_BI3::DI_14::BIO_BI.raw(), rd::R40::B1_A04_BI3::DI_14::BIO_BI.raw(),
                           rd::R40::C1_A04_BI3::DI_14::BIO_BI.raw()};
    vote(b, kR40, in, v::DFLT.raw(), v::DLY_TIME.get());
}

void contacts_copy() { DI14_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }

}  // namespace app::CNFG_DI14

namespace app::CNFG_DI15 {

void contacts_vote() {
    namespace v = VAL_SEL;
    static const blk::BoolRm3Block b{v::B_3_RM.addr(), v::NUM_GOOD.addr(),
                                     {v::FLT_1.addr(), v::FLT_2.addr(), v::FLT_3.addr()},
                                     {v::st::TMR[0].addr(), v::st::TMR[1].addr(), v::st::TMR[2].addr()}};
    const int32_t in[3] = {rd::R40::A1_A04_BI3::DI_15::BIO_BI.raw(), rd::R40::B1_A04_BI3::DI_15::BIO_BI.raw(),
                           rd::R40::C1_A04_BI3::DI_15::BIO_BI.raw()};
    vote(b, kR40, in, v::DFLT.raw(), v::DLY_TIME.get());
}

void contacts_copy() { DI15_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }

}  // namespace app::CNFG_DI15

namespace app::CNFG_DI16 {

void contacts_vote() {
    namespace v = VAL_SEL;
    static const blk::BoolRm3Block b{v::B_3_RM.addr(), v::NUM_GOOD.addr(),
                                     {v::FLT_1.addr(), v::FLT_2.addr(), v::FLT_3.addr()},
                                     {v::st::TMR[0].addr(), v::st::TMR[1].addr(), v::st::TMR[2].addr()}};
    const int32_t in[3] = {rd::R40::A1_A04_BI3::DI_16::BIO_BI.raw(), rd::R40::B1_A04_BI3::DI_16::BIO_BI.raw(),
                           rd::R40::C1_A04_BI3::DI_16::BIO_BI.raw()};
    vote(b, kR40, in, v::DFLT.raw(), v::DLY_TIME.get());
}

void contacts_copy() { DI16_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }

}  // namespace app::CNFG_DI16

namespace app::CNFG_DI17 {

void contacts_vote() {
    namespace v = VAL_SEL;
    static const blk::BoolRm3Block b{v::B_3_RM.addr(), v::NUM_GOOD.addr(),
                                     {v::FLT_1.addr(), v::FLT_2.addr(), v::FLT_3.addr()},
                                     {v::st::TMR[0].addr(), v::st::TMR[1].addr(), v::st::TMR[2].addr()}};
    const int32_t in[3] = {rd::R40::A1_A04_BI3::DI_17::BIO_BI.raw(), rd::R40::B1_A04_BI3::DI_17::BIO_BI.raw(),
                           rd::R40::C1_A04_BI3::DI_17::BIO_BI.raw()};
    vote(b, kR40, in, v::DFLT.raw(), v::DLY_TIME.get());
}

void contacts_copy() { DI17_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }

}  // namespace app::CNFG_DI17

namespace app::CNFG_DI18 {

void contacts_vote() {
    namespace v = VAL_SEL;
    static const blk::BoolRm3Block b{v::B_3_RM.addr(), v::NUM_GOOD.addr(),
                                     {v::FLT_1.addr(), v::FLT_2.addr(), v::FLT_3.addr()},
                                     {v::st::TMR[0].addr(), v::st::TMR[1].addr(), v::st::TMR[2].addr()}};
    const int32_t in[3] = {rd::R40::A1_A04_BI3::DI_18::BIO_BI.raw(), rd::R40::B1_A04_BI3::DI_18::BIO_BI.raw(),
                           rd::R40::C1_A04_BI3::DI_18::BIO_BI.raw()};
    vote(b, kR40, in, v::DFLT.raw(), v::DLY_TIME.get());
}

void contacts_copy() { DI18_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }

}  // namespace app::CNFG_DI18

namespace app::CNFG_DI19 {

void contacts_vote() {
    namespace v = VAL_SEL;
    static const blk::BoolRm3Block b{v::B_3_RM.addr(), v::NUM_GOOD.addr(),
                                     {v::FLT_1.addr(), v::FLT_2.addr(), v::FLT_3.addr()},
                                     {v::st::TMR[0].addr(), v::st::TMR[1].addr(), v::st::TMR[2].addr()}};
    const int32_t in[3] = {rd::R40::A1_A04_BI3::DI_19::BIO_BI.raw(), rd::R40::B1_A04_BI3::DI_19::BIO_BI.raw(),
                           rd::R40::C1_A04_BI3::DI_19::BIO_BI.raw()};
    vote(b, kR40, in, v::DFLT.raw(), v::DLY_TIME.get());
}

void contacts_copy() { DI19_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }

}  // namespace app::CNFG_DI19

namespace app::CNFG_DI20 {

void contacts_vote() {
    namespace v = VAL_SEL;
    static const blk::BoolRm3Block b{v::B_3_RM.addr(), v::NUM_GOOD.addr(),
                                     {v::FLT_1.addr(), v::FLT_2.addr(), v::FLT_3.addr()},
                                     {v::st::TMR[0].addr(), v::st::TMR[1].addr(), v::st::TMR[2].addr()}};
    const int32_t in[3] = {rd::R40::A1_A04_BI3::DI_20::BIO_BI.raw(), rd::R40::B1_A04_BI3::DI_20::BIO_BI.raw(),
                           rd::R40::C1_A04_BI3::DI_20::BIO_BI.raw()};
    vote(b, kR40, in, v::DFLT.raw(), v::DLY_TIME.get());
}

void contacts_copy() { DI20_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }

}  // namespace app::CNFG_DI20

namespace app::CNFG_DI21 {

void contacts_vote() {
    namespace v = VAL_SEL;
    static const blk::BoolRm3Block b{v::B_3_RM.addr(), v::NUM_GOOD.addr(),
                                     {v::FLT_1.addr(), v::FLT_2.addr(), v::FLT_3.addr()},
                                     {v::st::TMR[0].addr(), v::st::TMR[1].addr(), v::st::TMR[2].addr()}};
    const int32_t in[3] = {rd::R40::A1_A04_BI3::DI_21::BIO_BI.raw(), rd::R40::B1_A04_BI3::DI_21::BIO_BI.raw(),
                           rd::R40::C1_A04_BI3::DI_21::BIO_BI.raw()};
    vote(b, kR40, in, v::DFLT.raw(), v::DLY_TIME.get());
}

void contacts_copy() { DI21_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }

}  // namespace app::CNFG_DI21

namespace app::CNFG_DI22 {

void contacts_vote() {
    namespace v = VAL_SEL;
    static const blk::BoolRm3Block b{v::B_3_RM.addr(), v::NUM_GOOD.addr(),
                                     {v::FLT_1.addr(), v::FLT_2.addr(), v::FLT_3.addr()},
                                     {v::st::TMR[0].addr(), v::st::TMR[1].addr(), v::st::TMR[2].addr()}};
    const int32_t in[3] = {rd::R40::A1_A04_BI3::DI_22::BIO_BI.raw(), rd::R40::B1_A04_BI3::DI_22::BIO_BI.raw(),
                           rd::R40::C1_A04_BI3::DI_22::BIO_BI.raw()};
    vote(b, kR40, in, v::DFLT.raw(), v::DLY_TIME.get());
}

void contacts_copy() { DI22_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }

}  // namespace app::CNFG_DI22

namespace app::CNFG_DI23 {

void contacts_vote() {
    namespace v = VAL_SEL;
    static const blk::BoolRm3Block b{v::B_3_RM.addr(), v::NUM_GOOD.addr(),
                                     {v::FLT_1.addr(), v::FLT_2.addr(), v::FLT_3.addr()},
                                     {v::st::TMR[0].addr(), v::st::TMR[1].addr(), v::st::TMR[2].addr()}};
    const int32_t in[3] = {rd::R40::A1_A04_BI3::DI_23::BIO_BI.raw(), rd::R40::B1_A04_BI3::DI_23::BIO_BI.raw(),
                           rd::R40::C1_A04_BI3::DI_23::BIO_BI.raw()};
    vote(b, kR40, in, v::DFLT.raw(), v::DLY_TIME.get());
}

void contacts_copy() { DI23_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }

}  // namespace app::CNFG_DI23

namespace app::CNFG_DI24 {

void contacts_vote() {
    namespace v = VAL_SEL;
    static const blk::BoolRm3Block b{v::B_3_RM.addr(), v::NUM_GOOD.addr(),
                                     {v::FLT_1.addr(), v::FLT_2.addr(), v::FLT_3.addr()},
                                     {v::st::TMR[0].addr(), v::st::TMR[1].addr(), v::st::TMR[2].addr()}};
    const int32_t in[3] = {rd::R40::A1_A04_BI3::DI_24::BIO_BI.raw(), rd::R40::B1_A04_BI3::DI_24::BIO_BI.raw(),
                           rd::R40::C1_A04_BI3::DI_24::BIO_BI.raw()};
    vote(b, kR40, in, v::DFLT.raw(), v::DLY_TIME.get());
}

void contacts_copy() { DI24_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }

}  // namespace app::CNFG_DI24
