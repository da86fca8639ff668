// Board support of the simulated CPU module: console log, LEDs, identity, FPGA DMA support.
#include "runtime/platform/bsp.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runtime/platform/bus.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/hw_model.h"
#include "runtime/platform/netcfg.h"
#include "runtime/platform/sim_segment.h"

namespace {

constexpr const char* kDefaultOsVersion = "VxWorks 6.8";
constexpr const char* kDefaultFootprint = "6730-2214";
constexpr uint32_t kDefaultIdentityPart = 67300001;
constexpr uint32_t kDefaultIdentityRevision = 0x00010000;

// These literals repeat the defaults above, so that a fresh start and bsp_reset_settings() give
// the same values; change both together.
char g_os_version[40] = "VxWorks 6.8";
char g_footprint[KZ_PART_NUMBER_LEN] = "6730-2214";
char g_target_name[KZ_TARGET_NAME_LEN] = "";
uint32_t g_identity_part = kDefaultIdentityPart;
uint32_t g_identity_revision = kDefaultIdentityRevision;
uint32_t g_identity_serial = 0;   // 0: derived from the CPU (1001, 1002, 1003)
char g_last_log[256] = "";

// Bounded copy that always ends the text (cut to size - 1 characters).
void copy_text(char* dest, size_t size, const char* src) {
    if (size == 0) return;
    size_t n = src ? std::strlen(src) : 0;
    if (n > size - 1) n = size - 1;
    if (n) std::memcpy(dest, src, n);
    dest[n] = '\0';
}

// Gives null when the CPU index lies outside the simulated boards; the LED calls then leave the
// hardware model untouched.
HwCpuBoard* board() {
    int cpu = sim_cpu_index();
    if (cpu < 0 || cpu >= hw::kCpus) return nullptr;
    return &sim_hw().cpu[cpu];
}

// The stored state is 0 for off, 1 for green and 2 for red; `led` counts from 0, so LED 1 is index
// 0.
void set_can_led(int led, int32_t state) {
    if (HwCpuBoard* b = board()) b->can_led[led].store(state);
}

int block_copy(const void* source, uint32_t buffer, uint32_t dest, int32_t bytes) {
    // The whole range is checked before the first byte is written, so a refused copy changes
    // nothing. The offset is tested first so that the subtraction for the space left cannot wrap:
    // 16 bytes before the buffer's end, a copy of 16 passes and one of 17 gives -1.
    if (bytes < 0 || (bytes > 0 && source == nullptr) || dest < buffer ||
        dest - buffer > hw::kBlockBufferBytes ||
        static_cast<uint32_t>(bytes) > hw::kBlockBufferBytes - (dest - buffer))
        return -1;
    int cpu = sim_cpu_index();
    if (cpu < 0 || cpu >= hw::kCpus) return -1;
    const auto* s = static_cast<const uint8_t*>(source);
    for (int32_t i = 0; i < bytes; ++i)
        hw::fpga_write8(sim_hw(), cpu, dest + static_cast<uint32_t>(i), s[i]);
    return 0;
}

}  // namespace

// Points into the buffer that bsp_set_os_version() rewrites, so readers see a new text without the
// pointer being changed.
const char* vxWorksVersion = g_os_version;

// Formats into 256 bytes, keeps the line for bsp_last_log_line() and writes it to stderr. The
// result is the number of characters kept: 300 formatted characters give 255, and a formatting
// error gives 0.
int KZLogMsg(const char* format, ...) {
    char line[256] = "";
    int n = 0;
    va_list ap;
    va_start(ap, format);
    if (format != nullptr) n = std::vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    copy_text(g_last_log, sizeof g_last_log, line);
    std::fputs(line, stderr);
    return n < 0 ? 0 : (n < static_cast<int>(sizeof line) ? n : static_cast<int>(sizeof line) - 1);
}

const char* bsp_last_log_line() { return g_last_log; }

void KZFlashLed(const char* text, int32_t code1, int32_t code2) {
    KZLogMsg("LED flash %d-%d: %s\n", static_cast<int>(code1), static_cast<int>(code2),
             text ? text : "");
    if (HwCpuBoard* b = board()) {
        char t[sizeof b->flash_led_text];
        copy_text(t, sizeof t, text);
        for (size_t i = 0; i < sizeof t; ++i) b->flash_led_text[i] = t[i];
        b->flash_led_code[0].store(code1);
        b->flash_led_code[1].store(code2);
        // Counted last, so that a reader who sees the count rise finds the text and codes already
        // stored.
        b->flash_led_calls.fetch_add(1);
    }
    // From now on the clock interrupt reports the flash to the clock routine (status 2),
    // unless a test already passes a status of its own.
    int cpu = sim_cpu_index();
    if (sim::g_seg != nullptr && cpu >= 0 && cpu < hw::kCpus) {
        int32_t normal = 0;
        sim::g_seg->cpu[cpu].tick_status.compare_exchange_strong(normal, 2);
    }
}

void KZCanLed1Green() { set_can_led(0, 1); }
void KZCanLed1Red() { set_can_led(0, 2); }
void KZCanLed1Off() { set_can_led(0, 0); }
void KZCanLed2Green() { set_can_led(1, 1); }
void KZCanLed2Red() { set_can_led(1, 2); }
void KZCanLed2Off() { set_can_led(1, 0); }

