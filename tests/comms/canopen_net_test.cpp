// The set-up of the three networks: images, COB-ids, the sorted COB-id tables, bit rates,
// the drive devices' identifiers, the receive-PDO callbacks. One CPU (A) in test pace, with
// the set-up's spare words standing for the pool words.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/comms/canopen/canopen_driver.h"
#include "runtime/comms/canopen/canopen_net.h"
#include "runtime/comms/canopen/canopen_port.h"
#include "runtime/platform/chassis.h"

namespace {

// The program runs on simulated CPU 0, the CPU that owns network A's port. The tests pass lambdas
// without captures, so values from outside must come through statics.
int run_cpu(CpuProgram p) {
    SimLocalCpu cpu(0);
    return cpu.run(p);
}

// The words need their defaults first, because the images can_net_setup leaves already carry bit
// rates chosen by the codes in those words.
void fresh() {
    can_net_default_words();
    can_net_setup();
}

TEST(CanNet, StartUpFillsThreeClosedImagesInTheirOrder) {
    run_cpu([](int) {
        fresh();
        // Image order is not port order: network A on port 0 is COImagesApp[1], port 2 is image 0
        // and the drive network on port 5 is image 2.
        const uint8_t ports[3] = {2, 0, 5};
        // The 40 rows are ten fixed ones, five SDO clients, 13 receive PDOs, 11 transmit PDOs and
        // the end row, which is counted.
        const uint16_t rows[3] = {40, 40, 80};
        for (int i = 0; i < 3; ++i) {
            const CanOpenImage& img = COImagesApp[i];
            EXPECT_EQ(img.ControllerId, ports[i]);
            EXPECT_EQ(img.NodeId, 0xFF);
            EXPECT_EQ(img.Open, 0);
            EXPECT_EQ(img.OdRows, rows[i]);
            EXPECT_EQ(img.Od[rows[i] - 1].Index, 0xFFFF);
            // Row positions matter as well as contents: with 0x1200 in row 9, the first SDO client
            // sits in row 10, the position the COB-id lookup returns for 0x581.
            EXPECT_EQ(img.Od[6].Index, 0x1005);
            EXPECT_EQ(img.Od[9].Index, 0x1200);
            EXPECT_EQ(GetCanOpenImage(ports[i]), &COImagesApp[i]);
            EXPECT_EQ(COisused[ports[i]], 1);
        }
        EXPECT_EQ(COImagesApp[2].FifoParamsTx.Capacity, 33);
        EXPECT_EQ(COImagesApp[1].FifoParamsTx.Capacity, 11);
        EXPECT_EQ(COImagesApp[2].BaudRate, 250);   // code 1 of the drive network
        EXPECT_EQ(COImagesApp[1].BaudRate, 500);   // code 2 of the distributed-I/O networks
        // COisused is indexed by port number, not by image, so the three ports without a network
        // must stay 0.
        EXPECT_EQ(COisused[1] + COisused[3] + COisused[4], 0);
        EXPECT_EQ(*can_net_words.net[0].ntw_active, 1);
        EXPECT_EQ(*can_net_words.c_ntw_active, 1);
        EXPECT_EQ(SyncCobIdA, 0x80u);
        EXPECT_EQ(CanOpenOpen(0), -1) << "node id not configured before the reset";
        return 0;
    });
}

TEST(CanNet, NetworkAResetGivesTheTabledCobIdsAndASortedTable) {
    run_cpu([](int) {
        fresh();
        KA_CAN1_NTW_VTRX_NTW_12176_InitForCopenReset();
        const uint32_t tx[3] = {0x501, 0x502, 0x205};
        for (int k = 0; k < 3; ++k) EXPECT_EQ(TxPdoCommA[k].CobId, tx[k]) << "transmit " << k + 1;
        // Each COB-id is a base plus the sending node's id: receive 7 is 0x380 + 2 = 0x382, and
        // receive 12 is 0x180 + 4 = 0x184.
        struct Rx {
            int pdo;
            uint32_t cob;
        } rx[] = {{2, 0x281}, {3, 0x381}, {4, 0x481}, {6, 0x282}, {7, 0x382}, {8, 0x482},
                  {10, 0x283}, {11, 0x383}, {12, 0x184}, {13, 0x185}};
        for (const Rx& r : rx) {
            EXPECT_EQ(RxPdoCommA[r.pdo - 1].CobId, r.cob) << "receive " << r.pdo;
            EXPECT_EQ(RxPdoCommA[r.pdo - 1].Configured, 1u);
            EXPECT_EQ(RxPdoCommA[r.pdo - 1].TransmissionType, 254);
        }
        EXPECT_EQ(RxPdoCommA[0].Configured, 0u) << "receive 1: only its type is set";
        EXPECT_EQ(RxPdoCommA[0].TransmissionType, 254);
        // Node id 101 is 0x65, which gives 0x600 + 0x65 = 0x665 for requests and 0x580 + 0x65 =
        // 0x5E5 for responses.
        EXPECT_EQ(Sdo1A.CobIdClientToServer, 0x665u);
        EXPECT_EQ(Sdo1A.CobIdServerToClient, 0x5E5u);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(NmtErrCntrlStA[k].CobId, 0x701u + k);
            EXPECT_EQ(cSdoA[k].CobIdClientToServer, 0x601u + k);
            EXPECT_EQ(cSdoA[k].CobIdServerToClient, 0x581u + k);
            EXPECT_EQ(cSdoA[k].NodeId, 1 + k);
            EXPECT_EQ(*can_net_words.net[0].node_id_copy[k], 1 + k);
        }
        const CanOpenImage& img = COImagesApp[1];
        EXPECT_EQ(img.NodeId, 101);
        EXPECT_EQ(img.PassPeriod_us, 80000u);
        // The count includes the terminating row. Its COB-id 0xFFFFFFFF is the largest unsigned
        // value, so sorting leaves it at index 24.
        EXPECT_EQ(img.IdTableRows, 25);
        for (int i = 0; i + 1 < 25; ++i) EXPECT_LE(IdTableA[i].CobId, IdTableA[i + 1].CobId);
        EXPECT_EQ(IdTableA[24].CobId, 0xFFFFFFFFu);
        EXPECT_EQ(IdTableA[0].CobId, 0x080u);
        EXPECT_EQ(*can_net_words.net[0].rcv_mask, -1);
        // The lookups find what the dispatch asks for.
        EXPECT_EQ(GetIndexFromPdoIdTable(IdTableA, 0x581, 0, img.IdTableRows), 10);
        // The lookup yields a dictionary row, not a PDO number. COB-id 0x184 leads to object
        // 0x140B, which is 0x1400 + 11 and so receive PDO 12, as in the table above.
        const uint16_t p = GetIndexFromPdoIdTable(IdTableA, 0x184, 1, img.IdTableRows);
        EXPECT_EQ(img.Od[p].Index, 0x140B);
        // The port opens now, with its node id.
        MSCANAConnect(MSCANAInterrupt);
        EXPECT_EQ(CanOpenOpen(0), 0);
        // 127 is the CANopen state value for pre-operational: opening the port does not make it
        // operational.
        EXPECT_EQ(img.NmtState, 127);
        return 0;
    });
}

