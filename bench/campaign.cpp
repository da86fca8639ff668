// Seeded fault campaigns over the default configuration, by the thousand: each seed draws a
// schedule (the wide draw: one to three single faults, skews and freezes on both sides of the
// removal bounds, or a pair of overlapping faults on two CPUs), the runner plays it under the
// checker, and the tables give per fault kind, and per class of row, how many were injected,
// survived and failed, with the failing seeds. Run through bench/campaign; not part of the
// test suite.
//
//   kzcampaign --seeds N [--seed S] [--minutes M] [--seconds V] [--single 1]
//     N seeds from S (default 1), V virtual seconds of injection each (default 30), stopping
//     early once M minutes of wall time have passed. --seeds 1 --seed S replays one seed.
//     --single 1 draws single faults only, within the older bounds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/tmr/campaign.h"

namespace {

bool number(const char* s, uint64_t& out) {
    if (s == nullptr || *s == '\0') return false;
    char* end = nullptr;
    out = std::strtoull(s, &end, 10);
    return *end == '\0';
}

int usage() {
    std::fprintf(stderr, "usage: kzcampaign --seeds N [--seed S] [--minutes M] [--seconds V] [--single 1]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace campaign;
    uint64_t seeds = 0, first = 1, minutes = 0, seconds = 30, single = 0;
    for (int i = 1; i < argc; i += 2) {
        uint64_t* slot = nullptr;
        if (std::strcmp(argv[i], "--seeds") == 0) slot = &seeds;
        else if (std::strcmp(argv[i], "--seed") == 0) slot = &first;
        else if (std::strcmp(argv[i], "--minutes") == 0) slot = &minutes;
        else if (std::strcmp(argv[i], "--seconds") == 0) slot = &seconds;
        else if (std::strcmp(argv[i], "--single") == 0) slot = &single;
        if (slot == nullptr || i + 1 >= argc || !number(argv[i + 1], *slot)) return usage();
    }
    if (seeds == 0 || seconds == 0) return usage();

    const auto t0 = std::chrono::steady_clock::now();
    auto wall_s = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    KindCount total[kChassisFaultKinds];
    std::vector<uint64_t> failed_seeds[kChassisFaultKinds];
    struct ClassCount {
        std::string name;
        KindCount n;
        std::vector<uint64_t> failed;
    };
    std::vector<ClassCount> classes;
    uint64_t ran = 0, clean = 0, virtual_ns = 0, pairs = 0, lost_two = 0;
    for (uint64_t seed = first; seed < first + seeds; ++seed) {
        if (minutes > 0 && wall_s() > 60.0 * static_cast<double>(minutes)) break;
        const Schedule s = single ? draw(seed, seconds * kSec) : draw_wide(seed, seconds * kSec);
        const double w0 = wall_s();
        const Outcome o = run(s);
        ++ran;
        virtual_ns += o.virtual_ns;
        clean += o.ok ? 1 : 0;
        for (int k = 0; k < kChassisFaultKinds; ++k) {
            total[k].injected += o.kind[k].injected;
            total[k].survived += o.kind[k].survived;
            total[k].failed += o.kind[k].failed;
            if (o.kind[k].failed > 0) failed_seeds[k].push_back(seed);
        }
        pairs += s.overlap ? 1 : 0;
        lost_two += o.lost_two ? 1 : 0;
        for (int i = 0; i < s.n; ++i) {
            if (o.row_result[i] == 0) continue;
            const std::string name = row_class(s, i);
            size_t c = 0;
            while (c < classes.size() && classes[c].name != name) ++c;
            if (c == classes.size()) classes.push_back({name, {}, {}});
            ++classes[c].n.injected;
            if (o.row_result[i] == 1) ++classes[c].n.survived;
            else {
                ++classes[c].n.failed;
                classes[c].failed.push_back(seed);
            }
        }
        std::printf("seed %llu: %s in %.1f wall s, %.1f virtual s, %d ticks compared, %d removals, %d rejoins, digest %016llx\n",
                    static_cast<unsigned long long>(seed), o.ok ? "clean" : "FAILED", wall_s() - w0,
                    static_cast<double>(o.virtual_ns) / 1e9, o.compared, o.removals, o.rejoins,
                    static_cast<unsigned long long>(o.digest));
        std::printf("  %s\n", o.ok ? describe(s).c_str() : o.why.c_str());
        std::fflush(stdout);
    }
    std::printf("\n%llu seeds (%llu clean), %.0f virtual s, %.0f wall s\n", static_cast<unsigned long long>(ran),
                static_cast<unsigned long long>(clean), static_cast<double>(virtual_ns) / 1e9, wall_s());
    std::printf("%-12s %9s %9s %7s  failing seeds\n", "fault", "injected", "survived", "failed");
    for (int k = 0; k < kChassisFaultKinds; ++k) {
        std::printf("%-12s %9d %9d %7d ", chassis_fault_name(static_cast<ChassisFault>(k)), total[k].injected, total[k].survived, total[k].failed);
        for (uint64_t s : failed_seeds[k]) std::printf(" %llu", static_cast<unsigned long long>(s));
        std::printf("\n");
    }
    std::printf("\n%llu pairs of overlapping faults, %llu of them with two CPUs out at once\n",
                static_cast<unsigned long long>(pairs), static_cast<unsigned long long>(lost_two));
    std::sort(classes.begin(), classes.end(), [](const ClassCount& a, const ClassCount& b) { return a.name < b.name; });
    std::printf("%-24s %9s %9s %7s  failing seeds\n", "class", "injected", "survived", "failed");
    for (const ClassCount& c : classes) {
        std::printf("%-24s %9d %9d %7d ", c.name.c_str(), c.n.injected, c.n.survived, c.n.failed);
        for (uint64_t s : c.failed) std::printf(" %llu", static_cast<unsigned long long>(s));
        std::printf("\n");
    }
    return clean == ran ? 0 : 1;
}
