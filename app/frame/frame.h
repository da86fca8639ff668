// The application frame: what one pass of a rate group does around the generated chunks.
//
// - the TMR input images: each CPU reads its own module registers into a staging buffer, the
//   three CPUs exchange and vote them into one image [CPU A | CPU B | CPU C], which the chunks
//   read through one pointer per part;
// - the TMR output images: the chunks fill them for all three CPUs, the scatter votes them and
//   each CPU writes only its own registers;
// - the receive-PDO intake of the two remote I/O networks (R80);
// - the step-flag phase of the sequence charts of R80 and R160.
//
// The digit of the image names is not the rate group: R8_ is R5, R7_ R10, R6_ R20, R5_ R40,
// R4_ R80.
#pragma once

#include <cstdint>

// ---- TMR input images ----
extern int16_t R8_TMRio[1], R8_TMRin[1];        // R5: no inputs
extern int16_t R7_TMRio[168], R7_TMRin[168];    // R10: 336 bytes, parts 112 / 112 / 112
extern int16_t R6_TMRio[338], R6_TMRin[338];    // R20: 676 bytes, parts 288 / 288 / 100
extern int16_t R5_TMRio[414], R5_TMRin[414];    // R40: 828 bytes, parts 276 / 276 / 276
extern int16_t R4_TMRio[12], R4_TMRin[12];      // R80: 24 bytes, parts 8 / 8 / 8
extern int16_t *R8_TMRioA, *R8_TMRioB, *R8_TMRioC;
extern int16_t *R7_TMRioA, *R7_TMRioB, *R7_TMRioC;
extern int16_t *R6_TMRioA, *R6_TMRioB, *R6_TMRioC;
extern int16_t *R5_TMRioA, *R5_TMRioB, *R5_TMRioC;
extern int16_t *R4_TMRioA, *R4_TMRioB, *R4_TMRioC;

// Gathers: read this CPU's registers, exchange and vote; always 1.
int _R5_ingatherA();
int _R5_ingatherB();
int _R5_ingatherC();
int _R10_ingatherA();
int _R10_ingatherB();
int _R10_ingatherC();
int _R20_ingatherA();
int _R20_ingatherB();
int _R20_ingatherC();
int _R40_ingatherA();
int _R40_ingatherB();
int _R40_ingatherC();
int _R80_ingatherA();
int _R80_ingatherB();
int _R80_ingatherC();

// ---- TMR output images ----
extern int16_t R7_TMRo[40];     // R10, 80 bytes
extern int16_t R6_TMRo[136];    // R20, 272 bytes
extern int16_t R5_TMRo[144];    // R40, 288 bytes
extern int16_t R4_TMRo[4];      // R80, 8 bytes

// Scatters: vote the group's output image, then write this CPU's registers.
void _R10_outscatterA();
void _R10_outscatterB();
void _R10_outscatterC();
void _R20_outscatterA();
void _R20_outscatterB();
void _R20_outscatterC();
void _R40_outscatterA();
void _R40_outscatterB();
void _R40_outscatterC();
void _R80_outscatterA();
void _R80_outscatterB();
void _R80_outscatterC();

// VME address of register `reg` of the module in `slot` (3 .. 6) of this CPU.
constexpr uint32_t io_module_address(int slot, uint32_t reg) {
    return 0x80000000u + static_cast<uint32_t>(slot - 3) * 0x80000u + reg;
}

// ---- receive-PDO intake of the remote I/O networks (R80) ----

// Words that the intake fills for one network: the node data words and received flags of the
// node supervision blocks, and the raw words of the channel blocks (nodes 1 and 2 analog I/O,
// node 3 RTD, node 4 contact inputs, node 5 relay outputs). The CAN device sheets read them.
struct RemoteIoNetWords {
    struct Aio {
        int32_t received[3];   // status entry, first data entry, second data entry
        int32_t status;        // data bytes 0-3 of the status entry
        int32_t word[4];       // words 1 .. 4
        int32_t ai[8];         // AI_1 .. AI_8 raw
        int32_t ao[2];         // AO_1, AO_2 read-back
    } aio[2];
    struct Rtd {
        int32_t received[2];
        int32_t word[4];
        int32_t rtd[8];        // RTD_1 .. RTD_8 raw
    } rtd;
    struct Bi {
        int32_t received;
        int32_t input;         // data bytes 0-2
        int32_t bin[16];       // raw word of BIN_01 .. BIN_16
    } bi;
    struct Bo {
        int32_t received;
        int32_t readback;      // data bytes 0-1
        int32_t bout[16];      // raw read-back boolean of BOUT_01 .. BOUT_16
    } bo;
};
extern RemoteIoNetWords remote_io_KB_CAN1;   // port 2, owned by CPU B
extern RemoteIoNetWords remote_io_KA_CAN1;   // port 0, owned by CPU A

// One intake: network KB_CAN1 then KA_CAN1, nodes 1 .. 5 (called by the R80 body).
void R80_rx_pdo_intake();

// ---- frame-start hooks (called by the scheduler at the group's release) ----
void _R10_iogather();
void _R20_iogather();
void _R40_iogather();
void _R80_iogather();

// ---- step flags of the sequence charts ----

// Recomputes SFC_STEP of every chart step of group g (4 = R80, 5 = R160) from its stay flag
// and the transitions leading to it. Charts whose sheets are not in the application are skipped.
void frame_step_flags(int g);
// Steps of group g whose flags the phase maintains (after binding).
int frame_step_flag_count(int g);

// ---- services of the CANopen runtime and the data logger used by the task bodies ----
extern int32_t COisused[26];
extern uint8_t RxPdoBufferA[117];   // port 0: 13 entries of 9 bytes (new-data flag, 8 data bytes)
extern uint8_t RxPdoBufferC[117];   // port 2
extern uint8_t CANOpenTMRTempBufA[752], CANOpenTMRTempBufC[752], CANOpenTMRTempBufF[752];
extern uint8_t NmtCanMessageBufferA[20], NmtCanMessageBufferF[20];
int32_t CanOpenLatchRxMsgCount(int32_t port);
int32_t CANOpenTMRExchange(void* buffer, int32_t owner_cpu, int32_t port);
int32_t CanOpen(int32_t port);
int32_t CanOpenSendNmtNow(int32_t port, int32_t cob_id, void* frame, int32_t bytes);
int populate_R5Data_Log_Values();
int populate_R10Data_Log_Values();
int populate_R20Data_Log_Values();
int populate_R40Data_Log_Values();
int populate_R80Data_Log_Values();
int populate_R160Data_Log_Values();
void UpdateDataLogOutputValues();