TEST(CanNet, BitRateCodes) {
    // An unknown code keeps the rate given as `before`, as 7 and -1 show. The valid codes start
    // from a different rate, so keeping the old one could not pass for a conversion.
    struct Row {
        int32_t code;
        uint16_t before, after;
    } rows[] = {{0, 500, 125}, {1, 500, 250}, {2, 125, 500}, {3, 500, 1000}, {7, 250, 250},
                {-1, 125, 125}};
    for (const Row& r : rows) EXPECT_EQ(can_baud_from_code(r.code, r.before), r.after) << r.code;
    // Static so that the lambda can read it without a capture.
    static int32_t s_code;
    for (int32_t code : {3, 7}) {
        s_code = code;
        run_cpu([](int) {
            fresh();
            *can_net_words.vtrx_baud = 0;
            // The first reset sets a known 125, so that with code 7 the second shows the rate
            // being kept rather than a default being applied.
            KB_CAN1_NTW_VTRX_NTW_12230_InitForCopenReset();   // 125
            *can_net_words.vtrx_baud = s_code;
            KB_CAN1_NTW_VTRX_NTW_12230_InitForCopenReset();
            EXPECT_EQ(COImagesApp[0].BaudRate, s_code == 3 ? 1000 : 125);
            EXPECT_EQ(COImagesApp[0].NodeId, 102);
            return 0;
        });
    }
}

TEST(CanNet, DriveNetworkPublishesEachDevicesCobIds) {
    run_cpu([](int) {
        fresh();
        *can_net_words.drive[1].identity[2] = 77;
        // The reset must discard the identity word set to 77 above and raise the identity request;
        // both are checked below.
        KC_CAN2_NTW_DRVRS_NTW_12252_InitForCopenReset();
        // The ids belong to servo 12 (0x0C), though its drive index is 1: 0x180 + 0x0C = 0x18C.
        // The first seven are sent by the drive, and the five from 0x20C on go to it.
        const int32_t want[12] = {0x18C, 0x28C, 0x38C, 0x48C, 0x1EC, 0x2EC,
                                  0x3EC, 0x20C, 0x30C, 0x40C, 0x50C, 0x26C};
        for (int m = 0; m < 12; ++m)
            EXPECT_EQ(*can_net_words.drive[1].msg_id_out[m], want[m]) << "MSG" << m + 1 << "IDOUT";
        // Seven receive PDOs per servo put servo 12 at index 7, and five transmit PDOs per servo
        // put it at index 5 below.
        EXPECT_EQ(RxPdoCommF[7].CobId, 0x18Cu);    // servo 12 starts at receive PDO 8
        EXPECT_EQ(TxPdoCommF[5].CobId, 0x20Cu);    // and transmit PDO 6
        EXPECT_EQ(RxPdoCommF[29].CobId, 0x4E0u + 2) << "positioner 2 ends at receive PDO 30";
        EXPECT_EQ(TxPdoCommF[25].CobId, 0x560u + 2);
        EXPECT_EQ(*can_net_words.drive[1].identity[2], 0);
        EXPECT_EQ(*can_net_words.drive[1].id_req, 1);
        EXPECT_EQ(COImagesApp[2].IdTableRows, 63);
        EXPECT_EQ(COImagesApp[2].PassPeriod_us, 20000u);
        EXPECT_EQ(COImagesApp[2].NodeId, 31);
        EXPECT_EQ(Sdo1F.CobIdClientToServer, 0x61Fu);
        // The first SDO client addresses drive 11: 0x580 + 0x0B = 0x58B.
        EXPECT_EQ(cSdoF[0].CobIdServerToClient, 0x58Bu);
        for (int i = 0; i + 1 < 63; ++i) EXPECT_LE(IdTableF[i].CobId, IdTableF[i + 1].CobId);
        return 0;
    });
}

