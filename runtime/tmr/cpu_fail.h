// Removal of a CPU from the lock-step, the TMR hardware registers that follow the good-CPU
// mask, the unit heartbeat and a few small TMR services.
#pragma once

#include <cstdint>

// Hardware registers (16-bit).
constexpr uint32_t kFpgaGoodCpuReg = 0x8080F034u;
constexpr uint32_t kVmeFailOutA = 0x80A80000u;
constexpr uint32_t kVmeFailOutB = 0x80B00000u;
constexpr uint32_t kVmeFailOutC = 0x80B80000u;
constexpr uint32_t kVmeNbEnableLeft = 0x80E80000u;
constexpr uint32_t kVmeNbEnableRight = 0x80F00000u;

extern int32_t KZDB_tmrFailCause[10];
extern int32_t _TMRCpuKilledCalled;
extern int32_t UnitHeartBeat;
extern uint32_t randum_seed;

void kill_cpu(int32_t mask, int32_t id);
void SetTmrCsr();
void SetTMRFailedCSR(int cause);
void MarkPortFailed(int slot);
void SetUnitHeartBeat(uint16_t value);
void IncrementUnitHeartBeat();
int32_t delay_us(int32_t n);
void set_randum_seed();
uint32_t KZ_Rand(uint32_t n);
void kzsplTmr_fr();
void flash_cpu_led_1();
int TMRDelayTask(intptr_t);
