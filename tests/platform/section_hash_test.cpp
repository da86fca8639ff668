// The hashes of replicated state keep their values: the run command prints them, the campaign
// folds them into its digests, and runs are compared across builds by them.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/platform/section_hash.h"

TEST(SectionHash, KnownValuesAndChaining) {
    struct Case {
        const char* text;
        uint32_t bytes;   // 32-bit FNV-1a (the published values for "", "a", "foobar")
        uint32_t words;   // the 64-bit word form, folded
    } cases[] = {
        {"", 0x811c9dc5u, 0x4fd0bfc1u},
        {"a", 0xe40c292cu, 0x296230c0u},
        {"foobar", 0xbf9cf968u, 0x72ad2699u},
        {"0123456789abcdef", 0x87bc333du, 0x61c4d65bu},      // two whole words, no tail
        {"0123456789abcdefXYZ", 0x7df3aa98u, 0x55ebc750u},   // two whole words and a tail
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const size_t n = std::strlen(c.text);
        EXPECT_EQ(fnv1a_bytes(c.text, n), c.bytes);
        EXPECT_EQ(section_words_hash(c.text, n), c.words);
        // Split anywhere, the second part continuing from the first, it is the same hash.
        for (size_t k = 0; k <= n; ++k) EXPECT_EQ(fnv1a_bytes(c.text + k, n - k, fnv1a_bytes(c.text, k)), c.bytes);
    }
    EXPECT_EQ(fnv1a_step(kFnvOffsetBasis, 'a'), 0xe40c292cu);
}
