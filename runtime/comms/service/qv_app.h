// The application side of the service protocol: the descriptor slots that read and write the
// control program's values, save, stop and restart the control, identify it and set a
// session's level. Compiled into each application library (it reads the generated tables);
// every slot runs in "QV_SLAVE".
//
// A served item's type and access are its own, from the handle table the generator writes
// beside the service interface definition (`SidHandle`): a handle whose type or access bits
// differ from the published one is refused with 1, so a client can neither clear read-only
// bits nor read a real as a string.
#pragma once

#include <cstdint>

#include "runtime/comms/service/qv_engine.h"

// ---- generated with the application (tools/appgen) ----
extern const uint8_t SidZipBuffer[];
extern const uint32_t SidZipBufferSize;
// The handle the definition publishes for each HmiDataVals entry (sizeofHMIValueArray).
extern const uint32_t SidHandle[];

// The descriptor of this application.
extern const QvClassicDescriptor QuorvaneClassicDescriptor;

// Installs the protocol and starts "QV_SLAVE" and "TCP_LISTENER"; returns 0.
void InitializeQuorvane(int32_t tcp_enabled, int32_t serial_ports, int32_t read_level,
                        int32_t write_level, int32_t user_level);

// ---- value access ----
int GetValueHandle(const char* name, ValueHandle* h, uint8_t* access, uint8_t* wire_type);
uint8_t GetValueType(ValueHandle h);
int32_t GetValueIndex(ValueHandle h);
int GetDataPacketBytes(ValueHandle h);
int ReadValForHandle(ValueHandle h, QvValue* v);
int32_t GetArraySize(ValueHandle h);
int ReadArrayItem(ValueHandle h, QvValue* v, uint32_t item);
int ReadBytes(ValueHandle h, const uint8_t** data, uint32_t* size);
int ReadStringHash(int32_t index, uint32_t* hash);
float* SidGetTuneAddressReal(int32_t index);
int SVP_R_READ(int32_t index, float* out);
int SVP_LL_MW_I_READ(int32_t index, int32_t* out);
int SVP_LL_MW_R_READ(int32_t index, int32_t* out);
int SVP_C_READ(int32_t index, const char** out);
void CopyStructData(QvStructBuf* destination, const uint8_t* source);
void AssignQVEventDataPointer(QvValue* v);
// The text copy of the last string read (taken under the interrupt lock).
extern char QvStringValue[kQvStringMax];

// ---- writes and control commands ----
// The limits a write of the tunable at `var` keeps, from the tunables tables (a real without
// an entry takes only 0, an integer or timer without one any value of its word). The one check
// of the service writes and of the run command's settings file; NaN is never within.
struct QvLimits {
    double lo, hi;
};
QvLimits QvRealLimits(const void* var);
QvLimits QvIntLimits(const void* var);
QvLimits QvTimerLimits(const void* var);
inline bool QvWithinLimits(const QvLimits& l, double v) { return v >= l.lo && v <= l.hi; }
int WriteValue(ValueHandle h, QvValue* v);
int WriteValueRed(ValueHandle h, uint8_t wire_type, uint32_t data);
int WriteArrayItem(ValueHandle h, QvValue* v, uint32_t item);
int SaveValues();
int ShutdownAllowed();
int ShutdownControl(int granted);
int ResetAllowed();
int ResetControl();
void RestartControl();
void SetIoLock(int on);
void SetIOLock();
int IsIOLockSet();
int IsControlRunning();
int WriteNVString(char* destination, const char* text, int length);
int QvSendSysMessageCode(int32_t code, int32_t index, int32_t value, int32_t extra);

// ---- identifiers and security ----
constexpr int kQvIdentifierBytes = 32;
extern const char kDefaultControlId[];   // "Dflt Control ID"
int ConnectSession();
int GetSystemIdentifier(char* buf);
int GetControlIdentifier(char* buf);
int SetControlIdentifier(const char* text);
int GetApplicationIdentifier(char* buf);
int GetConfigIdentifier(char* buf);
int SetConfigIdentifier(const char* text);
int GetProductIdentifier(char* buf);
int GetTargetName(char* buf, const char* default_text);
int ValidateSecurityItem(uint8_t level, uint32_t key);
int AccountSecurityLogin(const char* user, const char* pw, uint8_t* level);
int QueryAccountSecurityLevel(const char* user, const char* pw, uint8_t* level);
uint8_t SessionLevel();

// Key table: up to 16 {level, key}, ended by a level of -1. Installation data: empty unless a
// setting fills it (qv_security_set_keys); never compiled in.
struct QvSecurityKey {
    int32_t level;
    uint32_t key;
};
constexpr int kQvSecurityKeys = 16;
extern QvSecurityKey locSecurity[kQvSecurityKeys];
// Fills the key table from a setting (at most 16 entries); false when too many.
bool qv_security_set_keys(const QvSecurityKey* keys, int count);
