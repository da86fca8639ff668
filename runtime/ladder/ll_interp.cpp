// The ladder rung interpreter (see ll_interp.h). Every address a program uses is resolved
// through the ladder map at the moment it is used; an address that does not resolve reads as 0
// and is never written, so even a program that escaped the load checks touches nothing else.
#include "runtime/ladder/ll_interp.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "runtime/platform/app_event.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/tmr_lock.h"
#include "runtime/tmr/resync.h"
#include "runtime/tmr/start.h"

// Ladder time in units of 200 ll_tick_count ticks. run_ll_int sets it to 0 when the task starts
// and ll_run_slice advances it between slices, so every rung of one slice sees the same time.
uint32_t current_time = 0;
int32_t ll_not_ok_to_run = 1;
int32_t llNstates = 0;
// Set by ll_run_start for a start that is not a program switch, and cleared once the rung list has
// wrapped back to its first rung. Timers read it to ignore the enabled flag left from before the
// start.
uint8_t bFirstPass = 0;
int32_t LLBackupCpuStatus = -1;
int32_t KZDB_LLRedBufferError = 0;
LLProgram* FromPgm = nullptr;
uint32_t RedLLStateBuffer[kRedLLStateWords];
// Set to 1 by the task just before it waits on LLi_ReleaseSem. ll_tick_release takes it back to 0
// as it signals, so one request yields one signal.
int32_t ll_resched = 0;
SEM_ID LLi_ReleaseSem = 0;

// Does nothing until the task has both created its semaphore and asked for a release, so it may be
// called before run_ll_int starts. The request is cleared before the signal: a request the woken
// task makes at once is then not wiped out.
void ll_tick_release() {
    if (ll_resched != 1 || LLi_ReleaseSem == 0) return;
    ll_resched = 0;
    KZOS_SignalSemaphore(LLi_ReleaseSem);
}

namespace {
// The application's ladder-RAM hook, when it has one.
void ladder_ram_hook() {
    if (ll_app.init_ram != nullptr) ll_app.init_ram();
}
}  // namespace

