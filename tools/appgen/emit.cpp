// Writes the generated sources: tmrSection, per-sheet handle headers, user-block headers, the
// tables, transfers, chunks, start-up parts and the build report.
#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstring>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tools/appgen/appgen.h"

namespace appgen {

std::string access_expr(const Model& m, int id, int snap);
std::string read_expr(const Model& m, const std::string& sheet, size_t i, int* var);

namespace {

namespace fs = std::filesystem;

const char* gname(int g) {
    static const char* n[] = {"R5", "R10", "R20", "R40", "R80", "R160", "None", "RKZSPL"};
    return n[g];
}
// The group pairs that hand values over (faster, slower), in the order of their transfers.
constexpr int kGroupPairs[][2] = {{R5, R10},   {R5, R40},   {R10, R20},  {R10, R40},      {R10, R80},
                                  {R10, R160}, {R20, R40},  {R20, R80},  {R20, R160},     {R20, GRkzspl},
                                  {R40, R80},  {R40, R160}, {R80, R160}, {R80, GRkzspl}};
constexpr int kNumPairs = sizeof kGroupPairs / sizeof kGroupPairs[0];
// Which of the `nparts` handle files a name's definitions go to: FNV-1a of the name, so that a
// name keeps its file whatever else the application declares (the files recompile apart).
unsigned handle_part(const std::string& name, unsigned nparts) {
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h % nparts;
}
const char* gtext(int g) {
    static const char* n[] = {"_R5", "_R10", "_R20", "_R40", "_R80", "_R160", "_RNone", "_RNone"};
    return n[g];
}
char letter(Ty t) {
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
const char* handle(Ty t, bool ro) {
    switch (t) {
    case Ty::Bool: return ro ? "app::BoolIn" : "app::Bool";
    case Ty::Real: return ro ? "app::RealIn" : "app::Real";
    case Ty::Int:
    case Ty::Uint: return ro ? "app::IntIn" : "app::Int";
    case Ty::Timer: return ro ? "app::TimerIn" : "app::Timer";
    case Ty::Text: return ro ? "app::TextIn" : "app::Text";
    }
    return "";
}
Ty pool_ty(int p) {
    static const Ty t[] = {Ty::Bool, Ty::Real, Ty::Int, Ty::Timer, Ty::Text};
    return t[p];
}

const char* pl(Pool p) {
    static const char* l[] = {"b", "r", "i", "t", "c"};
    return l[p];
}

std::string cstr(const std::string& s) {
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

std::string flit(const std::string& s) {
    float f = std::strtof(s.c_str(), nullptr);
    if (std::isinf(f)) return f > 0 ? "3.40282347e38f" : "-3.40282347e38f";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    std::string r = buf;
    if (r.find_first_of(".e") == std::string::npos) r += ".0";
    return r + "f";
}
std::string ilit(long long v) {
    if (v <= INT32_MIN) return "(-2147483647 - 1)";
    if (v > INT32_MAX) v = INT32_MAX;
    return std::to_string(v);
}
long long ival(const std::string& s) {
    if (s == "true") return 1;
    if (s == "false") return 0;
    return std::strtoll(s.c_str(), nullptr, 0);
}

std::string slot(const Var& v) { return home_slot(v); }

// Store of a declared value into a slot.
std::string store(const Var& v, const std::string& val) {
    switch (v.ty) {
    case Ty::Real: return slot(v) + " = " + flit(val) + ";";
    case Ty::Bool: return slot(v) + " = " + std::string(ival(val) != 0 ? "1" : "0") + ";";
    case Ty::Int:
    case Ty::Uint: return slot(v) + " = " + ilit(ival(val)) + ";";
    case Ty::Timer: return slot(v) + " = TimerValue{" + ilit(ival(val)) + ", 0};";
    case Ty::Text: return "kz_text_store(" + slot(v) + ", " + cstr(val) + ");";
    }
    return "";
}

bool write_if_changed(const fs::path& p, const std::string& text) {
    std::ifstream in(p, std::ios::binary);
    if (in) {
        std::stringstream ss;
        ss << in.rdbuf();
        if (ss.str() == text) return true;
    }
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

std::string ident_part(const std::string& s) {
    std::string o;
    for (char c : s) o += (c == '.') ? std::string("__") : std::string(1, c);
    return o;
}

// Handles of one block: named pins, then state words. Headers declare them (def false); one
// generated source defines them, so that a sheet's header changes only with its own names.
void block_handles(const Model& m, const Block& b, std::ostream& o, bool def) {
    auto one = [&](Ty t, const std::string& name, const std::string& addr) {
        if (def) o << "extern constinit const " << handle(t, false) << " " << name << "{&" << addr << "};\n";
        else o << "extern const " << handle(t, false) << " " << name << ";\n";
    };
    auto many = [&](Ty t, const std::string& name, const std::vector<int>& ids) {
        o << (def ? "extern constinit const " : "extern const ") << handle(t, false) << " " << name << "["
          << ids.size() << "]";
        if (def) {
            o << " = {";
            for (size_t i = 0; i < ids.size(); ++i) o << (i ? ", " : "") << "{&" << slot(m.vars[ids[i]]) << "}";
            o << "}";
        }
        o << ";\n";
    };
    for (int id : b.pins) one(m.vars[id].ty, m.vars[id].field, slot(m.vars[id]));
    if (b.states.empty()) return;
    o << "namespace st {\n";
    // Every state word by pool, then the named ones.
    for (int p = 0; p < NPOOL; ++p) {
        std::vector<int> w;
        for (int id : b.states)
            if (pool_of(m.vars[id].ty) == p) w.push_back(id);
        if (!w.empty()) many(pool_ty(p), pl(Pool(p)), w);
    }
    std::map<std::string, std::vector<int>> named;
    for (int id : b.states) {
        const Var& v = m.vars[id];
        if (v.stname.empty()) continue;
        named[v.stname.substr(0, v.stname.find('#'))].push_back(id);
    }
    for (auto& [n, ids] : named) {
        const Var& v = m.vars[ids[0]];
        if (v.stname.find('#') == std::string::npos) one(v.ty, n, slot(v));
        else many(v.ty, n, ids);
    }
    o << "}  // namespace st\n";
}

// Declaration of a record or object at global scope (tmr ones are references into tmrSection).
std::string record_decl(const Record& r) {
    std::string dims = r.count > 0 ? "[" + std::to_string(r.count) + "]" : "";
    if (r.tmr) return "extern " + r.ctype + (dims.empty() ? "& " + r.name : " (&" + r.name + ")" + dims) + ";\n";
    return "extern " + r.ctype + " " + r.name + dims + ";\n";
}

// The functions that steps call with an index (FUNCTION(ARG)), declared in their sheet.
std::string arg_step_decls(const Model& m, const std::string& sn) {
    std::string o;
    auto it = m.argSteps.find(sn);
    if (it != m.argSteps.end())
        for (const std::string& f : it->second) o += "void " + f + "(std::size_t k);\n";
    return o;
}

// The debug table's pseudo-sheet _SYS_VARS: the system's identity texts (object, name).
const std::pair<const char*, const char*> kSysVars[] = {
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

struct FigureTable;
struct SavedWords;

struct Emitter {
    Model& m;
    fs::path out;

    std::vector<const Record*> records() {
        std::vector<const Record*> r;
        for (auto& [sn, s] : m.sheets) {
            for (auto& o : s.objects) r.push_back(&o);
            for (auto& [bn, b] : s.blocks)
                for (auto& rec : b.records) r.push_back(&rec);
        }
        return r;
    }

    std::string tmr_header() {
        std::ostringstream o;
        o << "// Generated by appgen: the layout of tmrSection. Do not edit.\n#pragma once\n\n"
             "#include \"app/framework/appdata.h\"\n";
        std::set<std::string> hdrs;
        for (auto* r : records())
            if (!r->header.empty()) hdrs.insert(r->header);
        for (auto& h : hdrs) o << "#include \"" << h << "\"\n";
        const char* pools[] = {"mr_b", "mr_r", "mr_i", "mr_t", "mr_c"};
        const char* ctypes[] = {"int32_t", "float", "int32_t", "TimerValue", "KzText"};
        o << "\n";
        for (int p = 0; p < NPOOL; ++p)
            o << "constexpr int32_t APPGEN_N_" << pools[p] << " = " << m.poolCount[p] << ";\n";
        const int snapOrder[] = {PR, PI, PB, PT, PC};
        for (int d = 0; d < 2; ++d)
            for (int p : snapOrder)
                o << "constexpr int32_t APPGEN_N_" << (d ? "dn_" : "up_") << pl(Pool(p)) << " = "
                  << m.snapCount[d][p] << ";\n";
        o << "\n// The replicated section: copied whole, from tmrSectionStart to tmrSectionEnd, to a\n"
             "// rejoining CPU. Arrays hold at least one element so that an empty pool still links.\n"
             "struct TmrSection {\n    int32_t tmrSectionStart = 0x544D5253;\n";
        for (int p = 0; p < NPOOL; ++p)
            o << "    " << ctypes[p] << " " << pools[p] << "[" << std::max(1, m.poolCount[p]) << "];\n";
        for (int d = 0; d < 2; ++d)
            for (int p : snapOrder)
                o << "    " << ctypes[p] << " " << (d ? "dn_" : "up_") << pl(Pool(p)) << "["
                  << std::max(1, m.snapCount[d][p]) << "];\n";
        o << "    int32_t mw_b[1];\n    float mw_r[1];\n    int32_t mw_i[1];\n";
        for (auto* r : records()) {
            if (!r->tmr) continue;
            o << "    " << r->ctype << " " << r->name;
            if (r->count > 0) o << "[" << r->count << "]";
            if (!r->init.empty()) o << " = " << r->init;
            else o << "{}";
            o << ";\n";
        }
        for (int g = 0; g < 6; ++g) o << "    int32_t _R" << (5 << g) << "_frame_count;\n";
        o << "    int16_t RGcpusgood[9];\n";
        for (int g = 0; g < 6; ++g) o << "    uint8_t jv_R" << (5 << g) << "_watchdog;\n";
        o << "    int32_t tmrSectionEnd = 0x454E4453;\n};\n\nextern TmrSection tmrSection;\n\n";
        for (int p = 0; p < NPOOL; ++p) o << "inline auto& " << pools[p] << " = tmrSection." << pools[p] << ";\n";
        for (int d = 0; d < 2; ++d)
            for (int p : snapOrder) {
                std::string n = std::string(d ? "dn_" : "up_") + pl(Pool(p));
                o << "inline auto& " << n << " = tmrSection." << n << ";\n";
            }
        o << "inline auto& mw_b = tmrSection.mw_b;\ninline auto& mw_r = tmrSection.mw_r;\n"
             "inline auto& mw_i = tmrSection.mw_i;\ninline auto& RGcpusgood = tmrSection.RGcpusgood;\n";
        for (int g = 0; g < 6; ++g) {
            o << "inline auto& _R" << (5 << g) << "_frame_count = tmrSection._R" << (5 << g) << "_frame_count;\n";
            o << "inline auto& jv_R" << (5 << g) << "_watchdog = tmrSection.jv_R" << (5 << g) << "_watchdog;\n";
        }
        for (auto* r : records()) {
            o << record_decl(*r);
        }
        o << "\n// Each CPU's own values (outside tmrSection, never copied to a rejoining CPU).\n";
        for (int p = 0; p < NPOOL; ++p)
            o << "extern " << ctypes[p] << " lc_" << pl(Pool(p)) << "[" << std::max(1, m.localCount[p]) << "];\n";
        o << "\nextern const int32_t NUM_mr_b, NUM_mr_r, NUM_mr_i, NUM_mr_t, NUM_mr_c;\n"
             "extern const int32_t NUM_mw_bool, NUM_mw_real, NUM_mw_int;\n"
             "// Unit-delay memories: outside tmrSection, copied to a rejoining CPU as extra regions.\n"
          << "constexpr int32_t APPGEN_N_zblock = " << zcount(Ty::Real) << ";\n"
          << "constexpr int32_t APPGEN_N_zblockb = " << zcount(Ty::Bool) << ";\n"
          << "constexpr int32_t APPGEN_N_zblocki = " << zcount(Ty::Int) << ";\n"
          << "extern float _zblock[APPGEN_N_zblock];\nextern int32_t _zblockb[APPGEN_N_zblockb];\n"
             "extern int32_t _zblocki[APPGEN_N_zblocki];\n";
        return o.str();
    }

    // Declarations of read handles app::rd::GROUP::SHEET::BLOCK::FIELD (key: sheet, or "@" +
    // folder). Each is defined once, whoever declares it.
    void read_decls(const std::string& key, const std::vector<Read>& reads, std::ostream& o) {
        std::set<std::string> seen;
        for (size_t i = 0; i < reads.size(); ++i) {
            int var = -1;
            read_expr(m, key, i, &var);
            if (var < 0 || !seen.insert(reads[i].rgText + " " + reads[i].name).second) continue;
            const Var& v = m.vars[var];
            o << "namespace app::rd::" << reads[i].rgText << "::" << v.sheet << "::" << cpp_ident(v.block) << " {\n"
              << "extern const " << handle(v.ty, true) << " " << v.field << ";\n}\n";
        }
    }

    // Every read handle (reader group, variable) once, for the definitions.
    std::map<std::pair<int, int>, std::string> all_reads() {
        std::map<std::pair<int, int>, std::string> r;
        for (auto& [key, rr] : m.reads) {
            const Read& rd = key.first[0] == '@' ? m.folderReads[key.first.substr(1)].reads[key.second]
                                                 : m.sheets[key.first].reads[key.second];
            if (key.first[0] != '@' && !m.sheets[key.first].ubKind.empty()) continue;
            r[{rd.rgrp, rr.var}] = access_expr(m, rr.var, rr.snap);
        }
        return r;
    }

    // Definitions of the handles of the sheets whose name hashes to `part`, and (part 0) of the
    // user-block instances.
    std::string handle_defs(unsigned part, unsigned nparts) {
        std::ostringstream o;
        for (auto& [sn, s] : m.sheets) {
            if (!s.ubKind.empty()) continue;
            if (handle_part(sn, nparts) != part) continue;
            o << "namespace app::" << sn << " {\n";
            for (auto& [bn, b] : s.blocks) {
                o << "namespace " << cpp_ident(bn) << " {\n";
                block_handles(m, b, o, true);
                auto w = blockWires.find({sn, bn});
                if (w != blockWires.end())
                    o << "#pragma GCC diagnostic push\n#pragma GCC diagnostic error \"-Wmissing-field-initializers\"\n"
                      << w->second.pre << "extern constinit const ::" << w->second.type << " blk{"
                      << w->second.init << "};\n#pragma GCC diagnostic pop\n";
                o << "}\n";
            }
            o << "}\n";
        }
        for (auto& [key, e] : all_reads()) {
            const Var& v = m.vars[key.second];
            std::string id = std::string(gname(key.first)) + v.full();
            if (handle_part(id, nparts) != part) continue;
            o << "namespace app::rd::" << gname(key.first) << "::" << v.sheet << "::" << cpp_ident(v.block) << " {\n"
              << "extern constinit const " << handle(v.ty, true) << " " << v.field << "{&" << e << "};\n}\n";
        }
        if (part == 0) o << table_defs(m) << rowDefs;
        for (auto& [kind, k] : m.ubkinds) {
            if (part != 0) break;
            o << "namespace app::ub::inst {\n";
            for (auto& [sn, s] : m.sheets) {
                if (s.ubKind != kind) continue;
                // Span arrays of the blocks' wiring, each block's in a namespace of its own.
                for (auto& [bn, b] : s.blocks) {
                    auto w = blockWires.find({sn, bn});
                    if (w != blockWires.end() && !w->second.pre.empty())
                        o << "namespace w_" << sn << "_" << cpp_ident(bn) << " {\n" << w->second.pre << "}\n";
                }
                o << "#pragma GCC diagnostic push\n#pragma GCC diagnostic error \"-Wmissing-field-initializers\"\n";
                o << "extern constinit const app::ub::" << kind << " " << sn << "{";
                bool firstM = true;
                for (auto& [bn, b] : s.blocks) {
                    o << (firstM ? "" : ", ") << "{";
                    firstM = false;
                    bool firstF = true;
                    for (size_t i = 0; i < b.pins.size(); ++i) {
                        o << (firstF ? "" : ", ") << "{&" << slot(m.vars[b.pins[i]]) << "}";
                        firstF = false;
                    }
                    for (int p = 0; p < NPOOL; ++p) {
                        std::string arr;
                        for (int id : b.states)
                            if (pool_of(m.vars[id].ty) == p)
                                arr += (arr.empty() ? "" : ", ") + std::string("{&") + slot(m.vars[id]) + "}";
                        if (arr.empty()) continue;
                        o << (firstF ? "" : ", ") << "{" << arr << "}";
                        firstF = false;
                    }
                    auto w = blockWires.find({sn, bn});
                    if (w != blockWires.end()) {
                        std::string init = w->second.init;
                        const std::string from = "= w_", to = "= w_" + sn + "_" + cpp_ident(bn) + "::w_";
                        for (size_t at = init.find(from); at != std::string::npos; at = init.find(from, at + to.size()))
                            init.replace(at, from.size(), to);
                        o << (firstF ? "" : ", ") << "{" << init << "}";
                        firstF = false;
                    }
                    for (auto& r : b.records) {
                        if (r.member.empty()) continue;
                        std::string obj = (r.tmr ? "tmrSection." : "::") + r.name;
                        o << (firstF ? "" : ", ") << "&" << obj << (r.count > 0 ? "[0]" : "");
                        firstF = false;
                    }
                    o << "}";
                }
                for (size_t i = 0; i < s.reads.size(); ++i) {
                    int var = -1;
                    std::string e = read_expr(m, sn, i, &var);
                    if (var < 0) continue;
                    o << (firstM ? "" : ", ") << "{&" << e << "}";
                    firstM = false;
                }
                for (const InstTable& t : k.innerTables) {
                    std::vector<int> ids;
                    std::vector<std::string> exprs;
                    if (!inner_slots(sn, t, ids, false, &exprs)) continue;
                    o << (firstM ? "" : ", ") << "{{";
                    for (size_t i = 0; i < ids.size(); ++i) o << (i ? ", " : "") << "{&" << exprs[i] << "}";
                    o << "}}";
                    firstM = false;
                }
                o << "};\n#pragma GCC diagnostic pop\n";
            }
            o << "}\n";
        }
        return o.str();
    }

    std::string sheet_header(const std::string& sn, const Sheet& s) {
        std::ostringstream o;
        o << "// Generated by appgen: handles of sheet " << sn << ". Do not edit.\n#pragma once\n\n"
             "#include \"app/framework/appdata.h\"\n";
        std::set<std::string> hdrs;
        for (auto& obj : s.objects)
            if (!obj.header.empty()) hdrs.insert(obj.header);
        for (auto& [bn, b] : s.blocks) {
            for (auto& r : b.records)
                if (!r.header.empty()) hdrs.insert(r.header);
            for (auto& r : b.rows) hdrs.insert(r.header);
            auto w = blockWires.find({sn, bn});
            if (w != blockWires.end()) hdrs.insert(w->second.header);
        }
        const std::string tableDecls = table_decls(s, hdrs);
        if (!s.tables.empty()) o << "#include <array>\n";
        for (auto& h : hdrs) o << "#include \"" << h << "\"\n";
        // A sheet declared in several folders sees the reads of each of them.
        for (const std::string& f : sheet_folders(s)) {
            auto fr = m.folderReads.find(f);
            if (fr != m.folderReads.end()) o << "#include \"appgen/reads/" << fr->second.name << ".h\"\n";
        }
        std::set<std::string> kinds;
        for (auto& u : s.ubs) kinds.insert(u.kind);
        for (auto& k : kinds) o << "#include \"appgen/ub/" << k << ".h\"\n";
        o << "\n";
        for (auto& obj : s.objects) o << record_decl(obj);
        for (auto& [bn, b] : s.blocks)
            for (auto& r : b.records) o << record_decl(r);
        for (auto& [bn, b] : s.blocks)
            for (auto& r : b.rows)
                if (rowCounts.count(r.name))
                    o << "extern const " << r.ctype << " " << r.name << "[" << rowCounts[r.name] << "];\n";
        o << "\nnamespace app::" << sn << " {\n\n";
        for (auto& [bn, b] : s.blocks) {
            o << "namespace " << cpp_ident(bn) << " {\n";
            block_handles(m, b, o, false);
            auto w = blockWires.find({sn, bn});
            if (w != blockWires.end())
                o << "extern const ::" << w->second.type << " blk;   // the block's runtime wiring\n";
            o << "}  // namespace " << cpp_ident(bn) << "\n";
        }
        o << "\n}  // namespace app::" << sn << "\n\nnamespace app::rd {}\n";
        read_decls(sn, s.reads, o);
        // Reads are app::rd::GROUP::SHEET::BLOCK::FIELD; app::SHEET::rd names the same.
        o << "\nnamespace app::" << sn << " {\n\nnamespace rd = ::app::rd;\n";
        for (auto& u : s.ubs) {
            std::string parent = sn + "." + u.name;
            for (size_t i = 0; i < m.ubParents.size(); ++i)
                if (m.ubParents[i] == parent)
                    o << "inline const app::ub::" << u.kind << "& " << u.name << " = app::ub::inst::_ub" << i + 1
                      << ";\n";
        }
        o << tableDecls;
        std::set<std::string> fns;
        for (auto& st : s.steps)
            if (st.arg.empty()) fns.insert(st.fn);
        for (auto& is : s.inits) fns.insert(is.fn);
        for (auto& [bn, b] : s.blocks)
            for (auto& r : b.records)
                if (!r.bind.empty()) fns.insert(r.bind);
        for (auto& f : fns) o << "void " << f << "();\n";
        o << arg_step_decls(m, sn);
        o << "\n}  // namespace app::" << sn << "\n";
        return o.str();
    }

    // User-block kind: a struct of handles and one constant per instance.
    std::string ub_header(const std::string& kind, const Sheet& k) {
        std::vector<std::string> insts;
        for (auto& [sn, s] : m.sheets)
            if (s.ubKind == kind) insts.push_back(sn);
        std::ostringstream o;
        o << "// Generated by appgen: user-block kind " << kind << ". Do not edit.\n#pragma once\n\n"
             "#include \"app/framework/appdata.h\"\n";
        if (!k.innerTables.empty()) o << "#include <array>\n";
        std::set<std::string> hdrs;
        // Members from the first instance (every instance has the same blocks and pins).
        const Sheet* first = insts.empty() ? nullptr : &m.sheets[insts[0]];
        if (first) {
            for (auto& [bn, b] : first->blocks) {
                auto w = blockWires.find({insts[0], bn});
                if (w != blockWires.end()) hdrs.insert(w->second.header);
                for (auto& r : b.records)
                    if (!r.member.empty() && !r.header.empty()) hdrs.insert(r.header);
            }
            for (auto& h : hdrs) o << "#include \"" << h << "\"\n";
            // The instances' records, by the names their lines give.
            o << "\n";
            for (auto& sn : insts)
                for (auto& [bn, b] : m.sheets[sn].blocks)
                    for (auto& r : b.records)
                        if (!r.member.empty()) o << record_decl(r);
            o << "\nnamespace app::ub {\n\nstruct " << kind << " {\n";
            for (auto& [bn, b] : first->blocks) {
                o << "    struct " << cpp_ident(bn) << "_t {\n";
                for (int id : b.pins) o << "        " << handle(m.vars[id].ty, false) << " " << m.vars[id].field << ";\n";
                for (int p = 0; p < NPOOL; ++p) {
                    int n = 0;
                    for (int id : b.states)
                        if (pool_of(m.vars[id].ty) == p) ++n;
                    if (n > 0)
                        o << "        " << handle(pool_ty(p), false)
                          << " st_" << pl(Pool(p)) << "[" << n << "];   // state words\n";
                }
                auto w = blockWires.find({insts[0], bn});
                if (w != blockWires.end())
                    o << "        ::" << w->second.type << " blk;   // the block's runtime wiring\n";
                for (auto& r : b.records)
                    if (!r.member.empty()) o << "        ::" << r.ctype << "* " << r.member << ";   // the instance's record\n";
                o << "    } " << cpp_ident(bn) << ";\n";
            }
            for (size_t i = 0; i < first->reads.size(); ++i) {
                int var = -1;
                read_expr(m, insts[0], i, &var);
                if (var < 0) continue;
                o << "    " << handle(m.vars[var].ty, true) << " rd__"
                  << ident_part(first->reads[i].label.empty() ? first->reads[i].name : first->reads[i].label) << ";\n";
            }
            for (const InstTable& t : k.innerTables) {
                std::vector<int> ids;
                bool ro = false;
                if (!inner_slots(insts[0], t, ids, false, nullptr, &ro)) continue;
                o << "    std::array<" << handle(m.vars[ids[0]].ty, ro) << ", " << ids.size() << "> " << t.name
                  << (ro ? ";   // the instance's own pins and reads\n" : ";   // the instance's own pins\n");
            }
        } else {
            o << "\nnamespace app::ub {\n\nstruct " << kind << " {\n";
        }
        o << "};\n\n";
        std::set<std::string> fns;
        for (auto& st : k.steps) fns.insert(st.fn);
        for (auto& f : fns) o << "void " << f << "(const " << kind << "& u);\n";
        o << "\nnamespace inst {\n";
        for (auto& sn : insts) o << "extern const " << kind << " " << sn << ";\n";
        o << "}  // namespace inst\n\n}  // namespace app::ub\n";
        return o.str();
    }

    // Elements of a unit-delay memory (at least one, so that an empty one still links).
    size_t zcount(Ty t) const {
        size_t n = 1;
        for (auto& u : m.delays)
            if (u.ty == t) n = std::max<size_t>(n, static_cast<size_t>(u.slot) + 1);
        for (auto& d : m.delaySlots)
            if (d.ty == t) n = std::max<size_t>(n, static_cast<size_t>(d.index) + 1);
        return n;
    }

    // ---- generated wiring of runtime structs and records ----

    struct Src {
        std::string expr;
        std::string ptr;   // pointer type of an address source, empty for a constant
    };
    struct BlockWire {
        std::string pre;    // arrays behind span fields
        std::string init;   // designated initialisers
        std::string type, header;   // the runtime struct (the kind's or the block's own)
    };
    std::map<std::pair<std::string, std::string>, BlockWire> blockWires;   // (sheet, block)
    std::vector<std::string> binds;      // bind statements, in binding order
    std::set<std::string> structHeaders;
    std::string rowDefs;                             // definitions of the blocks' row tables
    std::map<std::string, size_t> rowCounts;         // row table -> its rows

    // A block's row tables: row k takes the k-th source of every field's list.
    void prepare_rows(const std::string& sn, const Block& b, const Kind* k, std::set<int>& used) {
        for (const RowTable& r : b.rows) {
            std::vector<std::vector<Src>> cols;
            bool ok = true;
            for (const WireItem& f : r.fields) {
                std::istringstream in(f.src.substr(1, f.src.size() - 2));
                std::vector<Src> col;
                std::string word;
                while (in >> word) ok = resolve(sn, b, k, word, f.loc, col, used) && ok;
                if (!cols.empty() && col.size() != cols[0].size()) {
                    m.error(r.loc, "rows " + r.name + ": field " + f.field + " has " + std::to_string(col.size()) +
                                       " sources, field " + r.fields[0].field + " " + std::to_string(cols[0].size()));
                    ok = false;
                }
                cols.push_back(col);
            }
            if (!ok || cols.empty() || cols[0].empty()) {
                if (ok) m.error(r.loc, "rows " + r.name + " has no rows");
                continue;
            }
            structHeaders.insert(r.header);
            rowCounts[r.name] = cols[0].size();
            std::ostringstream o;
            o << "#pragma GCC diagnostic push\n#pragma GCC diagnostic error \"-Wmissing-field-initializers\"\n"
              << "extern constinit const " << r.ctype << " " << r.name << "[" << cols[0].size() << "] = {";
            for (size_t i = 0; i < cols[0].size(); ++i) {
                o << (i ? ",\n    {" : "\n    {");
                for (size_t c = 0; c < cols.size(); ++c)
                    o << (c ? ", " : "") << "." << r.fields[c].field << " = " << cols[c][i].expr;
                o << "}";
            }
            o << "};\n#pragma GCC diagnostic pop\n";
            rowDefs += o.str();
        }
    }

    static const char* ptr_type(Ty t) {
        switch (t) {
        case Ty::Bool:
        case Ty::Int:
        case Ty::Uint: return "int32_t*";
        case Ty::Real: return "float*";
        case Ty::Timer: return "TimerValue*";
        case Ty::Text: return "KzText*";
        }
        return "void*";
    }

    const Record* record_of(const Block& b, const std::string& role) {
        for (auto& r : b.records)
            if (r.role == role || (r.role.empty() && r.name.size() >= role.size() &&
                                   r.name.compare(r.name.size() - role.size(), role.size(), role) == 0))
                return &r;
        return nullptr;
    }

    // One source word: the addresses (several for a PIN_* or st.NAME[*] pattern) or a constant.
    bool resolve(const std::string& sn, const Block& b, const Kind* k, const std::string& src, const Loc& loc,
                 std::vector<Src>& out, std::set<int>& used) {
        std::string where = "block " + sn + "." + b.name + ": wire source '" + src + "'";
        if (src.empty()) return false;
        char c0 = src[0];
        if (std::isdigit(static_cast<unsigned char>(c0)) || c0 == '-' || c0 == '+' || c0 == '.' || c0 == '"' ||
            c0 == '\'' || src == "true" || src == "false" || src == "nullptr") {
            out.push_back({src, ""});
            return true;
        }
        if (src == "$dt" || src == "$dt_ms") {
            if (b.grp > R160) {
                m.error(loc, where + " needs a block of a rate group");
                return false;
            }
            static const char* dts[] = {"0.005f", "0.01f", "0.02f", "0.04f", "0.08f", "0.16f"};
            static const char* ms[] = {"5", "10", "20", "40", "80", "160"};
            out.push_back({src == "$dt" ? dts[b.grp] : ms[b.grp], ""});
            return true;
        }
        if (c0 == '@') {
            // A pin or state word of another block of the same group: @SHEET.BLOCK.FIELD or
            // @SHEET.BLOCK.st.NAME (a section's struct naming its channels' words).
            std::string rest = src.substr(1);
            auto d1 = rest.find('.');
            auto d2 = d1 == std::string::npos ? d1 : rest.find('.', d1 + 1);
            if (d2 == std::string::npos || d2 + 1 >= rest.size()) {
                m.error(loc, where + ": @SHEET.BLOCK.FIELD or @SHEET.BLOCK.st.NAME");
                return false;
            }
            std::string osn = rest.substr(0, d1), obn = rest.substr(d1 + 1, d2 - d1 - 1), f = rest.substr(d2 + 1);
            auto os = m.sheets.find(osn);
            if (os == m.sheets.end() || !os->second.blocks.count(obn)) {
                m.error(loc, where + ": no block " + osn + "." + obn);
                return false;
            }
            const Block& ob = os->second.blocks.at(obn);
            if (ob.grp != b.grp) {
                m.error(loc, where + ": block " + osn + "." + obn + " is of " + gname(ob.grp) + ", the block of " +
                                 gname(b.grp));
                return false;
            }
            if (f.find_first_of("&@$.[{") != std::string::npos && f.rfind("st.", 0) != 0) {
                m.error(loc, where + ": a pin or state word of the block, not '" + f + "'");
                return false;
            }
            auto ok = m.kinds.find(ob.kind);
            std::set<int> other;
            return resolve(osn, ob, ok == m.kinds.end() ? nullptr : &ok->second, f, loc, out, other);
        }
        if (c0 == '&') {
            std::string role = src.substr(1);
            const Record* r = record_of(b, role == "_nIndex" ? "_nIndexT" : role);
            if (!r) {
                m.error(loc, where + ": the block has no record or table " + role);
                return false;
            }
            std::string base = r->tmr ? "tmrSection." + r->name : r->name;
            std::string e = role == "_nIndex" ? "&" + base + "[2]" : r->count > 0 ? "&" + base + "[0]" : "&" + base;
            out.push_back({e, r->ctype + "*"});
            return true;
        }
        if (std::count(src.begin(), src.end(), '.') == 2) {
            // A read of the sheet (or of its folder) for the block's group.
            auto try_key = [&](const std::string& key, const std::vector<Read>& reads) {
                for (size_t i = 0; i < reads.size(); ++i) {
                    if (reads[i].name != src || reads[i].rgrp != b.grp) continue;
                    int var = -1;
                    std::string e = read_expr(m, key, i, &var);
                    if (var < 0) continue;
                    out.push_back({"&" + e, ptr_type(m.vars[var].ty)});
                    return true;
                }
                return false;
            };
            const Sheet& s = m.sheets[sn];
            if (try_key(sn, s.reads)) return true;
            for (const std::string& f : sheet_folders(s)) {
                auto fr = m.folderReads.find(f);
                if (fr != m.folderReads.end() && try_key("@" + f, fr->second.reads)) return true;
            }
            m.error(loc, where + " is not a read that sheet " + sn + " or its folders declare for " + gname(b.grp));
            return false;
        }
        if (src.rfind("st.", 0) == 0) {
            std::string rest = src.substr(3);
            auto br = rest.find('[');
            std::string name = rest.substr(0, br);
            std::string idx = br == std::string::npos ? "" : rest.substr(br + 1, rest.size() - br - 2);
            static const char* pools = "brit";
            std::vector<int> words;
            bool byPool = name.size() == 1 && std::strchr("britc", name[0]) != nullptr && br != std::string::npos;
            for (int id : b.states) {
                const Var& v = m.vars[id];
                if (byPool ? pl(pool_of(v.ty))[0] == name[0]
                           : v.stname.substr(0, v.stname.find('#')) == name)
                    words.push_back(id);
            }
            (void)pools;
            if (words.empty()) {
                m.error(loc, where + ": the block has no state word " + name);
                return false;
            }
            if (idx == "*") {
                for (int id : words) {
                    out.push_back({"&" + slot(m.vars[id]), ptr_type(m.vars[id].ty)});
                    used.insert(id);
                }
                return true;
            }
            size_t kx = idx.empty() ? 0 : std::strtoul(idx.c_str(), nullptr, 10);
            if (kx >= words.size()) {
                m.error(loc, where + ": the block has " + std::to_string(words.size()) + " such state words");
                return false;
            }
            if (!byPool && idx.empty())
                for (int id : words) used.insert(id);   // a counted word: the field points at them all
            else used.insert(words[kx]);
            out.push_back({"&" + slot(m.vars[words[kx]]), ptr_type(m.vars[words[kx]].ty)});
            return true;
        }
        if (src.size() > 2 && src.compare(src.size() - 2, 2, "_*") == 0) {
            std::string pre = src.substr(0, src.size() - 1);
            std::vector<std::pair<long, int>> hits;
            for (int id : b.pins) {
                const std::string& f = m.vars[id].field;
                if (f.size() <= pre.size() || f.compare(0, pre.size(), pre) != 0) continue;
                std::string num = f.substr(pre.size());
                if (num.find_first_not_of("0123456789") != std::string::npos) continue;
                hits.push_back({std::atol(num.c_str()), id});
            }
            std::sort(hits.begin(), hits.end());
            for (auto& [n, id] : hits) out.push_back({"&" + slot(m.vars[id]), ptr_type(m.vars[id].ty)});
            return true;
        }
        for (int id : b.pins)
            if (m.vars[id].field == src) {
                out.push_back({"&" + slot(m.vars[id]), ptr_type(m.vars[id].ty)});
                return true;
            }
        if (k)
            for (auto& kp : k->pins)
                if (kp.name == src && kp.opt) {
                    out.push_back({"nullptr", ""});
                    return true;
                }
        m.error(loc, where + " names no pin, state word, record or read of the block");
        return false;
    }

    // One wire item's initialiser; span arrays go to `pre`.
    bool item_expr(const std::string& sn, const Block& b, const Kind* k, const WireItem& w, std::string& expr,
                   std::string* pre, std::set<int>& used) {
        const std::string& src = w.src;
        if (src[0] == '{' || src[0] == '[') {
            std::istringstream in(src.substr(1, src.size() - 2));
            std::vector<Src> all;
            std::string word;
            while (in >> word)
                if (!resolve(sn, b, k, word, w.loc, all, used)) return false;
            std::string list;
            for (size_t i = 0; i < all.size(); ++i) list += (i ? ", " : "") + all[i].expr;
            if (src[0] == '{') {
                expr = "{" + list + "}";
                return true;
            }
            if (!pre) {
                m.error(w.loc, "block " + sn + "." + b.name + ": a span field ([...]) belongs to the struct, not to a record");
                return false;
            }
            if (all.empty()) {   // a PIN_* pattern that the instance has no pin of: an empty span
                expr = "{}";
                return true;
            }
            if (all[0].ptr.empty()) {
                m.error(w.loc, "block " + sn + "." + b.name + ": span field " + w.field + " needs addresses");
                return false;
            }
            std::string arr = "w_" + w.field;
            *pre += "static " + all[0].ptr + " const " + arr + "[] = {" + list + "};\n";
            expr = arr;
            return true;
        }
        if (src.rfind("count(", 0) == 0 && src.back() == ')') {
            std::vector<Src> all;
            if (!resolve(sn, b, k, src.substr(6, src.size() - 7), w.loc, all, used)) return false;
            expr = std::to_string(all.size());
            return true;
        }
        std::vector<Src> one;
        if (!resolve(sn, b, k, src, w.loc, one, used)) return false;
        if (one.size() != 1) {
            m.error(w.loc, "block " + sn + "." + b.name + ": field " + w.field + " takes one source, '" + src +
                               "' gives " + std::to_string(one.size()) + " (use {...} or [...])");
            return false;
        }
        expr = one[0].expr;
        return true;
    }

    // The pins of a user-block kind's table in instance sheet sn, in the written order; with
    // `report`, a wrong entry is an error of the table's line.
    // Resolves a user-block kind's table for instance sheet sn: per entry its variable (ids) and the
    // slot the instance reaches it through (exprs); a pin of the kind's blocks (BLOCK.FIELD) is its
    // home slot, a read of the kind (SHEET.BLOCK.FIELD) the slot the read's group reads. `ro` is
    // set when an entry is a read: the table then holds read-only views.
    bool inner_slots(const std::string& sn, const InstTable& t, std::vector<int>& ids, bool report,
                     std::vector<std::string>* exprs = nullptr, bool* ro = nullptr) {
        static const char* tys[] = {"bool", "real", "int", "uint", "timer", "text"};
        std::set<std::string> seen;
        const Sheet& s = m.sheets.at(sn);
        for (const std::string& e : t.entries) {
            const auto dots = std::count(e.begin(), e.end(), '.');
            int var = -1;
            std::string expr;
            if (dots == 1) {
                auto v = m.byName.find(sn + "." + e);
                if (v != m.byName.end() && !m.vars[v->second].placeholder) {
                    var = v->second;
                    expr = slot(m.vars[var]);
                }
            } else if (dots == 2) {
                for (size_t i = 0; i < s.reads.size() && var < 0; ++i)
                    if ((s.reads[i].label.empty() ? s.reads[i].name : s.reads[i].label) == e) {
                        expr = read_expr(m, sn, i, &var);
                        if (var >= 0 && ro) *ro = true;
                    }
            }
            std::string why;
            if (var < 0)
                why = e + " is no pin of the kind's blocks (BLOCK.FIELD) nor a read of the kind (SHEET.BLOCK.FIELD)";
            else if (!seen.insert(e).second)
                why = e + " is named twice";
            else if (!ids.empty() && m.vars[var].ty != m.vars[ids[0]].ty)
                why = e + " is " + tys[static_cast<int>(m.vars[var].ty)] + ", " + t.entries[0] + " " +
                      tys[static_cast<int>(m.vars[ids[0]].ty)];
            if (!why.empty()) {
                if (report) m.error(t.loc, "table " + t.name + ": " + why);
                return false;
            }
            ids.push_back(var);
            if (exprs) exprs->push_back(expr);
        }
        return true;
    }

    // Resolves every block's struct wiring and record bindings (errors into the model).
    void prepare_wiring() {
        for (auto& [kind, k] : m.ubkinds) {
            if (k.innerTables.empty()) continue;
            auto first = std::find_if(m.sheets.begin(), m.sheets.end(), [&, &kind = kind](auto& s) {
                return s.second.ubKind == kind;
            });
            if (first == m.sheets.end()) continue;
            for (const InstTable& t : k.innerTables) {
                std::vector<int> ids;
                inner_slots(first->first, t, ids, true);
            }
        }
        std::vector<std::vector<std::string>> byGroup(NGRP);
        std::set<int> served;
        std::vector<std::string> latchFill;
        for (auto& [sn, s] : m.sheets)
            for (auto& [bn, b] : s.blocks) {
                auto kit = m.kinds.find(b.kind);
                const Kind* k = kit == m.kinds.end() ? nullptr : &kit->second;
                std::set<int> used;
                bool wired = false;
                std::string where = sn + "." + bn;
                if (k && !k->structType.empty() && !b.structType.empty())
                    m.error(b.structLoc, "block " + where + ": kind " + b.kind + " names its runtime struct " +
                                             k->structType + "; a block of it names no other");
                const bool ownStruct = !b.structType.empty() && (!k || k->structType.empty());
                if ((k && !k->structType.empty()) || ownStruct) {
                    wired = true;
                    std::vector<WireItem> items;
                    if (!ownStruct)
                        for (auto& w : k->wires)
                            if (w.field.find('.') == std::string::npos) items.push_back(w);
                    for (auto& w : b.wires) {
                        if (w.field.find('.') != std::string::npos) continue;
                        auto it = std::find_if(items.begin(), items.end(), [&](auto& o) { return o.field == w.field; });
                        if (it != items.end()) *it = w;
                        else items.push_back(w);
                    }
                    BlockWire bw;
                    bw.type = ownStruct ? b.structType : k->structType;
                    bw.header = ownStruct ? b.structHeader : k->structHeader;
                    for (auto& w : items) {
                        std::string e;
                        if (!item_expr(sn, b, k, w, e, &bw.pre, used)) continue;
                        bw.init += std::string(bw.init.empty() ? "" : ", ") + "." + w.field + " = " + e;
                    }
                    structHeaders.insert(bw.header);
                    blockWires[{sn, bn}] = bw;
                } else {
                    for (auto& w : b.wires)
                        if (w.field.find('.') == std::string::npos)
                            m.error(w.loc, "block " + where + ": kind " + b.kind + " names no runtime struct for wire " +
                                               w.field);
                }
                // ROLE.FIELD items must name a record of the block.
                auto role_check = [&, &b = b](const std::vector<WireItem>& ws) {
                    for (auto& w : ws) {
                        auto dot = w.field.find('.');
                        if (dot == std::string::npos) continue;
                        std::string role = w.field.substr(0, dot);
                        bool ok = std::any_of(b.records.begin(), b.records.end(),
                                              [&](const Record& r) { return r.role == role; });
                        if (!ok)
                            m.error(w.loc, "block " + where + ": wire " + w.field + " names no record " + role +
                                               " of kind " + b.kind);
                    }
                };
                if (k) role_check(k->wires);
                role_check(b.wires);
                for (auto& r : b.records) {
                    if (r.wires.empty()) continue;
                    wired = true;
                    if (r.count > 0) {
                        m.error(r.loc, "record " + r.name + ": an array record is not bound field by field");
                        continue;
                    }
                    for (auto& w : r.wires) {
                        std::string e;
                        if (!item_expr(sn, b, k, w, e, nullptr, used)) continue;
                        if (e[0] == '{') {
                            std::istringstream in(e.substr(1, e.size() - 2));
                            std::string el;
                            int i = 0;
                            while (std::getline(in, el, ',')) {
                                size_t a = el.find_first_not_of(' ');
                                byGroup[b.grp].push_back("    " + r.name + "." + w.field + "[" + std::to_string(i++) +
                                                         "] = " + el.substr(a) + ";");
                            }
                        } else {
                            byGroup[b.grp].push_back("    " + r.name + "." + w.field + " = " + e + ";");
                        }
                    }
                }
                prepare_rows(sn, b, k, used);
                if (k && k->latch) {
                    wired = true;
                    latch_table(sn, b, used, latchFill, served);
                }
                if (!wired) continue;
                for (int id : b.states) {
                    if (used.count(id)) continue;
                    const Var& v = m.vars[id];
                    if (k && std::any_of(k->states.begin(), k->states.end(), [&](const KindState& ks) {
                            return ks.copy && !ks.name.empty() && ks.name == v.stname.substr(0, v.stname.find('#'));
                        }))
                        continue;
                    int nth = 0;
                    for (int o : b.states)
                        if (o != id && pool_of(m.vars[o].ty) == pool_of(v.ty)) ++nth;
                        else if (o == id) break;
                    std::string nm = v.stname.empty() ? "st." + std::string(pl(pool_of(v.ty))) + "[" + std::to_string(nth) + "]"
                                                      : "st." + v.stname.substr(0, v.stname.find('#'));
                    m.error(v.loc, "block " + where + " (kind " + b.kind + "): state word " + nm +
                                       " is wired to no field of its struct or records: the kind's state words and "
                                       "its runtime struct disagree");
                }
            }
        for (auto& g : byGroup) binds.insert(binds.end(), g.begin(), g.end());
        binds.insert(binds.end(), latchFill.begin(), latchFill.end());
    }

    // The descriptor table of an event latch and its entry in latch_ae_blocks.
    void latch_table(const std::string& sn, Block& b, std::set<int>& used, std::vector<std::string>& fill,
                     std::set<int>& served) {
        const Record* lp = record_of(b, "_lPtr");
        const Record* ix = record_of(b, "_nIndexT");
        if (!lp || !ix) return;
        std::string base = sn + "." + b.name;
        auto var = [&](const std::string& f) { return m.byName.at(base + "." + f); };
        std::vector<int> mem, evt;
        for (int id : b.states) {
            const std::string& n = m.vars[id].stname;
            std::string nm = n.substr(0, n.find('#'));
            if (nm == "MEM") mem.push_back(id);
            if (nm == "EVENT_TM") evt.push_back(id);
        }
        int n = lp->count - 3;
        if (static_cast<int>(mem.size()) != n) return;   // reported by the build
        if (evt.size() != 3 || m.vars[evt[0]].ty != Ty::Timer) {
            m.error(b.loc, "event latch " + base + ": its kind needs `state timer EVENT_TM count=3`");
            return;
        }
        for (int id : mem) used.insert(id);
        for (int id : evt) used.insert(id);
        std::string time = "nullptr";
        if (!b.latch.time.empty()) {
            std::vector<Src> t;
            std::set<int> dummy;
            if (!resolve(sn, b, nullptr, b.latch.time, b.latch.loc, t, dummy)) return;
            if (t[0].ptr != "TimerValue*") {
                m.error(b.latch.loc, "event latch " + base + ": time source " + b.latch.time + " is no timer");
                return;
            }
            time = t[0].expr;
        }
        std::ostringstream o;
        o << "{\n";
        for (int k = 1; k <= n; ++k) {
            auto msg = b.latch.msgs.find(k);
            std::string text = msg == b.latch.msgs.end() ? ""
                                                         : base + ".SEL_" + std::to_string(k) + "," + msg->second.first +
                                                               ",," + std::to_string(msg->second.second);
            std::string in;
            auto src = b.latch.inputs.find(k);
            if (src != b.latch.inputs.end()) {
                std::vector<Src> e;
                std::set<int> dummy;
                if (!resolve(sn, b, nullptr, src->second, b.latch.loc, e, dummy)) return;
                if (e.size() != 1 || e[0].ptr != "int32_t*") {
                    m.error(b.latch.loc, "event latch " + base + ": input " + std::to_string(k) + " (" + src->second +
                                             ") is no boolean");
                    return;
                }
                in = e[0].expr;
            } else {
                in = "&" + slot(m.vars[var("IN_" + std::to_string(k))]);
            }
            std::string tk = time;   // the entry's own time source, else the block's
            auto ts = b.latch.times.find(k);
            if (ts != b.latch.times.end()) {
                std::vector<Src> e;
                std::set<int> dummy;
                if (!resolve(sn, b, nullptr, ts->second, b.latch.loc, e, dummy)) return;
                if (e.size() != 1 || e[0].ptr != "TimerValue*") {
                    m.error(b.latch.loc, "event latch " + base + ": time source " + ts->second + " is no timer");
                    return;
                }
                tk = e[0].expr;
            }
            o << "    {" << in << ", &" << slot(m.vars[mem[k - 1]]) << ", &"
              << slot(m.vars[var("SEL_" + std::to_string(k))]) << ", &"
              << slot(m.vars[var("ALM_NO_" + std::to_string(k))]) << ", &"
              << slot(m.vars[var("EV_TM_" + std::to_string(k))]) << ", " << tk << ", " << cstr(text) << "},\n";
        }
        static const char* ev[] = {",Reset command activated,,1", ",All events cleared,,1",
                                   ",Acknowledge command activated,,1"};
        for (int j = 0; j < 3; ++j)
            o << "    {nullptr, nullptr, nullptr, nullptr, &" << slot(m.vars[evt[j]]) << ", nullptr, "
              << cstr(j < b.latch.events ? base + ev[j] : "") << "},\n";
        o << "}";
        for (auto& r : b.records)
            if (&r == lp) r.init = o.str();
        if (b.latch.serve > 0) {
            if (!served.insert(b.latch.serve).second) {
                m.error(b.latch.loc, "event latch " + base + ": type " + std::to_string(b.latch.serve) +
                                         " of latch_ae_blocks is served by another block too");
                return;
            }
            std::string t[3];
            for (int j = 0; j < 3; ++j) t[j] = j < b.latch.events ? "&" + slot(m.vars[evt[j]]) : "nullptr";
            fill.push_back("    latch_ae_blocks[" + std::to_string(b.latch.serve - 1) + "] = latch_ae_block_view{" +
                           std::to_string(n) + "u, &tmrSection." + ix->name + "[2], " + lp->name + ", {" + t[0] + ", " +
                           t[1] + ", " + t[2] + "}};");
        }
    }

    // ---- the generated tables: one writer each, in the order of their sources ----
    std::string tables_prelude();
    std::string section_defs();
    DebugOrder debug_order();
    std::string tune_tables(const DebugOrder& dbg);
    std::string sampled_tunes(const DebugOrder& dbg);
    std::string special_cases(const DebugOrder& dbg);
    std::string identity_defs();
    std::string debug_tables(const DebugOrder& dbg);
    std::vector<int> save_order();
    std::string save_table(const std::vector<int>& saved);
    ServedOrder served_order();
    std::string served_tables(const ServedOrder& served);
    std::string user_block_tables();
    std::string name_table();
    std::string transfers();
    std::string unit_delays();
    std::string chunk_functions();
    std::string startup_functions();
    // ---- the build report ----
    std::string figures(const DebugOrder& dbg, const std::vector<int>& saved, const ServedOrder& served);
    SavedWords saved_words(const DebugOrder& dbg, const std::vector<int>& saved);
    void sheet_rows(FigureTable& tab, const DebugOrder& dbg);
    void debug_rows(FigureTable& tab, const DebugOrder& dbg, const SavedWords& sw);
    void tune_rows(FigureTable& tab, const DebugOrder& dbg, const SavedWords& sw);
    void save_rows(FigureTable& tab, const DebugOrder& dbg, const SavedWords& sw, const std::vector<int>& saved);
    void served_rows(FigureTable& tab, const ServedOrder& served);
    void user_block_rows(FigureTable& tab);
    void pool_rows(FigureTable& tab, const DebugOrder& dbg);
    void snapshot_rows(FigureTable& tab);
    std::string home_read_text(int fast, int slow, int pool, long& n);
    std::string pair_why(int down, int fast, int slow, int pool, long ours, long full);
    void chunk_rows(FigureTable& tab);
    void delay_rows(FigureTable& tab);
    void tunable_rows(FigureTable& tab, const DebugOrder& dbg);
    std::string report(const DebugOrder& dbg, const std::vector<int>& saved, const ServedOrder& served,
                       const std::string& sid);
};

// The includes every table source begins with.
std::string Emitter::tables_prelude() {
    std::ostringstream o;
    o << "// Generated by appgen: tmrSection, tables, transfers, chunks and start-up parts. Do not edit.\n"
         "#include <cmath>\n#include <cstring>\n\n#include \"appgen/tmr_section.h\"\n"
         "#include \"runtime/blocks/latch_ae_access.h\"\n#include \"runtime/blocks/tuning_events.h\"\n";
    for (auto& [k, s] : m.ubkinds) o << "#include \"appgen/ub/" << k << ".h\"\n";
    o << "\n#pragma GCC diagnostic ignored \"-Wmissing-field-initializers\"\n\n";
    return o.str();
}

// tmrSection, the records and objects, the pool sizes, each CPU's own pools and the bands.
std::string Emitter::section_defs() {
    std::ostringstream o;
    o << "TmrSection tmrSection;\n\n";
    for (auto* r : records()) {
        std::string dims = r->count > 0 ? "[" + std::to_string(r->count) + "]" : "";
        if (r->tmr)
            o << r->ctype << (dims.empty() ? "& " + r->name : " (&" + r->name + ")" + dims) << " = tmrSection." << r->name
              << ";\n";
        else o << r->ctype << " " << r->name << dims << (r->init.empty() ? "{}" : " = " + r->init) << ";\n";
    }
    const char* pools[] = {"mr_b", "mr_r", "mr_i", "mr_t", "mr_c"};
    for (int p = 0; p < NPOOL; ++p) o << "const int32_t NUM_" << pools[p] << " = " << m.poolCount[p] << ";\n";
    const char* ctypes[] = {"int32_t", "float", "int32_t", "TimerValue", "KzText"};
    for (int p = 0; p < NPOOL; ++p)
        o << ctypes[p] << " lc_" << pl(Pool(p)) << "[" << std::max(1, m.localCount[p]) << "] = {};\n";
    o << "const int32_t NUM_mw_bool = 1, NUM_mw_real = 1, NUM_mw_int = 1;\n";
    o << "const int32_t appgen_band_start[5][8] = {";
    for (int p = 0; p < NPOOL; ++p) {
        o << (p ? ", {" : "{");
        for (int g = 0; g <= GNone; ++g) o << m.bandStart[p][g] << ", ";
        o << m.poolCount[p] << "}";
    }
    o << "};\n\n";
    return o.str();
}

DebugOrder Emitter::debug_order() {
    DebugOrder dbg;
    for (auto& [sn, s] : m.sheets) {
        std::vector<DebugEntry> list;
        for (auto& [bn, b] : s.blocks)
            for (int id : b.pins) {
                const Var& v = m.vars[id];
                if (v.a.nodebug) continue;
                // A saved boolean or text is a tunable of the debug table (kind "*", its
                // address the slot, as before): it has no limits, so it has no tune entry.
                const bool savedFlag = v.a.ee && (v.ty == Ty::Bool || v.ty == Ty::Text);
                DebugEntry d{id, v.a.special ? 'S' : (v.a.tunable || savedFlag) ? '*' : ' '};
                if (d.kind != ' ') {
                    auto tune = [&](std::vector<int>& table) {
                        d.tune = static_cast<int>(table.size());
                        table.push_back(id);
                    };
                    if (v.ty == Ty::Real) tune(dbg.anTune);
                    else if (d.kind == '*' && (v.ty == Ty::Int || v.ty == Ty::Uint)) tune(dbg.intTune);
                    else if (d.kind == '*' && v.ty == Ty::Timer) tune(dbg.tmrTune);
                }
                const int ti = v.ty == Ty::Bool ? 0 : v.ty == Ty::Real ? 1 : v.ty == Ty::Int ? 2 : v.ty == Ty::Timer ? 3
                               : v.ty == Ty::Text ? 4 : 5;
                dbg.counts[ti][d.kind == ' ' ? 0 : d.kind == '*' ? 1 : 2]++;
                list.push_back(d);
            }
        dbg.sheets.push_back({sn, list});
    }
    for (size_t k = 0; k < dbg.anTune.size(); ++k)
        if (m.vars[dbg.anTune[k]].a.enable) dbg.sampled.push_back(k);
    const Identity& id = m.ident;
    dbg.appVars = {{"App Name", "uvAppName"},       {"App Build Date", "_uvKLNDATE"}, {"PLK Date", "_PlkDate"},
                   {"ConfigID", "ee_ConfigID"},     {"ControlID", "ee_ControlID"},   {"Custom1", "ee_Custom1"},
                   {"Custom2", "ee_Custom2"},       {"Custom3", "ee_Custom3"},       {"Custom4", "ee_Custom4"},
                   {"DYX Program Count", "&num_dyx_files"}};
    for (size_t i = 0; i < id.dyx.size(); ++i) {
        dbg.appVars.push_back({"DYXfile" + std::to_string(i + 1), "dyx_file_" + std::to_string(i + 1)});
        dbg.appVars.push_back({"DYXfile" + std::to_string(i + 1) + " Date", "dyx_date_" + std::to_string(i + 1)});
    }
    return dbg;
}

// _an_tune, _int_tune and _tmr_tune: each tunable's slot and limits, in debug order.
std::string Emitter::tune_tables(const DebugOrder& dbg) {
    auto tune_real = [&](int id) {
        const Var& v = m.vars[id];
        return "{&" + slot(v) + ", " + (v.a.min ? flit(*v.a.min) : "-1.0e38f") + ", " +
               (v.a.max ? flit(*v.a.max) : "1.0e38f") + "}";
    };
    auto tune_int = [&](int id) {
        const Var& v = m.vars[id];
        return "{&" + slot(v) + ", " + (v.a.min ? ilit(ival(*v.a.min)) : ilit(INT32_MIN)) + ", " +
               (v.a.max ? ilit(ival(*v.a.max)) : ilit(INT32_MAX)) + "}";
    };
    std::ostringstream o;
    o << "const tune_entry_real _an_tune[] = {\n";
    for (int id : dbg.anTune) o << "    " << tune_real(id) << ",\n";
    o << "    {nullptr, 0.0f, 0.0f}};\nconst int32_t _numEEATUNE = " << dbg.anTune.size() << ";\n";
    o << "const tune_entry_int _int_tune[] = {\n";
    for (int id : dbg.intTune) o << "    " << tune_int(id) << ",\n";
    o << "    {nullptr, 0, 0}};\nconst int32_t _numEEITUNES = " << dbg.intTune.size() << ";\n";
    o << "const tune_entry_timer _tmr_tune[] = {\n";
    for (int id : dbg.tmrTune) o << "    " << tune_int(id) << ",\n";
    o << "    {nullptr, 0, 0}};\nconst int32_t _numEETTUNES = " << dbg.tmrTune.size() << ";\n\n";
    return o.str();
}

// _samp_tunes: the sampled real tunables, in _an_tune order, each with its enable.
std::string Emitter::sampled_tunes(const DebugOrder& dbg) {
    std::ostringstream o;
    o << "const samp_tune_entry _samp_tunes[] = {\n    {'[', nullptr, nullptr},\n";
    for (size_t k : dbg.sampled) {
        const Var& v = m.vars[dbg.anTune[k]];
        const Var& e = m.vars[m.byName[v.sheet + "." + v.block + "." + *v.a.enable]];
        o << "    {'D', &_an_tune[" << k << "], &" << slot(e) << "},\n";
    }
    o << "    {']', nullptr, nullptr}};\nconst int32_t num_samp_tunes = " << dbg.sampled.size() << ";\n\n";
    return o.str();
}

// appgen_special_cases: the tuning-event cases, one per special-case debug entry, in debug
// order. A real is a lag filter's time constant: its coefficient is the block's first real
// state word, recomputed with the block's group period. A boolean IN_k is an operator command
// input: its held time is the block's k-th real state word, whose start value is the hold time.
std::string Emitter::special_cases(const DebugOrder& dbg) {
    std::ostringstream o;
    o << "const TuneCase appgen_special_cases[] = {\n";
    int nCases = 0;
    for (auto& [sn, list] : dbg.sheets)
        for (auto& d : list) {
            if (d.kind != 'S') continue;
            const Var& v = m.vars[d.var];
            const Block& b = m.sheets[v.sheet].blocks[v.block];
            std::vector<int> reals;
            for (int sid : b.states)
                if (m.vars[sid].ty == Ty::Real) reals.push_back(sid);
            if (b.grp < R5 || b.grp > R160) {
                m.error(v.loc, "special-case tunable " + v.full() + " needs a block of a rate group");
                continue;
            }
            if (v.ty == Ty::Real) {
                if (reals.empty()) {
                    m.error(v.loc, "special-case tunable " + v.full() + ": its block has no real state word for the coefficient");
                    continue;
                }
                static const char* dts[] = {"0.005f", "0.01f", "0.02f", "0.04f", "0.08f", "0.16f"};
                o << "    {&" << slot(v) << ", &" << slot(m.vars[reals[0]]) << ", TuneCaseKind::lag, " << dts[b.grp]
                  << "},\n";
            } else {
                size_t k = 1;
                const std::string& f = v.field;
                size_t us = f.rfind('_');
                if (us != std::string::npos && us + 1 < f.size() &&
                    f.find_first_not_of("0123456789", us + 1) == std::string::npos)
                    k = std::strtoul(f.c_str() + us + 1, nullptr, 10);
                if (k < 1 || k > reals.size() || !m.vars[reals[k - 1]].a.init) {
                    m.error(v.loc, "special-case input " + v.full() +
                                       ": its block needs real state word " + std::to_string(k) +
                                       " with the hold time as start value");
                    continue;
                }
                o << "    {&" << slot(v) << ", &" << slot(m.vars[reals[k - 1]]) << ", TuneCaseKind::command, "
                  << flit(*m.vars[reals[k - 1]].a.init) << "},\n";
            }
            ++nCases;
        }
    o << "    {nullptr, nullptr, TuneCaseKind::lag, 0.0f}};\nconst int32_t appgen_special_case_count = " << nCases
      << ";\n\n";
    return o.str();
}

// The application's identity: product and application names, link date, DYX files.
std::string Emitter::identity_defs() {
    const Identity& id = m.ident;
    std::ostringstream o;
    o << "const char sys_control_name[] = " << cstr(id.product) << ";\nconst char uvAppName[] = " << cstr(id.name)
      << ";\nconst char _PlkDate[] = " << cstr(id.plkdate) << ";\n";
    o << "const int32_t appgen_num_dyx_files = " << id.dyx.size() << ";\n";
    for (size_t i = 0; i < id.dyx.size(); ++i)
        o << "static const char dyx_file_" << i + 1 << "[] = " << cstr(id.dyx[i].first) << ";\nstatic const char dyx_date_"
          << i + 1 << "[] = " << cstr(id.dyx[i].second) << ";\n";
    return o.str();
}

// _dbug_var and _dbug_hdr: every debug entry in debug order, the pseudo-sheets last, and each
// sheet's first and last entry.
std::string Emitter::debug_tables(const DebugOrder& dbg) {
    std::ostringstream o;
    o << "const dbug_var_entry _dbug_var[] = {\n    {0, 0, 0, nullptr, \"\", \"\"},\n";
    std::ostringstream hdr;
    int idx = 1;
    const int nsheets = dbg.sheetCount();
    hdr << "const dbug_hdr_entry _dbug_hdr[] = {\n    {0, " << nsheets << ", \"\"},\n";
    for (auto& [sn, list] : dbg.sheets) {
        int first = idx;
        for (auto& d : list) {
            const Var& v = m.vars[d.var];
            std::string addr = "&" + slot(v);
            if (d.kind != ' ' && v.ty == Ty::Real) addr = "const_cast<tune_entry_real*>(&_an_tune[" + std::to_string(d.tune) + "])";
            else if (d.kind == '*' && (v.ty == Ty::Int || v.ty == Ty::Uint)) addr = "const_cast<tune_entry_int*>(&_int_tune[" + std::to_string(d.tune) + "])";
            else if (d.kind == '*' && v.ty == Ty::Timer) addr = "const_cast<tune_entry_timer*>(&_tmr_tune[" + std::to_string(d.tune) + "])";
            o << "    {'" << letter(v.ty) << "', '" << d.kind << "', 0, " << addr << ", "
              << cstr(v.block + "." + v.field) << ", \"" << gtext(v.grp) << "\"},\n";
            ++idx;
        }
        hdr << "    {" << first << ", " << idx - 1 << ", " << cstr(sn) << "},\n";
    }
    {
        int first = idx;
        for (auto& [obj, name] : kSysVars) {
            o << "    {'C', ' ', 0, " << obj << ", " << cstr(name) << ", \"\"},\n";
            ++idx;
        }
        hdr << "    {" << first << ", " << idx - 1 << ", \"_SYS_VARS\"},\n";
        first = idx;
        for (auto& [phrase, obj] : dbg.appVars) {
            bool isInt = obj[0] == '&';
            o << "    {'" << (isInt ? 'I' : 'C') << "', ' ', 0, "
              << (isInt ? obj : "const_cast<char*>(" + obj + ")") << ", " << cstr(phrase) << ", \"\"},\n";
            ++idx;
        }
        hdr << "    {" << first << ", " << idx - 1 << ", \"_APP_VARS\"},\n";
    }
    o << "    {0, 0, 0, nullptr, \"\", \"\"}};\nconst int32_t _dbug_var_count = " << idx + 1 << ";\n\n";
    hdr << "    {0, " << nsheets << ", \"\"}};\nconst int32_t _dbug_hdr_count = " << nsheets + 2 << ";\n\n";
    o << hdr.str();
    return o.str();
}

// The saved words in save-table order: by group, then execution (declaration) order.
std::vector<int> Emitter::save_order() {
    std::vector<int> saved;
    for (int g = 0; g <= GNone; ++g)
        for (auto& [sn, s] : m.sheets)
            for (auto& [bn, b] : s.blocks) {
                auto take = [&](int id) {
                    const Var& v = m.vars[id];
                    int vg = v.grp == GRkzspl ? GNone : v.grp;
                    if (vg == g && (v.a.tunable || v.a.special || v.a.ee)) saved.push_back(id);
                };
                for (int id : b.pins) take(id);
                for (int id : b.states) take(id);
            }
    return saved;
}

// _eeinittab and the compiled defaults and EE images it points into, one per type.
std::string Emitter::save_table(const std::vector<int>& saved) {
    std::ostringstream o;
    std::ostringstream uvR, uvI, uvB, uvT, uvS, tab;
    int nR = 0, nIn = 0, nB = 0, nTm = 0, nS = 0;
    for (int sid : saved) {
        const Var& v = m.vars[sid];
        std::string d = v.a.dflt ? *v.a.dflt : v.a.init ? *v.a.init : "0";
        switch (v.ty) {
        case Ty::Real:
            uvR << flit(d) << ", ";
            tab << "    {KZ_REAL, &_uvREAL[" << nR << "], &_eeREAL[" << nR << "], &" << slot(v) << "},\n";
            ++nR;
            break;
        case Ty::Int:
        case Ty::Uint:
            uvI << ilit(ival(d)) << ", ";
            tab << "    {KZ_INTEGER, &_uvINTEGER[" << nIn << "], &_eeINTEGER[" << nIn << "], &" << slot(v) << "},\n";
            ++nIn;
            break;
        case Ty::Bool:
            uvB << (ival(d) != 0 ? 1 : 0) << ", ";
            tab << "    {KZ_KZBOOLEAN, &_uvKZBOOLEAN[" << nB << "], &_eeKZBOOLEAN[" << nB << "], &" << slot(v) << "},\n";
            ++nB;
            break;
        case Ty::Timer:
            uvT << ilit(ival(d)) << ", ";
            tab << "    {KZ_KZTIMER, &_uvKZTIMER[" << nTm << "], &_eeKZTIMER[" << nTm << "], &" << slot(v) << "},\n";
            ++nTm;
            break;
        case Ty::Text: {
            std::string t = d.substr(0, 39);
            uvS << "{" << cstr(t) << "}, ";
            tab << "    {KZ_STRNG, &_uvSTRNG[" << nS << "], &_eeSTRNG[" << nS << "], &" << slot(v) << "},\n";
            ++nS;
            break;
        }
        }
    }
    std::string bd = m.ident.builddate.substr(0, 24);
    o << "const float _uvREAL[] = {" << uvR.str() << "0.0f};\nfloat _eeREAL[" << nR + 1 << "];\n"
      << "const int32_t _uvINTEGER[] = {" << uvI.str() << "0};\nint32_t _eeINTEGER[" << nIn + 1 << "];\n"
      << "const int32_t _uvKZBOOLEAN[] = {" << uvB.str() << "0};\nint32_t _eeKZBOOLEAN[" << nB + 1 << "];\n"
      << "const int32_t _uvKZTIMER[] = {" << uvT.str() << "0};\nint32_t _eeKZTIMER[" << nTm + 1 << "];\n"
      << "const KzText _uvSTRNG[] = {" << uvS.str() << "{\"\"}};\nKzText _eeSTRNG[" << nS + 1 << "];\n"
      << "const char _uvKLNDATE[25] = " << cstr(bd) << ";\nchar _eeKLNDATE[28];\n\n";
    o << "const eeinit_entry _eeinittab[] = {\n    {KZ_KLNDATE, _uvKLNDATE, _eeKLNDATE, nullptr},\n" << tab.str()
      << "    {0xFFFFFFFFu, nullptr, nullptr, nullptr}};\nconst int32_t _eeinittab_count = " << saved.size() + 2
      << ";\n\n";
    return o.str();
}

// The served order, handed to the service interface definition too (m.hmiOrder, m.hmiNames).
ServedOrder Emitter::served_order() {
    const Identity& id = m.ident;
    ServedOrder served;
    std::vector<int>&firstRun = served.firstRun, &debugRun = served.debugRun, &endRun = served.endRun,
                     &hmi = served.entries;
    std::map<int, std::string> servedAs;   // state words served under a name of their own
    for (auto& [sn, s] : m.sheets)
        for (auto& [bn, b] : s.blocks) {
            for (int vid : b.pins) {
                const Var& v = m.vars[vid];
                bool lev = v.a.tunable || v.a.special || v.a.rlev || v.a.wlev;
                if (v.a.hmiend) endRun.push_back(vid);
                else if (lev && !v.a.nodebug) firstRun.push_back(vid);
                else debugRun.push_back(vid);
            }
            // A served event latch's change counter is its list's state item, STATE_CNT, after the
            // block's pins; a latch that declares the pin serves the pin.
            auto kit = m.kinds.find(b.kind);
            if (kit == m.kinds.end() || !kit->second.latch || b.latch.serve <= 0) continue;
            const std::string name = sn + "." + bn + ".STATE_CNT";
            if (m.byName.count(name)) continue;
            for (int id : b.states)
                if (m.vars[id].stname.substr(0, m.vars[id].stname.find('#')) == "CHANGES") {
                    debugRun.push_back(id);
                    servedAs[id] = name;
                }
        }
    std::sort(firstRun.begin(), firstRun.end(), [&](int a, int b) { return m.vars[a].full() < m.vars[b].full(); });
    hmi = firstRun;
    hmi.insert(hmi.end(), debugRun.begin(), debugRun.end());
    hmi.insert(hmi.end(), endRun.begin(), endRun.end());
    // The change-token item at the entry its fixed handle names; the entries between move by one.
    if (id.changetokenEntry >= 0) {
        auto at = std::find_if(hmi.begin(), hmi.end(), [&](int v) { return m.vars[v].full() == id.changetoken; });
        if (at == hmi.end())
            m.error(id.changetokenLoc, "app changetoken: " + id.changetoken + " is not served");
        else if (static_cast<size_t>(id.changetokenEntry) >= hmi.size())
            m.error(id.changetokenLoc, "app changetoken: entry " + std::to_string(id.changetokenEntry) +
                                           " lies beyond the " + std::to_string(hmi.size()) + " served entries");
        else {
            const int v = *at;
            hmi.erase(at);
            hmi.insert(hmi.begin() + id.changetokenEntry, v);
        }
    }
    m.hmiOrder = hmi;
    m.hmiNames.clear();
    for (int vid : hmi) m.hmiNames.push_back(servedAs.count(vid) ? servedAs[vid] : m.vars[vid].full());
    if (!id.changetoken.empty())
        for (size_t i = 0; i < hmi.size(); ++i)
            if (m.vars[hmi[i]].full() == id.changetoken) served.token = 0x81F00000u | static_cast<uint32_t>(i);
    return served;
}

// HmiDataName and HmiDataVals: the served entries with their levels; the change token's handle.
std::string Emitter::served_tables(const ServedOrder& served) {
    std::ostringstream o;
    auto levels = [&](const Var& v) {
        return "{" + std::to_string(v.a.rlev ? *v.a.rlev : 0) + ", " + std::to_string(v.a.wlev ? *v.a.wlev : 11) +
               ", &" + slot(v) + "}";
    };
    o << "const char* const HmiDataName[] = {\n";
    for (const std::string& n : m.hmiNames) o << "    " << cstr(n) << ",\n";
    o << "    \"\"};\nconst hmi_data_val HmiDataVals[] = {\n";
    for (int vid : served.entries) o << "    " << levels(m.vars[vid]) << ",\n";
    o << "    {-1, -1, reinterpret_cast<void*>(uintptr_t{0xFFFFFFFFu})}};\nconst int32_t sizeofHMIValueArray = "
      << served.entries.size() << ";\n";
    o << "const uint32_t appgen_change_token_handle = " << served.token << "u;\n\n";
    return o.str();
}

// UserBlockNames (each user-block instance's parent) and UserBlockOutputMappings (the pin
// aliases and references).
std::string Emitter::user_block_tables() {
    std::ostringstream o;
    o << "const char* const UserBlockNames[] = {\n";
    for (auto& p : m.ubParents) o << "    " << cstr(p) << ",\n";
    o << "    nullptr};\nconst int32_t numUserBlockNames = " << m.ubParents.size() << ";\n";
    const auto& maps = m.outputMaps;   // LEFT, RIGHT
    o << "const char* const UserBlockOutputMappings[] = {\n";
    for (auto& [left, right] : maps) o << "    " << cstr(left + " " + right) << ",\n";
    o << "    nullptr};\nconst int32_t numUserBlockOutputMappings = " << maps.size() << ";\n\n";
    return o.str();
}

// appgen_names: every name (placeholders included), sorted for lookup.
std::string Emitter::name_table() {
    std::ostringstream o;
    std::vector<int> names;
    for (auto& [n, vid] : m.byName) names.push_back(vid);
    o << "const appgen_name_entry appgen_names[] = {\n";
    for (int vid : names) {
        const Var& v = m.vars[vid];
        o << "    {" << cstr(v.full()) << ", '" << letter(v.ty) << "', " << v.grp << ", " << (v.placeholder ? 1 : 0)
          << ", &" << slot(v) << "},\n";
    }
    o << "    {nullptr, 0, 0, 0, nullptr}};\nconst int32_t appgen_names_count = " << names.size() << ";\n\n";
    return o.str();
}

// The fourteen transfers _FAST_SLOW_move_vals: each copies its pair's snapshot slots.
std::string Emitter::transfers() {
    std::ostringstream o;
    o << "namespace {\nstruct XferCopy {\n    const void* src;\n    void* dst;\n};\n"
         "// A text copy ends at the NUL and never writes past the slot's last byte, which it keeps NUL.\n"
         "[[maybe_unused]] void xfer_text(const KzText* s, KzText* d) {\n    int n = 0;\n"
         "    while (n < KZ_TEXT_BYTES - 1 && s->c[n] != '\\0') {\n        d->c[n] = s->c[n];\n        ++n;\n    }\n"
         "    d->c[n] = '\\0';\n}\n}  // namespace\n\n";
    for (auto& pr : kGroupPairs) {
        std::string fn = std::string("_") + gname(pr[0]) + "_" + gname(pr[1]) + "_move_vals";
        std::vector<std::pair<std::string, std::string>> w, t, c;
        std::vector<int> sel;
        for (size_t i = 0; i < m.snaps.size(); ++i)
            if (m.snaps[i].fast == pr[0] && m.snaps[i].slow == pr[1]) sel.push_back(static_cast<int>(i));
        std::sort(sel.begin(), sel.end(), [&](int a, int b) {
            if (m.snaps[a].down != m.snaps[b].down) return m.snaps[a].down;
            return m.snaps[a].slot < m.snaps[b].slot;
        });
        for (int si : sel) {
            const Snap& s = m.snaps[si];
            const Var& v = m.vars[s.var];
            std::string src = "&" + slot(v), dst = "&" + access_expr(m, s.var, si);
            if (v.ty == Ty::Timer) t.push_back({src, dst});
            else if (v.ty == Ty::Text) c.push_back({src, dst});
            else w.push_back({src, dst});
        }
        std::string base = fn.substr(1);
        if (!w.empty()) {
            o << "static const XferCopy xw" << base << "[] = {\n";
            for (auto& [s, d] : w) o << "    {" << s << ", " << d << "},\n";
            o << "};\n";
        }
        if (!t.empty()) {
            o << "static const XferCopy xt" << base << "[] = {\n";
            for (auto& [s, d] : t) o << "    {" << s << ", " << d << "},\n";
            o << "};\n";
        }
        o << "void " << fn << "() {\n";
        if (!w.empty()) o << "    for (const XferCopy& e : xw" << base << ") std::memcpy(e.dst, e.src, 4);\n";
        if (!t.empty()) o << "    for (const XferCopy& e : xt" << base << ") std::memcpy(e.dst, e.src, 8);\n";
        for (auto& [s, d] : c) o << "    xfer_text(" << s << ", " << d << ");\n";
        o << "}\n";
    }
    return o.str();
}

// The unit-delay memories and each group's store and load of them (unit_delays_GROUP).
std::string Emitter::unit_delays() {
    std::ostringstream o;
    o << "\nfloat _zblock[APPGEN_N_zblock];\nint32_t _zblockb[APPGEN_N_zblockb];\nint32_t _zblocki[APPGEN_N_zblocki];\n\n";
    for (int g = R5; g <= R160; ++g) {
        std::vector<const UnitDelay*> ud;
        for (auto& u : m.delays)
            if (u.grp == g) ud.push_back(&u);
        if (ud.empty()) continue;
        // Fixed slots in the order of their delayslot lines, then the others by slot.
        std::sort(ud.begin(), ud.end(), [](auto* a, auto* b) {
            if ((a->seq >= 0) != (b->seq >= 0)) return a->seq >= 0;
            return a->seq >= 0 ? a->seq < b->seq : a->slot < b->slot;
        });
        o << "static void unit_delays_" << gname(g) << "() {\n";
        auto arr = [](Ty t) { return t == Ty::Real ? "_zblock" : t == Ty::Bool ? "_zblockb" : "_zblocki"; };
        for (auto* u : ud)
            o << "    std::memcpy(&" << arr(u->ty) << "[" << u->slot << "], &" << access_expr(m, u->inVar, u->inSnap)
              << ", 4);\n";
        for (auto* u : ud) {
            const Var& out = m.vars[u->out];
            if (u->ty == Ty::Real)
                o << "    " << slot(out) << " = std::isfinite(_zblock[" << u->slot << "]) ? _zblock[" << u->slot
                  << "] : 0.0f;\n";
            else
                o << "    " << slot(out) << " = " << arr(u->ty) << "[" << u->slot << "];\n";
        }
        o << "}\n";
    }
    return o.str();
}

// The chunk functions _GROUP_TASK_k calling their steps, and app_chunk_table.
std::string Emitter::chunk_functions() {
    std::ostringstream o;
    o << "\n";
    for (auto& [sn, s] : m.sheets) {
        if (!s.ubKind.empty()) continue;
        std::set<std::string> fns;
        for (auto& st : s.steps)
            if (st.arg.empty()) fns.insert(st.fn);
        for (auto& is : s.inits) fns.insert(is.fn);
        for (auto& [bn, b] : s.blocks)
            for (auto& r : b.records)
                if (!r.bind.empty()) fns.insert(r.bind);
        if (fns.empty() && !m.argSteps.count(sn)) continue;
        o << "namespace app::" << sn << " {\n";
        for (auto& f : fns) o << "void " << f << "();\n";
        o << arg_step_decls(m, sn);
        o << "}\n";
    }
    for (int g = R5; g <= R160; ++g) {
        int n = m.numChunks[g];
        bool hasUd = std::any_of(m.delays.begin(), m.delays.end(), [&](auto& u) { return u.grp == g; });
        for (int k = 1; k <= n; ++k) {
            o << "void _" << gname(g) << "_TASK_" << k << "() {\n";
            if (g >= R40 && k >= 6 && k % 5 == 1) o << "    x_rdzvou();\n";
            auto it = m.chunks.find({g, k});
            if (it != m.chunks.end())
                for (auto& c : it->second) {
                    o << "    " << c.call << "\n";
                    o << "    if (app_step_hook != nullptr) app_step_hook();\n";
                }
            if (k == n && hasUd) {
                // The store phase's own chunks run here: the rendezvous that begins any of
                // them comes first.
                for (int s = n + 1; s <= m.storeChunks[g]; ++s)
                    if (g >= R40 && s >= 6 && s % 5 == 1) o << "    x_rdzvou();   // store chunk " << s << "\n";
                o << "    unit_delays_" << gname(g) << "();\n";
            }
            o << "}\n";
        }
        o << "static const AppChunkFn chunks_" << gname(g) << "[] = {";
        for (int k = 1; k <= n; ++k) o << "_" << gname(g) << "_TASK_" << k << ", ";
        o << "nullptr};\n";
    }
    o << "AppChunkFn app_step_hook = nullptr;\n";
    o << "const int32_t app_chunk_count[APP_NUM_GROUPS] = {";
    for (int g = R5; g <= R160; ++g) o << m.numChunks[g] << (g < R160 ? ", " : "");
    o << "};\nconst AppChunkFn* const app_chunk_table[APP_NUM_GROUPS] = {chunks_R5, chunks_R10, chunks_R20, "
         "chunks_R40, chunks_R80, chunks_R160};\n\n";
    return o.str();
}

// The start-up parts: the sampled tunables' first copy, each group's start values and init
// steps, the late init steps and the record bindings.
std::string Emitter::startup_functions() {
    std::ostringstream o;
    // Sampled tunables: integers first, then reals, each by sheet.
    o << "static const XferCopy sampled[] = {\n";
    int nSampled = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (auto& [sn, s] : m.sheets)
            for (auto& [bn, b] : s.blocks)
                for (int vid : b.pins) {
                    const Var& v = m.vars[vid];
                    if (!v.a.sample || (pass == 0) != (v.ty == Ty::Int || v.ty == Ty::Uint)) continue;
                    const Var& srcv = m.vars[m.byName[v.sheet + "." + v.block + "." + *v.a.sample]];
                    o << "    {&" << slot(srcv) << ", &" << slot(v) << "},\n";
                    ++nSampled;
                }
    o << "    {nullptr, nullptr}};\n\nvoid appgen_init_sampled_tunables() {\n"
      << "    for (int i = 0; i < " << nSampled << "; ++i) std::memcpy(sampled[i].dst, sampled[i].src, 4);\n"
      << "}\n\nvoid appgen_init_group(int g) {\n    switch (g) {\n";
    for (int g = R5; g <= R160; ++g) {
        o << "    case " << g << ":\n";
        for (auto& [sn, s] : m.sheets)
            for (auto& [bn, b] : s.blocks) {
                if (b.grp != g) continue;
                // A saved word's start value is its compiled default, which the EE load has
                // applied already, or the value the file holds: written here, it would undo
                // the load.
                for (int vid : b.pins)
                    if (m.vars[vid].a.init && !m.vars[vid].a.tunable && !m.vars[vid].a.special && !m.vars[vid].a.ee)
                        o << "        " << store(m.vars[vid], *m.vars[vid].a.init) << "\n";
                for (int vid : b.states)
                    if (m.vars[vid].a.init && !m.vars[vid].a.ee)
                        o << "        " << store(m.vars[vid], *m.vars[vid].a.init) << "\n";
            }
        // Placeholders with a start value (those of no group in the first phase).
        for (auto& v : m.vars)
            if (v.placeholder && v.a.init && (v.grp == g || (g == R5 && v.grp >= GNone)))
                o << "        " << store(v, *v.a.init) << "\n";
        std::vector<std::pair<int, std::string>> calls;
        for (auto& [sn, s] : m.sheets)
            for (auto& is : s.inits) {
                int ig;
                if (is.phase == "late" || !parse_group(is.phase, ig) || ig != g) continue;
                calls.push_back({is.order, s.ubKind.empty() ? "app::" + sn + "::" + is.fn + "();" : ""});
            }
        std::stable_sort(calls.begin(), calls.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (auto& c : calls)
            if (!c.second.empty()) o << "        " << c.second << "\n";
        o << "        break;\n";
    }
    o << "    default:\n        break;\n    }\n}\n\nvoid appgen_init_late() {\n";
    {
        std::vector<std::pair<int, std::string>> calls;
        for (auto& [sn, s] : m.sheets)
            for (auto& is : s.inits)
                if (is.phase == "late" && s.ubKind.empty()) calls.push_back({is.order, "app::" + sn + "::" + is.fn + "();"});
        std::stable_sort(calls.begin(), calls.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (auto& c : calls) o << "    " << c.second << "\n";
    }
    o << "}\n\nvoid appgen_bind_records() {\n";
    for (auto& b : binds) o << b << "\n";
    for (int g = 0; g < NGRP; ++g)
        for (auto& [sn, s] : m.sheets)
            for (auto& [bn, b] : s.blocks)
                if (b.grp == g && s.ubKind.empty())
                    for (auto& r : b.records)
                        if (!r.bind.empty()) o << "    app::" << sn << "::" << r.bind << "();\n";
    o << "}\n";
    return o.str();
}

// ---- the build report's table of figures ----

// One category of a row's figures: ours beside the full application's, and why they differ. The
// reason holds no ';' (it ends a list) and no figure in brackets.
struct Category {
    std::string name;
    long ours, full;
    std::string why = {};   // what the full application counts there that this build keeps elsewhere or otherwise
};

// Differences of figures that are the full application's totals only, each checked against
// every variable, block and read that the diagram names: all of those are here, and none of
// them tells which words make the difference. Each reason holds for the figure written here
// only; any other figure is printed without one, as a change to look into.
struct Untold {
    const char* row;
    const char* cat;
    long delta;
};
constexpr Untold kUntold[] = {
    {"_dbug_var", "B plain", +199},      {"_dbug_var", "B tunable", -12}, {"_dbug_var", "A plain", +332},
    {"_dbug_var", "I plain", +222},      {"_eeinittab", "tunable booleans", -12},
    {"tunable B", "tunable", -12},       {"up_b", "R40/R80", +1},         {"up_b", "R80/R160", +4},
    {"up_r", "R40/R80", -1},             {"up_r", "R40/R160", +2},        {"up_r", "R80/R160", -2},
    {"dn_b", "R10/R80", +2},             {"dn_b", "R10/R160", -1},        {"dn_b", "R20/R40", +3},
    {"dn_b", "R20/R160", +2},            {"dn_b", "R40/R80", +1},         {"dn_r", "R40/R160", +1},
    {"dn_r", "R80/R160", +1}};
std::string untold_why(const char* row, const Category& c) {
    for (const Untold& u : kUntold)
        if (row == std::string(u.row) && c.name == u.cat && c.ours - c.full == u.delta)
            return std::string(c.name.find('/') != std::string::npos
                                   ? "the full application's figure is a count per pair only: every copy here "
                                     "serves a read that the diagram places in that group, and the diagram names "
                                     "none of the words by which the two counts differ"
                                   : "the full application's figure is a total only: every variable the diagram "
                                     "names is here, each block with the pins its kind and the diagram give it, "
                                     "and the diagram names none of the words by which the two totals differ");
    return std::string();
}

// The table: a row per table, our figure beside the full application's. Beside each difference,
// why it is one: a text, or the difference cut into the full application's own categories
// ("NAME OURS of FULL (+D)" for each category whose figures differ; each list after a ":" sums
// to the row's difference, a remainder is printed as not accounted for).
struct FigureTable {
    std::ostringstream out;
    std::string why;                                              // the reason of the next line
    std::vector<std::pair<std::string, std::vector<Category>>> cuts;   // the categories of the next line
    void line(const char* n, long ours, long full);
};

void FigureTable::line(const char* n, long ours, long full) {
    auto sgn = [](long d) { return (d > 0 ? "+" : "") + std::to_string(d); };
    char b[160];
    std::snprintf(b, sizeof b, "%-16s %6ld %6ld", n, ours, full);
    out << b;
    if (ours != full) {
        std::string text = why;
        for (auto& [title, cats] : cuts) {
            long sum = 0;
            std::string list;
            for (const Category& c : cats) {
                if (c.ours == c.full) continue;
                sum += c.ours - c.full;
                const std::string cwhy = c.why.empty() ? untold_why(n, c) : c.why;
                list += (list.empty() ? " " : ", ") + c.name + " " + std::to_string(c.ours) + " of " +
                        std::to_string(c.full) + " (" + sgn(c.ours - c.full) + ")" +
                        (cwhy.empty() ? std::string() : " [" + cwhy + "]");
            }
            if (sum != ours - full)
                list += (list.empty() ? " " : ", ") + std::string("the rest (") + sgn(ours - full - sum) +
                        ") not accounted for";
            text += (text.empty() ? "" : "; ") + title + ":" + list;
        }
        out << "      "
            << (text.empty() ? "not accounted for: the declared blocks are not yet the full application's one "
                               "by one"
                             : text);
    }
    out << "\n";
    why.clear();
    cuts.clear();
}

// The saved words by what they are (the debug table's tunables, the other saved words with a
// debug entry, and those without one). The named saved integers beyond the actuator channels'
// calibration words (TEMP__k) are saved constants here, which the full application, saving no
// other named integer that is not a tunable, keeps as integer tunables: named beside their figure.
struct SavedWords {
    long savedTun[NPOOL] = {}, savedNamed[NPOOL] = {}, savedUnnamed[NPOOL] = {};
    std::string savedConsts;     // the saved integer constants, "A and B"
    long nSavedConsts = 0;
    std::string savedConstsWhy;  // why they are no tunables here
    std::string constsWhy;       // the integer tunables' reason: those constants, and any other difference
};

SavedWords Emitter::saved_words(const DebugOrder& dbg, const std::vector<int>& saved) {
    SavedWords sw;
    for (int sid : saved) {
        const Var& v = m.vars[sid];
        const bool t = v.a.tunable || v.a.special || (v.a.ee && (v.ty == Ty::Bool || v.ty == Ty::Text));
        const bool unnamed = v.state || v.a.nodebug;
        ++(t ? sw.savedTun : unnamed ? sw.savedUnnamed : sw.savedNamed)[pool_of(v.ty)];
        if (!t && !unnamed && pool_of(v.ty) == PI && v.field.rfind("TEMP__", 0) != 0) {
            sw.savedConsts += (sw.savedConsts.empty() ? "" : " and ") + v.full();
            ++sw.nSavedConsts;
        }
    }
    const auto& counts = dbg.counts;
    sw.savedConstsWhy = "ours saves " + sw.savedConsts + " as constants (`ee`), which the full application, " +
                        "saving no named integer but its tunables and the calibration words, keeps as integer " +
                        "tunables";
    sw.constsWhy =
        sw.nSavedConsts > 0 && counts[2][1] < 1291
            ? sw.savedConstsWhy +
                  (1291 - counts[2][1] > sw.nSavedConsts
                       ? ", and the full application counts " +
                             std::to_string(1291 - counts[2][1] - sw.nSavedConsts) + " more" +
                             // The one checked against every integer tunable the diagram names.
                             (1291 - counts[2][1] - sw.nSavedConsts == 1 ? ", which the diagram does not name" : "")
                       : std::string())
            : std::string();
    return sw;
}

// Words the full application hands over through a pair's slots and this build's start-up code reads
// by name in their home slots, so that no slot holds them here: the CAN set-up's (the
// network's bit rate, the drive nodes' ids, the servo controllers' identity requests, the
// drive network's reset pulse) and the actuator module start-up's register values that no
// R20 step reads (the channels read the others of its register table through their copies).
struct HomeRead {
    int fast, slow, pool;
    const char* name;
    const char* who;
};
constexpr const char* kCanSetUp = "CAN set-up";
constexpr const char* kActuatorStartUp = "actuator module start-up";
constexpr HomeRead kHomeReads[] = {{R80, R160, PI, "CNFG_VTRX.CAN_BAUD.I_NAME", kCanSetUp},
                                   {R20, R160, PI, "CNFG_TAJ.TAJ11_NOD_ID.I_NAME", kCanSetUp},
                                   {R20, R160, PI, "CNFG_TAJ.TAJ12_NOD_ID.I_NAME", kCanSetUp},
                                   {R20, R160, PI, "KC_QM2.ZEM1_NOD_ID.I_NAME", kCanSetUp},
                                   {R20, R160, PI, "KC_QM2.ZEM2_NOD_ID.I_NAME", kCanSetUp},
                                   {R20, R160, PB, "KC_TAJ11.RD_ID.AND", kCanSetUp},
                                   {R20, R160, PB, "KC_TAJ12.RD_ID.AND", kCanSetUp},
                                   {R20, R80, PB, "KC_CAN2_NTW.CAN_RST_OS.ONE_SHOT", kCanSetUp},
                                   {R20, R160, PI, "CNFGIACT1.FB_TYPE.I_NAME", kActuatorStartUp},
                                   {R20, R160, PI, "CNFGIACT2.FB_TYPE.I_NAME", kActuatorStartUp},
                                   {R20, R160, PI, "CNFGIACT1.FB_FAILSEL.I_NAME", kActuatorStartUp},
                                   {R20, R160, PI, "CNFGIACT2.FB_FAILSEL.I_NAME", kActuatorStartUp},
                                   {R20, R160, PI, "CNFGIACT1.FWD_REV.I_NAME", kActuatorStartUp},
                                   {R20, R160, PI, "CNFGIACT2.FWD_REV.I_NAME", kActuatorStartUp},
                                   {R20, R160, PB, "CNFGIACT1.FB_CHK_OPN.B_NAME", kActuatorStartUp},
                                   {R20, R160, PB, "CNFGIACT2.FB_CHK_OPN.B_NAME", kActuatorStartUp},
                                   {R20, R160, PR, "CNFGIACT1.EXC_VOLTS.A_NAME", kActuatorStartUp},
                                   {R20, R160, PR, "CNFGIACT2.EXC_VOLTS.A_NAME", kActuatorStartUp}};

// The words of a pair that the reads in home slots account for, as a text; n counts them.
std::string Emitter::home_read_text(int fast, int slow, int pool, long& n) {
    std::string text;
    for (const char* who : {kCanSetUp, kActuatorStartUp}) {
        std::string names;
        long k = 0;
        for (const HomeRead& h : kHomeReads) {
            if (h.who != who || h.fast != fast || h.slow != slow || h.pool != pool) continue;
            auto it = m.byName.find(h.name);
            if (it == m.byName.end()) continue;
            const int src = m.vars[it->second].grp;
            if (src != fast && src != slow) continue;
            if (m.snapOf.count({it->second, src == fast ? slow : fast})) continue;
            names += (names.empty() ? "" : ", ") + std::string(h.name);
            ++k;
        }
        if (k == 0) continue;
        text += (text.empty() ? "this build's " : ", and its ") + std::string(who) + " reads " + names +
                " by name in " + (k > 1 ? "their home slots" : "its home slot");
        n += k;
    }
    return text.empty() ? text : text + ", which the full application hands over through this pair";
}

// Single words where this build's hand-over and the full application's differ for an established
// reason: a choice the diagram leaves to the implementer, a mended rule, or a word handed
// to a group whose rules use it nowhere. Each note says by how many words it moves the pair.
struct PairNote {
    int down, fast, slow, pool;
    long delta;
    const char* text;
};
constexpr PairNote kPairNotes[] = {
    {0, R10, R160, PB, -1,
     "the emergency-stop sense, for which this build's 10 ms logic takes from this pair only the latched "
     "inversion CNFG_DI01.INVERTED.LATCH (its mended rule, the simulation term coming from the 80 ms group) "
     "and the full application both CNFG_DI01.BI01_INVRT.B_NAME and CNFG_DI01.INVRT_OR_SIM.OR"},
    {0, R10, R160, PB, +1,
     "ACT_MUX.LP2_FRC_ENBL.B_NAME, the enable this build gives the LP2 stroke switch, a choice left to the "
     "implementer, where the full application hands over only the HP, LP and HP2 enables"},
    {0, R10, R160, PB, -1,
     "HP_MAN_RAMP.RSE_CMD.B_NAME, which the full application hands to the 10 ms manual ramp, whose rules "
     "use no raise request, so this build reads it in no chunk of that group"},
    {0, R10, R160, PR, +1,
     "the force values of the LP, HP2 and LP2 stroke switches, a choice left to the implementer: this build "
     "hands over ACT_MUX.FRC_SEL.OUT_7, OUT_12 and OUT_13, the force setpoints of those functions, where "
     "the full application hands over OUT_3 and OUT_5"},
    {0, R20, R160, PI, -1,
     "CNFG_DI01.BI01_FUNCTION.SAMP_ITUNE, which the full application hands to the 20 ms contact event-time "
     "logic, whose rules use it nowhere, so this build reads it in no chunk of that group"},
    {1, R10, R20, PB, +1,
     "CNFG_DI01.ESD_BI01.XOR, the contact 01 trip condition this build gives entry 1 of the 20 ms event "
     "latch DI_TIMES.TS_DI_ON, whose signal the diagram leaves to the implementer"},
};

// A pair's reason: the start-up reads in home slots (each a word fewer here) and the notes,
// and what they leave untraced.
std::string Emitter::pair_why(int down, int fast, int slow, int pool, long ours, long full) {
    long home = 0;
    std::string text = down ? std::string() : home_read_text(fast, slow, pool, home);
    long explained = -home;
    for (const PairNote& n : kPairNotes) {
        if (n.down != down || n.fast != fast || n.slow != slow || n.pool != pool) continue;
        text += (text.empty() ? "" : ", and ") + std::string(n.text);
        explained += n.delta;
    }
    const long rest = ours - full - explained;
    if (text.empty() || rest == 0) return text;
    return text + ", the other " + std::to_string(rest < 0 ? -rest : rest) + (rest < 0 ? " fewer" : " more") +
           " not traced yet";
}

// The row of the sheets: by kind, the sheets read under two spellings named.
void Emitter::sheet_rows(FigureTable& tab, const DebugOrder& dbg) {
    long nDiagram = 0, nInst = 0;
    for (auto& [sn, s] : m.sheets) {
        if (sn[0] != '_') ++nDiagram;
        else if (!s.ubKind.empty()) ++nInst;
    }
    // Sheets read under two spellings: each pair is a sheet here twice, the second spelling
    // holding only the block read under it. Every sheet read by a variable name is one of ours.
    std::string twice;
    {
        const char* spelt[][2] = {{"A1_A04_B11", "A1_A04_BI1"}, {"CONF_LATCH", "CNFG_LATCH"},
                                  {"RCLTR", "RCTRL"},           {"SPD_CLTR", "SPD_CTRL"},
                                  {"SUNCH_SEL", "SYNC_SEL"}};
        int n = 0;
        for (auto& p : spelt) {
            auto a = m.sheets.find(p[0]);
            if (a == m.sheets.end() || !m.sheets.count(p[1])) continue;
            std::string blocks;
            for (auto& [bn, b] : a->second.blocks) blocks += (blocks.empty() ? "" : "/") + bn;
            twice += std::string(n++ ? ", " : "") + p[0] + "." + blocks + " (" + p[1] + ")";
        }
        if (n > 0)
            twice = "ours keeps " + std::to_string(n) + " sheets read under two spellings as two sheets each, the " +
                    "second holding only the block read under it: " + twice +
                    ", and the full application has no sheet that ours lacks";
    }
    tab.cuts.push_back({"by sheet kind",
                        {{"diagram sheets", nDiagram, 473, nDiagram > 473 ? twice : std::string()},
                         {"instance sheets", nInst, 194},
                         {"_MASTER and _GENERIC", static_cast<long>(m.sheets.size()) - nDiagram - nInst, 2},
                         {"pseudo-sheets", 2, 2}}});
    tab.line("sheets", dbg.sheetCount(), 671);
}

// The row of _dbug_var: the debug table by type and kind.
void Emitter::debug_rows(FigureTable& tab, const DebugOrder& dbg, const SavedWords& sw) {
    // The debug table by type and kind; the pseudo-sheets' identity texts count as plain texts,
    // their program count as a plain integer.
    long pseudoI = 0;
    for (auto& pa : dbg.appVars) pseudoI += pa.second[0] == '&';
    const long pseudoC = static_cast<long>(std::size(kSysVars) + dbg.appVars.size()) - pseudoI;
    const char* tyName[] = {"B", "A", "I", "T", "C", "U"};
    const char* kindName[] = {"plain", "tunable", "special"};
    const long dbgFull[6][3] = {{26287, 2358, 254}, {10332, 3519, 21}, {6338, 1291, 0},
                                 {2299, 1, 0},       {1152, 450, 0},     {8, 0, 0}};
    // The named text blocks: the block library counts 465, and every text output of the other
    // kinds it counts is here as often as it counts them.
    long nTextName = 0;
    for (auto& [sn, s] : m.sheets)
        for (auto& [bn, b] : s.blocks) nTextName += b.kind == "TextNameBlock";
    const std::string textNameWhy =
        nTextName < 465 && dbg.counts[4][0] + pseudoC - 1152 == nTextName - 465
            ? "ours holds the " + std::to_string(nTextName) + " TextNameBlock instances the diagram names, " +
                  "where the block library counts 465"
            : std::string();
    std::vector<Category> cats;
    for (int t = 0; t < 6; ++t)
        for (int k = 0; k < 3; ++k)
            cats.push_back({std::string(tyName[t]) + " " + kindName[k],
                            dbg.counts[t][k] + (k == 0 && t == 4 ? pseudoC : k == 0 && t == 2 ? pseudoI : 0),
                            dbgFull[t][k],
                            t == 2 && k == 1   ? sw.constsWhy
                            : t == 4 && k == 0 ? textNameWhy
                                               : std::string()});
    tab.cuts.push_back({"by type and kind", cats});
    tab.line("_dbug_var", dbg.entries(), 54310);
}

// The rows of the tune tables: _an_tune and its tunables by limits, _int_tune, _tmr_tune,
// _samp_tunes.
void Emitter::tune_rows(FigureTable& tab, const DebugOrder& dbg, const SavedWords& sw) {
    if (sw.savedNamed[PR] > 0)
        tab.why = std::to_string(sw.savedNamed[PR]) + " named saved reals are saved words here (`ee`), not tunables: the "
                  "full application's save table holds no named real that is not a tunable";
    tab.cuts.push_back({"by kind", {{"real tunables", dbg.counts[1][1], 3519}, {"real special-case", dbg.counts[1][2], 21}}});
    tab.line("_an_tune", static_cast<long>(dbg.anTune.size()), 3540);
    {
        // The real tunables by their limits, in the three classes the full application counts. A
        // tunable whose sheet and kind give no limits is left open (-1.0e38 .. 1.0e38): the sheets
        // write the open limits the diagram gives, so these are the ones it leaves unsaid.
        long open = 0, halfOpen = 0, e30 = 0;
        std::vector<std::string> unsaid;
        for (int id : dbg.anTune) {
            const Var& v = m.vars[id];
            const float lo = v.a.min ? std::strtof(v.a.min->c_str(), nullptr) : -1.0e38f,
                        hi = v.a.max ? std::strtof(v.a.max->c_str(), nullptr) : 1.0e38f;
            if (lo == -1.0e38f && hi == 1.0e38f) {
                ++open;
                if (!v.a.min && !v.a.max) unsaid.push_back(v.full());
            } else if (lo == 0.0f && hi == 1.0e38f)
                ++halfOpen;
            else if (lo == -1.0e30f && hi == 1.0e30f)
                ++e30;
        }
        std::string names;
        for (const std::string& n : unsaid) names += (names.empty() ? "" : ", ") + n;
        const long nUnsaid = static_cast<long>(unsaid.size());
        tab.cuts.push_back({"by what gives the limits",
                            {{"the sheets", open - nUnsaid, 362},
                             {"nothing", nUnsaid, 0,
                              "the diagram gives no limits for " + names + ", which this build leaves open"}}});
        tab.line("open limits", open, 362);
        tab.line("limits 0..1e38", halfOpen, 26);
        tab.line("limits 1e30", e30, 9);
    }
    tab.cuts.push_back({"by type", {{"integer tunables", dbg.counts[2][1], 1291, sw.constsWhy}, {"unsigned tunables", dbg.counts[5][1], 0}}});
    tab.line("_int_tune", static_cast<long>(dbg.intTune.size()), 1291);
    tab.line("_tmr_tune", static_cast<long>(dbg.tmrTune.size()), 1);
    tab.line("_samp_tunes", static_cast<long>(dbg.sampled.size()), 285);
}

// The row of _eeinittab: the saved words by type.
void Emitter::save_rows(FigureTable& tab, const DebugOrder& dbg, const SavedWords& sw, const std::vector<int>& saved) {
    // Saved words by type: the debug table's tunables, the other saved words that have a
    // debug entry, and those that have none (the full application: the 52 derivative filters' lag
    // constants, the four words after each of the eleven ports' status word; named, the four
    // actuator channels' 13 calibration words).
    const char* tn[] = {"booleans", "reals", "integers", "timers", "texts"};
    const long tunFull[] = {2612, 3540, 1291, 1, 450}, namedFull[] = {0, 0, 52, 0, 0},
               unnamedFull[] = {0, 52, 44, 0, 0};
    std::vector<Category> cats;
    for (int p = 0; p < NPOOL; ++p) {
        cats.push_back({std::string("tunable ") + tn[p], sw.savedTun[p], tunFull[p],
                        p == PI && sw.savedTun[p] == dbg.counts[2][1] ? sw.constsWhy : std::string()});
        cats.push_back({std::string("other named saved ") + tn[p], sw.savedNamed[p], namedFull[p],
                        p == PI && sw.nSavedConsts > 0 && sw.savedNamed[p] - sw.nSavedConsts == namedFull[p]
                            ? sw.savedConstsWhy
                            : std::string()});
        cats.push_back({std::string("unnamed saved ") + tn[p], sw.savedUnnamed[p], unnamedFull[p]});
    }
    tab.cuts.push_back({"by type", cats});
    tab.line("_eeinittab", static_cast<long>(saved.size()) + 2, 8044);
}

// The row of the served entries: by run, the name-order run by item.
void Emitter::served_rows(FigureTable& tab, const ServedOrder& served) {
    // The name-order run: this build serves there every tunable and every item with levels, the
    // full application only its service interface's items (its other tunables follow in debug
    // order). The end run: this build's are the inputs of every operator-command block, the full
    // application's the input and output pairs of five of them.
    const std::string byName = "ours holds every tunable and every item with levels but the operator-command "
                               "inputs, the full application only its service interface's, its other tunables "
                               "in debug order";
    const std::string inDebug = "the full application lists here the tunables outside its service interface, which "
                                "ours serves in name order";
    const std::string atEnd = "ours ends with the inputs of every operator-command block, the full application with "
                              "the input and output pairs of five of them, the other commands' inputs being among "
                              "the special-case tunables it serves in name order";
    tab.cuts.push_back({"by run",
                        {{"served items in name order", static_cast<long>(served.firstRun.size()), 3016, byName},
                         {"variables in debug order", static_cast<long>(served.debugRun.size()), 51299, inDebug},
                         {"operator-command pins", static_cast<long>(served.endRun.size()), 64, atEnd}}});
    {
        // The first run by what its items are (a special-case item counted as such).
        long fr[6] = {};   // real, boolean, integer, text tunables, special-case, others
        for (int vid : served.firstRun) {
            const Var& v = m.vars[vid];
            fr[v.a.special ? 4 : !v.a.tunable ? 5 : v.ty == Ty::Real ? 0 : v.ty == Ty::Bool ? 1 : v.ty == Ty::Text ? 3
               : v.ty == Ty::Timer ? 5 : 2]++;
        }
        // Booleans and texts: this build puts by name those declared tunable, and the saved ones that
        // have service levels among the other items; its other saved ones follow in debug order.
        auto declared = [](const std::string& what) {
            return "ours counts here the " + what + " declared tunable, the full application those of its service " +
                   "interface: each serves its other saved " + what + " in debug order, ours those with " +
                   "service levels by name among the other items";
        };
        tab.cuts.push_back({"the name-order run by item",
                            {{"real tunables", fr[0], 984, byName},
                             {"boolean tunables", fr[1], 828, declared("booleans")},
                             {"integer tunables", fr[2], 533, byName},
                             {"text tunables", fr[3], 389, declared("texts")},
                             {"special-case tunables", fr[4], 233,
                              "the operator-command inputs, which ours serves at the end"},
                             {"other items", fr[5], 49,
                              "ours puts by name its timer tunable and every item with service levels that is no "
                              "tunable, the full application the plain variables of its service interface, both the "
                              "others in debug order"},
                             {"variables in debug order", static_cast<long>(served.debugRun.size()), 51299, inDebug},
                             {"operator-command pins", static_cast<long>(served.endRun.size()), 64, atEnd}}});
    }
    tab.line("HmiData", static_cast<long>(served.entries.size()), 54379);
}

// The rows of the user-block tables: the instances, the pin aliases and references.
void Emitter::user_block_rows(FigureTable& tab) {
    long nRefs = 0;
    for (auto& [sn, s] : m.sheets) nRefs += static_cast<long>(s.refs.size());
    const long nUb = static_cast<long>(m.ubParents.size()) -
                     static_cast<long>(std::count(m.ubParents.begin(), m.ubParents.end(), std::string()));
    tab.line("UserBlockNames", nUb, 194);
    {
        // The 11 references known by name: the servo functions in use (CAN_CNTRL), a servo
        // controller's message error (DRVR_EVENTS) and the valve devices' demands (MOD_IO).
        const long nAliases = static_cast<long>(m.outputMaps.size()) - nRefs;
        tab.why = std::to_string(nRefs) + " of the full application's 171 \"%\" references are declared (`ref` " +
                  "lines): the diagram names 11, the other 160 it gives by count only; " + std::to_string(nAliases) +
                  " pin aliases beside the full application's 4150" +
                  (nAliases < 4150 ? ", which hold " + std::to_string(4150 - nAliases) +
                                         " more than the pins the diagram lists for the kinds and instances"
                                   : std::string());
    }
    tab.line("UBOutputMaps", static_cast<long>(m.outputMaps.size()), 4321);
}

// The rows of the home pools mr_*: by band, named slots and unnamed state words.
void Emitter::pool_rows(FigureTable& tab, const DebugOrder& dbg) {
    const char* pn[] = {"mr_b", "mr_r", "mr_i", "mr_t", "mr_c"};
    const long pp[] = {36317, 19265, 9627, 2451, 1538};
    // The full application's first slot of each band (R5 .. R160, no group) and their named slots.
    const long bandFull[NPOOL][7] = {{0, 6, 2748, 5772, 14355, 21892, 36211},
                                      {0, 7, 1728, 2982, 7640, 11380, 19265},
                                      {0, 8, 529, 1358, 3430, 5394, 9410},
                                      {0, 0, 195, 641, 2090, 2248, 2451},
                                      {0, 0, 23, 39, 66, 283, 1515}};
    const long namedFull[] = {28899, 13872, 7636, 2300, 1536};
    // The data logger's state words by pool: STARTED, RUN_REQ, COLLECT_REQ and five OWN_ flags,
    // no real, five OWN_ counts and SAMPLE_MS, LOG_TIME, OWN_CFG_ID. They count where the
    // application has the logger and does not declare them.
    constexpr long kLoggerOwnWords[NPOOL] = {8, 0, 6, 1, 1};
    bool loggerOwn = false, loggerDeclared = false;
    for (auto& v : m.vars) {
        if (v.full() == "DATALOG_SLOW.TREND_DLOG.B_ENABLE") loggerOwn = true;
        if (v.full() == "DATALOG_SLOW.TREND_DLOG.OWN_COLLECTING") loggerDeclared = true;
    }
    loggerOwn = loggerOwn && !loggerDeclared;
    long named[NPOOL] = {};
    // Named words with a debug entry that this build keeps in each CPU's own memory (`local`),
    // by pool, and their sheets: the full application's named slots are its debug table's words.
    long localNamed[NPOOL] = {};
    std::set<std::string> localSheets[NPOOL];
    for (auto& v : m.vars) {
        if (v.state || v.placeholder || v.a.nodebug || v.field.empty()) continue;
        if (!v.a.local) ++named[pool_of(v.ty)];
        else {
            ++localNamed[pool_of(v.ty)];
            localSheets[pool_of(v.ty)].insert(v.sheet);
        }
    }
    for (int p = 0; p < NPOOL; ++p) {
        // The NV-log task's words (pseudo group RKZSPL) share the band of no group here; where
        // they are all that band holds and the full application's pool has no such band, they are the
        // difference.
        std::vector<std::string> task;
        for (auto& v : m.vars)
            if (v.grp == GRkzspl && pool_of(v.ty) == p && !v.a.local) task.push_back(v.full());
        std::vector<Category> cats;
        for (int g = 0; g <= GNone; ++g) {
            const long ours = (g < GNone ? m.bandStart[p][g + 1] : m.poolCount[p]) - m.bandStart[p][g];
            const long full = (g < GNone ? bandFull[p][g + 1] : pp[p]) - bandFull[p][g];
            std::string why;
            if (g == GNone && full == 0 && !task.empty() && ours == static_cast<long>(task.size()))
                why = "the NV-log task's words " + task.front() + (task.size() > 1 ? " .. " + task.back() : "") +
                      " (pseudo group RKZSPL), which ours bands with the variables of no group: the full " +
                      "application's pool has no band of no group, its task words lie in a rate group's band";
            cats.push_back({g < GNone ? gname(g) : "no group", ours, full, why});
        }
        // Unnamed words: this build keeps the state words the block kinds give, kind by kind; what the
        // full application's pool holds beyond them no block kind accounts for.
        // The trend data logger's state words (its STARTED .. LOG_TIME) are the exception: this
        // build keeps them in each CPU's own memory, where a rejoining CPU's copy of the pools
        // does not reach them.
        const long unnamed = m.poolCount[p] - named[p], unnamedFull = pp[p] - namedFull[p];
        const long logger = loggerOwn ? kLoggerOwnWords[p] : 0;
        std::string why;
        if (unnamed < unnamedFull) {
            why = "ours holds the state words that each block kind gives its blocks";
            if (logger > 0)
                why += " but the data logger DATALOG_SLOW.TREND_DLOG's " + std::to_string(logger) +
                       ", which it keeps in each CPU's own memory outside the pools";
            if (unnamedFull - unnamed > logger)
                why += ", and the full application's pool holds " + std::to_string(unnamedFull - unnamed - logger) +
                       " more, which the diagram gives to no block kind";
        }
        // Named words: the full application's are the words of its debug table (without the pseudo-sheets),
        // so where this build's named and local words are its debug table's, the table's count by
        // type gives the difference.
        // (The debug table's types B, A, I, T, C are in the order of the pools; its unsigned
        // integers lie in the integer pool.)
        const long dbgPool = dbg.counts[p][0] + dbg.counts[p][1] + dbg.counts[p][2] + (p == PI ? dbg.counts[5][0] : 0);
        std::string whyNamed;
        if (named[p] + localNamed[p] == dbgPool) {
            std::string sheets;
            for (auto& sn : localSheets[p]) sheets += (sheets.empty() ? "" : " and ") + sn;
            whyNamed = "the full application's named slots are the words of its debug table" +
                       (localNamed[p] > 0 ? ", and ours keeps " + std::to_string(localNamed[p]) +
                                                " words of its debug table, those of " + sheets +
                                                ", in each CPU's own memory outside the pools"
                                          : std::string()) +
                       ": the debug table's count by type shows the difference in full";
        }
        std::vector<Category> slots;
        slots.push_back({"named", named[p], namedFull[p], whyNamed});
        slots.push_back({"unnamed", unnamed, unnamedFull, why});
        // The bands split the same words by group: where the named and unnamed counts carry their
        // reasons, so do the bands.
        const bool slotsTold = (named[p] == namedFull[p] || !whyNamed.empty()) && (unnamed == unnamedFull || !why.empty());
        for (Category& c : cats)
            if (c.why.empty() && slotsTold) c.why = "the band's words are among the named and unnamed ones counted next";
        tab.cuts.push_back({"by band", cats});
        tab.cuts.push_back({"named slots and unnamed state words", slots});
        tab.line(pn[p], m.poolCount[p], pp[p]);
    }
}

// The rows of the snapshot pools up_* and dn_*: by band, by group pair.
void Emitter::snapshot_rows(FigureTable& tab) {
    // The full application's snapshot bands: R80/RKZSPL, R20/RKZSPL, then by the faster group R5 .. R80.
    const char* bn[] = {"R80/RKZSPL", "R20/RKZSPL", "R5", "R10", "R20", "R40", "R80"};
    const long upFull[NPOOL][7] = {{1, 4, 0, 672, 484, 510, 753},
                                    {11, 0, 0, 333, 219, 284, 391},
                                    {1, 0, 0, 34, 81, 67, 77},
                                    {0, 0, 0, 4, 72, 0, 0},
                                    {0, 0, 0, 0, 0, 0, 0}};
    const long dnFull[NPOOL][7] = {{1, 16, 2, 943, 766, 754, 432},
                                    {11, 0, 0, 292, 68, 124, 51},
                                    {1, 0, 0, 30, 23, 8, 21},
                                    {0, 0, 0, 22, 3, 0, 0},
                                    {0, 0, 0, 1, 0, 0, 0}};
    long snapBand[2][NPOOL][7] = {};
    for (const Snap& s : m.snaps) {
        const int band = s.slow == GRkzspl ? (s.fast == R80 ? 0 : 1) : 2 + s.fast;
        if (band < 7) ++snapBand[s.down ? 1 : 0][pool_of(m.vars[s.var].ty)][band];
    }
    const long up[] = {2424, 1238, 260, 76, 1}, dn[] = {2914, 546, 83, 25, 1};
    // The full application's slots by group pair (faster/slower), down and up, per pool.
    const long dnPair[kNumPairs][NPOOL] = {{1, 0, 0, 0, 0},     {1, 0, 0, 0, 0},    {155, 76, 3, 22, 0},
                                           {264, 37, 1, 0, 0},  {133, 93, 14, 0, 0}, {391, 86, 12, 0, 1},
                                           {326, 20, 9, 1, 0},  {193, 9, 4, 1, 0},  {247, 39, 10, 1, 0},
                                           {16, 0, 0, 0, 0},    {56, 38, 1, 0, 0},  {698, 86, 7, 0, 0},
                                           {432, 51, 21, 0, 0}, {1, 11, 1, 0, 0}};
    const long upPair[kNumPairs][NPOOL] = {{0, 0, 0, 0, 0},      {0, 0, 0, 0, 0},      {141, 26, 0, 4, 0},
                                           {198, 25, 0, 0, 0},   {84, 18, 3, 0, 0},    {249, 264, 31, 0, 0},
                                           {60, 26, 0, 72, 0},   {109, 42, 16, 0, 0},  {315, 151, 65, 0, 0},
                                           {4, 0, 0, 0, 0},      {198, 59, 0, 0, 0},   {312, 225, 67, 0, 0},
                                           {753, 391, 77, 0, 0}, {1, 11, 1, 0, 0}};
    long snapPair[2][NPOOL][kNumPairs] = {};
    for (const Snap& s : m.snaps)
        for (int k = 0; k < kNumPairs; ++k)
            if (s.fast == kGroupPairs[k][0] && s.slow == kGroupPairs[k][1]) ++snapPair[s.down ? 1 : 0][pool_of(m.vars[s.var].ty)][k];
    for (int d = 0; d < 2; ++d)
        for (int p = 0; p < NPOOL; ++p) {
            std::vector<Category> cats;
            for (int b = 0; b < 7; ++b) {
                // The off-task words this build does not hand over through a slot: the
                // actuator channels' twenty, which no code writes and nothing reads; the
                // NV-log task's acknowledge and count, each CPU's own handshake; the TCP
                // link's unit word, which the Modbus master reads in its home slot.
                std::string why;
                if (b == 1)
                    why = "the actuator channels' off-task words, which no code writes and nothing reads: "
                          "ours hands none of them over";
                else if (b == 0 && d == 0 && (p == PB || p == PI))
                    why = std::string("the NV-log task's ") + (p == PB ? "acknowledge" : "count") +
                          " word, part of each CPU's own handshake with its task: ours keeps it outside the "
                          "pools";
                else if (b == 0 && d == 1 && p == PI)
                    why = "the TCP link's word, which ours reads in its home slot";
                cats.push_back({bn[b], snapBand[d][p][b], (d ? dnFull : upFull)[p][b], why});
            }
            // The full application keeps one up_c slot that no transfer writes and nothing reads; this
            // build allocates only the slots a transfer writes.
            if (d == 0 && p == PC)
                cats.push_back({"unused", 0, 1,
                                "the full application's one text slot that no transfer writes and nothing "
                                "reads: ours "
                                "allocates only the slots a transfer writes"});
            // The same slots by pair: the RKZSPL pairs are the first two bands.
            const std::string row = (d ? "dn_" : "up_") + std::string(pl(Pool(p)));
            std::vector<Category> byPair;
            for (int k = 0; k < kNumPairs; ++k) {
                const int band = kGroupPairs[k][1] == GRkzspl ? (kGroupPairs[k][0] == R80 ? 0 : 1) : -1;
                const long full = (d ? dnPair : upPair)[k][p];
                byPair.push_back({gname(kGroupPairs[k][0]) + std::string("/") + gname(kGroupPairs[k][1]), snapPair[d][p][k], full,
                                  band >= 0 ? cats[band].why
                                            : pair_why(d, kGroupPairs[k][0], kGroupPairs[k][1], p, snapPair[d][p][k], full)});
            }
            if (d == 0 && p == PC) byPair.push_back(cats.back());
            // A band of a faster group holds that group's pairs: where each of them that
            // differs carries its reason, the band refers to them.
            for (int b = 2; b < 7; ++b) {
                bool told = true;
                for (int k = 0; k < kNumPairs; ++k) {
                    const Category& c = byPair[static_cast<size_t>(k)];
                    if (kGroupPairs[k][0] == b - 2 && kGroupPairs[k][1] != GRkzspl && c.ours != c.full && c.why.empty() &&
                        untold_why(row.c_str(), c).empty())
                        told = false;
                }
                if (cats[b].why.empty() && told) cats[b].why = "the band's pairs below give the reasons";
            }
            tab.cuts.push_back({"by band", cats});
            tab.cuts.push_back({"by pair", byPair});
            tab.line(row.c_str(), m.snapCount[d][p], (d ? dn : up)[p]);
        }
}

// The rows of the chunks, one per group.
void Emitter::chunk_rows(FigureTable& tab) {
    const long ch[] = {1, 38, 33, 79, 90, 238};
    for (int g = 0; g < 6; ++g) {
        // A group's store-phase chunks run at the end of its last stepped chunk.
        if (m.storeChunks[g] == ch[g] && m.numChunks[g] < ch[g])
            tab.why = "chunks " + std::to_string(m.numChunks[g] + 1) + " .. " + std::to_string(ch[g]) +
                      " are the store phase, run at the end of chunk " + std::to_string(m.numChunks[g]);
        tab.line((std::string("chunks ") + gname(g)).c_str(), m.numChunks[g], ch[g]);
    }
}

// The row of the unit delays: by group and kind.
void Emitter::delay_rows(FigureTable& tab) {
    // The full application's unit delays by group (R10 .. R160) and kind (reals, booleans, integers).
    const long udFull[5][3] = {{39, 30, 1}, {1, 23, 2}, {112, 11, 0}, {71, 41, 0}, {40, 141, 0}};
    const char* kn[] = {"reals", "booleans", "integers"};
    long ud[5][3] = {};
    long elsewhere = 0;
    for (auto& u : m.delays) {
        const int k = u.ty == Ty::Real ? 0 : u.ty == Ty::Bool ? 1 : 2;
        if (u.grp >= R10 && u.grp <= R160) ++ud[u.grp - R10][k];
        else ++elsewhere;
    }
    // A band short of the full application's slot count: every delay a sheet names is declared (a
    // read of an undeclared delay stops the build), so the full application's band holds a slot that no
    // named delay takes.
    const std::string spare = "the full application's slot count for the band, which no delay it names fills: "
                              "every named delay is declared here and a read of an undeclared one stops "
                              "the build";
    std::vector<Category> cats;
    for (int g = 0; g < 5; ++g)
        for (int k = 0; k < 3; ++k)
            cats.push_back({gname(g + R10) + std::string(" ") + kn[k], ud[g][k], udFull[g][k],
                            ud[g][k] < udFull[g][k] ? spare : std::string()});
    cats.push_back({"other groups", elsewhere, 0});
    tab.cuts.push_back({"by group and kind", cats});
    tab.line("unit delays", static_cast<long>(m.delays.size()), 512);
}

// The rows of the tunable booleans and texts, and the debug entries by type and kind.
void Emitter::tunable_rows(FigureTable& tab, const DebugOrder& dbg) {
    // Saved booleans and texts are tunables of the debug table (kind "*" or "S").
    tab.cuts.push_back({"by kind", {{"tunable", dbg.counts[0][1], 2358}, {"special-case", dbg.counts[0][2], 254}}});
    tab.line("tunable B", dbg.counts[0][1] + dbg.counts[0][2], 2612);
    tab.line("tunable C", dbg.counts[4][1], 450);
    tab.out << "\nDebug entries by type and kind (plain, tunable, special): B " << dbg.counts[0][0] << "/" << dbg.counts[0][1]
        << "/" << dbg.counts[0][2] << ", A " << dbg.counts[1][0] << "/" << dbg.counts[1][1] << "/" << dbg.counts[1][2] << ", I "
        << dbg.counts[2][0] << "/" << dbg.counts[2][1] << ", T " << dbg.counts[3][0] << "/" << dbg.counts[3][1] << ", C "
        << dbg.counts[4][0] << "/" << dbg.counts[4][1] << ", U " << dbg.counts[5][0] << "\n";
}
// The build report's table of figures, row by row.
std::string Emitter::figures(const DebugOrder& dbg, const std::vector<int>& saved, const ServedOrder& served) {
    FigureTable tab;
    tab.out << "table            ours   full application   why they differ\n";
    const SavedWords sw = saved_words(dbg, saved);
    sheet_rows(tab, dbg);
    debug_rows(tab, dbg, sw);
    tune_rows(tab, dbg, sw);
    save_rows(tab, dbg, sw, saved);
    served_rows(tab, served);
    user_block_rows(tab);
    pool_rows(tab, dbg);
    snapshot_rows(tab);
    chunk_rows(tab);
    delay_rows(tab);
    tunable_rows(tab, dbg);
    return tab.out.str();
}

// The build report: the figures, the service interface definition's (sid), the placeholders,
// the lists, the placement and the chunk map.
std::string Emitter::report(const DebugOrder& dbg, const std::vector<int>& saved, const ServedOrder& served,
                            const std::string& sid) {
    std::ostringstream o;
    o << "appgen build report\n\n";
    const Identity& id = m.ident;
    if (!id.changetoken.empty() && served.token == 0)
        o << "note: change-token variable " << id.changetoken << " is not served yet; ChangeTokenHandle is 0\n\n";
    o << figures(dbg, saved, served) << sid << "\nPlaceholders (declared reads that no sheet produces yet):\n";
    // With the lists, a placeholder is a value no sheet of the system produces (its reason on
    // the `unproduced` line); without them, any read that no sheet produces.
    int n = 0, nUnproduced = 0;
    std::ostringstream un;
    for (auto& v : m.vars) {
        if (!v.placeholder) continue;
        auto u = m.listed[kUnproduced].find(v.full());
        if (u != m.listed[kUnproduced].end()) {
            ++nUnproduced;
            un << "  " << v.full() << " " << letter(v.ty) << " " << gname(v.grp) << ": " << u->second.reason << "\n";
            continue;
        }
        ++n;
        o << "  " << v.full() << " " << letter(v.ty) << " " << gname(v.grp) << " (first read at " << v.loc.str()
          << ")\n";
    }
    if (n == 0) o << "  none\n";
    o << "placeholders: " << n << "\n";
    if (m.producersChecked) {
        o << "\nRead, and produced by no sheet of the system (the list `unproduced`):\n" << un.str();
        if (nUnproduced == 0) o << "  none\n";
        o << "\nWritten by the runtime (the list `written`):\n";
        for (auto& [name, l] : m.listed[kWritten]) o << "  " << name << " " << l.source << ": " << l.reason << "\n";
        if (m.listed[kWritten].empty()) o << "  none\n";
    }
    // Tables of values (the Modbus lists ...) whose entries still read a placeholder.
    std::ostringstream tp;
    for (auto& [sn, s] : m.sheets)
        for (const InstTable& t : s.tables) {
            if (t.placeholders.empty()) continue;
            tp << "  " << sn << "." << t.name << ": " << t.placeholders.size() << " of " << t.slots.size() << " entries\n";
            for (const std::string& e : t.placeholders) tp << "    " << e << "\n";
        }
    if (!tp.str().empty()) o << "\nTable entries whose source is still a placeholder:\n" << tp.str();
    if (!m.placeReport.empty()) {
        o << "\nPlacement (declared steps beside the blocks each chunk must hold):\n";
        for (auto& l : m.placeReport) o << l << "\n";
    }
    if (!m.chunkReport.empty()) {
        o << "\nChunk map (each chunk's steps in order, with the subsystems it belongs to):\n";
        for (auto& l : m.chunkReport) o << l << "\n";
    }
    return o.str();
}


}  // namespace

bool emit(Model& m, const std::string& outdir, std::string& report) {
    Emitter e{m, fs::path(outdir), {}, {}, {}, {}, {}};
    e.prepare_wiring();
    if (!m.errors.empty()) return false;
    // The tables, cut into several sources that compile in parallel. The debug order, the save
    // order and the served order are worked out once: the build report counts them too.
    const DebugOrder dbg = e.debug_order();
    const std::vector<int> saved = e.save_order();
    std::vector<std::pair<std::string, std::string>> sources;   // file name, text after the prelude
    std::string text = e.section_defs();
    text += e.tune_tables(dbg);
    text += e.sampled_tunes(dbg);
    text += e.special_cases(dbg);
    text += e.identity_defs();
    text += e.debug_tables(dbg);
    sources.push_back({"app_gen.cpp", text});
    sources.push_back({"app_gen_ee.cpp", e.save_table(saved)});
    const ServedOrder served = e.served_order();
    text = e.served_tables(served);
    text += e.user_block_tables();
    sources.push_back({"app_gen_hmi.cpp", text});
    sources.push_back({"app_gen_names.cpp", e.name_table()});
    text = e.transfers();
    text += e.unit_delays();
    text += e.chunk_functions();
    text += e.startup_functions();
    sources.push_back({"app_gen_code.cpp", text});
    if (std::any_of(sources.begin(), sources.end(), [](auto& f) { return f.second.find("[-1]") != std::string::npos; }))
        m.errors.push_back("appgen: internal error: a slot without an index");
    if (!m.errors.empty()) return false;
    bool ok = write_if_changed(e.out / "appgen" / "tmr_section.h", e.tmr_header());
    auto header = [&](const fs::path& p, const std::string& text) {
        m.headers.push_back(p.lexically_normal().string());
        return write_if_changed(p, text);
    };
    for (auto& [sn, s] : m.sheets)
        if (s.ubKind.empty()) ok &= header(e.out / "appgen" / "sheets" / (sn + ".h"), e.sheet_header(sn, s));
    for (auto& [k, s] : m.ubkinds) ok &= header(e.out / "appgen" / "ub" / (k + ".h"), e.ub_header(k, s));
    for (auto& [folder, fr] : m.folderReads) {
        std::ostringstream h;
        h << "// Generated by appgen: the reads of folder " << fr.name << ", for all its sheets. Do not edit.\n"
             "#pragma once\n\n#include \"app/framework/appdata.h\"\n\n";
        e.read_decls("@" + folder, fr.reads, h);
        ok &= header(e.out / "appgen" / "reads" / (fr.name + ".h"), h.str());
    }
    // The handles, in a fixed number of sources (by a hash of the sheet name) that compile in
    // parallel.
    for (unsigned part = 0; part < 8; ++part) {
        std::string h = "// Generated by appgen: handles of sheets. Do not edit.\n"
                        "#include \"appgen/tmr_section.h\"\n";
        for (auto& [k, s] : m.ubkinds) h += "#include \"appgen/ub/" + k + ".h\"\n";
        for (auto& sh : e.structHeaders) h += "#include \"" + sh + "\"\n";
        if (part == 0) {
            // The element types of the instance tables.
            std::set<std::string> th;
            for (auto& [sn, s] : m.sheets)
                for (auto& t : s.tables)
                    if (!t.header.empty() && t.header.rfind("appgen/ub/", 0) != 0) th.insert(t.header);
            h += "#include <array>\n";
            for (auto& x : th) h += "#include \"" + x + "\"\n";
        }
        h += "\n#pragma GCC diagnostic ignored \"-Wmissing-field-initializers\"\n\n" + e.handle_defs(part, 8);
        ok &= write_if_changed(e.out / ("app_gen_handles_" + std::to_string(part) + ".cpp"), h);
    }
    const std::string prelude = e.tables_prelude();
    for (auto& [name, body] : sources) ok &= write_if_changed(e.out / name, prelude + body);
    std::ostringstream sid;
    ok &= emit_sid(m, e.out, sid);
    report = e.report(dbg, saved, served, sid.str());
    ok &= write_if_changed(e.out / "appgen_report.txt", report);
    return ok;
}

}  // namespace appgen
