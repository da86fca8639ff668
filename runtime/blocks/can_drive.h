// Wiring of the driver network's device blocks: the servo position controller and the valve
// positioner. The pass itself (take-in, decoding, age supervision, the fast demand message) is
// the CAN subsystem's step code; these structs give it every pin and state word of one instance.
#pragma once

#include <cstdint>

namespace blk {

struct CanServoController {
    int32_t* TIMEOUT1;
    int32_t* TIMEOUT2;
    float* FB_WEIGHT;
    int32_t* CT_ENABLE;
    int32_t* POSERR_OVR;
    int32_t* FBDIFF_OVR;
    int32_t* FB_1_FAIL;
    int32_t* FB_2_FAIL;
    float* POS_RDBK;
    float* CURENT_DMD;
    int32_t* status_a[16];    // message 1 status word A, bit k (null: unused bit)
    int32_t* feedback[6];     // message 1 feedback word, bits 0 .. 5
    int32_t* FB_FAIL_1;
    int32_t* FB_FAIL_2;
    float* fdbk_v[4];         // message 2
    float* floats[6];         // messages 3, 4 and 5: two floats each
    int32_t* ACT_OHMS;
    int32_t* TAJ_CAL_ST;
    int32_t* CAL_CMPLT;
    int32_t* OP_STATUS;
    int32_t* ACTIVE_DMD;
    int32_t* faults[16];      // message 7 fault word, bit k (null: unused bit)
    int32_t* new_msg[7];
    int32_t* age[7];          // ms since the last reception
    float* rate[7];           // filtered interval between receptions, ms
    int32_t* MSG_TO1;
    int32_t* MSG_TO2;
    float* TAJ;
    float* FB_WEIGHT_1;
    float* FB_WEIGHT_2;
    int32_t* to_mask;         // bit k-1: message k timed out
    int32_t* word1;           // received words: message 1 (4 x u16)
    float* word2;             // message 2 (4 x u16)
    float* word345;           // messages 3 .. 5 (the second float of each)
    int32_t* word6;           // message 6 (4 x u16)
    int32_t* word7;           // message 7 (fault word)
};

struct CanValvePositioner {
    int32_t* TIMEOUT1;
    int32_t* TIMEOUT2;
    int32_t* RES_ER_MD;
    int32_t* AUTODET_RQ;
    float* POS_FDBK;
    float* CUR_FDBK;
    int32_t* status[6];       // message 1 word B, bits 0 .. 5
    float* floats[7];         // messages 2 .. 5
    int32_t* sterr[11];       // messages 6 .. 8
    int32_t* new_msg[8];
    int32_t* age[8];
    float* rate[8];
    int32_t* MSG_TO1;
    int32_t* MSG_TO2;
    float* ZEM;
    int32_t* to_mask;         // bits 1 .. 7: messages 2 .. 8 timed out
    int32_t* words;           // words A and B of messages 1 .. 8
};

}  // namespace blk
