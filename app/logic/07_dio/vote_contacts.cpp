// Contact votes: the three kernels' readings of one contact voted two out of three, each
// kernel supervised against the vote; the voted value is published under the contact's name.
// Each vote's wiring, its three readings included, is generated from its sheet.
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

void vote(const blk::BoolRm3Block& b, const VoteInputs& v) {
    const int32_t dis[3] = {v.dis_a.raw(), v.dis_b.raw(), v.dis_c.raw()};
    blk::bool_rm3_wired(b, dis, v.reset.raw(), v.dt);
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
    vote(VAL_SEL::blk, kR20);
    DI02_VAL::B_NAME.set(VAL_SEL::B_3_RM.get());
}
}  // namespace app::CNFG_DI02

namespace app::CNFG_DI03 {
void contacts_vote() {
    vote(VAL_SEL::blk, kR20);
    DI03_VAL::B_NAME.set(VAL_SEL::B_3_RM.get());
}
}  // namespace app::CNFG_DI03

namespace app::CNFG_DI04 {
void contacts_vote() {
    vote(VAL_SEL::blk, kR20);
    DI04_VAL::B_NAME.set(VAL_SEL::B_3_RM.get());
}
}  // namespace app::CNFG_DI04

namespace app::CNFG_DI05 {
void contacts_vote() {
    vote(VAL_SEL::blk, kR20);
    DI05_VAL::B_NAME.set(VAL_SEL::B_3_RM.get());
}
}  // namespace app::CNFG_DI05

namespace app::CNFG_DI06 {
void contacts_vote() {
    vote(VAL_SEL::blk, kR20);
    DI06_VAL::B_NAME.set(VAL_SEL::B_3_RM.get());
}
}  // namespace app::CNFG_DI06

namespace app::CNFG_DI07 {
void contacts_vote() {
    vote(VAL_SEL::blk, kR20);
    DI07_VAL::B_NAME.set(VAL_SEL::B_3_RM.get());
}
}  // namespace app::CNFG_DI07

namespace app::CNFG_DI08 {
void contacts_vote() {
    vote(VAL_SEL::blk, kR20);
    DI08_VAL::B_NAME.set(VAL_SEL::B_3_RM.get());
}
}  // namespace app::CNFG_DI08

namespace app::CNFG_DI09 {
void contacts_vote() {
    vote(VAL_SEL::blk, kR20);
    DI09_VAL::B_NAME.set(VAL_SEL::B_3_RM.get());
}
}  // namespace app::CNFG_DI09

namespace app::CNFG_DI10 {
void contacts_vote() {
    vote(VAL_SEL::blk, kR20);
    DI10_VAL::B_NAME.set(VAL_SEL::B_3_RM.get());
}
}  // namespace app::CNFG_DI10

namespace app::CNFG_DI11 {
void contacts_vote() {
    vote(VAL_SEL::blk, kR20);
    DI11_VAL::B_NAME.set(VAL_SEL::B_3_RM.get());
}
}  // namespace app::CNFG_DI11

namespace app::CNFG_DI12 {
void contacts_vote() { vote(VAL_SEL::blk, kR40); }
void contacts_copy() { DI12_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }
}  // namespace app::CNFG_DI12

namespace app::CNFG_DI13 {
void contacts_vote() { vote(VAL_SEL::blk, kR40); }
void contacts_copy() { DI13_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }
}  // namespace app::CNFG_DI13

namespace app::CNFG_DI14 {
void contacts_vote() { vote(VAL_SEL::blk, kR40); }
void contacts_copy() { DI14_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }
}  // namespace app::CNFG_DI14

namespace app::CNFG_DI15 {
void contacts_vote() { vote(VAL_SEL::blk, kR40); }
void contacts_copy() { DI15_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }
}  // namespace app::CNFG_DI15

namespace app::CNFG_DI16 {
void contacts_vote() { vote(VAL_SEL::blk, kR40); }
void contacts_copy() { DI16_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }
}  // namespace app::CNFG_DI16

namespace app::CNFG_DI17 {
void contacts_vote() { vote(VAL_SEL::blk, kR40); }
void contacts_copy() { DI17_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }
}  // namespace app::CNFG_DI17

namespace app::CNFG_DI18 {
void contacts_vote() { vote(VAL_SEL::blk, kR40); }
void contacts_copy() { DI18_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }
}  // namespace app::CNFG_DI18

namespace app::CNFG_DI19 {
void contacts_vote() { vote(VAL_SEL::blk, kR40); }
void contacts_copy() { DI19_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }
}  // namespace app::CNFG_DI19

namespace app::CNFG_DI20 {
void contacts_vote() { vote(VAL_SEL::blk, kR40); }
void contacts_copy() { DI20_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }
}  // namespace app::CNFG_DI20

namespace app::CNFG_DI21 {
void contacts_vote() { vote(VAL_SEL::blk, kR40); }
void contacts_copy() { DI21_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }
}  // namespace app::CNFG_DI21

namespace app::CNFG_DI22 {
void contacts_vote() { vote(VAL_SEL::blk, kR40); }
void contacts_copy() { DI22_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }
}  // namespace app::CNFG_DI22

namespace app::CNFG_DI23 {
void contacts_vote() { vote(VAL_SEL::blk, kR40); }
void contacts_copy() { DI23_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }
}  // namespace app::CNFG_DI23

namespace app::CNFG_DI24 {
void contacts_vote() { vote(VAL_SEL::blk, kR40); }
void contacts_copy() { DI24_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }
}  // namespace app::CNFG_DI24
