// Serial and Ethernet port set-up, and the empty hooks of unused features.
#pragma once

#include <cstdint>

// Per serial port the value last applied of P_FLUSH, BAUD, BITS, STOP, PARITY, MODE, FLOW,
// ECHO, ENDLINE, IGNCR, DRIVER.
constexpr int PORT_CACHE_WORDS = 11;
extern int32_t A1_A02_CPU_COMM_01_2Temps[PORT_CACHE_WORDS];
extern int32_t B1_A02_CPU_COMM_01_2Temps[PORT_CACHE_WORDS];
extern int32_t C1_A02_CPU_COMM_01_2Temps[PORT_CACHE_WORDS];
extern int16_t _FIRST_DBUG_HDR_INDEX;
// The device control the settings go through (KZIO_devControl; tests put a recorder here).
using PortControlFn = int32_t (*)(int device, int32_t code, intptr_t value, intptr_t value2);
extern PortControlFn io_port_control;
extern int32_t serv_ports_used[5];

void sio_control(int32_t device);
void CheckTTYControlPrams();
void MirrorDevicePins();
void InitEthPorts();

int32_t resync_rmts();
void ft_rmt_run();
void init_ll_ram();
void reinit_rtc();
void reset_sio4c();
void ActCorrReloadResync();
void Plenk_New_App_ee_init();
void KillEthernetStatusMonitorProcess();
int32_t CheckSIOControlPrams(int32_t v);
int32_t StartActCorrectionBlock();
void init_first_dbug_service();
void set_service_pwds();
