// Shared pieces of the distributed I/O channel steps (R80).
#pragma once

#include <cstdint>

#include "runtime/blocks/channels/remote.h"

namespace candio {

// A node block's pins as the channel blocks read them. Every half sheet lists them in this
// order: the published communication fault, ACTIVE, the published standby copy, NODE_FLT.
template <class NodePins>
blk::NodeState node_state(const NodePins& n) {
    return blk::NodeState{n[0].raw(), n[1].raw(), n[2].raw(), n[3].raw()};
}

// Takes channels first .. last (1-based) of the half in control: network B while it is, else A.
template <class Out, class InA, class InB>
void select_half(const Out& out, const InA& a, const InB& b, bool kb_active, int first, int last) {
    for (int k = first; k <= last; ++k) out[k - 1].set(kb_active ? b[k - 1].get() : a[k - 1].get());
}

}  // namespace candio

// Node commands the network blocks did not send because the node id lay outside 1..127.
extern int32_t CanRefusedNodeIds;

// The RTD channel set-up of one network (0 = A, 1 = B), run by the RTD node's block when it
// initialises the node: each channel's device and units words from its user block's texts.
void can_rtd_channel_setup(int net);

namespace app::JV3_RTD {
// Produces the sensor curve and resistance texts of the points that have none yet.
void rtd_sensor_texts_before_setup();
}  // namespace app::JV3_RTD
