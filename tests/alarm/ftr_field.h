// A fault-tolerant relay's field, for the logic harness: six contacts driven by the relay's six
// drive bits, in three legs of two in series (A1-B1, B2-C1, C2-A2) laid in parallel across the
// field supply, and the six readback inputs. Faults can be injected: a contact stuck open or
// closed, a leg bridged so that it never opens, the supply lost, a readback input stuck.
//
// What an input reads, for the contact it watches:
// - 0 without supply, and 0 while the contact is closed;
// - an open contact reads 1 while no leg conducts (the relay is open);
// - while another leg conducts, the first contact of a leg (A1, B2, C2) reads 1 only when its
//   whole leg is open; the second contact of a leg reads 0.
// The inputs are wired to the contacts as the controller binds them: input B1 watches contact
// B2 and input B2 contact B1, input C1 watches C2 and input C2 watches C1.
#pragma once

#include <cstdio>
#include <string>

#include "tests/framework/harness/logic_harness.h"

namespace ftr_field {

enum Contact { A1, A2, B1, B2, C1, C2, N_CONTACTS };
inline const char* const kName[N_CONTACTS] = {"A1", "A2", "B1", "B2", "C1", "C2"};

struct Field {
    int relay = 1;
    bool supply = true;
    int stuck[N_CONTACTS] = {-1, -1, -1, -1, -1, -1};         // -1 follows its drive, 0 open, 1 closed
    bool bridged[3] = {false, false, false};                  // legs A1-B1, B2-C1, C2-A2
    int input_stuck[N_CONTACTS] = {-1, -1, -1, -1, -1, -1};   // per input: -1 none, else its value
    bool straight = false;                                     // every input watches its own contact

    std::string sheet() const {
        char b[16];
        std::snprintf(b, sizeof b, "FTR_A_%02d", relay);
        return b;
    }
    std::string drive(int c) const { return sheet() + ".RELAY_RM.DO_" + kName[c]; }
    std::string input(int c) const {
        const int section = relay <= 6 ? 1 : (relay <= 10 ? 2 : 3);
        char b[64];
        std::snprintf(b, sizeof b, "%c1_A04_BI%d.FTR_A%02d_%s.BIO_BI", kName[c][0], section, relay, kName[c]);
        return b;
    }

    // Holds the six inputs at what the field shows for the drives the relay puts out now.
    void apply(LogicHarness& h) const {
        const int close = h.boolean(sheet() + ".NORM_OPEN.B_NAME") != 0 ? 1 : 0;
        bool closed[N_CONTACTS];
        for (int c = 0; c < N_CONTACTS; ++c)
            closed[c] = stuck[c] >= 0 ? stuck[c] == 1 : (h.boolean(drive(c)) != 0 ? 1 : 0) == close;
        static const int kLeg[3][2] = {{A1, B1}, {B2, C1}, {C2, A2}};
        bool conducts[3];
        bool any = false;
        for (int l = 0; l < 3; ++l) {
            conducts[l] = bridged[l] || (closed[kLeg[l][0]] && closed[kLeg[l][1]]);
            any = any || conducts[l];
        }
        int sense[N_CONTACTS] = {};
        for (int l = 0; l < 3; ++l) {
            const int head = kLeg[l][0], tail = kLeg[l][1];
            const bool leg_open = !closed[head] && !closed[tail] && !bridged[l];
            sense[head] = supply && !closed[head] && (!any || leg_open) ? 1 : 0;
            sense[tail] = supply && !closed[tail] && !any ? 1 : 0;
        }
        static const int kWatches[N_CONTACTS] = {A1, A2, B2, B1, C2, C1};
        for (int in = 0; in < N_CONTACTS; ++in) {
            const int v = input_stuck[in] >= 0 ? input_stuck[in] : sense[straight ? in : kWatches[in]];
            h.hold(input(in), v);
        }
    }
};

}  // namespace ftr_field
