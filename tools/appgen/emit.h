// What the emitter's sources share (emit.cpp writes the generated sources and headers, wiring.cpp
// resolves the runtime structs' wiring they hold, report.cpp writes the build report): the names
// of the groups and their pairs, and the orders of the debug, save and served tables, which the
// tables and the report both count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/appgen/appgen.h"

namespace appgen {

// A group's name as the declarations write it.
inline const char* gname(int g) {
    static const char* n[] = {"R5", "R10", "R20", "R40", "R80", "R160", "None", "RKZSPL"};
    return n[g];
}
// The group pairs that hand values over (faster, slower), in the order of their transfers.
constexpr int kGroupPairs[][2] = {{R5, R10},   {R5, R40},   {R10, R20},  {R10, R40},      {R10, R80},
                                  {R10, R160}, {R20, R40},  {R20, R80},  {R20, R160},     {R20, GRkzspl},
                                  {R40, R80},  {R40, R160}, {R80, R160}, {R80, GRkzspl}};
constexpr int kNumPairs = sizeof kGroupPairs / sizeof kGroupPairs[0];
// A type's letter in the debug and name tables.
inline char letter(Ty t) {
    switch (t) {
    case Ty::Bool: return 'B';
    case Ty::Real: return 'A';
    case Ty::Int: return 'I';
    case Ty::Uint: return 'U';
    case Ty::Timer: return 'T';
    case Ty::Text: return 'C';
    }
    return '?';
}
// A pool's letter in its name (mr_b, up_r ...).
inline const char* pl(Pool p) {
    static const char* l[] = {"b", "r", "i", "t", "c"};
    return l[p];
}

// A C++ string literal of s.
inline std::string cstr(const std::string& s) {
    std::string o = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') o += '\\';
        if (c == '\n') {
            o += "\\n";
            continue;
        }
        o += c;
    }
    return o + "\"";
}

// The debug table's pseudo-sheet _SYS_VARS: the system's identity texts (object, name).
inline const std::pair<const char*, const char*> kSysVars[] = {
    {"const_cast<char*>(sys_control_name)", "Product Name"},
    {"OSReleaseDate", "OSRelease Date"},
    {"OSVersionNumber", "OsVersion"}};

// The debug table's order (sheets by strcmp, blocks by name, fields in pin order), the tune
// tables its tunables point into and the pseudo-sheet _APP_VARS.
struct DebugEntry {
    int var;
    char kind;      // ' ' plain, '*' tunable, 'S' special case
    int tune = -1;  // index in its tune table
};
struct DebugOrder {
    std::vector<std::pair<std::string, std::vector<DebugEntry>>> sheets;
    std::vector<int> anTune, intTune, tmrTune;   // the variables of _an_tune, _int_tune, _tmr_tune
    std::vector<size_t> sampled;                 // the sampled real tunables: their _an_tune index
    std::vector<std::pair<std::string, std::string>> appVars;   // _APP_VARS: name, object
    int counts[6][3] = {};   // the sheets' entries by type (B A I T C U) and kind (plain, tunable, special)

    // The sheets of _dbug_hdr, the two pseudo-sheets included.
    int sheetCount() const { return static_cast<int>(sheets.size()) + 2; }
    // The entries of _dbug_var between its two empty ones.
    long entries() const {
        long n = static_cast<long>(std::size(kSysVars) + appVars.size());
        for (auto& [sn, list] : sheets) n += static_cast<long>(list.size());
        return n;
    }
};

// The served entries of HmiDataName and HmiDataVals in three runs: the items with levels in
// name order, the other variables in debug order, the operator-command pins at the end.
struct ServedOrder {
    std::vector<int> firstRun, debugRun, endRun;
    std::vector<int> entries;   // the runs in turn, the change-token item moved to its entry
    uint32_t token = 0;         // the change token's handle; 0 while it is not served
};

// The generated wiring of the blocks' runtime structs and records (wiring.cpp).
struct BlockWire {
    std::string pre;    // arrays behind span fields
    std::string init;   // designated initialisers
    std::string type, header;   // the runtime struct (the kind's or the block's own)
};
struct Wiring {
    std::map<std::pair<std::string, std::string>, BlockWire> blockWires;   // (sheet, block)
    std::vector<std::string> binds;      // bind statements, in binding order
    std::set<std::string> structHeaders;
    std::string rowDefs;                             // definitions of the blocks' row tables
    std::map<std::string, size_t> rowCounts;         // row table -> its rows
};
// Resolves every block's struct wiring and record bindings (errors into the model; an event
// latch's descriptor table becomes its record's start value).
Wiring prepare_wiring(Model& m);
// Resolves a user-block kind's table for instance sheet sn: per entry its variable (ids) and the
// slot the instance reaches it through (exprs); a pin of the kind's blocks (BLOCK.FIELD) is its
// home slot, a read of the kind (SHEET.BLOCK.FIELD) the slot the read's group reads. `ro` is
// set when an entry is a read: the table then holds read-only views. With `report`, a wrong
// entry is an error of the table's line.
bool inner_slots(Model& m, const std::string& sn, const InstTable& t, std::vector<int>& ids, bool report,
                 std::vector<std::string>* exprs = nullptr, bool* ro = nullptr);

// The build report: the figures, the service interface definition's (sid), the placeholders,
// the lists, the placement and the chunk map.
std::string build_report(const Model& m, const DebugOrder& dbg, const std::vector<int>& saved,
                         const ServedOrder& served, const std::string& sid);

}  // namespace appgen
