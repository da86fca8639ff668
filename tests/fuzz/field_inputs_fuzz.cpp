// The run command's field input rows as a user types them (up to the first zero byte). A row
// taken is within the ranges the rows allow.
#include <cstdint>
#include <string>

#include "app/kzchassis/field_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);   // its own buffer
    FieldInputRow r;
    char why[160];
    if (!parse_field_input(text.c_str(), &r, why, sizeof why)) return 0;
    const int most = r.kind == FieldInput::Contact ? 24 : r.kind == FieldInput::Analog ? 36 : 4;
    const double top = r.kind == FieldInput::Contact ? 1 : r.kind == FieldInput::Analog ? 25 : 25000;
    if (r.number < 1 || r.number > most || !(r.value >= 0 && r.value <= top) || r.cpu < -1 || r.cpu > 2)
        __builtin_trap();
    (void)field_input_text(r);
    return 0;
}