TEST(CanNet, SortIsStableAndEndsWithTheTerminatingRow) {
    IdTableEntry t[] = {{0x600, 1, 0}, {0x080, 2, 0}, {0xFFFFFFFF, 0xFF, 0xFF}, {0x182, 3, 1}};
    can_sort(4, t);
    const uint32_t want[4] = {0x080, 0x182, 0x600, 0xFFFFFFFF};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t[i].CobId, want[i]);
    // The positions tell equal COB-ids apart: input order 7, 5, 8, 6 must become 5, 6, 7, 8, with
    // each equal pair keeping its order.
    IdTableEntry d[] = {{0x282, 7, 1}, {0x181, 5, 1}, {0x282, 8, 1}, {0x181, 6, 1}};
    can_sort(4, d);
    EXPECT_EQ(d[0].Position, 5);
    EXPECT_EQ(d[1].Position, 6);
    EXPECT_EQ(d[2].Position, 7);
    EXPECT_EQ(d[3].Position, 8);
    // Two COB-ids are doubled here, yet the result is 1: it is a yes-or-no answer, not a count.
    EXPECT_EQ(can_duplicates(4, d), 1);
    EXPECT_EQ(can_duplicates(3, t), 0);
    EXPECT_EQ(can_duplicates(1, d), 0);
    // Tables of one row and of none must simply return.
    can_sort(1, d);
    can_sort(0, d);
}

TEST(CanNet, CallbackFlagsOnlyItsEntryAndBoundsThePdoNumber) {
    run_cpu([](int) {
        fresh();
        // Code 3 with PDO number n flags entry n - 1, for n from 1 to 13. Numbers 0 and 14 lie
        // just outside, and 0xFFFFFFFF arrives as -1 in the signed argument.
        struct Row {
            uint32_t code, pdo;
            int flagged;   // entry index set, or -1
        } rows[] = {{3, 4, 3}, {2, 4, -1}, {3, 0, -1}, {3, 14, -1}, {3, 13, 12}, {3, 0xFFFFFFFF, -1}};
        for (const Row& r : rows) {
            // Cleared for each row, so that a flag set by an earlier row cannot satisfy or spoil
            // the next check.
            std::memset(RxPdoBufferA, 0, sizeof RxPdoBufferA);
            CanOpenEvent ev{r.code, r.pdo};
            CallBackAHandler(&ev, nullptr, static_cast<int32_t>(r.pdo), nullptr);
            // Entries are nine elements apart and the flag is the first of each. Checking all 13
            // also catches a flag set in the wrong entry.
            for (int e = 0; e < 13; ++e)
                EXPECT_EQ(RxPdoBufferA[e * 9], e == r.flagged ? 1 : 0) << r.code << "/" << r.pdo;
        }
        return 0;
    });
}

TEST(CanNet, StandbySwitchZeroMarksTheFiveNodeRecords) {
    run_cpu([](int) {
        fresh();
        *can_net_words.net[0].standby = 1;
        // The reset carries the standby word into the node flags, so the word is written before
        // each call. Starting from 1 shows bit 30 clear before the switch to 0 sets it.
        KA_CAN1_NTW_VTRX_NTW_12176_InitForCopenReset();
        // Bit 30 only; the set-up keeps the port and entries per channel in the low bits.
        auto bit30 = [](int net, int k) { return *can_net_words.net[net].node_flags[k] & 0x40000000; };
        for (int k = 0; k < 5; ++k) EXPECT_EQ(bit30(0, k), 0);
        *can_net_words.net[0].standby = 0;
        KA_CAN1_NTW_VTRX_NTW_12176_InitForCopenReset();
        for (int k = 0; k < 5; ++k) EXPECT_EQ(bit30(0, k), 0x40000000);
        // The second network's records must keep bit 30 clear, since just network A's switch was
        // changed and reset.
        for (int k = 0; k < 5; ++k) EXPECT_EQ(bit30(1, k), 0);
        return 0;
    });
}

}  // namespace
