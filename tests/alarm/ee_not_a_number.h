// An EE tunables file in which one saved real is not a number, for the tests of what the load
// does with it: a local CPU saves the tunables with the real at a marker value, and the four
// bytes of that value in the file are overwritten with a NaN.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "runtime/persist/ee_file.h"
#include "runtime/platform/chassis.h"
#include "tests/framework/harness/logic_harness.h"

namespace ee_not_a_number {

constexpr float kMarker = 7.125f;
constexpr uint8_t kMarkerBytes[4] = {0x40, 0xE4, 0x00, 0x00};   // 7.125f, big-endian

// The real the local CPU saves at the marker.
inline const char* g_name = nullptr;

inline int save_marker(int) {
    LogicHarness h;
    init_eeram();
    h.set_real(g_name, kMarker);
    update_ee();
    return 0;
}

// Saves the tunables on a local CPU whose disk is `root`, with the real `name` at the marker,
// and writes a NaN over its value in the file.
inline ::testing::AssertionResult save(const std::filesystem::path& root, const char* name) {
    g_name = name;
    {
        SimLocalCpu cpu(0, root.string());
        cpu.run(save_marker, 50);
    }
    std::filesystem::path file;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.path().extension() == ".ee") file = e.path();
    if (file.empty()) return ::testing::AssertionFailure() << "no tunables file under " << root;
    std::vector<uint8_t> b;
    {
        std::ifstream f(file, std::ios::binary);
        b.assign(std::istreambuf_iterator<char>(f), {});
    }
    size_t at = 0;
    int found = 0;
    for (size_t k = 0; k + 4 <= b.size(); ++k)
        if (std::memcmp(&b[k], kMarkerBytes, 4) == 0) at = k, ++found;
    if (found != 1) {
        return ::testing::AssertionFailure() << "the saved " << name << " is found " << found << " times, not once";
    }
    const uint8_t nan[4] = {0x7F, 0xC0, 0x00, 0x00};
    std::memcpy(&b[at], nan, 4);
    {
        std::ofstream f(file, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    return ::testing::AssertionSuccess();
}

}  // namespace ee_not_a_number
