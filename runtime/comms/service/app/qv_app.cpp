// The application's descriptor of the service protocol and its installation at start-up.
#include "runtime/comms/service/qv_app.h"

#include "runtime/appif/appdata_tables.h"
#include "runtime/comms/service/qv_serial.h"
#include "runtime/comms/service/qv_tcp.h"

// Binds the service protocol to this application through one constant table of function pointers,
// which start-up hands to QuorvaneStart with the port settings and the session levels. The
// identifier, value, write and log-in functions of the application side are reached through its
// slots. Connecting sets the session to level 0, so it holds no rights left from an earlier one
// until ValidateSecurityItem or AccountSecurityLogin raises the level.
int ConnectSession() {
    SetSessionSecurityLevel(0);
    return QV_OK;
}

// The initializer is positional: a service that is not offered keeps its place as nullptr, since
// leaving it out would shift every later function by one slot. Neighbours with equal signatures,
// such as slots 9 and 10, can be swapped without a compile error.
const QvClassicDescriptor QuorvaneClassicDescriptor = {
    ConnectSession,             // 0
    ResetControl,               // 1
    ShutdownControl,            // 2
    nullptr,                    // 3 begin programming: not offered
    IsControlRunning,           // 4
    SaveValues,                 // 5
    GetSystemIdentifier,        // 6
    GetControlIdentifier,       // 7
    SetControlIdentifier,       // 8
    GetApplicationIdentifier,   // 9
    GetConfigIdentifier,        // 10
    SetConfigIdentifier,        // 11
    GetProductIdentifier,       // 12
    nullptr,                    // 13 symbol-table entry: not offered
    nullptr,                    // 14 symbol-table size: not offered
    ReadValForHandle,           // 15
    WriteValue,                 // 16
    GetDataPacketBytes,         // 17
    ReadBytes,                  // 18
    GetArraySize,               // 19
    ReadArrayItem,              // 20
    WriteArrayItem,             // 21
    ValidateSecurityItem,       // 22
    GetValueHandle,             // 23
    TcpQvSlave,                 // 24
    TcpQvListener,              // 25
    TcpQvClose,                 // 26
    SciPutc,                    // 27
    SciGetc,                    // 28
    FlushMessage,               // 29
    ResetAllowed,               // 30
    ShutdownAllowed,            // 31
    nullptr,                    // 32 programming permission: not offered
    GetSessionSecurityLevel,    // 33
    AccountSecurityLogin,       // 34
    QueryAccountSecurityLevel,  // 35
    nullptr,                    // 36 end programming: not offered
    nullptr,                    // 37 write program memory: not offered
};

void InitializeQuorvane(int32_t tcp_enabled, int32_t serial_ports, int32_t read_level,
                        int32_t write_level, int32_t user_level) {
    // The table's address is passed, which stays valid because the table has static storage.
    QuorvaneStart(&QuorvaneClassicDescriptor, &AllRgExecutedwMMM, tcp_enabled, serial_ports,
                  read_level, write_level, user_level);
}
