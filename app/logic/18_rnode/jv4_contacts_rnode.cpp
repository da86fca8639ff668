// Configuration side of the remote contact inputs (slow pass): the configured function is
// taken over on the network's sample pulse while its configuration enable is set; the wizard
// is not wired, so the configured function is always the one sampled.
#include <cstdint>

#include "app/framework/appdata.h"
#include "app/logic/07_dio/contact_input.h"
#include "appgen/reads/18_rnode.h"
#include "appgen/sheets/JV4_BI.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::JV4_BI {

namespace {

using ub::ContactInputUserBlock;

constexpr int32_t kFirstFunction = 1, kLastFunction = 110;

void entry(const ContactInputUserBlock& u) {
    u.ENA_CONFIG.B_NAME.set(rd::R160::CNFG_VTRX::CNFG_VTRX::B_NAME.get());
    u.WIZ_ENA.B_NAME.set(false);
    u.FUNCT.I_NAME.set(u.FUNCT.IN.get());
    u.WIZ_FUNCT.I_NAME.set(1);
    u.BI_SW.I_SW.set(u.WIZ_ENA.B_NAME.is1() ? u.WIZ_FUNCT.I_NAME.get() : u.FUNCT.I_NAME.get());
    u.SAMPLE_PULSE.B_NAME.set(rd::R160::CNFG_VTRX::SAMPL_LIVE::AND.get());
}

// Outside the configuration window the live value and the number in force are frozen.
void sample(const ContactInputUserBlock& u) {
    const blk::TunableSample<int32_t> s{u.BI_SW.I_SW.get(), u.SAMPLE_PULSE.B_NAME.raw(), kFirstFunction,
                                        kLastFunction};
    blk::tunable_enabled(u.BI_FUNCTION.blk, u.ENA_CONFIG.B_NAME.raw(), blk::TUNE_INT_LO_DEFAULT,
                         blk::TUNE_INT_HI_DEFAULT, 0, AllRgExecutedwMMM, &s);
}

}  // namespace

void rnode_contact_entry_1() { entry(BI_1); }
void rnode_contact_sample_1() { sample(BI_1); }
void rnode_contact_entry_10() { entry(BI_10); }
void rnode_contact_sample_10() { sample(BI_10); }
void rnode_contact_entry_11() { entry(BI_11); }
void rnode_contact_sample_11() { sample(BI_11); }
void rnode_contact_entry_12() { entry(BI_12); }
void rnode_contact_sample_12() { sample(BI_12); }
void rnode_contact_entry_13() { entry(BI_13); }
void rnode_contact_sample_13() { sample(BI_13); }
void rnode_contact_entry_14() { entry(BI_14); }
void rnode_contact_sample_14() { sample(BI_14); }
void rnode_contact_entry_15() { entry(BI_15); }
void rnode_contact_sample_15() { sample(BI_15); }
void rnode_contact_entry_16() { entry(BI_16); }
void rnode_contact_sample_16() { sample(BI_16); }
void rnode_contact_entry_2() { entry(BI_2); }
void rnode_contact_sample_2() { sample(BI_2); }
void rnode_contact_entry_3() { entry(BI_3); }
void rnode_contact_sample_3() { sample(BI_3); }
void rnode_contact_entry_4() { entry(BI_4); }
void rnode_contact_sample_4() { sample(BI_4); }
void rnode_contact_entry_5() { entry(BI_5); }
void rnode_contact_sample_5() { sample(BI_5); }
void rnode_contact_entry_6() { entry(BI_6); }
void rnode_contact_sample_6() { sample(BI_6); }
void rnode_contact_entry_7() { entry(BI_7); }
void rnode_contact_sample_7() { sample(BI_7); }
void rnode_contact_entry_8() { entry(BI_8); }
void rnode_contact_sample_8() { sample(BI_8); }
void rnode_contact_entry_9() { entry(BI_9); }
void rnode_contact_sample_9() { sample(BI_9); }

}  // namespace app::JV4_BI
