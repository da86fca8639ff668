// The stop's verdict on each CPU's EE file: whether it holds the last save of the tunables that
// the CPUs carried out (a save is answered once every CPU has), from what the CPUs told of their
// saves (the words kSaveCarried on: run_command.h) and from the files themselves; and what the
// next start makes of the three files.
#include <cstdio>
#include <string>

#include "app/kzchassis/run_command.h"
#include "runtime/appif/appdata_tables.h"
#include "runtime/persist/ee_file.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/section_hash.h"
#include "runtime/platform/simdisk.h"

namespace run_command {
namespace {

// The CPUs that carry out one exchanged save do so within microseconds of the clock of one
// another (the clock waits for each to end what the exchange brought it), and the message task
// exchanges again a cycle later at the earliest (a 5 ms sleep): a CPU whose last save carried
// lies this close to the latest one took part in that exchange.
constexpr uint64_t kSameExchangeNs = 1'000'000;

struct EeFile {
    bool found = false;
    uint32_t hash = 0;   // FNV-1a of its bytes
};

EeFile read_ee_file(const std::string& run_dir, int c) {
    EeFile f;
    const std::string root = run_dir + "/" + "ABC"[c];
    const std::string name = std::string(KZOS_APPLICATIONS_DIR) + "/" + uvAppName + ".ee";
    char path[4096];
    if (sim_disk_map_in(root.c_str(), name.c_str(), path, sizeof path) != 0) return f;
    FILE* in = std::fopen(path, "rb");
    if (in == nullptr) return f;
    uint32_t h = kFnvOffsetBasis;
    char buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) h = fnv1a_bytes(buf, n, h);
    f.found = std::ferror(in) == 0;
    f.hash = h;
    std::fclose(in);
    return f;
}

// The moment whose values CPU c's file holds (time 0: none of the unit's), a replace that its
// CPU announced and did not live to confirm settled by the file's hash.
ValuesMark file_values(Chassis& ch, int c, const EeFile& f) {
    const volatile int32_t* mb = ch.mailbox(c).word;
    if (mb[kReplacingSet] == 1 && f.found && static_cast<uint32_t>(mb[kReplacing + 2]) == f.hash)
        return {(uint64_t{static_cast<uint32_t>(mb[kReplacing])} << 32) | static_cast<uint32_t>(mb[kReplacing + 1]),
                static_cast<uint32_t>(mb[kReplacing + 3])};
    return get_mark(mb + kFileValues);
}

const char* failure_text(int32_t failure) {
    switch (failure) {
    case kEeSaveNoRoom: return "its save failed: its disk is full";
    case kEeSaveGivenUp: return "its save was given up in the stop: its disk was too slow";
    default: return "its save failed: the file could not be written";
    }
}

// "A", "A and B", "A, B and C" of the CPUs in `mask`.
std::string names_of(unsigned mask) {
    std::string s;
    const int n = __builtin_popcount(mask);
    int k = 0;
    for (int c = 0; c < 3; ++c) {
        if ((mask & (1u << c)) == 0) continue;
        if (k > 0) s += k == n - 1 ? " and " : ", ";
        s += "ABC"[c];
        ++k;
    }
    return s;
}

}  // namespace

void settle_ee_replace(Chassis& ch, int c, const std::string& run_dir) {
    volatile int32_t* mb = ch.mailbox(c).word;
    if (mb[kReplacingSet] != 1) return;
    const ValuesMark values = file_values(ch, c, read_ee_file(run_dir, c));
    const ValuesMark was = get_mark(mb + kFileValues);
    if (values.ns != was.ns || values.sum != was.sum) {
        put_mark(mb + kFileValues, values);
        if (values.ns != 0) mb[kSaveFailure] = 0;
    }
    mb[kReplacingSet] = 0;
}

bool tell_saves_lost(Chassis& ch, const std::string& run_dir) {
    ValuesMark carried[3], latest;
    for (int c = 0; c < 3; ++c) {
        carried[c] = get_mark(ch.mailbox(c).word + kSaveCarried);
        if (carried[c].ns > latest.ns) latest = carried[c];
    }
    if (latest.ns == 0) return false;   // no save from outside carried out in this run
    EeFile file[3];
    bool took_part[3];
    unsigned holds = 0;
    for (int c = 0; c < 3; ++c) {
        file[c] = read_ee_file(run_dir, c);
        // A CPU that carried out the latest save holds it once its file has the others' values
        // taken after it did (its own clock readings, in the order they came); one that did not
        // (ended, starting, being taken in) once its file has the others' values of a later
        // moment. Either holds it too when its file has the others' values of an earlier moment
        // with the checksum of the values at the save: none changed between (a save that took
        // them just before, a save that changed nothing).
        took_part[c] = carried[c].ns != 0 && carried[c].ns + kSameExchangeNs >= latest.ns;
        const ValuesMark values = file_values(ch, c, file[c]);
        if (file[c].found && values.ns != 0 &&
            (values.ns >= (took_part[c] ? carried[c].ns : latest.ns) || values.sum == latest.sum))
            holds |= 1u << c;
    }
    // A file of the same bytes as one that holds the save holds it too (a save that changed
    // nothing, or the same values written by a CPU out of step with the others).
    for (int c = 0; c < 3; ++c) {
        for (int h = 0; h < 3; ++h) {
            if ((holds & (1u << h)) != 0 && file[c].found && file[c].hash == file[h].hash) holds |= 1u << c;
        }
    }
    if (holds == 7) return false;
    // The next start compares the three files' values: two alike are run, and the third CPU is
    // taken in from them (its file rewritten); three unlike start no module.
    auto same = [&](int a, int b) { return file[a].found == file[b].found && file[a].hash == file[b].hash; };
    unsigned alike = 0;
    for (int a = 0; a < 3 && alike == 0; ++a) {
        for (int b = a + 1; b < 3 && alike == 0; ++b) {
            if (same(a, b)) alike = same(a, 3 - a - b) ? 7u : (1u << a | 1u << b);
        }
    }
    const double at_s = static_cast<double>(latest.ns) / 1e9;
    for (int c = 0; c < 3; ++c) {
        if ((holds & (1u << c)) != 0) continue;
        const volatile int32_t* mb = ch.mailbox(c).word;
        const char* why = "it was not running with the others when the save was carried out";
        if (mb[kSaveFailure] != 0) why = failure_text(mb[kSaveFailure]);
        else if (took_part[c]) why = "it ended before it wrote it";
        else if (mb[kStarted] == kStarting) why = "it was still starting";
        else if (mb[kStarted] == kBeingTakenIn) why = "it was waiting to be taken in again";
        std::string next;
        if (alike == 0) {
            next = "the three EE files differ: the next start does not start the module";
        } else if ((alike & holds) != 0) {
            next = std::string("the next start takes ") + "ABC"[c] + " in from " + names_of(alike) + ", with the save";
        } else {
            next = "the next start reads the earlier values of " + names_of(alike);
            if (alike != 7) next += " and takes " + names_of(7 & ~alike) + " in from them";
            next += ": the save is lost";
        }
        fprintf(stderr, "kzchassis: CPU %c's EE file lacks the tunables save of %.3f s (%s): %s\n", "ABC"[c], at_s, why,
                next.c_str());
    }
    return true;
}

}  // namespace run_command
