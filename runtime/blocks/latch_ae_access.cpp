#include "runtime/blocks/latch_ae_access.h"

#include <atomic>

latch_ae_block_view latch_ae_blocks[LATCH_AE_BLOCK_COUNT];

namespace {

// A read overlapped by a pass is repeated at most this often; a reader that a pass overlaps
// every time (a writer stopped in the middle of its pass) then finds no item rather than waiting.
constexpr int kReadTriesMax = 64;

// An event time counts as present when its seconds are above 0.
bool present(const TimerValue* t) { return t != nullptr && t->seconds > 0; }

int32_t header_count(const latch_ae_block_view& v) {
    int32_t h = 0;
    for (const TimerValue* t : v.event_time) {
        if (present(t)) ++h;
    }
    return h;
}

// Latch-order entries before the first 0, at most N.
int32_t latched_count(const latch_ae_block_view& v) {
    if (v.n_index == nullptr) return 0;
    int32_t m = 0;
    while (static_cast<uint32_t>(m) < v.n_inputs && v.n_index[m] != 0) ++m;
    return m;
}

const latch_ae_block_view* block_of(uint32_t type) {
    uint32_t t = type & 0xFFu;
    if (t < 1 || t > LATCH_AE_BLOCK_COUNT) return nullptr;
    return &latch_ae_blocks[t - 1];
}

uint32_t seq_load(const uint32_t* seq) {
    return std::atomic_ref<uint32_t>(*const_cast<uint32_t*>(seq)).load(std::memory_order_acquire);
}

// Runs `read` until one run falls between two passes of the block; 0 when none did.
template <class Read>
int32_t consistent(const latch_ae_block_view& v, Read read) {
    if (v.seq == nullptr) return read();
    for (int k = 0; k < kReadTriesMax; ++k) {
        const uint32_t before = seq_load(v.seq);
        if ((before & 1u) != 0) continue;
        const int32_t r = read();
        std::atomic_thread_fence(std::memory_order_acquire);
        if (seq_load(v.seq) == before) return r;
    }
    return 0;
}

int32_t item_of(const latch_ae_block_view& v, uint32_t index, int16_t* code, int32_t time[2]) {
    const int32_t h = header_count(v);
    if (index < static_cast<uint32_t>(h)) {
        uint32_t seen = 0;
        for (uint32_t j = 0; j < 3; ++j) {
            if (!present(v.event_time[j])) continue;
            if (seen++ == index) {
                *code = static_cast<int16_t>(v.n_inputs + 1 + j);
                time[0] = v.event_time[j]->seconds;
                time[1] = v.event_time[j]->microseconds;
                return 1;
            }
        }
        return 0;
    }
    const uint32_t k = index - static_cast<uint32_t>(h);
    if (k >= static_cast<uint32_t>(latched_count(v))) return 0;
    const int32_t n = v.n_index[k];
    // The entry comes from the replicated pools: it must name an input of this block.
    if (n <= 0 || static_cast<uint32_t>(n) > v.n_inputs || v.l_ptr == nullptr) return 0;
    const TimerValue* t = v.l_ptr[n - 1].ev_tm;
    if (t == nullptr) return 0;
    *code = static_cast<int16_t>(n);
    time[0] = t->seconds;
    time[1] = t->microseconds;
    return 1;
}

}  // namespace

void latch_ae_pass_begin(uint32_t* seq) {
    std::atomic_ref<uint32_t> s(*seq);
    s.store(s.load(std::memory_order_relaxed) + 1u, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
}

void latch_ae_pass_end(uint32_t* seq) {
    std::atomic_ref<uint32_t> s(*seq);
    s.store(s.load(std::memory_order_relaxed) + 1u, std::memory_order_release);
}

int32_t latch_ae_size(const latch_ae_block_view& v) {
    return consistent(v, [&] { return header_count(v) + latched_count(v); });
}

int32_t latch_ae_item(const latch_ae_block_view& v, uint32_t index, int16_t* code,
                      int32_t time[2]) {
    if (code == nullptr || time == nullptr) return 0;
    // Read into locals; code and time are written only from a read no pass overlapped.
    int16_t c = 0;
    int32_t t[2] = {0, 0};
    if (consistent(v, [&] { return item_of(v, index, &c, t); }) != 1) return 0;
    *code = c;
    time[0] = t[0];
    time[1] = t[1];
    return 1;
}

int32_t GetLatchAESize(uint32_t type) {
    const latch_ae_block_view* v = block_of(type);
    return v ? latch_ae_size(*v) : 0;
}

int32_t GetNextLatchAEInfo(uint32_t type, uint32_t index, int16_t* code, int32_t time[2]) {
    const latch_ae_block_view* v = block_of(type);
    return v ? latch_ae_item(*v, index, code, time) : 0;
}
