// Output stage of the analog output redundancy block: channel supervision (shutdown, alarm),
// the restore window after a channel is re-admitted, and the sharing of the demand among the
// channels in service. `set_outputs` serves every output arrangement except 3,
// `dual_redundant_set_outputs` serves arrangement 3.
#pragma once

#include "runtime/blocks/aormdvr.h"

void set_outputs(aormdvr_vars* v, aormdvr_vars_ptr* p);
void dual_redundant_set_outputs(aormdvr_vars* v, aormdvr_vars_ptr* p);
