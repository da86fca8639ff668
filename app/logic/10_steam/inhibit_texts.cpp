// Why each process controller is inhibited (R80, rewritten every pass): text k names input k of
// the member's inhibit first-out latch; 0 (nothing latched) or any number outside the list gives
// "Not Inhibited".
#include <array>

#include "appgen/sheets/AUX_ENBL.h"
#include "appgen/sheets/CASC_ENBL.h"
#include "appgen/sheets/EXH_ENBL.h"
#include "appgen/sheets/EXT_DMD_ENBL.h"
#include "appgen/sheets/EXT_ENBL.h"
#include "appgen/sheets/INL_ENBL.h"
#include "runtime/blocks/catalogue/logic.h"

namespace {

// Written when the latch number is 0 or beyond the end of a member's list.
constexpr const char* kNotInhibited = "Not Inhibited";

// The array length travels with the type, so a list can grow without a separate count to maintain.
// Numbers start at 1: a latch value of 2 picks the second text, which is "Unit is TRIPPED" in each
// of the lists below.
template <std::size_t N>
void why_inhibit(app::Text out, app::IntIn first_alm, const std::array<const char*, N>& texts) {
    blk::int_to_text(out.addr()->c, first_alm.get(), texts, kNotInhibited);
}

}  // namespace

namespace app::EXT_ENBL {
// The order must match the inputs of this member's own first-out latch. Here number 4 is the
// initial load step and number 6 the ONLINE or breaker condition, unlike the other lists, so texts
// cannot be copied across by position.
void texts_why_inhibit_ext() {
    static constexpr std::array<const char*, 7> kTexts{
        "No EXT Configured",     "Unit is TRIPPED",       "EXT PV is Failed", "Initial Load Step Active",
        "Normal SD in Progress", "Not ONLINE or Gen Breaker Open", "Spare_7"};
    why_inhibit(WHY_INHIBIT::I_TO_STR, rd::R80::EXT_ENBL::INHIBITED::FIRST_ALM, kTexts);
}
}  // namespace app::EXT_ENBL

namespace app::EXH_ENBL {
// Number 4 means frequency or speed control here, which moves the initial load step to 5 and the
// normal shutdown to 6.
void texts_why_inhibit_exh() {
    static constexpr std::array<const char*, 6> kTexts{"No EXH Configured",          "Unit is TRIPPED",
                                                       "EXH PV is Failed",           "Unit in Freq/Speed Control",
                                                       "Initial Load Step Active",   "Normal SD in Progress"};
    why_inhibit(WHY_INHIBIT::I_TO_STR, rd::R80::EXH_ENBL::INHIBITED::FIRST_ALM, kTexts);
}
}  // namespace app::EXH_ENBL

namespace app::INL_ENBL {
// Same numbering as the exhaust list; only the first and third texts name the inlet instead.
void texts_why_inhibit_inl() {
    static constexpr std::array<const char*, 6> kTexts{"No INL Configured",          "Unit is TRIPPED",
                                                       "INLET PV is Failed",         "Unit in Freq/Speed Control",
                                                       "Initial Load Step Active",   "Normal SD in Progress"};
    why_inhibit(WHY_INHIBIT::I_TO_STR, rd::R80::INL_ENBL::INHIBITED::FIRST_ALM, kTexts);
}
}  // namespace app::INL_ENBL

namespace app::CASC_ENBL {
// Number 4 differs from the inlet and exhaust lists: it reports that ONLINE speed control is
// absent, not that frequency or speed control is active.
void texts_why_inhibit_casc() {
    static constexpr std::array<const char*, 6> kTexts{"No CASC Configured",         "Unit is TRIPPED",
                                                       "CASC PV is Failed",          "Not in ONLINE Speed Control",
                                                       "Initial Load Step Active",   "Normal SD in Progress"};
    why_inhibit(WHY_INHIBIT::I_TO_STR, rd::R80::CASC_ENBL::INHIBITED::FIRST_ALM, kTexts);
}
}  // namespace app::CASC_ENBL

namespace app::EXT_DMD_ENBL {
// This list has no entry for a failed process value, so every number after 2 is one lower than in
// the inlet list: 3 is frequency or speed control, 4 the load step and 5 the normal shutdown.
void texts_why_inhibit_ext_dmd() {
    static constexpr std::array<const char*, 5> kTexts{"No EXT Configured", "Unit is TRIPPED",
                                                       "Unit in Freq/Speed Control", "Initial Load Step Active",
                                                       "Normal SD in Progress"};
    why_inhibit(WHY_INHIBIT::I_TO_STR, rd::R80::EXT_DMD_ENBL::INHIBITED::FIRST_ALM, kTexts);
}
}  // namespace app::EXT_DMD_ENBL

namespace app::AUX_ENBL {
// Number 3 names the AUX1 value only; the rest of the numbering equals that of the inlet list.
void texts_why_inhibit_aux() {
    static constexpr std::array<const char*, 6> kTexts{"No AUX Configured",          "Unit is TRIPPED",
                                                       "AUX1 PV is Failed",          "Unit in Freq/Speed Control",
                                                       "Initial Load Step Active",   "Normal SD in Progress"};
    why_inhibit(WHY_INHIBIT::I_TO_STR, rd::R80::AUX_ENBL::INHIBITED::FIRST_ALM, kTexts);
}
}  // namespace app::AUX_ENBL
