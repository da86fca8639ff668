// The simulated chassis I/O modules at register level: ready and identity registers, reset,
// start and the update counter, and the test switches.
#include <gtest/gtest.h>

#include <memory>

#include "runtime/platform/hw_image.h"
#include "runtime/platform/hw_model.h"
#include "runtime/platform/io_modules.h"

using namespace hw;

namespace {

// Takes raw storage for the HwImage without running a constructor; hw_image_init alone gives it
// its contents. Because the storage came from ::operator new, the destructor releases the pointer
// first, so unique_ptr never applies a plain delete, and frees it with the matching call.
struct Image {
    std::unique_ptr<HwImage> p{static_cast<HwImage*>(::operator new(sizeof(HwImage)))};
    Image() { hw_image_init(*p); }
    ~Image() { ::operator delete(p.release()); }
    HwImage& operator*() { return *p; }
};

// The data word goes to vme_cycle by reference, hence the local copy. The return value is the
// cycle result, not data.
int wr(HwImage& h, int cpu, uint32_t addr, uint16_t v) {
    uint32_t d = v;
    return vme_cycle(h, cpu, addr, 16, true, d);
}
// The word alone can't show a failed cycle, since 0 is also a valid register value; pass result
// wherever an unanswered read matters.
uint16_t rd(HwImage& h, int cpu, uint32_t addr, int* result = nullptr) {
    uint32_t d = 0;
    const int r = vme_cycle(h, cpu, addr, 16, false, d);
    if (result) *result = r;
    return static_cast<uint16_t>(d);
}

}  // namespace

TEST(IoModules, StandardChassisAnswersWithReadyAndIdentity) {
    Image img;
    struct Case { int cpu, pos, kind; uint32_t ready; uint16_t ready_value; uint32_t id; uint16_t id_value; };
    const Case cases[] = {
        {0, 0, 505, 0x1008, 4, 0x1080, 0x28A7},   {1, 0, 505, 0x1008, 4, 0x1082, 0x28A7},
        {2, 1, 502, 0x1008, 4, 0x1080, 0x2877},   {0, 2, 501, 0x0004, 0x4F4B, 0x03F8, 0x1887},
        {1, 3, 104, 0x0008, 0xC2, 0x000E, 0x1426},
    };
    for (const Case& c : cases) {
        const uint32_t b = io_module_base(c.pos);
        EXPECT_EQ(io_module_kind(*img, c.cpu, c.pos), c.kind);
        // Writing 0xFFFF first proves that the ready value comes from the model: a plain memory
        // word would read back 0xFFFF instead of, say, 4.
        ASSERT_EQ(wr(*img, c.cpu, b + c.ready, 0xFFFF), kResultNormal);
        EXPECT_EQ(rd(*img, c.cpu, b + c.ready), c.ready_value);
        EXPECT_EQ(rd(*img, c.cpu, b + c.id), c.id_value);
        io_module_set_switches(*img, c.cpu, c.pos, kModNotReady | kModWrongId);
        EXPECT_EQ(rd(*img, c.cpu, b + c.ready), 0);
        EXPECT_EQ(rd(*img, c.cpu, b + c.id), 0x0BAD);
        io_module_set_switches(*img, c.cpu, c.pos, 0);
    }
    EXPECT_EQ(io_module_kind(*img, 2, 3), 0) << "CPU C has no actuator module";
    // Positions run from 0 to 3, so 4 is past the end and gives kind 0, like an empty position.
    EXPECT_EQ(io_module_kind(*img, 0, 4), 0);
}