namespace {

// Byte offsets of a rung's opening elements and of its contact list.
constexpr uint32_t kRungNext = offsetof(LadderRung, next);
constexpr uint32_t kRungOutputs = offsetof(LadderRung, outputs);
constexpr uint32_t kRungState = offsetof(LadderRung, state);
constexpr uint32_t kRungLink = offsetof(LadderRung, link);
constexpr uint32_t kRungContacts = sizeof(LadderRung);

// The element at addr; an element outside the map reads as the end code 0.
LadderElement elem(uint32_t addr) {
    // An element is two words, the code at addr and the operand at addr + 4. Both must resolve;
    // the end code returned otherwise is what stops the walks in outputs and load_constants when
    // they leave the map.
    const uint32_t* c = ll_word(addr);
    const uint32_t* o = ll_word(addr + 4);
    if (c == nullptr || o == nullptr) return {0, 0};
    return {static_cast<int32_t>(*c), *o};
}

uint32_t rd(uint32_t addr) {
    const uint32_t* w = ll_data_word(addr);
    return w != nullptr ? *w : 0;
}
float as_real(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
uint32_t real_bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// The operand element's code gives the type of the word it points at. Anything other than
// LL_OPND_INT is taken as a real here, while real_opnd takes anything other than LL_OPND_REAL as
// an integer.
int32_t int_opnd(const LadderElement& e) {
    const uint32_t w = rd(e.opnd);
    return e.code == LL_OPND_INT ? static_cast<int32_t>(w) : ll_real_to_int(as_real(w));
}
float real_opnd(const LadderElement& e) {
    const uint32_t w = rd(e.opnd);
    return e.code == LL_OPND_REAL ? as_real(w) : static_cast<float>(static_cast<int32_t>(w));
}

// Shifts of 32 or more move every bit out.
uint32_t shl(uint32_t x, uint32_t n) { return n >= 32 ? 0 : x << n; }
uint32_t shr(uint32_t x, uint32_t n) { return n >= 32 ? 0 : x >> n; }

// Operands follow their instruction as elements of 8 bytes, so this count also fixes how far a
// walk steps. outputs and outputs_ok both step by it; a new instruction with a wrong count would
// make its operands be run as instructions.
int operand_count(int32_t code) {
    switch (code) {
    case LL_NEG_INT: case LL_SQRT_INT: case LL_NEG_REAL: case LL_SQRT_REAL:
    case LL_NOT: case LL_MOVE_INT: case LL_MOVE_REAL:
        return 1;
    case LL_LIMIT: case LL_MASKED_EQ:
        return 3;
    default:
        if ((code >= LL_ADD_INT && code <= LL_DIV_INT) || (code >= LL_ADD_REAL && code <= LL_DIV_REAL) ||
            (code >= LL_AND && code <= LL_XOR) || (code >= LL_EQ && code <= LL_GE) ||
            code == LL_MASKED_MOVE || (code >= LL_SHIFT_LEFT && code <= LL_MAX))
            return 2;
        return 0;
    }
}

// The bit number is cut to six bits and anything from 32 to 63 reads bit 31: bit 40 gives bit 31,
// bit 64 gives bit 0. A word that does not resolve reads as 0, so a normally closed contact on it
// is true.
int32_t contact_value(uint32_t addr, int32_t bit, bool normally_open) {
    uint32_t n = static_cast<uint32_t>(bit) & 63u;
    if (n >= 32) n = 31;
    const uint32_t v = (rd(addr) >> n) & 1u;
    return static_cast<int32_t>(normally_open ? v : v ^ 1u);
}

// A coil-like write that leaves a locked word alone.
void put_unlocked(uint32_t* w, uint32_t v) {
    if (w != nullptr && (*w & kLLLocked) == 0) *w = v;
}

// One evaluation of a timer for rung result r. The record holds the address of its preset, not the
// value, so a preset changed by the program takes effect at the next evaluation; with no preset
// word the timer is left untouched.
void timer_step(int32_t code, LadderTimer& t, int32_t r) {
    const uint32_t* pw = ll_data_word(t.preset);
    if (pw == nullptr) return;
    const uint32_t p = *pw;
    uint32_t since = 0;
    switch (code) {
    // Runs while the rung is true. With a preset of 50 and a rise at time 100, time 130 gives
    // accumulated 30 and remaining 20, and time 150 sets done. After that the record stays frozen
    // until the rung goes false, which clears it.
    case LL_TIMER_ON: {
        // On the first pass a rung that is already true counts as just risen, so timing starts
        // afresh and not from a start time kept from an earlier run.
        const uint32_t prev = bFirstPass != 0 ? 0 : t.enabled;
        if (r == 1 && prev == 0) {
            t.timing = 1;
            t.start = current_time;
            t.remaining = p;
        } else if (r == 1) {
            if (t.done != 0) return;
            sub_times(&current_time, &t.start, &t.accumulated);
            if (t.accumulated < p) {
                t.remaining = p - t.accumulated;
            } else {
                t.done = 1;
                t.timing = 0;
                t.remaining = 0;
            }
        } else if (prev == 1) {
            t.accumulated = 0;
            t.done = 0;
            t.timing = 0;
            t.remaining = p;
        }
        t.enabled = static_cast<uint32_t>(r);
        break;
    }
    // Runs while the rung is false: the fall starts the timing and done is set once the preset has
    // passed. The rung going true again clears the record. On the first pass a false rung counts
    // as just released.
    case LL_TIMER_OFF: {
        const bool released = t.enabled == 1 || bFirstPass != 0;
        if (r == 0 && released) {
            t.timing = 1;
            t.start = current_time;
            t.remaining = p;
        } else if (r == 0) {
            if (t.done != 0) return;
            sub_times(&current_time, &t.start, &t.accumulated);
            if (t.accumulated < p) {
                t.remaining = p - t.accumulated;
            } else {
                t.done = 1;
                t.timing = 0;
                t.remaining = 0;
            }
        } else if (t.enabled == 0 && bFirstPass == 0) {
            t.accumulated = 0;
            t.done = 0;
            t.timing = 0;
            t.remaining = p;
        }
        t.enabled = static_cast<uint32_t>(r);
        break;
    }
    // Accumulates across several true periods. Each evaluation adds the time since start and then
    // moves start to now, so no interval is added twice. With a preset of 50, true for 30 units,
    // false for any time, then true for 20 reaches 50 and sets done.
    default: {   // retentive
        if (r == 1 && t.enabled == 1) {
            sub_times(&current_time, &t.start, &since);
            add_times(&t.accumulated, &since, &t.accumulated);
            if (t.done == 0) {
                if (t.accumulated >= p) {
                    t.done = 1;
                    t.timing = 0;
                } else {
                    t.timing = 1;
                }
            }
            t.start = current_time;
            t.remaining = p - t.accumulated;
        } else if (r == 1) {
            if (t.done == 0) t.timing = 1;
            t.start = current_time;
            t.remaining = p - t.accumulated;
        } else if (t.enabled == 1) {
            // The rung has just gone false: the last stretch since start is still added before
            // timing stops, and it can itself complete the preset. The accumulated time is kept
            // for the next true period.
            t.timing = 0;
            sub_times(&current_time, &t.start, &since);
            add_times(&t.accumulated, &since, &t.accumulated);
            if (t.done == 0) {
                if (t.accumulated < p) {
                    t.remaining = p - t.accumulated;
                } else {
                    t.remaining = 0;
                    t.done = 1;
                }
            }
        }
        t.enabled = static_cast<uint32_t>(r);
        break;
    }
    }
}

// Counts on the rising edge of the rung, taken from the rung's stored previous result and not from
// the counter itself. With a preset of 3, counts 1 and 2 set in_range and 3 sets done; a preset
// that does not resolve counts as 0.
void counter_step(int32_t code, LadderCounter& c, int32_t r, uint32_t prev) {
    if (r == 1 && prev == 0) {
        const uint32_t* pw = ll_data_word(static_cast<uint32_t>(c.preset));
        // Counting down adds 0xFFFFFFFF, which is -1 modulo 2^32. Doing the sum unsigned makes the
        // count wrap at its ends, where signed overflow would be undefined.
        c.count = static_cast<int32_t>(static_cast<uint32_t>(c.count) + (code == LL_COUNT_UP ? 1u : 0xFFFFFFFFu));
        const int32_t p = pw != nullptr ? static_cast<int32_t>(*pw) : 0;
        if (c.count >= p) {
            c.done = 1;
            c.in_range = 0;
        } else if (c.count > 0) {
            c.done = 0;
            c.in_range = 1;
        }
    }
    if (code == LL_COUNT_UP) c.enabled = r;
}

// One output instruction at addr with its operand elements; r is the rung result and prev the
// rung's previous result. Sets *link for a link-flag store.
void execute(uint32_t addr, const LadderElement& ins, int32_t r, uint32_t prev, int32_t* link_flags, bool* linked) {
    const int32_t code = ins.code;
    uint32_t* d = ll_data_word(ins.opnd);
    LadderElement op[3] = {};
    const int n = operand_count(code);
    for (int i = 0; i < n; ++i) op[i] = elem(addr + 8u * static_cast<uint32_t>(i + 1));

    // The operand of this instruction is a flag number from 1 to 5, not an address, so it is
    // handled before anything uses d. *linked is set even when r is 0: the continuation rungs are
    // still visited and their coils switched off.
    if (code == LL_LINK_SET) {
        if (ins.opnd >= 1 && ins.opnd <= 5) {
            link_flags[ins.opnd] = r;
            *linked = true;
        }
        return;
    }
    switch (code) {
    case LL_COIL: put_unlocked(d, r == 1 ? 1u : 0u); return;
    case LL_LATCH: if (r == 1) put_unlocked(d, 1); return;
    case LL_UNLATCH: if (r == 1) put_unlocked(d, 0); return;
    // On an unlocked word the value bit lasts one evaluation: the first true one stores kLLEdge
    // with bit 0, the next finds the edge mark and stores kLLEdge alone, and a false rung clears
    // the word. A locked word keeps its value and has just its edge marks updated.
    case LL_ONE_SHOT:
        if (d == nullptr) return;
        if ((*d & kLLLocked) != 0) *d = r == 1 ? (*d | kLLEdge) : (*d & ~kLLEdgeBits);
        else if (r == 1) *d = (*d & kLLEdgeBits) == 0 ? (kLLEdge | 1u) : kLLEdge;
        else *d = 0;
        return;
    case LL_TIMER_ON: case LL_TIMER_OFF: case LL_TIMER_RETENTIVE: {
        uint32_t* t = ll_record(ins.opnd, llmap::kLlT);
        if (t != nullptr) timer_step(code, *reinterpret_cast<LadderTimer*>(t), r);
        return;
    }
    case LL_COUNT_UP: case LL_COUNT_DOWN: {
        uint32_t* c = ll_record(ins.opnd, llmap::kLlC);
        if (c != nullptr) counter_step(code, *reinterpret_cast<LadderCounter*>(c), r, prev);
        return;
    }
    // Moving start to now matters as much as clearing the total: a timer still running would
    // otherwise add the time before the reset back at its next evaluation. The enabled flag is
    // left alone, so no new edge is seen.
    case LL_TIMER_RESET: {
        auto* t = reinterpret_cast<LadderTimer*>(ll_record(ins.opnd, llmap::kLlT));
        if (t != nullptr && r == 1) {
            t->accumulated = 0;
            t->start = current_time;
            t->done = 0;
        }
        return;
    }
    case LL_COUNTER_RESET: {
        auto* c = reinterpret_cast<LadderCounter*>(ll_record(ins.opnd, llmap::kLlC));
        if (c != nullptr && r == 1) {
            c->count = 0;
            c->done = 0;
            c->in_range = 0;
        }
        return;
    }
    default: break;
    }
    // Everything below writes through d. The link, timer and counter cases have returned by now;
    // the last two take their target from ll_record, which needs the record kind and not just a
    // data word.
    if (d == nullptr) return;
    // Comparisons write their result, or 0 on a false rung, unless the word is locked.
    if ((code >= LL_EQ && code <= LL_LIMIT) || code == LL_MASKED_EQ) {
        bool v = false;
        if (r == 1) {
            if (code == LL_MASKED_EQ) {
                const uint32_t m = rd(op[2].opnd);
                v = (rd(op[0].opnd) & m) == (rd(op[1].opnd) & m);
            } else {
                // Integer operands are converted, so mixed types can be compared. A NaN on either
                // side makes every test here false except LL_NE, which is true.
                const float a = real_opnd(op[0]), b = real_opnd(op[1]);
                switch (code) {
                case LL_EQ: v = a == b; break;
                case LL_NE: v = a != b; break;
                case LL_LT: v = a < b; break;
                case LL_GT: v = a > b; break;
                case LL_LE: v = a <= b; break;
                case LL_GE: v = a >= b; break;
                default: v = a <= b && a >= real_opnd(op[2]); break;   // a, high, low
                }
            }
        }
        put_unlocked(d, v ? 1u : 0u);
        return;
    }
    // From here on a false rung leaves the destination as it was, unlike the comparisons above,
    // which write 0.
    if (r != 1) return;
    const uint32_t ra = rd(op[0].opnd), rb = rd(op[1].opnd);
    switch (code) {
    case LL_RESET_WORD: case LL_CLEAR_WORD: *d = 0; break;
    // Add, subtract and multiply are done unsigned so that overflow wraps: 0x7FFFFFFF + 1 gives
    // 0x80000000. Real operands have already been truncated and limited by ll_real_to_int.
    case LL_ADD_INT: *d = static_cast<uint32_t>(int_opnd(op[0])) + static_cast<uint32_t>(int_opnd(op[1])); break;
    case LL_SUB_INT: *d = static_cast<uint32_t>(int_opnd(op[0])) - static_cast<uint32_t>(int_opnd(op[1])); break;
    case LL_MUL_INT: *d = static_cast<uint32_t>(int_opnd(op[0])) * static_cast<uint32_t>(int_opnd(op[1])); break;
    case LL_DIV_INT: {
        const int32_t a = int_opnd(op[0]), b = int_opnd(op[1]);
        // No trap: a zero divisor gives 0, and INT_MIN / -1 wraps to INT_MIN.
        *d = b == 0 ? 0u : b == -1 ? 0u - static_cast<uint32_t>(a) : static_cast<uint32_t>(a / b);
        break;
    }
    case LL_NEG_INT: *d = 0u - static_cast<uint32_t>(int_opnd(op[0])); break;
    case LL_SQRT_INT: {
        // The double root is truncated as it is: rounding it to single precision first
        // would carry 4.9999998 up to 5.
        const float a = real_opnd(op[0]);
        // A negative input or a NaN fails the test and gives 0, so no NaN reaches the conversion
        // to integer. The largest roots are limited to 0x7FFFFFFF on the next line, since
        // converting a value out of range is undefined.
        const double r = a > 0.0f ? std::sqrt(static_cast<double>(a)) : 0.0;
        *d = r >= 2147483648.0 ? 0x7FFFFFFFu : static_cast<uint32_t>(static_cast<int32_t>(r));
        break;
    }
    case LL_ADD_REAL: *d = real_bits(real_opnd(op[0]) + real_opnd(op[1])); break;
    case LL_SUB_REAL: *d = real_bits(real_opnd(op[0]) - real_opnd(op[1])); break;
    case LL_MUL_REAL: *d = real_bits(real_opnd(op[0]) * real_opnd(op[1])); break;
    case LL_DIV_REAL: *d = real_bits(real_opnd(op[0]) / real_opnd(op[1])); break;
    case LL_NEG_REAL: *d = real_bits(-real_opnd(op[0])); break;
    case LL_SQRT_REAL: {
        const float a = real_opnd(op[0]);
        *d = real_bits(a > 0.0f ? static_cast<float>(std::sqrt(static_cast<double>(a))) : 0.0f);
        break;
    }
    case LL_AND: *d = static_cast<uint32_t>(int_opnd(op[0]) & int_opnd(op[1])); break;
    case LL_OR: *d = static_cast<uint32_t>(int_opnd(op[0]) | int_opnd(op[1])); break;
    case LL_XOR: *d = static_cast<uint32_t>(int_opnd(op[0]) ^ int_opnd(op[1])); break;
    case LL_NOT: *d = ~static_cast<uint32_t>(int_opnd(op[0])); break;
    case LL_MOVE_INT: *d = static_cast<uint32_t>(int_opnd(op[0])); break;
    case LL_MOVE_REAL: *d = real_bits(real_opnd(op[0])); break;
    // Mask bits that are 1 take the source and the others keep the destination: 0xABCD under mask
    // 0x00FF into 0x1234 gives 0x12CD.
    case LL_MASKED_MOVE: *d = (ra & rb) | (*d & ~rb); break;
    // The count is cut to six bits first, so 32 to 63 clear the result and 64 shifts by nothing.
    case LL_SHIFT_LEFT: *d = shl(ra, rb & 63u); break;
    case LL_SHIFT_RIGHT: *d = shr(ra, rb & 63u); break;
    case LL_ROTATE_LEFT: {
        // A count of 0 needs its own case, because the other half of the rotation would then shift
        // by 32, which is undefined for a 32-bit value.
        const uint32_t c = rb & 31u;
        *d = c == 0 ? ra : (ra << c) | (ra >> (32u - c));
        break;
    }
    case LL_ROTATE_RIGHT: {
        const int32_t c0 = static_cast<int32_t>(rb);
        // shr and shl accept a count of 32, so 0 needs no special case here: the left half is then
        // 0 and the word comes back unchanged. A count of 8 turns 0x12345678 into 0x78123456.
        const uint32_t c = c0 > 31 ? static_cast<uint32_t>(c0) & 31u : static_cast<uint32_t>(c0);
        *d = shr(ra, c & 63u) | shl(ra, (32u - c) & 63u);
        break;
    }
    case LL_MIN: {
        const float a = real_opnd(op[0]), b = real_opnd(op[1]);
        *d = real_bits(a <= b ? a : b);
        break;
    }
    case LL_MAX: {
        const float a = real_opnd(op[0]), b = real_opnd(op[1]);
        *d = real_bits(a >= b ? a : b);
        break;
    }
    default: break;
    }
}

// The contact list from addr: the OR of branches, each the AND of its contacts.
int32_t contacts(uint32_t addr) {
    // Starting from true makes an empty list true. Once a contact has made the branch false, the
    // remaining contacts of that branch are passed over without being read.
    int32_t branch = 1;
    int32_t bit = 0;
    for (;; addr += 8) {
        const LadderElement e = elem(addr);
        if (e.code == LL_BIT) {
            // Gives the bit number for the next contact or branch; both put it back to 0 after
            // use, so a contact without this prefix tests bit 0.
            bit = static_cast<int32_t>(e.opnd);
            continue;
        }
        if (e.code == LL_CONTACT_NO || e.code == LL_CONTACT_NC) {
            if (branch == 1) branch = contact_value(e.opnd, bit, e.code == LL_CONTACT_NO);
            bit = 0;
            continue;
        }
        // Any other element closes the branch. A true branch decides the whole list at once. After
        // a false one, a branch element opens the next alternative with its own value and any
        // other code ends the list: with A = 1, B = 0, C = 1, "A and B, or C" fails at B and is
        // made true by C.
        if (branch == 1) return 1;
        if (e.code != LL_BRANCH_NO && e.code != LL_BRANCH_NC) return 0;
        branch = contact_value(e.opnd, bit, e.code == LL_BRANCH_NO);
        bit = 0;
    }
}

void outputs(uint32_t addr, int32_t r, uint32_t prev, int32_t* link_flags, bool* linked) {
    for (;;) {
        const LadderElement e = elem(addr);
        // Codes 0 and 2 end the list. Other codes outside 4 to 63 are stepped over as single
        // elements, the same way outputs_ok treats them.
        if (e.code == 0 || e.code == 2) return;
        if (e.code < 4 || e.code > 63) {
            addr += 8;
            continue;
        }
        int key = 0;
        // The section covers one instruction with its reads and writes, and is closed again before
        // the next, so a long list does not hold it throughout. Every path below must reach
        // restoreTMR with this key before it moves on.
        disableTMR(&key);
        // A bit prefix and the element after it form one output of 16 bytes. When that element is
        // no coil-like code or its word does not resolve, both are skipped without effect.
        if (e.code == LL_BIT) {
            const LadderElement out = elem(addr + 8);
            uint32_t* w = ll_data_word(out.opnd);
            if (w != nullptr && out.code >= LL_COIL && out.code <= LL_ONE_SHOT) {
                const int32_t n = static_cast<int32_t>(e.opnd);
                // The one-shot gets its edge from the rung's previous result, since a single bit
                // has no room for the edge mark a whole word carries. Latch and unlatch do not use
                // this value; they act on a true rung alone.
                const bool set = out.code == LL_COIL       ? r == 1
                                 : out.code == LL_ONE_SHOT  ? r == 1 && prev == 0
                                                              : false;
                if (out.code == LL_LATCH) {
                    if (r == 1) set_bit_to_1(w, n);
                } else if (out.code == LL_UNLATCH) {
                    if (r == 1) set_bit_to_0(w, n);
                } else if (set) {
                    set_bit_to_1(w, n);
                } else {
                    set_bit_to_0(w, n);
                }
            }
            restoreTMR(key);
            addr += 16;
            continue;
        }
        execute(addr, e, r, prev, link_flags, linked);
        restoreTMR(key);
        addr += 8u * static_cast<uint32_t>(1 + operand_count(e.code));
    }
}

}  // namespace

// The limits are tested before the cast because converting a NaN or an out-of-range float is
// undefined. 2147483648.0 is exactly representable, so the tests lose no valid value. The cast
// truncates toward zero: -2.7 gives -2 and 3e9 gives INT32_MAX.
int32_t ll_real_to_int(float f) {
    if (f != f) return INT32_MIN;
    if (f >= 2147483648.0f) return INT32_MAX;
    if (f < -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(f);
}

// Bit numbers are taken modulo 64, and 32 to 63 set nothing.
void set_bit_to_1(uint32_t* word, int32_t n) {
    const uint32_t m = static_cast<uint32_t>(n) & 63u;
    if (word != nullptr && m < 32) *word |= 1u << m;
}

void set_bit_to_0(uint32_t* word, int32_t n) {
    if (word != nullptr) *word &= ~(1u << (static_cast<uint32_t>(n) & 31u));
}

void add_times(const uint32_t* a, const uint32_t* b, uint32_t* out) {
    const uint32_t s = *a + *b;
    *out = s > 0xFFFFFFFAu ? 0xFFFFFFFAu : s;
}

// Writes *start as well when the clock is behind it, which happens to records kept from before
// current_time was set to 0. With now 0 and start 500, start becomes 0 and the elapsed time 0,
// instead of a huge unsigned difference.
void sub_times(const uint32_t* now, uint32_t* start, uint32_t* out) {
    if (*now >= *start) {
        *out = *now - *start;
    } else {
        *start = *now;
        *out = 0;
    }
}

// Evaluates one rung together with the continuation rungs chained to it and returns the last one
// evaluated; the caller goes on from that rung's next element. The link flags live for this call
// alone, so they cannot carry into another chain.
uint32_t calc_rung(uint32_t rung) {
    int32_t link_flags[6] = {};
    bool linked = false;
    const uint32_t first = rung;
    for (;;) {
        const uint32_t index = elem(rung + kRungLink).opnd;
        int32_t r;
        // Link index 0 marks a rung that stands alone. For 1 to 5 the contacts count only if an
        // earlier rung of the chain stored a true flag under that number; a higher index gives
        // false.
        if (index != 0) r = index <= 5 ? (link_flags[index] != 0 ? contacts(rung + kRungContacts) : 0) : 0;
        else r = contacts(rung + kRungContacts);
        uint32_t* state = ll_data_word(elem(rung + kRungState).opnd);
        // The previous result must be read before the outputs run, as counters and bit one-shots
        // find their edge in it, and the new one stored after them. Storing first would hide every
        // rising edge.
        const uint32_t prev = state != nullptr ? *state : 0;
        outputs(elem(rung + kRungOutputs).opnd, r, prev, link_flags, &linked);
        if (state != nullptr) *state = static_cast<uint32_t>(r);
        const uint32_t next = elem(rung + kRungNext).opnd;
        // A chain of continuation rungs ends at the latest where it started.
        if (!linked || next == first || elem(next + kRungLink).opnd == 0) return rung;
        rung = next;
    }
}

// ---- load steps ----

int32_t load_constants(uint32_t list) {
    // Both words of the header element must be 1, else the load fails. A preset entry takes two
    // elements, the timer or counter record and then the address of its preset word.
    const LadderElement h = elem(list);
    if (list == 0 || h.code != 1 || h.opnd != 1) return 0;
    for (uint32_t a = list + 8;;) {
        const LadderElement e = elem(a);
        if (e.code == 0) return 1;
        if (e.code == LL_TIMER_PRESET || e.code == LL_COUNTER_PRESET) {
            uint32_t* rec = ll_record(e.opnd, e.code == LL_TIMER_PRESET ? llmap::kLlT : llmap::kLlC);
            // Word 4 of a record gets the address of the preset, not its value; timer_step and
            // counter_step look the value up there. UpdateRedundantLL relies on the same word
            // number to leave it out of the exchange.
            if (rec != nullptr) rec[4] = elem(a + 8).opnd;
            a += 16;
        } else {
            a += 8;
        }
    }
}

void update_const_vals(LadderProgramInfo* p) {
    if (p == nullptr || p->nv == nullptr || p->ram == nullptr) return;
    // The size word counts words, as the download stores it.
    int64_t count = static_cast<int32_t>(nvw(p, llnv::kDataCount));
    // Copies the program's initial data from its image to its RAM. The target must lie in the
    // program's own area, A or B, and the count is cut to what is left both in that area and in
    // the image, so an oversized count copies less and does not overrun.
    const uint32_t dst = p->ram[llram::kDataPtr];
    LLRef ref;
    if (count <= 0 || !ll_resolve(dst, &ref) || ref.region != (p->number == 2 ? llmap::kRamB : llmap::kRamA))
        return;
    const int64_t ram_room = (static_cast<int64_t>(LLRamSize) - ref.offset) / 4;
    const int64_t nv_room = llnv::kWords - llnv::kData;
    if (count > ram_room) count = ram_room;
    if (count > nv_room) count = nv_room;
    std::memcpy(ll_word(dst), &p->nv[llnv::kData], static_cast<size_t>(count) * 4);
}

namespace {
// The rung-state area of a program when it lies inside the program's RAM area, else null.
uint32_t* rung_state(const LadderProgramInfo* p, int32_t count) {
    // The address and count come from the downloaded image, so the area is used only if it begins
    // in this program's own RAM region and the whole count of words passes the range check.
    const uint32_t addr = nvw(p, llnv::kRungState);
    LLRef ref;
    if (count <= 0 || !ll_resolve(addr, &ref) || ref.region != (p->number == 2 ? llmap::kRamB : llmap::kRamA) ||
        !ll_range_ok(addr, count))
        return nullptr;
    return ll_word(addr);
}
}  // namespace

void init_rung_vals() {
    const LadderProgramInfo* p = ll_info(CurPgm);
    if (p == nullptr || p->nv == nullptr) return;
    // With every stored result 0, a rung that is true at its first evaluation counts as a rising
    // edge.
    const int32_t count = static_cast<int32_t>(nvw(p, llnv::kRungCount));
    uint32_t* w = rung_state(p, count);
    if (w != nullptr) std::memset(w, 0, static_cast<size_t>(count) * 4);
}

void update_ll_ram(LadderProgramInfo* dst, LadderProgramInfo* src) {
    if (dst == nullptr || src == nullptr || dst->nv == nullptr || src->nv == nullptr) return;
    const int32_t nd = static_cast<int32_t>(nvw(dst, llnv::kRungCount));
    const int32_t ns = static_cast<int32_t>(nvw(src, llnv::kRungCount));
    // Carries the rung results over a program switch by position, for as many rungs as both
    // programs have: 120 and 100 give 100. A rung true before the switch is then not taken for a
    // new edge after it.
    const int32_t n = nd < ns ? nd : ns;
    uint32_t* d = rung_state(dst, n);
    const uint32_t* s = rung_state(src, n);
    if (d != nullptr && s != nullptr) std::memmove(d, s, static_cast<size_t>(n) * 4);
}

int32_t AnyInstLocked() {
    const LLRegion& g = ll_regions[llmap::kLlB];
    const auto* w = reinterpret_cast<const uint32_t*>(g.host);
    for (uint32_t i = 0; w != nullptr && i < g.bytes / 4; ++i)
        if ((w[i] & kLLAnyLock) != 0) return 1;
    return 0;
}

namespace {
// Pool and element size of a state-table area type, or -1.
int area_pool(int32_t type) {
    static constexpr int kPool[9] = {-1, llmap::kLlB, llmap::kLlI, llmap::kLlR, llmap::kLlT, llmap::kLlC,
                                     llmap::kMwB, llmap::kMwI, llmap::kMwR};
    return type >= 1 && type <= 8 ? kPool[type] : -1;
}

// The host words of an entry's block when it lies inside its area (a record boundary for
// timers and counters), else null.
uint32_t* area_block(const RedStateTableEntry& e, int* pool) {
    *pool = area_pool(e.type);
    LLRef ref;
    // The length is in bytes and must be whole words. The start must fall on an element boundary,
    // because the exchange finds a record's preset word by counting from the start of the block.
    const uint32_t start = static_cast<uint32_t>(e.start);
    if (*pool < 0 || e.length < 0 || (e.length & 3) != 0 || !ll_resolve(start, &ref) || ref.region != *pool ||
        ref.offset % ref.elem != 0 || !ll_range_ok(start, e.length / 4))
        return nullptr;
    return ll_word(start);
}

const RedStateTableEntry* red_table(const LadderProgramInfo* p, int32_t* records) {
    *records = static_cast<int32_t>(nvw(p, llnv::kRedTable + 1));
    // The image holds the table's address and, in the next word, its record count. Records are
    // three words each and the first carries the marker, so the entries in use start at index 1.
    if (*records < 1 || !ll_range_ok(nvw(p, llnv::kRedTable), 3LL * *records)) return nullptr;
    return reinterpret_cast<const RedStateTableEntry*>(ll_word(nvw(p, llnv::kRedTable)));
}
}  // namespace

// Mode 1 only checks the table and returns the number of state words, or -1 when it is missing or
// its marker is wrong. Any other mode moves the state: the master gathers its blocks into
// RedLLStateBuffer, the other side spreads the buffer over its own.
int32_t UpdateRedundantLL(int32_t mode) {
    if (RedundantCpusExpected != 1) return 0;
    const LadderProgramInfo* p = ll_info(CurPgm);
    if (p == nullptr || p->nv == nullptr) return 0;
    int32_t records = 0;
    const RedStateTableEntry* t = red_table(p, &records);
    if (mode == 1) {
        if (t == nullptr) return -1;
        for (int i = 0; i < 3; ++i)
            if (reinterpret_cast<const uint32_t*>(t)[i] != kLLRedMarker[i]) return -1;
        int64_t sum = 0;
        for (int32_t i = 1; i < records; ++i) sum += t[i].length / 4;
        return sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
    }
    if (t == nullptr) return 0;
    const bool master = VmeMasterController == 1;
    int32_t at = 0;
    for (int32_t i = 1; i < records; ++i) {
        int pool = -1;
        uint32_t* block = area_block(t[i], &pool);
        const int32_t words = t[i].length / 4;
        // Stops at the first entry that is unusable or no longer fits, since every later block's
        // place in the buffer depends on the ones before it. The receiving side adds the entries
        // left over to its error count: 6 records failing at index 4 add 2.
        if (block == nullptr || at + static_cast<int64_t>(words) > kRedLLStateWords) {
            if (!master) KZDB_LLRedBufferError += records - i;
            break;
        }
        const int32_t per = static_cast<int32_t>(ll_elem_bytes(pool) / 4);
        for (int32_t w = 0; w < words; ++w, ++at) {
            // The preset word of a timer or counter is an address that load_constants set up on
            // this CPU, so the received one is dropped. The buffer index still moves past it,
            // which keeps both sides in step.
            if (master) RedLLStateBuffer[at] = block[w];
            else if (!(per > 1 && w % per == 4)) block[w] = RedLLStateBuffer[at];   // keep preset addresses
        }
    }
    if (master) {
        if (BackupCpuStatus == 0) {
            // -1 means the run command has not been sent since BackupCpuStatus last became 0. It
            // goes out once, ahead of the first transfer, and is armed again when the status
            // leaves 0.
            if (LLBackupCpuStatus == -1) {
                LLBackupCpuStatus = 0;
                SendSysMessage(tmrcmd::LL_RUN_CMD, CurPgm == PgmB ? 2 : 1, 0, 0);
            }
            KZIO_vmeWrite(VmeBase + 0x1000u, RedLLStateBuffer, at * 4, 11);
        } else {
            LLBackupCpuStatus = -1;
        }
    }
    return at;
}

// ---- load checks ----

namespace {
bool in_image(const LadderProgramInfo* p, uint32_t addr) {
    LLRef ref;
    // All 8 bytes of the element must lie in this program's own image, so a list cannot lead into
    // the other program's image or into RAM.
    return (addr & 3u) == 0 && ll_resolve(addr, &ref) && ref.region == (p->number == 2 ? llmap::kNvB : llmap::kNvA) &&
           ref.offset + 8u <= ll_regions[ref.region].bytes;
}

// Walks the list with the same end codes, skips and step sizes as outputs, and must be changed
// together with it. Each step goes forward, so a list without an end code runs out of the image
// and is refused.
bool outputs_ok(const LadderProgramInfo* p, uint32_t addr) {
    for (;;) {
        if (!in_image(p, addr)) return false;
        const LadderElement e = elem(addr);
        if (e.code == 0 || e.code == 2) return true;
        if (e.code < 4 || e.code > 63) {
            addr += 8;
            continue;
        }
        if (e.code == LL_BIT) {
            if (!in_image(p, addr + 8)) return false;
            const LadderElement out = elem(addr + 8);
            if (out.code >= LL_COIL && out.code <= LL_ONE_SHOT && !ll_is_scalar_word(out.opnd)) return false;
            addr += 16;
            continue;
        }
        bool ok = true;
        switch (e.code) {
        // Its operand is a flag number, which execute checks for itself, so there is no address to
        // resolve here.
        case LL_LINK_SET: break;
        case LL_TIMER_ON: case LL_TIMER_OFF: case LL_TIMER_RETENTIVE: case LL_TIMER_RESET:
            ok = ll_record(e.opnd, llmap::kLlT) != nullptr;
            break;
        case LL_COUNT_UP: case LL_COUNT_DOWN: case LL_COUNTER_RESET:
            ok = ll_record(e.opnd, llmap::kLlC) != nullptr;
            break;
        default:
            if (e.code >= LL_COIL) ok = e.code == 55 || ll_is_scalar_word(e.opnd);
            break;
        }
        const int n = operand_count(e.code);
        for (int i = 1; ok && i <= n; ++i) {
            const uint32_t at = addr + 8u * static_cast<uint32_t>(i);
            ok = in_image(p, at) && ll_is_scalar_word(elem(at).opnd);
        }
        if (!ok) return false;
        addr += 8u * static_cast<uint32_t>(1 + n);
    }
}
}  // namespace

// Follows the rungs as the interpreter will and returns 1 only if the ring closes on its first
// rung and every tested address has the kind its use needs. It writes nothing, so a refused
// program leaves RAM unchanged.
int32_t ll_check_program(const LadderProgramInfo* p) {
    if (p == nullptr || p->nv == nullptr) return 0;
    const uint32_t code = nvw(p, llnv::kCodeStart);
    if (!in_image(p, code)) return 0;
    const uint32_t first = code + 8;
    uint32_t rung = first;
    // A rung takes at least four elements: more rungs than that means the list never closes.
    for (int32_t n = 0;; ++n) {
        // A ring that closes on some later rung would never meet the first one again; the rung
        // count catches it. Testing the first and the link element is enough, as those between
        // them are contiguous.
        if (n > kLLNVBytes / 32 || !in_image(p, rung) || !in_image(p, rung + kRungLink)) return 0;
        if (!ll_is_scalar_word(elem(rung + kRungState).opnd)) return 0;
        uint32_t a = rung + kRungContacts;
        for (;; a += 8) {
            if (!in_image(p, a)) return 0;
            const LadderElement e = elem(a);
            // The operand here is a bit number, not an address, and is therefore not resolved.
            if (e.code == LL_BIT) continue;
            if (e.code < LL_CONTACT_NO || e.code > LL_BRANCH_NC) break;
            if (!ll_is_scalar_word(e.opnd)) return 0;
        }
        if (!outputs_ok(p, elem(rung + kRungOutputs).opnd)) return 0;
        rung = elem(rung + kRungNext).opnd;
        if (rung == first) break;
    }
    // The constant list: presets of timers and counters.
    uint32_t a = nvw(p, llnv::kSec1End);
    if (!in_image(p, a)) return 0;
    for (a += 8;; a += 8) {
        if (!in_image(p, a)) return 0;
        const LadderElement e = elem(a);
        if (e.code == 0) break;
        if (e.code == LL_TIMER_PRESET || e.code == LL_COUNTER_PRESET) {
            if (ll_record(e.opnd, e.code == LL_TIMER_PRESET ? llmap::kLlT : llmap::kLlC) == nullptr) return 0;
            a += 8;
            if (!in_image(p, a) || !ll_is_scalar_word(elem(a).opnd)) return 0;
        }
    }
    const int32_t states = static_cast<int32_t>(nvw(p, llnv::kRungCount));
    // A program without rung states may have a count of 0; any other count needs an area that
    // rung_state accepts.
    if (states != 0 && rung_state(p, states) == nullptr) return 0;
    return 1;
}

// ---- the task ----

namespace {
int32_t* g_running_status = nullptr;
int32_t g_slice = 0;
// The rung where a pass begins, and below it the next rung to evaluate. The two being equal means
// that a pass has just ended or not yet begun.
uint32_t g_first = 0;
uint32_t g_rung = 0;
int32_t g_reported = -1;

void set_status(int32_t v) {
    if (g_running_status != nullptr) *g_running_status = v;
}

// Publishes the state and sends an event only when the code differs from the last one. The load
// phase is tried again about every second, so a lasting fault is reported once; a good load enters
// 0, which lets the same fault be reported later.
void enter_code(int32_t code) {
    ll_not_ok_to_run = code;
    if (code == g_reported) return;
    g_reported = code;
    char text[80];
    switch (code) {
    case 3: case 5: SendAppEvent(3, "LL Progam not OK"); break;
    case 4: SendAppEvent(3, "LL Redundant Table corrupt"); break;
    case 6:
        std::snprintf(text, sizeof text, "LL states - %d- exceeds max -%d-", llNstates, kLLMaxStateWords);
        SendAppEvent(3, text);
        break;
    case 7: SendAppEvent(3, "LL Progam load constant fail"); break;
    default: break;
    }
}
}  // namespace

void ll_interp_bind(const LLStartRecord& start) {
    g_running_status = start.running_status;
    g_slice = start.slice_length;
    g_reported = -1;
}

int32_t ll_load_phase() {
    LadderProgramInfo* p = ll_info(CurPgm);
    const bool loaded = p != nullptr && p->nv != nullptr && nvw(p, llnv::kLoaded) == 1;
    if (!loaded) {
        // Forcing the interrupt also guards the code below: with no loaded program the phase
        // returns at the interrupt test, before p is used again.
        interrupt_lli = 1;
        LLResyncRunning = 0;
        set_status(0);
    }
    llNstates = UpdateRedundantLL(1);
    if (LLResyncVal == 1) {
        // A running resync takes up the program as it stands: the checks, the clearing of rung
        // states and the loading of constants are all skipped, which keeps the state already in
        // place. Without a running resync the request is dropped and a normal load follows.
        if (LLResyncRunning != 0 && loaded) {
            g_first = nvw(p, llnv::kCodeStart) + 8;
            enter_code(100);
            return 1;
        }
        LLResyncVal = 0;
    }
    if (interrupt_lli != 0) {
        enter_code(1);
        return 0;
    }
    const uint32_t code = nvw(p, llnv::kCodeStart);
    const LadderElement h = elem(code);
    if (h.code != 1) {
        enter_code(3);
        return 0;
    }
    if (h.opnd != 1) {
        enter_code(5);
        return 0;
    }
    if (llNstates == -1) {
        enter_code(4);
        return 0;
    }
    if (llNstates > kLLMaxStateWords) {
        enter_code(6);
        return 0;
    }
    // Every address of the program must resolve to the kind its use needs.
    if (ll_check_program(p) == 0) {
        enter_code(3);
        return 0;
    }
    // A program switch takes over the rung results of the program being left. Any other start sets
    // up the ladder RAM afresh and clears the results. Either way this comes after the checks, so
    // a program refused by them has changed nothing.
    if (restart_lli == 1) {
        FromPgm = CurPgm == PgmA ? PgmB : PgmA;
        update_ll_ram(p, ll_info(FromPgm));
    } else {
        ladder_ram_hook();
        init_rung_vals();
    }
    if (load_constants(nvw(p, llnv::kSec1End)) == 0) {
        enter_code(7);
        return 0;
    }
    enter_code(0);
    if (LLResyncVal != 1) update_const_vals(p);
    g_first = code + 8;
    return 1;
}

void ll_run_start() {
    set_status(1);
    pgm_switch = ll_info(CurPgm)->number;
    // A switch is no first pass, so timers go on from their records. restart_lli has to be read
    // here before the next line clears it.
    if (restart_lli != 1) bFirstPass = 1;
    restart_lli = 0;
    LLResyncVal = 0;
    g_rung = g_first;
}

// Returns 0 when the program must go back through the load phase, else 1. On an interrupt without
// a switch it also takes the running status back to 0 and calls the ladder-RAM hook.
int32_t ll_run_slice() {
    if (interrupt_lli == 1) {
        if (restart_lli != 1) {
            set_status(0);
            ladder_ram_hook();
        }
        return 0;
    }
    // Turns ticks into time units and leaves between 1 and 200 of them when there were more: 650
    // ticks add 3 units and leave 50, while 400 add 1 and leave 200.
    while (ll_tick_count > 200) {
        ll_tick_count -= 200;
        ++current_time;
    }
    UpdateRedundantLL(0);
    // Evaluates at most g_slice rungs, a linked chain counting as one, and stops early at the end
    // of the pass. With a slice of 100, a program of 250 rungs takes slices of 100, 100 and 50.
    for (int32_t i = 0; i < g_slice; ++i) {
        g_rung = elem(calc_rung(g_rung) + kRungNext).opnd;
        if (g_rung == g_first) {
            bFirstPass = 0;
            break;
        }
    }
    return 1;
}

// A switch waits until the pass is complete, so the old program is not left halfway through its
// rungs.
int32_t ll_run_switch_due() { return restart_lli == 1 && g_rung == g_first ? 1 : 0; }

namespace {
// With TMR the task sleeps until ll_tick_release answers its request and the time given is not
// used; otherwise it sleeps for that time. The request is made before the wait, without which no
// signal would come.
void wait_release(int32_t tmr_sleep_ms) {
    if (TMRCpusExpected == 1) {
        int key = 0;
        disableTMR(&key);
        ll_resched = 1;
        KZOS_WaitSemaphore(LLi_ReleaseSem, -1);
        restoreTMR(key);
    } else {
        KZOS_SleepMillisec(static_cast<uint32_t>(tmr_sleep_ms));
    }
}
}  // namespace

int run_ll_int(intptr_t start_record) {
    // Must exist before ll_resched is set below, as ll_tick_release ignores a request while the
    // semaphore is 0.
    LLi_ReleaseSem = KZOS_CreateSemaphore("LLi_ReleaseSem", 0, 1);
    if (TMRCpusExpected == 1) {
        KZOS_WaitSemaphore(TMRInited, -1);
        ll_resched = 1;
        KZOS_WaitSemaphore(LLi_ReleaseSem, -1);
    } else {
        KZOS_WaitSemaphore(app_inited, -1);
    }
    if (LLResyncVal == 1) CurPgm = LLResyncCurPgm == 2 ? PgmB : PgmA;
    auto* start = reinterpret_cast<LLStartRecord*>(start_record);
    if (start != nullptr) {
        ll_interp_bind(*start);
        // The task owns the start record. ll_interp_bind has copied what it needs, so the memory
        // can go back now; the record must therefore come from the KZOS allocator.
        KZOS_FreeMem(start);
    }
    const LadderProgramInfo* p = ll_info(CurPgm);
    // Skipped during a resync, so that rung results already brought in are not wiped.
    if (p != nullptr && p->nv != nullptr && nvw(p, llnv::kLoaded) == 1 && LLResyncVal == 0) init_rung_vals();
    current_time = 0;
    for (;;) {
        while (ll_load_phase() == 0) {
            p = ll_info(CurPgm);
            // A load phase that returned 0 has dropped any resync request it found, so a 1 here
            // was set since then. The loaded program is then started without another load phase.
            if (LLResyncVal == 1 && p != nullptr && p->nv != nullptr && nvw(p, llnv::kLoaded) == 1) {
                g_first = nvw(p, llnv::kCodeStart) + 8;
                break;
            }
            wait_release(1000);
            // After a failed load the next attempt is a full start and no longer a switch, so rung
            // results are cleared instead of copied from the other program.
            restart_lli = 0;
        }
        ll_run_start();
        // Runs slice after slice with a pause between them. Either an interrupt or a switch that
        // has come due at the end of a pass leads back to the load phase, which prepares the
        // program CurPgm then names.
        while (ll_run_slice() == 1) {
            wait_release(10);
            if (ll_run_switch_due() == 1) break;
        }
    }
}
