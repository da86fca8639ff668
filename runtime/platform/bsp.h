// Board support of the CPU module and the OS image's identity: console log lines, the LED
// flash code, the CAN LEDs, the footprint (OS image) and board identity numbers, the target
// name, the Ethernet addresses, the MFT status, and the FPGA's DMA support used by the block
// writes. The clock and FPGA request interrupts and the board timer are in bsp_clock.h.
//
// The identity texts and numbers are settings of the CPU process: a test changes them (on one
// CPU) with the bsp_set_* calls before the program reads them. The LED states are also kept
// in the hardware image, so that a test sees them from outside the CPU process.
// The disk-space check of the board (KZDriveSpaceAvailable) is with the OS layer (kzos.h).
#pragma once

#include <cstdint>

#include "runtime/platform/bsp_clock.h"

// ---- console log ----

// Formats a line into the board's log (the console); returns the number of characters.
int KZLogMsg(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- LEDs ----

// Shows a fatal code on the CPU board's LEDs and logs the text. From then on the clock
// interrupt passes tick status 2 ("KZFlashLed was called") to the clock routine.
void KZFlashLed(const char* text, int32_t code1, int32_t code2);

void KZCanLed1Green();
void KZCanLed1Red();
void KZCanLed1Off();
void KZCanLed2Green();
void KZCanLed2Red();
void KZCanLed2Off();

// ---- OS image and board identity ----

constexpr int KZ_PART_NUMBER_LEN = 16;   // footprint part number buffer, NUL included
constexpr int KZ_TARGET_NAME_LEN = 40;   // target name buffer, NUL included
constexpr int KZ_IP_TEXT_LEN = 16;       // "ddd.ddd.ddd.ddd" and NUL

// The OS image's version text ("VxWorks 6.8" unless a test changes it).
extern const char* vxWorksVersion;

// Copies the OS image's footprint part number ("6730-2214" unless changed) into buffer
// (KZ_PART_NUMBER_LEN bytes). Returns 0.
int KZGetFootprintPartNumber(char* buffer);
int32_t KZGetFootprintPartNumberInt();   // the same as a number (67302214)
int32_t KZGetFootprintVersionInt();      // the OS image's version as a number (68 for 6.8)

// The board's identity (the CANopen identity records take them).
uint32_t KZGetIdentityPartNumber();
uint32_t KZGetIdentityRevision();
uint32_t KZGetIdentitySerialNumber();

// Copies the controller's target name into buffer (KZ_TARGET_NAME_LEN bytes), or
// `default_text` when no name is set; either is cut to KZ_TARGET_NAME_LEN - 1 characters.
// Returns 0.
int KZGetTargetName(char* buffer, const char* default_text);

// Writes the IPv4 address of Ethernet port `port` (0 or 1) of this CPU as dotted text into
// `text` (KZ_IP_TEXT_LEN bytes). Returns 0, or -1 (and an empty text) for another port.
int KZIPGet(int32_t port, char* text);

// The MFT status: the MFT field of the FPGA (0x8080F018 bits 8-10). With `verbose` non-zero
// the field is also printed.
int KZMFTStatus(int32_t verbose);

// ---- FPGA DMA support (block writes to a peer CPU) ----

using KZ_DMA_RETRY = void (*)();

// (Re-)initialises the FPGA's DMA support: both move engines idle, both engine mailboxes free.
// `retry` is the OS image's recovery routine or null. Returns 0.
int KZFpgaInit(KZ_DMA_RETRY retry);
// Copies `bytes` bytes of `source` into FPGA memory at `fpga_dest` (block buffer 1 at
// 0x80801000, buffer 2 at 0x80803000), byte for byte in bus order. Returns 0, or -1 when the
// destination is not wholly inside that buffer (nothing is copied then).
int KZFpgaBlock1Copy(const void* source, uint32_t fpga_dest, int32_t bytes);
int KZFpgaBlock2Copy(const void* source, uint32_t fpga_dest, int32_t bytes);

// ---- settings (tests and configuration) ----

void bsp_set_os_version(const char* text);          // cut to 39 characters
void bsp_set_footprint_part_number(const char* text);  // cut to KZ_PART_NUMBER_LEN - 1
void bsp_set_identity(uint32_t part_number, uint32_t revision, uint32_t serial_number);
void bsp_set_target_name(const char* name);         // null or "" = no name set
// Back to the defaults above.
void bsp_reset_settings();
// The last line KZLogMsg wrote (for tests).
const char* bsp_last_log_line();
