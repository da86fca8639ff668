// The contact-input and relay nodes of the distributed I/O networks (R80): the contact blocks of
// both networks, the half selection of the contacts and the signal side of their user blocks,
// and the half selection of the relay readbacks.
#include "app/frame/frame.h"
#include "app/logic/07_dio/contact_input.h"
#include "app/logic/15_can/can_dio.h"
#include "appgen/sheets/JV4KA1_BI.h"
#include "appgen/sheets/JV4KB1_BI.h"
#include "appgen/sheets/JV4_BI.h"
#include "appgen/sheets/JV5_BO.h"
#include "runtime/platform/bus.h"

namespace {

// Contacts first .. last (1-based) of one half, each from its copy of the node's contact word.
template <class Blocks, class Node>
void contacts(const Blocks& bin, const Node& node, const RemoteIoNetWords::Bi& words, int first,
              int last) {
    const blk::NodeState n = candio::node_state(node);
    for (int k = first; k <= last; ++k)
        blk::remote_contact_step(*bin[k - 1], VmeMasterController, words.bin[k - 1], k, n);
}

}  // namespace

namespace app::JV4KA1_BI {
void candio_bin_a_head() { contacts(kBin, kNode, remote_io_KA_CAN1.bi, 1, 9); }
void candio_bin_a_tail() { contacts(kBin, kNode, remote_io_KA_CAN1.bi, 10, 16); }
}  // namespace app::JV4KA1_BI

namespace app::JV4KB1_BI {
void candio_bin_b() { contacts(kBin, kNode, remote_io_KB_CAN1.bi, 1, 16); }
}  // namespace app::JV4KB1_BI

namespace app::JV4_BI {

namespace {
// Channel k's user block takes the combined contact and applies its inversion.
void activate(int k) { contact_activate(*kContacts[k - 1], kValue[k - 1].get() ? 1 : 0); }
void publish(int k) { contact_publish(*kContacts[k - 1]); }
}  // namespace

void candio_bin_select() {
    candio::select_half(kValue, kBinA, kBinB, rd::R80::JV_CAN_CNTRL::KB_ACTIVE::B_NAME.get(), 1, 16);
}

// Channels 1 to 9, then channel 10's inversion; its signal opens the next chunk.
void candio_contacts_head() {
    for (int k = 1; k <= 9; ++k) {
        activate(k);
        publish(k);
    }
    activate(10);
}
void candio_contacts_tail() {
    publish(10);
    for (int k = 11; k <= 16; ++k) {
        activate(k);
        publish(k);
    }
}

}  // namespace app::JV4_BI

namespace app::JV5_BO {
void candio_relay_readbacks() {
    candio::select_half(kRdbk, kRdbkSelA, kRdbkSelB, rd::R80::JV_CAN_CNTRL::KB_ACTIVE::B_NAME.get(), 1, 16);
}
}  // namespace app::JV5_BO
