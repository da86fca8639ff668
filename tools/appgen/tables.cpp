// Instance tables: a sheet line `table NAME KIND ENTRY ...` gives the sheet's steps a constant
// std::array `app::SHEET::NAME` over instances the sheets declare, in the written order, so that
// a step walks its instances without a hand-written list whose wrong entry would compile.
//
//   table NAME UBKIND SHEET.INSTANCE ...   pointers to user-block instances of UBKIND
//   table NAME KIND SHEET.BLOCK ...        pointers to the runtime wiring (blk) of blocks of KIND
//   table NAME KIND.PIN SHEET.BLOCK ...    the handles of pin PIN of blocks of KIND
//   table NAME TYPE GROUP S.B.F ...        read-only views of values as GROUP reads them: pins
//                                          of GROUP or reads the sheet (or its folder) declares
//   table NAME out TYPE GROUP S.B.F ...    writable handles of pins GROUP computes
//                                          (an entry S.B.st.NAME[[K]]: a state word; GROUP may be
//                                          RKZSPL, the task that runs in no rate group)
#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

#include "tools/appgen/appgen.h"

namespace appgen {

namespace {

const char* handle_of(Ty t) {
    switch (t) {
    case Ty::Bool: return "app::Bool";
    case Ty::Real: return "app::Real";
    case Ty::Int:
    case Ty::Uint: return "app::Int";
    case Ty::Timer: return "app::Timer";
    case Ty::Text: return "app::Text";
    }
    return "";
}

std::string slot_of(const Var& v) {
    return home_slot(v);
}

bool split2(const std::string& e, std::string& a, std::string& b) {
    auto dot = e.find('.');
    if (dot == std::string::npos || dot == 0 || e.find('.', dot + 1) != std::string::npos) return false;
    a = e.substr(0, dot);
    b = e.substr(dot + 1);
    return !b.empty();
}

// One entry of a user-block table: the instance whose parent is the entry.
bool ub_entry(Model& m, InstTable& t, const std::string& e) {
    for (size_t i = 0; i < m.ubParents.size(); ++i) {
        if (m.ubParents[i] != e) continue;
        std::string inst = "_ub" + std::to_string(i + 1);
        const std::string& kind = m.sheets[inst].ubKind;
        if (kind != t.kind) {
            m.error(t.loc, "table " + t.name + ": " + e + " is an instance of " + kind + ", not of " + t.kind);
            return false;
        }
        t.exprs.push_back("&app::ub::inst::" + inst);
        return true;
    }
    m.error(t.loc, "table " + t.name + ": " + e + " is not an instance of " + t.kind);
    return false;
}

// One entry of a block or pin table: a block of the table's kind (with the pin).
bool block_entry(Model& m, InstTable& t, const Kind& k, const std::string& e) {
    std::string sn, bn;
    auto s = split2(e, sn, bn) ? m.sheets.find(sn) : m.sheets.end();
    if (s == m.sheets.end() || !s->second.ubKind.empty() || !s->second.blocks.count(bn)) {
        m.error(t.loc, "table " + t.name + ": " + e + " is not a block of " + t.kind + " (SHEET.BLOCK)");
        return false;
    }
    const Block& b = s->second.blocks.at(bn);
    if (b.kind != t.kind) {
        m.error(t.loc, "table " + t.name + ": " + e + " is a " + b.kind + ", not a " + t.kind);
        return false;
    }
    if (t.pin.empty()) {
        t.exprs.push_back("&app::" + sn + "::" + cpp_ident(bn) + "::blk");
        t.pre += "namespace app::" + sn + "::" + cpp_ident(bn) + " { extern const ::" + k.structType + " blk; }\n";
        return true;
    }
    auto v = m.byName.find(e + "." + t.pin);
    if (v == m.byName.end()) {
        m.error(t.loc, "table " + t.name + ": block " + e + " has no pin " + t.pin);
        return false;
    }
    const Var& var = m.vars[v->second];
    if (t.elem.empty()) t.elem = handle_of(var.ty);
    t.exprs.push_back(std::string(handle_of(var.ty)) + "{&" + slot_of(var) + "}");
    return true;
}

const char* view_of(Ty t) {
    switch (t) {
    case Ty::Bool: return "app::BoolIn";
    case Ty::Real: return "app::RealIn";
    case Ty::Int:
    case Ty::Uint: return "app::IntIn";
    case Ty::Timer: return "app::TimerIn";
    case Ty::Text: return "app::TextIn";
    }
    return "";
}

const char* gname(int g) {
    static const char* n[] = {"R5", "R10", "R20", "R40", "R80", "R160", "None", "RKZSPL"};
    return n[g];
}

bool same_pool(Ty a, Ty b) { return pool_of(a) == pool_of(b) && (a == b || pool_of(a) == PI); }

// One entry of a table of values: a declared read of the table's group (the sheet's or its
// folders'), else a pin of the group itself; written entries only the latter.
// A number written as an entry: digits with an optional sign and fraction.
bool is_literal(const std::string& e) {
    size_t i = e[0] == '-' ? 1 : 0, digits = 0, dots = 0;
    for (; i < e.size(); ++i) {
        if (e[i] == '.') ++dots;
        else if (std::isdigit(static_cast<unsigned char>(e[i]))) ++digits;
        else return false;
    }
    return digits > 0 && dots <= 1 && e.back() != '.' && e[e[0] == '-' ? 1 : 0] != '.';
}

// The `entry` lines of a table join its entries in index order, numbered on from the line's own.
void add_rows(Model& m, Sheet& s, InstTable& t) {
    std::vector<const TableRow*> rows;
    for (const TableRow& r : s.tableRows)
        if (r.table == t.name) rows.push_back(&r);
    std::stable_sort(rows.begin(), rows.end(), [](const TableRow* a, const TableRow* b) { return a->index < b->index; });
    for (size_t k = 0; k < rows.size(); ++k) {
        const TableRow& r = *rows[k];
        if (k > 0 && rows[k - 1]->index == r.index) {
            m.error(r.loc, "entry " + t.name + " " + std::to_string(r.index) + " is also written at " +
                               rows[k - 1]->loc.str());
            return;
        }
        if (static_cast<size_t>(r.index) != t.entries.size()) {
            m.error(r.loc, "entry " + t.name + " " + std::to_string(r.index) + ": entry " +
                               std::to_string(t.entries.size()) + " is missing");
            return;
        }
        t.entries.push_back(r.source);
    }
}

// The state word an entry SHEET.BLOCK.st.NAME[[K]] names (`st` is the place of ".st."), or -1.
int state_word(Model& m, const InstTable& t, const std::string& e, size_t st) {
    std::string sn, bn, name = e.substr(st + 4), idx;
    auto br = name.find('[');
    if (br != std::string::npos) {
        idx = name.substr(br + 1, name.size() - br - 2);
        if (name.back() != ']' || idx.empty() || idx.find_first_not_of("0123456789") != std::string::npos) {
            m.error(t.loc, "table " + t.name + ": " + e + ": a counted state word is st.NAME[K]");
            return -1;
        }
        name = name.substr(0, br);
    }
    auto s = split2(e.substr(0, st), sn, bn) ? m.sheets.find(sn) : m.sheets.end();
    if (s == m.sheets.end() || !s->second.blocks.count(bn)) {
        m.error(t.loc, "table " + t.name + ": " + e + ": no block " + e.substr(0, st));
        return -1;
    }
    const std::string want = idx.empty() ? name : name + "#" + idx;
    bool counted = false;
    for (int id : s->second.blocks.at(bn).states) {
        const std::string& n = m.vars[id].stname;
        if (n == want) return id;
        counted = counted || n.rfind(name + "#", 0) == 0;
    }
    if (counted && idx.empty())
        m.error(t.loc, "table " + t.name + ": " + e + " is a counted state word: name one, st." + name + "[K]");
    else
        m.error(t.loc, "table " + t.name + ": " + e + " is no state word of " + e.substr(0, st));
    return -1;
}

bool value_entry(Model& m, const std::string& sn, const Sheet& s, InstTable& t, const std::string& e) {
    auto tyText = [](Ty ty) {
        static const char* n[] = {"bool", "real", "int", "uint", "timer", "text"};
        return std::string(n[static_cast<int>(ty)]);
    };
    if (e == "-") {   // no source: a null view, which the step reads as its documented constant
        if (t.out) {
            m.error(t.loc, "table " + t.name + ": a written table has no empty entry (-)");
            return false;
        }
        t.slots.push_back({-1, -1});
        return true;
    }
    if (is_literal(e)) {   // a constant the step reads like any source (a multiplier of 100, a constant 0)
        if (t.out || (t.ty != Ty::Real && t.ty != Ty::Int && t.ty != Ty::Bool) ||
            (t.ty != Ty::Real && e.find('.') != std::string::npos) || (t.ty == Ty::Bool && e != "0" && e != "1")) {
            m.error(t.loc, "table " + t.name + ": the constant " + e + " is no read-only " + tyText(t.ty) + " value");
            return false;
        }
        t.slots.push_back({-2, static_cast<int>(t.literals.size())});
        t.literals.push_back(e);
        return true;
    }
    const Read* rd = nullptr;
    std::pair<std::string, size_t> key;
    for (size_t i = 0; i < s.reads.size() && !rd; ++i)
        if (s.reads[i].name == e && s.reads[i].rgrp == t.grp) {
            rd = &s.reads[i];
            key = {sn, i};
        }
    for (const std::string& f : sheet_folders(s)) {
        auto fr = m.folderReads.find(f);
        if (rd || fr == m.folderReads.end()) continue;
        for (size_t i = 0; i < fr->second.reads.size() && !rd; ++i)
            if (fr->second.reads[i].name == e && fr->second.reads[i].rgrp == t.grp) {
                rd = &fr->second.reads[i];
                key = {"@" + f, i};
            }
    }
    if (rd && !t.out) {
        auto rr = m.reads.find(key);
        if (rr == m.reads.end()) return false;   // the read's own error says why
        if (!same_pool(m.vars[rr->second.var].ty, t.ty)) {
            m.error(t.loc, "table " + t.name + ": " + e + " is " + tyText(m.vars[rr->second.var].ty) + ", not " +
                               tyText(t.ty));
            return false;
        }
        if (m.vars[rr->second.var].placeholder) t.placeholders.push_back(e);
        t.slots.push_back({rr->second.var, rr->second.snap});
        return true;
    }
    // A pin, or a state word of a block: SHEET.BLOCK.st.NAME (st.NAME[K]: the K-th of a counted one).
    const auto st = e.find(".st.");
    int id = -1;
    if (st != std::string::npos) {
        if ((id = state_word(m, t, e, st)) < 0) return false;
    } else {
        auto v = m.byName.find(e);
        if (v == m.byName.end() || m.vars[v->second].placeholder) {
            m.error(t.loc, "table " + t.name + ": " + e + " is no pin of " + gname(t.grp) +
                               (t.out ? "" : " and no read of " + std::string(gname(t.grp)) + " that sheet " + sn +
                                                 " declares"));
            return false;
        }
        id = v->second;
    }
    const Var& var = m.vars[id];
    if (!same_pool(var.ty, t.ty)) {
        m.error(t.loc, "table " + t.name + ": " + e + " is " + tyText(var.ty) + ", not " + tyText(t.ty));
        return false;
    }
    bool own = var.grp == t.grp || (!t.out && (var.grp == GNone || var.grp == GRkzspl));
    if (!own) {
        m.error(t.loc, "table " + t.name + ": " + e + " is computed in " + gname(var.grp) + ", not in " +
                           gname(t.grp) +
                           (t.out || var.state ? "" : ": declare `read " + std::string(gname(t.grp)) + " " + e + " " +
                                                          tyText(var.ty) + " " + gname(var.grp) + "`"));
        return false;
    }
    t.slots.push_back({id, -1});
    return true;
}

}  // namespace

void parse_table(Model& m, Sheet& s, const Loc& loc, const std::vector<std::string>& t) {
    if (t.size() < 4) return m.error(loc, "table NAME KIND[.PIN] SHEET.INSTANCE ... (at least one entry)");
    InstTable it;
    it.name = t[1];
    bool ident = !it.name.empty() && !std::isdigit(static_cast<unsigned char>(it.name[0]));
    for (char ch : it.name) ident = ident && (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_');
    if (!ident) return m.error(loc, "bad table name '" + it.name + "'");
    size_t at = 2;
    it.out = t[2] == "out";
    if (it.out) ++at;
    if (at < t.size() && parse_type_name(t[at], it.ty)) {
        it.values = true;
        // The group is a rate group, or RKZSPL: the words of the task that runs in none.
        if (t.size() < at + 2 || !parse_group(t[at + 1], it.grp) || it.grp == GNone)
            return m.error(loc, "table NAME [out] TYPE GROUP SHEET.BLOCK.FIELD ... (a rate group or RKZSPL; the "
                                "entries here or on `entry` lines)");
        it.entries.assign(t.begin() + static_cast<long>(at) + 2, t.end());
        it.loc = loc;
        for (auto& o : s.tables)
            if (o.name == it.name) return m.error(loc, "table " + s.name + "." + it.name + " is also declared at " + o.loc.str());
        s.tables.push_back(it);
        return;
    }
    if (it.out) return m.error(loc, "table NAME out TYPE GROUP ...: a written table is a table of values");
    auto dot = t[2].find('.');
    it.kind = t[2].substr(0, dot);
    if (dot != std::string::npos) it.pin = t[2].substr(dot + 1);
    it.entries.assign(t.begin() + 3, t.end());
    it.loc = loc;
    for (auto& o : s.tables)
        if (o.name == it.name) return m.error(loc, "table " + s.name + "." + it.name + " is also declared at " + o.loc.str());
    s.tables.push_back(it);
}

void check_tables(Model& m) {
    for (auto& [sn, s] : m.sheets) {
        for (const TableRow& r : s.tableRows) {
            bool found = false;
            for (const InstTable& t : s.tables) found = found || (t.name == r.table && t.values);
            if (!found) m.error(r.loc, "entry " + r.table + ": sheet " + sn + " declares no table of values " + r.table);
        }
        for (InstTable& t : s.tables) {
            if (t.values) add_rows(m, s, t);
            if (t.values && t.entries.empty()) {
                m.error(t.loc, "table " + t.name + " has no entry");
                continue;
            }
            if (s.blocks.count(t.name)) {
                m.error(t.loc, "table " + t.name + " has the name of block " + sn + "." + t.name);
                continue;
            }
            // A value may be read twice (two inputs wired to one source); an instance, a block or a
            // written pin only once.
            std::set<std::string> seen;
            for (auto& e : t.entries)
                if (!(t.values && !t.out) && e != "-" && !seen.insert(e).second)
                    m.error(t.loc, "table " + t.name + " names " + e + " twice");
            if (t.values) {
                t.elem = t.out ? handle_of(t.ty) : view_of(t.ty);
                for (auto& e : t.entries) value_entry(m, sn, s, t, e);
                continue;
            }
            auto uk = m.ubkinds.find(t.kind);
            auto k = m.kinds.find(t.kind);
            if (uk != m.ubkinds.end() && t.pin.empty()) {
                t.elem = "const app::ub::" + t.kind + "*";
                t.header = "appgen/ub/" + t.kind + ".h";
                for (auto& e : t.entries) ub_entry(m, t, e);
            } else if (k != m.kinds.end()) {
                if (t.pin.empty() && k->second.structType.empty()) {
                    m.error(t.loc, "table " + t.name + ": kind " + t.kind +
                                       " has no runtime struct; name one of its pins (" + t.kind + ".PIN)");
                    continue;
                }
                if (t.pin.empty()) {
                    t.elem = "const ::" + k->second.structType + "*";
                    t.header = k->second.structHeader;
                }
                for (auto& e : t.entries) block_entry(m, t, k->second, e);
            } else {
                m.error(t.loc, "table " + t.name + ": " + t.kind + " is no kind or user-block kind" +
                                   (t.pin.empty() ? "" : " (a pin table names a block kind)"));
            }
        }
    }
}

std::string table_decls(const Sheet& s, std::set<std::string>& headers) {
    std::ostringstream o;
    for (const InstTable& t : s.tables) {
        if (!t.header.empty()) headers.insert(t.header);
        o << "extern const std::array<" << t.elem << ", " << (t.values ? t.slots.size() : t.exprs.size()) << "> "
          << t.name << ";\n";
    }
    return o.str();
}

std::string table_defs(const Model& m) {
    std::ostringstream o;
    for (auto& [sn, s] : m.sheets)
        for (InstTable t : s.tables) {
            // Values: slots are known only now (snapshot slots are numbered after the tables).
            std::string lits;
            const char* cty = t.ty == Ty::Real ? "float" : "int32_t";
            for (size_t k = 0; k < t.literals.size(); ++k)
                lits += "static constexpr " + std::string(cty) + " " + t.name + "_lit_" + std::to_string(k) + " = " +
                        t.literals[k] + (t.ty == Ty::Real ? (t.literals[k].find('.') == std::string::npos ? ".0f" : "f") : "") +
                        ";\n";
            for (auto& [var, snap] : t.slots)
                t.exprs.push_back(var == -2   ? t.elem + "{&" + t.name + "_lit_" + std::to_string(snap) + "}"
                                  : var < 0 ? t.elem + "{nullptr}"
                                            : t.elem + "{&" + access_expr(m, var, snap) + "}");
            o << t.pre << "namespace app::" << sn << " {\n" << lits << "extern constinit const std::array<" << t.elem << ", "
              << t.exprs.size() << "> " << t.name << "{{";
            for (size_t i = 0; i < t.exprs.size(); ++i) o << (i ? ",\n    " : "\n    ") << t.exprs[i];
            o << "}};\n}\n";
        }
    return o.str();
}

}  // namespace appgen
