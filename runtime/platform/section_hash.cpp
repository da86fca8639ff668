#include "runtime/platform/section_hash.h"

#include <cstring>

uint32_t fnv1a_bytes(const void* data, size_t n, uint32_t h) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = fnv1a_step(h, p[i]);
    return h;
}

// Not instrumented: it reads only the section it is given, and a shadow check per word made it
// the bulk of a sanitizer run.
__attribute__((no_sanitize("address"))) uint32_t section_words_hash(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t h = 14695981039346656037ull;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, sizeof w);
        h = (h ^ w) * 1099511628211ull;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return static_cast<uint32_t>(h ^ (h >> 32));
}
