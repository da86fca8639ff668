// The lookup of a variable by its diagram name (SHEET.BLOCK.FIELD), through user-block pin
// aliases and instance parents, as the data-log configuration and the service tools give it.
// Input: the expected type (1 byte: 0 any, else one of A I B T C, or the byte itself), the
// flag demand (1 byte), then the name (up to the first zero byte).
#include <cstdint>
#include <string>

#include "app/framework/appdata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char kTypes[] = {0, 'A', 'I', 'B', 'T', 'C'};
    if (size < 2) return 0;
    const uint8_t t = data[0];
    char type = t < sizeof kTypes ? kTypes[t] : static_cast<char>(t);
    const int flag = data[1] & 1;
    const std::string name(reinterpret_cast<const char*>(data + 2), size - 2);   // its own buffer
    void* address = nullptr;
    const char* group = nullptr;
    if (get_dbug_address(name.c_str(), &type, flag, &address, &group) == 1 && (address == nullptr || group == nullptr))
        __builtin_trap();   // a found name always has an address and a group
    return 0;
}
