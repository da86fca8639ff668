// Serial-port use of kernels B and C and the settings of the two device links (R160 chunk 95).
// The limits of the port types, octets and slave addresses are enforced where the tunables are
// written; a port type outside the table simply matches no serial port here.
#include "app/framework/appdata.h"
#include "appgen/sheets/CNFG_COMMS.h"
#include "appgen/sheets/CNFG_COM_VGRT.h"
#include "appgen/sheets/CNFG_COM_VOLK.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::CNFG_COMMS {

// Port type 3 is kernel B's serial port for link 4 (tested in the chunk before as LINK4_KB);
// type 4 is kernel C's serial port for link 3 and for link 4 alike.
void dcfgchunks_serial_use() {
    constexpr int32_t kKernelCSerial = 4;
    const int32_t serial = USE_SERIAL::B_NAME.raw();
    LINK4_KB_SER_USED::AND.set(blk::and_gate({LINK4_KB::EQ.raw(), serial}));
    KB_SERIAL_USED::B_NAME.set(LINK4_KB_SER_USED::AND.get());
    blk::int_compare(LINK4_KC::EQ.addr(), LINK4_KC::GT.addr(), LINK4_KC::LT.addr(), P4_TYPE::I_SW.get(), kKernelCSerial);
    LINK4_KC_SER_USED::AND.set(blk::and_gate({LINK4_KC::EQ.raw(), serial}));
    blk::int_compare(LINK3_KC::EQ.addr(), LINK3_KC::GT.addr(), LINK3_KC::LT.addr(), PORT3_COMM_TYP::I_NAME.get(),
                     kKernelCSerial);
    LINK3_KC_SER_USED::AND.set(blk::and_gate({LINK3_KC::EQ.raw(), serial}));
    KC_USE::OR.set(blk::or_gate({LINK4_KC_SER_USED::AND.raw(), LINK3_KC_SER_USED::AND.raw()}));
    KC_SERIAL_USED::B_NAME.set(KC_USE::OR.get());
}

}  // namespace app::CNFG_COMMS

namespace app::CNFG_COM_VOLK {

// Entry 1 is the slave address, entries 2 .. 5 the address octets, first octet first. They are
// taken over only in a pass with the I/O locked (exactly 1): the power-up pulse puts the saved
// values in force, later changes wait for the lock.
void dcfgchunks_volk_link() {
    if (rd::R160::MASTER::IO_LOCK_OR_PWR::B_NAME.is1())
        for (size_t k = 0; k < kConfigList.size(); ++k) kConfigList[k].set(kConfigIn[k].get());
    VOLK2_WRT_ENBL::B_NAME.set(CONFIG_B::LIST_2.get());
    for (size_t k = 0; k < kOctets.size(); ++k) kOctets[k].set(kConfigList[k + 1].get());
    SLAV_ADDR::I_NAME.set(CONFIG_I::LIST_1.get());
}

}  // namespace app::CNFG_COM_VOLK

namespace app::CNFG_COM_VGRT {

// Follows the stored values in every pass, locked or not.
void dcfgchunks_vgrt_link() {
    VGRT_WRT_ENBL::B_NAME.set(VGRT_WRT_ENBL::IN.get());
    for (size_t k = 0; k < kOctets.size(); ++k) kOctets[k].set(kOctetIn[k].get());
    SLAV_ADDR::I_NAME.set(SLAV_ADDR::IN.get());
}

}  // namespace app::CNFG_COM_VGRT