int KZGetFootprintPartNumber(char* buffer) {
    if (buffer) copy_text(buffer, KZ_PART_NUMBER_LEN, g_footprint);
    return 0;
}

// Joins the digits and skips the rest: "6730-2214" gives 67302214. The limit is tested before a
// digit is added, so at most nine significant digits are taken and the value stays within int32_t.
int32_t KZGetFootprintPartNumberInt() {
    int32_t v = 0;
    for (const char* p = g_footprint; *p; ++p)
        if (*p >= '0' && *p <= '9' && v < 100000000) v = v * 10 + (*p - '0');
    return v;
}

int32_t KZGetFootprintVersionInt() {
    // "VxWorks 6.8" gives 68: the digits of the version number.
    int32_t v = 0;
    // Starts at the first space so that digits in the name before it are left out; a text without
    // a space is read from its beginning.
    const char* p = std::strchr(g_os_version, ' ');
    for (p = p ? p : g_os_version; *p; ++p)
        if (*p >= '0' && *p <= '9' && v < 100000000) v = v * 10 + (*p - '0');
    return v;
}

uint32_t KZGetIdentityPartNumber() { return g_identity_part; }
uint32_t KZGetIdentityRevision() { return g_identity_revision; }
uint32_t KZGetIdentitySerialNumber() {
    // A serial of 0 means not set: CPU 0 then gives 1001 and CPU 2 gives 1003; a negative index
    // counts as CPU 0.
    if (g_identity_serial != 0) return g_identity_serial;
    int cpu = sim_cpu_index();
    return 1001u + static_cast<uint32_t>(cpu < 0 ? 0 : cpu);
}

int KZGetTargetName(char* buffer, const char* default_text) {
    if (buffer == nullptr) return 0;
    copy_text(buffer, KZ_TARGET_NAME_LEN, g_target_name[0] ? g_target_name : default_text);
    return 0;
}

// Ports 0 and 1 give the same address, that of the calling CPU, with the high byte first. Another
// port empties the text and returns -1.
int KZIPGet(int32_t port, char* text) {
    if (text == nullptr) return -1;
    if (port != 0 && port != 1) {
        text[0] = '\0';
        return -1;
    }
    uint32_t a = netcfg_cpu_addr(sim_cpu_index());
    std::snprintf(text, KZ_IP_TEXT_LEN, "%u.%u.%u.%u", (a >> 24) & 0xFFu, (a >> 16) & 0xFFu,
                  (a >> 8) & 0xFFu, a & 0xFFu);
    return 0;
}

int KZMFTStatus(int32_t verbose) {
    // Takes bits 8 to 10 of the register: 0x0500 gives 5.
    int field = (KZIO_fpgaRdUint16(hw::kRegMftFanFail) >> 8) & 7;
    if (verbose) KZLogMsg("MFT status = %d\n", field);
    return field;
}

int KZFpgaInit(KZ_DMA_RETRY /*retry*/) {
    int cpu = sim_cpu_index();
    if (cpu < 0 || cpu >= hw::kCpus) return 0;
    HwCpuBoard& b = sim_hw().cpu[cpu];
    for (int e = 0; e < 2; ++e) {
        // Pending work is cleared and both engines are marked done before their registers are
        // written.
        b.eng_pending[e].store(0);
        b.eng_status[e].store(hw::kEngDone);
    }
    hw::fpga_write16(sim_hw(), cpu, hw::kRegEngine1 + 0xC, 0x8000);
    hw::fpga_write16(sim_hw(), cpu, hw::kRegEngine2 + 0xC, 0x8000);
    return 0;
}

int KZFpgaBlock1Copy(const void* source, uint32_t fpga_dest, int32_t bytes) {
    return block_copy(source, hw::kBlockBuffer1, fpga_dest, bytes);
}

int KZFpgaBlock2Copy(const void* source, uint32_t fpga_dest, int32_t bytes) {
    return block_copy(source, hw::kBlockBuffer2, fpga_dest, bytes);
}

void bsp_set_os_version(const char* text) { copy_text(g_os_version, sizeof g_os_version, text); }

void bsp_set_footprint_part_number(const char* text) {
    copy_text(g_footprint, sizeof g_footprint, text);
}

void bsp_set_identity(uint32_t part_number, uint32_t revision, uint32_t serial_number) {
    g_identity_part = part_number;
    g_identity_revision = revision;
    g_identity_serial = serial_number;
}

void bsp_set_target_name(const char* name) {
    copy_text(g_target_name, sizeof g_target_name, name);
}

// Returns the settings to their start values, and the serial number to the one derived from the
// CPU. The last log line and the board state stay as they are.
void bsp_reset_settings() {
    copy_text(g_os_version, sizeof g_os_version, kDefaultOsVersion);
    copy_text(g_footprint, sizeof g_footprint, kDefaultFootprint);
    g_target_name[0] = '\0';
    g_identity_part = kDefaultIdentityPart;
    g_identity_revision = kDefaultIdentityRevision;
    g_identity_serial = 0;
}
