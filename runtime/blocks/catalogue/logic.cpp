// Logic, arithmetic and selection blocks.
#include "runtime/blocks/catalogue/logic.h"

namespace blk {

// Computes gate, selection, comparison, arithmetic, bit and text results from the inputs of the
// current pass. Pure results are returned; the others go through output pointers, and some of
// those outputs deliberately keep their old value when nothing decides them. Indices are 1-based
// and checked before use, and the demultiplexing functions write each output's default before
// storing the selected values.
int32_t and_gate(std::initializer_list<int32_t> in) {
    for (int32_t v : in)
        if (v == 0) return 0;
    // An empty list also ends here and gives 1, whereas or_gate gives 0 for one.
    return 1;
}

int32_t or_gate(std::initializer_list<int32_t> in) {
    for (int32_t v : in)
        if (v != 0) return 1;
    return 0;
}

void text_mux(char* out, int32_t k, std::span<const char* const> in) {
    // Index 0 must be refused here, because subtracting 1 from it would wrap to a huge position.
    if (k >= 1 && static_cast<size_t>(k) <= in.size()) text_copy(out, in[static_cast<size_t>(k) - 1]);
}

void text_demux(std::span<char* const> table, std::span<const char* const> dflt,
                std::span<const char* const> values, std::span<const int32_t> index) {
    const size_t n = table.size();
    // Writing the defaults first keeps an output that no index addresses from holding text of an
    // earlier pass.
    for (size_t k = 0; k < n; ++k) text_copy(table[k], k < dflt.size() ? dflt[k] : "");
    for (size_t j = 0; j < values.size() && j < index.size(); ++j) {
        const int32_t i = index[j];
        if (i >= 1 && static_cast<size_t>(i) <= n) text_copy(table[static_cast<size_t>(i) - 1], values[j]);
    }
}

// Several selectors can each set an output, and repeated ones do no harm. Selectors 2 and 9 on
// four outputs set only the second.
void decode(std::span<int32_t* const> out, std::span<const int32_t> selectors) {
    for (int32_t* o : out) *o = 0;
    for (int32_t k : selectors)
        if (k >= 1 && static_cast<size_t>(k) <= out.size()) *out[static_cast<size_t>(k) - 1] = 1;
}

void int_demux_by_value(std::span<int32_t* const> out, std::span<const int32_t> values) {
    for (int32_t* o : out) *o = 0;
    for (int32_t v : values)
        if (v >= 1 && static_cast<size_t>(v) <= out.size()) *out[static_cast<size_t>(v) - 1] = v;
}

// The sign of h places the band above or below in2. With in2 50, h 2 sets at 52 and clears below
// 50, while h -2 sets at 50 and clears below 48; between these points a_compare holds.
void real_compare(int32_t* a_compare, int32_t* a_equal, float in1, float in2, float h) {
    if (h >= 0.0f) {
        if (in1 >= in2 + h) *a_compare = 1;
        else if (in1 < in2) *a_compare = 0;
    } else {
        if (in1 >= in2) *a_compare = 1;
        else if (in1 < in2 + h) *a_compare = 0;
    }
    *a_equal = b01(in1 == in2);
}

void int_compare(int32_t* eq, int32_t* gt, int32_t* lt, int32_t in1, int32_t in2) {
    *eq = b01(in1 == in2);
    *gt = b01(in1 > in2);
    *lt = b01(in1 < in2);
}

float add(std::initializer_list<float> in) {
    float s = 0.0f;
    bool first = true;
    for (float v : in) {
        // Starting from the first input rather than from 0 keeps a lone -0.0 intact; an empty list
        // gives 0.
        s = first ? v : s + v;
        first = false;
    }
    return s;
}

float multiply(std::initializer_list<float> in) {
    float p = 1.0f;
    bool first = true;
    for (float v : in) {
        p = first ? v : p * v;
        first = false;
    }
    return p;
}

float max_of(std::initializer_list<float> in) {
    float r = 0.0f;
    bool first = true;
    for (float v : in) {
        // Seeding with the first input lets -3 and -5 give -3 instead of 0. A NaN is replaced by
        // the input after it, so it reaches the result only from the last place.
        r = first ? v : (r > v ? r : v);
        first = false;
    }
    return r;
}

float min_of(std::initializer_list<float> in) {
    float r = 0.0f;
    bool first = true;
    for (float v : in) {
        r = first ? v : (r < v ? r : v);
        first = false;
    }
    return r;
}

int32_t int_add(std::initializer_list<int32_t> in) {
    // Unsigned sums wrap by definition where signed overflow would be undefined: 2147483647 plus 1
    // gives -2147483648.
    uint32_t s = 0;
    for (int32_t v : in) s += static_cast<uint32_t>(v);
    return static_cast<int32_t>(s);
}

int32_t int_multiply(std::initializer_list<int32_t> in) {
    uint32_t p = 1;
    for (int32_t v : in) p *= static_cast<uint32_t>(v);
    return static_cast<int32_t>(p);
}

void bit_unpack(std::span<int32_t* const> out, int32_t word) {
    const uint32_t w = static_cast<uint32_t>(word);
    // A shift by 32 or more is undefined, so outputs past the 32nd are left untouched.
    for (size_t k = 0; k < out.size() && k < 32; ++k) *out[k] = static_cast<int32_t>((w >> k) & 1u);
}

void bit_unpack16_msb_first(std::span<int32_t* const, 16> out, float x) {
    if (x < -32768.0f) {
        for (int32_t* o : out) *o = 0;
        return;
    }
    if (x > 65534.0f) {
        for (int32_t* o : out) *o = 1;
        return;
    }
    // Negative values show their two's complement bits: -1 sets all 16 outputs, -32768 only the
    // first. NaN passes both range tests, saturates to INT32_MIN and gives 16 zeros.
    const uint32_t w = static_cast<uint32_t>(real_to_int_sat(x)) & 0xFFFFu;
    for (size_t k = 0; k < 16; ++k) *out[k] = static_cast<int32_t>((w >> (15 - k)) & 1u);
}

// Inputs 1, 0, 1 give 5. Single precision holds 24 significant bits, so wider patterns can be
// rounded.
float bit_pack(std::span<const int32_t> in) {
    float s = 0.0f;
    float w = 1.0f;
    for (int32_t v : in) {
        if (v != 0) s += w;
        w *= 2.0f;
    }
    return s;
}

void int_to_text(char* out, int32_t k, std::span<const char* const> texts, const char* dflt) {
    const bool ok = k >= 1 && static_cast<size_t>(k) <= texts.size();
    text_copy_limited(out, ok ? texts[static_cast<size_t>(k) - 1] : dflt);
}

void bool_to_text(char* out, int32_t* msg_sel, std::span<const int32_t> in,
                  std::span<const char* const> texts, const char* dflt) {
    // The lowest-numbered input equal to 1 wins, and an input without a matching text is not
    // looked at.
    for (size_t k = 0; k < in.size() && k < texts.size(); ++k)
        if (in[k] == 1) {
            text_copy_limited(out, texts[k]);
            *msg_sel = static_cast<int32_t>(k + 1);
            return;
        }
    text_copy_limited(out, dflt);
    *msg_sel = 0;
}

void inline_code_finish(std::span<float* const> a_out, int32_t* alm) {
    for (float* o : a_out)
        if (!std::isfinite(*o)) {
            *o = 0.0f;
            *alm = 1;
        }
}

}  // namespace blk
