// Writes the generated sources: tmrSection, per-sheet handle headers, user-block headers, the
// tables, transfers, chunks and start-up parts, and the build report (its text: report.cpp).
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

#include "tools/appgen/emit.h"

namespace appgen {

namespace {

namespace fs = std::filesystem;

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


struct Emitter {
    Model& m;
    fs::path out;
    Wiring wiring;   // the runtime structs' wiring, resolved before anything is written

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
                auto w = wiring.blockWires.find({sn, bn});
                if (w != wiring.blockWires.end())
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
        if (part == 0) o << table_defs(m) << wiring.rowDefs;
        for (auto& [kind, k] : m.ubkinds) {
            if (part != 0) break;
            o << "namespace app::ub::inst {\n";
            for (auto& [sn, s] : m.sheets) {
                if (s.ubKind != kind) continue;
                // Span arrays of the blocks' wiring, each block's in a namespace of its own.
                for (auto& [bn, b] : s.blocks) {
                    auto w = wiring.blockWires.find({sn, bn});
                    if (w != wiring.blockWires.end() && !w->second.pre.empty())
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
                    auto w = wiring.blockWires.find({sn, bn});
                    if (w != wiring.blockWires.end()) {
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
                    if (!inner_slots(m, sn, t, ids, false, &exprs)) continue;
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
            auto w = wiring.blockWires.find({sn, bn});
            if (w != wiring.blockWires.end()) hdrs.insert(w->second.header);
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
                if (wiring.rowCounts.count(r.name))
                    o << "extern const " << r.ctype << " " << r.name << "[" << wiring.rowCounts[r.name] << "];\n";
        o << "\nnamespace app::" << sn << " {\n\n";
        for (auto& [bn, b] : s.blocks) {
            o << "namespace " << cpp_ident(bn) << " {\n";
            block_handles(m, b, o, false);
            auto w = wiring.blockWires.find({sn, bn});
            if (w != wiring.blockWires.end())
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
                auto w = wiring.blockWires.find({insts[0], bn});
                if (w != wiring.blockWires.end()) hdrs.insert(w->second.header);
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
                auto w = wiring.blockWires.find({insts[0], bn});
                if (w != wiring.blockWires.end())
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
                if (!inner_slots(m, insts[0], t, ids, false, nullptr, &ro)) continue;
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
    for (auto& b : wiring.binds) o << b << "\n";
    for (int g = 0; g < NGRP; ++g)
        for (auto& [sn, s] : m.sheets)
            for (auto& [bn, b] : s.blocks)
                if (b.grp == g && s.ubKind.empty())
                    for (auto& r : b.records)
                        if (!r.bind.empty()) o << "    app::" << sn << "::" << r.bind << "();\n";
    o << "}\n";
    return o.str();
}


}  // namespace

bool emit(Model& m, const std::string& outdir, std::string& report) {
    Emitter e{m, fs::path(outdir), prepare_wiring(m)};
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
        for (auto& sh : e.wiring.structHeaders) h += "#include \"" + sh + "\"\n";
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
    report = build_report(m, dbg, saved, served, sid.str());
    ok &= write_if_changed(e.out / "appgen_report.txt", report);
    return ok;
}

}  // namespace appgen