TEST(IoModules, ResetStartAndCounter) {
    Image img;
    const uint32_t b = io_module_base(0);
    // The reset register lies beyond the 64 KB image and still answers.
    int r = 0;
    EXPECT_EQ(rd(*img, 0, b + 0x40000, &r), 0);
    EXPECT_EQ(r, kResultNormal);
    // The start must come before the key broadcasts, as a stopped module does not scan.
    EXPECT_EQ(wr(*img, 0, b + 0x1000, 0x1111), kResultNormal);
    EXPECT_TRUE(io_module_running(*img, 0, 0));
    wr(*img, 0, b + 0x100A, 0x0707);   // key broadcast: one scan
    // The same key again still counts: each write is a scan, so the counter reaches 2.
    wr(*img, 0, b + 0x100A, 0x0707);
    EXPECT_EQ(rd(*img, 0, b + 0x1004), 2);
    EXPECT_EQ(rd(*img, 0, b + 0x100A), 0x0707);
    io_module_set_switches(*img, 0, 0, kModFrozen);
    io_module_scan(*img, 0, 0);
    EXPECT_EQ(rd(*img, 0, b + 0x1004), 2);
    // Cleared before the reset, so that the last scan is held back by the stop and not by the
    // freeze.
    io_module_set_switches(*img, 0, 0, 0);
    EXPECT_EQ(wr(*img, 0, b + 0x40000, 0), kResultNormal);
    EXPECT_FALSE(io_module_running(*img, 0, 0));
    // Only the write counts as a reset; the earlier read of the same register does not.
    EXPECT_EQ(io_module_resets(*img, 0, 0), 1);
    io_module_scan(*img, 0, 0);
    EXPECT_EQ(rd(*img, 0, b + 0x1004), 2) << "a stopped module does not scan";
    // Kinds 501 and 104 start with 0x0000 := 1 and scan on 0x0014.
    const uint32_t b2 = io_module_base(2);
    wr(*img, 1, b2 + 0x0000, 1);
    // The write itself triggers the scan, even with the value 0.
    wr(*img, 1, b2 + 0x0014, 0);
    EXPECT_EQ(rd(*img, 1, b2 + 0x0002), 1);
    // 32-bit cycles over the identity registers.
    uint32_t d = 0;
    // One 32-bit cycle spans 0x1080 and 0x1082, both 0x28A7. Equal halves say nothing about word
    // order.
    ASSERT_EQ(vme_cycle(*img, 0, b + 0x1080, 32, false, d), kResultNormal);
    EXPECT_EQ(d, 0x28A728A7u);
}

TEST(IoModules, WhatDoesNotAnswer) {
    Image img;
    int r = 0;
    rd(*img, 0, io_module_base(0) + 0x10000, &r);
    EXPECT_NE(r, kResultNormal) << "beyond the image";
    rd(*img, 0, io_module_base(0) + 0xFFF0, &r);
    EXPECT_NE(r, kResultNormal) << "the model's own words";
    rd(*img, 0, io_module_base(1) + 0x1001, &r);
    EXPECT_NE(r, kResultNormal) << "odd address";
    hw_set_module_absent(*img, 0, 1, true);
    rd(*img, 0, io_module_base(1) + 0x1008, &r);
    EXPECT_NE(r, kResultNormal);
    // An absent module loses its reset register too, not just its image.
    EXPECT_NE(wr(*img, 0, io_module_base(1) + 0x40000, 0), kResultNormal);
    // A plain position is plain memory, as before the model.
    io_module_set_switches(*img, 0, 0, kModPlain);
    wr(*img, 0, io_module_base(0) + 0x1008, 0x1234);
    EXPECT_EQ(rd(*img, 0, io_module_base(0) + 0x1008), 0x1234);
    rd(*img, 0, io_module_base(0) + 0x40000, &r);
    EXPECT_NE(r, kResultNormal);
}

// A started actuator module reports both channels healthy (status bit 15) and keeps the other
// status bits; a channel fault is set by clearing the bit afterwards.
TEST(IoModules, StartedActuatorModuleReportsHealthyChannels) {
    Image img;
    const uint32_t b = io_module_base(kModActuator);
    // Bit 0 is set before the start to show that the start merges bit 15 in: 0x0001 becomes
    // 0x8001.
    wr(*img, 0, b + 0x02D6, 0x0001);
    EXPECT_EQ(rd(*img, 0, b + 0x0156), 0) << "stopped";
    wr(*img, 0, b + 0x0000, 1);
    EXPECT_EQ(rd(*img, 0, b + 0x0156), 0x8000);
    EXPECT_EQ(rd(*img, 0, b + 0x02D6), 0x8001);
    EXPECT_EQ(rd(*img, 1, b + 0x0156), 0) << "only the started module";
    // Bit 15 is set at the start and not renewed by a read, so a cleared bit stays cleared.
    wr(*img, 0, b + 0x0156, 0);
    EXPECT_EQ(rd(*img, 0, b + 0x0156), 0);
}
