// Contact votes: the three kernels' readings of one contact voted two out of three, each
// kernel supervised against the vote; the voted value is published under the contact's name.
// Each vote's wiring, its three readings included, is generated from its sheet.
#include <array>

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

// A vote of one group: `in` holds the kernels' slot-4 disable flags A, B, C (a kernel leaves the
// vote while its flag is 1) and the global reset of the fault flags, as the group reads them.
void vote(const blk::BoolRm3Block& b, const std::array<app::BoolIn, 4>& in, float dt) {
    const int32_t dis[3] = {in[0].raw(), in[1].raw(), in[2].raw()};
    blk::bool_rm3_wired(b, dis, in[3].raw(), dt);
}

void vote_r20(const blk::BoolRm3Block& b) { vote(b, app::CNFG_DI02::kVoteR20, app::kGroupDt[2]); }
void vote_r40(const blk::BoolRm3Block& b) { vote(b, app::CNFG_DI12::kVoteR40, app::kGroupDt[3]); }

}  // namespace

namespace app::CNFG_DI02 {
void contacts_vote() {
    vote_r20(VAL_SEL::blk);
    DI02_VAL::B_NAME.set(VAL_SEL::B_3_RM.get());
}
}  // namespace app::CNFG_DI02

namespace app::CNFG_DI03 {
void contacts_vote() {
    vote_r20(VAL_SEL::blk);
    DI03_VAL::B_NAME.set(VAL_SEL::B_3_RM.get());
}
}  // namespace app::CNFG_DI03

namespace app::CNFG_DI04 {
void contacts_vote() {
    vote_r20(VAL_SEL::blk);
    DI04_VAL::B_NAME.set(VAL_SEL::B_3_RM.get());
}
}  // namespace app::CNFG_DI04

namespace app::CNFG_DI05 {
void contacts_vote() {
    vote_r20(VAL_SEL::blk);
    DI05_VAL::B_NAME.set(VAL_SEL::B_3_RM.get());
}
}  // namespace app::CNFG_DI05

namespace app::CNFG_DI06 {
void contacts_vote() {
    vote_r20(VAL_SEL::blk);
    DI06_VAL::B_NAME.set(VAL_SEL::B_3_RM.get());
}
}  // namespace app::CNFG_DI06

namespace app::CNFG_DI07 {
void contacts_vote() {
    vote_r20(VAL_SEL::blk);
    DI07_VAL::B_NAME.set(VAL_SEL::B_3_RM.get());
}
}  // namespace app::CNFG_DI07

namespace app::CNFG_DI08 {
void contacts_vote() {
    vote_r20(VAL_SEL::blk);
    DI08_VAL::B_NAME.set(VAL_SEL::B_3_RM.get());
}
}  // namespace app::CNFG_DI08

namespace app::CNFG_DI09 {
void contacts_vote() {
    vote_r20(VAL_SEL::blk);
    DI09_VAL::B_NAME.set(VAL_SEL::B_3_RM.get());
}
}  // namespace app::CNFG_DI09

namespace app::CNFG_DI10 {
void contacts_vote() {
    vote_r20(VAL_SEL::blk);
    DI10_VAL::B_NAME.set(VAL_SEL::B_3_RM.get());
}
}  // namespace app::CNFG_DI10

namespace app::CNFG_DI11 {
void contacts_vote() {
    vote_r20(VAL_SEL::blk);
    DI11_VAL::B_NAME.set(VAL_SEL::B_3_RM.get());
}
}  // namespace app::CNFG_DI11

namespace app::CNFG_DI12 {
void contacts_vote() { vote_r40(VAL_SEL::blk); }
void contacts_copy() { DI12_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }
}  // namespace app::CNFG_DI12

namespace app::CNFG_DI13 {
void contacts_vote() { vote_r40(VAL_SEL::blk); }
void contacts_copy() { DI13_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }
}  // namespace app::CNFG_DI13

namespace app::CNFG_DI14 {
void contacts_vote() { vote_r40(VAL_SEL::blk); }
void contacts_copy() { DI14_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }
}  // namespace app::CNFG_DI14

namespace app::CNFG_DI15 {
void contacts_vote() { vote_r40(VAL_SEL::blk); }
void contacts_copy() { DI15_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }
}  // namespace app::CNFG_DI15

namespace app::CNFG_DI16 {
void contacts_vote() { vote_r40(VAL_SEL::blk); }
void contacts_copy() { DI16_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }
}  // namespace app::CNFG_DI16

namespace app::CNFG_DI17 {
void contacts_vote() { vote_r40(VAL_SEL::blk); }
void contacts_copy() { DI17_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }
}  // namespace app::CNFG_DI17

namespace app::CNFG_DI18 {
void contacts_vote() { vote_r40(VAL_SEL::blk); }
void contacts_copy() {
    DI18_VAL::B_NAME.set(VAL_SEL::B_3_RM.get());
    // Contact 18's channel enable: its use flag, computed in its user block's configuration chunk.
    ENABL_CH::B_NAME.set(rd::R40::_ub78::BI_USED::GT.get());
}
}  // namespace app::CNFG_DI18

namespace app::CNFG_DI19 {
void contacts_vote() { vote_r40(VAL_SEL::blk); }
void contacts_copy() { DI19_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }
}  // namespace app::CNFG_DI19

namespace app::CNFG_DI20 {
void contacts_vote() { vote_r40(VAL_SEL::blk); }
void contacts_copy() { DI20_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }
}  // namespace app::CNFG_DI20

namespace app::CNFG_DI21 {
void contacts_vote() { vote_r40(VAL_SEL::blk); }
void contacts_copy() { DI21_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }
}  // namespace app::CNFG_DI21

namespace app::CNFG_DI22 {
void contacts_vote() { vote_r40(VAL_SEL::blk); }
void contacts_copy() { DI22_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }
}  // namespace app::CNFG_DI22

namespace app::CNFG_DI23 {
void contacts_vote() { vote_r40(VAL_SEL::blk); }
void contacts_copy() { DI23_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }
}  // namespace app::CNFG_DI23

namespace app::CNFG_DI24 {
void contacts_vote() { vote_r40(VAL_SEL::blk); }
void contacts_copy() { DI24_VAL::B_NAME.set(VAL_SEL::B_3_RM.get()); }
}  // namespace app::CNFG_DI24
