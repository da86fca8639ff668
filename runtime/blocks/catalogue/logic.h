// Logic, arithmetic and selection blocks: gates, switches, multiplexers, demultiplexers,
// comparators, arithmetic, lists, bits, conversions, texts and the framing of the expression
// blocks. None keeps state words; several keep an output when an index is out of range or a
// comparison is undecided, which is why they write through output pointers.
//
// Gates, switches and selectors take a boolean as true when it is not 0; the text selectors
// and first-true lists test it for equal to 1.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "runtime/blocks/catalogue/common.h"

namespace blk {

// ---- gates (AndBlock, OrBlock, NotBlock, NandBlock, NorBlock, XorBlock) ----
int32_t and_gate(std::initializer_list<int32_t> in);
int32_t or_gate(std::initializer_list<int32_t> in);
inline int32_t not_gate(int32_t in) { return b01(in == 0); }
inline int32_t nand_gate(std::initializer_list<int32_t> in) { return b01(and_gate(in) == 0); }
inline int32_t nor_gate(std::initializer_list<int32_t> in) { return b01(or_gate(in) == 0); }
// Bitwise exclusive or of the two words (0 or 1 for boolean words).
inline int32_t xor_gate(int32_t a, int32_t b) { return a ^ b; }

// ---- two-way switches (RealSwitchBlock, BoolSwitchBlock, IntSwitchBlock, TextSwitchBlock) ----
template <class T>
inline T select2(int32_t ctrl, T no, T nc) {
    return ctrl != 0 ? no : nc;
}
inline void text_switch(char* s_sw, int32_t ctrl, const char* no, const char* nc) {
    text_copy(s_sw, ctrl != 0 ? no : nc);
}

// Swap switches (RealSwapSwitchBlock, BoolSwapSwitchBlock): control true gives NC = a and
// NO = b, false gives NC = b and NO = a.
template <class T>
inline void swap_switch(T* nc, T* no, int32_t ctrl, T a, T b) {
    *nc = ctrl != 0 ? a : b;
    *no = ctrl != 0 ? b : a;
}
// RealRouteBlock: control 1 gives NC = x2 and NO = x1, control 0 gives NC = x1 and NO = x2.
inline void real_route(float* nc, float* no, int32_t ctrl, float x1, float x2) {
    swap_switch(nc, no, ctrl, x2, x1);
}
// RealCrossoverSwitchBlock: CTRL 1 gives NC = IN_1 and NO = IN_2, CTRL 0 the other way round.
inline void real_crossover(float* nc, float* no, int32_t ctrl, float in1, float in2) {
    swap_switch(nc, no, ctrl, in1, in2);
}
// BoolDemuxBlock in its routing form: the input goes to NO while CTRL is 1 and to NC while it
// is 0; the other output is 0.
inline void bool_route(int32_t* no, int32_t* nc, int32_t ctrl, int32_t in) {
    *no = ctrl == 1 ? in : 0;
    *nc = ctrl == 1 ? 0 : in;
}

// ---- multiplexers (RealMuxBlock, BoolMuxBlock, IntMuxBlock, TextMuxBlock) ----
// Index k (1-based) selects input k; an index outside 1..N leaves the output as it was.
template <class T>
inline void mux(T* out, int32_t k, std::span<const T> in) {
    if (k >= 1 && static_cast<size_t>(k) <= in.size()) *out = in[static_cast<size_t>(k) - 1];
}
template <class T>
inline void mux(T* out, int32_t k, std::initializer_list<T> in) {
    mux(out, k, std::span<const T>(in.begin(), in.size()));
}
void text_mux(char* out, int32_t k, std::span<const char* const> in);

// ---- priority selectors (RealPrioritySelectBlock, IntPrioritySelectBlock) ----
// The highest-numbered flag that is true selects its input; none selects the default and
// INT_SEL 0. An instance with an enable passes it: while it is not 1 nothing changes.
template <class T>
inline void priority_select(T* out, int32_t* int_sel, std::span<const int32_t> flags,
                            std::span<const T> in, T dflt, int32_t enable = 1) {
    if (enable != 1) return;
    int32_t sel = 0;
    T v = dflt;
    for (size_t j = 0; j < flags.size() && j < in.size(); ++j)
        if (flags[j] != 0) {
            sel = static_cast<int32_t>(j + 1);
            v = in[j];
        }
    *out = v;
    *int_sel = sel;
}

// ---- demultiplexers ----
// The demultiplexer form of OutListBlock, and RealDemuxBlock, IntDemuxBlock, TextDemuxBlock and
// the list form of BoolDemuxBlock: every output first takes its default, then each input, in
// order, whose index i lies in 1..N is stored into output i through the instance's constant
// output table (a later input with the same index overwrites an earlier one).
template <class T>
inline void demux(std::span<T* const> table, std::span<const T> dflt, std::span<const T> values,
                  std::span<const int32_t> index) {
    const size_t n = table.size();
    for (size_t k = 0; k < n; ++k) *table[k] = k < dflt.size() ? dflt[k] : T{};
    for (size_t j = 0; j < values.size() && j < index.size(); ++j) {
        const int32_t i = index[j];
        if (i >= 1 && static_cast<size_t>(i) <= n) *table[static_cast<size_t>(i) - 1] = values[j];
    }
}
void text_demux(std::span<char* const> table, std::span<const char* const> dflt,
                std::span<const char* const> values, std::span<const int32_t> index);
// IntDecodeBlock and the decode forms of BoolDemuxBlock: every output 0, then output k = 1 for
// each selecting integer k in 1..N (a selector out of range sets nothing).
void decode(std::span<int32_t* const> out, std::span<const int32_t> selectors);
// IntDemuxBlock by value: every output 0, then OUT_v = v for each input value v in 1..N.
void int_demux_by_value(std::span<int32_t* const> out, std::span<const int32_t> values);

// ---- comparators ----
// RealCompareBlock: A_COMPARE with hysteresis H (held when undecided or NaN), A_EQUAL exact.
void real_compare(int32_t* a_compare, int32_t* a_equal, float in1, float in2, float hyster);
// IntCompareBlock: exactly one of EQ, GT, LT is 1.
void int_compare(int32_t* eq, int32_t* gt, int32_t* lt, int32_t in1, int32_t in2);

// ---- arithmetic (no finite test; infinities and NaN pass on) ----
float add(std::initializer_list<float> in);
float multiply(std::initializer_list<float> in);
inline float subtract(float a, float b) { return a - b; }
// IN_1 / IN_2; an exact zero divisor gives +1.0e34 for IN_1 >= 0, else -1.0e34 (NaN too).
inline float divide(float in1, float in2) {
    if (in2 == 0.0f) return in1 >= 0.0f ? 1.0e34f : -1.0e34f;
    return in1 / in2;
}
inline float absolute(float x) { return x < 0.0f ? -x : x; }
inline float negate(float x) { return -x; }
// MaxBlock / MinBlock: the first when it is greater (smaller) than the second, else the second;
// more inputs left to right. A NaN first input therefore yields the second.
float max_of(std::initializer_list<float> in);
float min_of(std::initializer_list<float> in);
// 32-bit wrapping integer arithmetic.
int32_t int_add(std::initializer_list<int32_t> in);
inline int32_t int_subtract(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
int32_t int_multiply(std::initializer_list<int32_t> in);

// ---- conversions (RealToIntBlock, IntToRealBlock, the OutListBlock conversion form) ----
inline int32_t real_to_int(float x) { return real_to_int_sat(x); }
inline float int_to_real_block(int32_t v) { return int_to_real(v); }

// ---- bits ----
// BitUnpackBlock, 32-bit form: output k = bit k-1 of the word (least significant first).
void bit_unpack(std::span<int32_t* const> out, int32_t word);
// BitUnpackBlock, 16-bit form: the real truncated toward zero; below -32768 all 16 outputs 0,
// above 65534 all 1, otherwise output k = bit 16-k of the low 16 bits (most significant first).
void bit_unpack16_msb_first(std::span<int32_t* const, 16> out, float x);
// BitPackBlock: the sum of 2^(k-1) over the inputs k that are true, as a real.
float bit_pack(std::span<const int32_t> in);

// ---- texts ----
// IntToTextBlock: text k of the list for k in 1..N, the default otherwise (39 characters).
void int_to_text(char* out, int32_t k, std::span<const char* const> texts, const char* dflt);
// BoolToTextBlock: the text of the first input equal to 1 and its number, else the default
// and 0.
void bool_to_text(char* out, int32_t* msg_sel, std::span<const int32_t> in,
                  std::span<const char* const> texts, const char* dflt);

// ---- expression blocks ----
// CalculateBlock: stores the expression's value, replaces a non-finite one by 0.0; ALM = 0.
inline void calculate(float* out, int32_t* alm, float value) {
    store_finite(out, value);
    *alm = 0;
}
// InlineCodeBlock, after the author's code has stored its outputs: each real output that is
// not finite becomes 0.0 and sets ALM to 1; ALM is never cleared here.
void inline_code_finish(std::span<float* const> a_out, int32_t* alm);

}  // namespace blk
