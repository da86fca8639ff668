// The TMR message executor on records as they arrive from the exchange: value, text, array and
// Modbus table writes, counters, system and ladder-logic commands, with the application's pools
// and tuning events bound. Input: records of 16 bytes, each the code selector (1 byte: one of
// the command codes, or the next 4 bytes as a raw code), then index, value and extra words
// (big-endian).
#include <cstdint>
#include <iterator>

#include "app/framework/appdata.h"
#include "runtime/tmr/tmr_msg.h"
#include "tests/fuzz/fuzz_support.h"

void tmr_bind_app();

namespace {

constexpr int32_t kCodes[] = {
    tmrcmd::kWriteInt,      tmrcmd::kWriteReal,     tmrcmd::kWriteBool,     tmrcmd::kNothing,
    tmrcmd::kWriteTimer,    tmrcmd::kWriteArray,    tmrcmd::kWriteText0,    tmrcmd::kWriteText0 + 1,
    tmrcmd::kWriteText0 + 2, tmrcmd::kWriteText3,   tmrcmd::kWriteTextLast, tmrcmd::kModTransCount,
    tmrcmd::kModSlaveWrite, tmrcmd::kModLoopCount,  tmrcmd::kModLinkStatus, tmrcmd::kSystem,
    tmrcmd::LL_RUN_CMD,      tmrcmd::LL_STOP_CMD,        tmrcmd::LL_WRITE_CMD,       tmrcmd::LL_IDENT_CMD,
    tmrcmd::LL_LOAD_CMD};
constexpr int kCodeCount = static_cast<int>(std::size(kCodes));

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool bound = (fuzz::local_cpu(), tmr_bind_app(), true);
    (void)bound;
    // Every input starts from the application's initial pools.
    init_blk_ram();
    init_blks();
    fuzz::Cursor in{data, size};
    while (in.n > 0) {
        const int selector = in.u8();
        TMRMessage m{};
        m.marker = kMsgQueued;
        m.code = selector < kCodeCount ? kCodes[selector] : static_cast<int32_t>(in.u32());
        m.index = static_cast<int32_t>(in.u32());
        m.value = static_cast<int32_t>(in.u32());
        m.extra = static_cast<int32_t>(in.u32());
        ExecuteTMRRecord(m);
    }
    return 0;
}
