// Writes the real program's EE tunables file with some settings changed, so that a run-command
// test can start the chassis on an installation's settings instead of the defaults:
//
//   kz_ee_settings DISK_ROOT NAME=VALUE...
//
// DISK_ROOT is one CPU's disk (the run folder's A, B or C); the file lands where that CPU loads
// it at start. NAME is SHEET.BLOCK.PIN of a tunable; VALUE a number (0/1 for a boolean).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/persist/ee_file.h"
#include "runtime/platform/chassis.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

int g_argc = 0;
char** g_argv = nullptr;
int g_status = 0;

int write_settings(int) {
    LogicHarness h;
    init_eeram();
    for (int i = 2; i < g_argc; ++i) {
        const std::string arg = g_argv[i];
        const size_t eq = arg.find('=');
        if (eq == std::string::npos) {
            std::fprintf(stderr, "kz_ee_settings: %s is not NAME=VALUE\n", arg.c_str());
            g_status = 2;
            return 0;
        }
        const std::string name = arg.substr(0, eq);
        const char* text = arg.c_str() + eq + 1;
        char* end = nullptr;
        const double v = std::strtod(text, &end);
        if (end == text || *end != '\0') {
            std::fprintf(stderr, "kz_ee_settings: %s: %s is not a number\n", name.c_str(), text);
            g_status = 2;
            return 0;
        }
        switch (h.type(name)) {
        case 'A': h.set_real(name, static_cast<float>(v)); break;
        case 'B': h.set_bool(name, v != 0.0); break;
        case 'I':
        case 'U': h.set_int(name, static_cast<int32_t>(v)); break;
        default:
            std::fprintf(stderr, "kz_ee_settings: %s is not a number setting\n", name.c_str());
            g_status = 2;
            return 0;
        }
    }
    update_ee();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kz_ee_settings DISK_ROOT NAME=VALUE...\n");
        return 2;
    }
    g_argc = argc;
    g_argv = argv;
    {
        SimLocalCpu cpu(0, argv[1]);
        cpu.run(write_settings, 50);
    }
    return g_status;
}
