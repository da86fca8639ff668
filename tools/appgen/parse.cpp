// Reader of the declaration files (*.sheet, *.kinds, *.app).
#include "tools/appgen/appgen.h"

#include <cctype>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace appgen {

namespace {

std::vector<std::string> tokenize(const std::string& line, bool& bad) {
    std::vector<std::string> out;
    std::string cur;
    bool inq = false, have = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char ch = line[i];
        if (inq) {
            if (ch == '\\' && i + 1 < line.size()) {
                cur += line[++i];
            } else if (ch == '"') {
                inq = false;
            } else {
                cur += ch;
            }
            continue;
        }
        if (ch == '#') break;
        if (ch == '"') {
            inq = true;
            have = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(ch))) {
            if (have) out.push_back(cur);
            cur.clear();
            have = false;
            continue;
        }
        cur += ch;
        have = true;
    }
    if (inq) bad = true;
    if (have) out.push_back(cur);
    return out;
}

bool parse_type(const std::string& s, Ty& t) {
    if (s == "bool") t = Ty::Bool;
    else if (s == "real") t = Ty::Real;
    else if (s == "int") t = Ty::Int;
    else if (s == "uint") t = Ty::Uint;
    else if (s == "timer") t = Ty::Timer;
    else if (s == "text") t = Ty::Text;
    else return false;
    return true;
}

bool is_ident(const std::string& s) {
    if (s.empty()) return false;
    if (!(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// A block name as a diagram writes it: an identifier that may also hold ':' and '!'.
bool is_block_name(const std::string& s) {
    std::string id;
    for (char ch : s)
        if (ch != ':' && ch != '!') id += ch;
    return !id.empty() && is_ident(id) && s.find_first_of(":!") != 0;
}

struct Ctx {
    Model& m;
    Loc loc;
    enum { None, InKind, InSheet, InRectype, InFolderReads } mode = None;
    std::string kind;    // current kind, or record type
    std::string sheet;   // current sheet or user-block kind
    std::vector<std::string> blocks;   // current block(s) in the sheet (a ranged block line gives several)
    bool ubk = false;
    int rep = 0;         // repetition of a ranged line (0 for the first)
    std::string folder;  // the folder of a `reads` file
};

// Wire items of a `wire` line: FIELD=SOURCE or NAME; a {...} or [...] source may span words.
void wire_items(Ctx& c, const std::vector<std::string>& t, std::vector<WireItem>& out) {
    for (size_t i = 1; i < t.size(); ++i) {
        std::string w = t[i];
        auto eq = w.find('=');
        std::string src = eq == std::string::npos ? w : w.substr(eq + 1);
        if (!src.empty() && (src[0] == '{' || src[0] == '[')) {
            char close = src[0] == '{' ? '}' : ']';
            while (w.back() != close && i + 1 < t.size()) w += " " + t[++i];
            if (w.back() != close) {
                c.m.error(c.loc, std::string("wire item '") + w.substr(0, 40) + "' lacks its closing " + close);
                return;
            }
        }
        WireItem it;
        it.loc = c.loc;
        eq = w.find('=');
        if (eq == std::string::npos) {
            it.field = w;
            it.src = w;
        } else {
            it.field = w.substr(0, eq);
            it.src = w.substr(eq + 1);
        }
        if (it.field.empty() || it.src.empty()) {
            c.m.error(c.loc, "bad wire item '" + w + "': FIELD=SOURCE");
            return;
        }
        out.push_back(it);
    }
}

bool parse_place(Ctx& c, const std::string& w, Place& p) {
    if (w == "tmr") p = Place::Tmr;
    else if (w == "local") p = Place::Local;
    else return false;
    (void)c;
    return true;
}

void apply_attr(Ctx& c, PinAttrs& a, const std::string& tok) {
    auto eq = tok.find('=');
    std::string k = eq == std::string::npos ? tok : tok.substr(0, eq);
    std::string v = eq == std::string::npos ? "" : tok.substr(eq + 1);
    auto need = [&] {
        if (eq == std::string::npos) c.m.error(c.loc, "attribute '" + k + "' needs a value");
    };
    if (k == "init" || k == "const") { need(); a.init = v; }
    else if (k == "default") { need(); a.dflt = v; }
    else if (k == "min") { need(); a.min = v; }
    else if (k == "max") { need(); a.max = v; }
    else if (k == "enable") { need(); a.enable = v; }
    else if (k == "sample") { need(); a.sample = v; }
    else if (k == "read") { need(); a.rlev = std::atoi(v.c_str()); }
    else if (k == "write") { need(); a.wlev = std::atoi(v.c_str()); }
    else if (k == "hold") { need(); a.hold = std::atoi(v.c_str()); }
    else if (k == "enum") { need(); a.enumName = v; }
    else if (k == "sid") {
        need();
        if (!is_ident(v)) c.m.error(c.loc, "sid=" + v + ": a tool's name is an identifier");
        a.sidName = v;
    }
    else if (k == "moment") { need(); a.momentName = v; }
    else if (k == "tunable") a.tunable = true;
    else if (k == "special") a.special = true;
    else if (k == "ee") a.ee = true;
    else if (k == "nodebug") a.nodebug = true;
    else if (k == "stopped") a.stopped = true;
    else if (k == "hmiend") a.hmiend = true;
    else if (k == "local") a.local = true;
    else if (k == "opt") {}
    else c.m.error(c.loc, "unknown attribute '" + k + "'");
}

std::map<std::string, std::string> kv(const std::vector<std::string>& t, size_t from,
                                      std::vector<std::string>* flags = nullptr) {
    std::map<std::string, std::string> r;
    for (size_t i = from; i < t.size(); ++i) {
        auto eq = t[i].find('=');
        if (eq == std::string::npos) {
            if (flags) flags->push_back(t[i]);
            else r[t[i]] = "";
        } else {
            r[t[i].substr(0, eq)] = t[i].substr(eq + 1);
        }
    }
    return r;
}

// False (and the line's usage reported) when the line has fewer than `n` words.
bool needs(Ctx& c, const std::vector<std::string>& t, size_t n, const char* use) {
    if (t.size() >= n) return true;
    c.m.error(c.loc, std::string("'") + t[0] + "' needs: " + use);
    return false;
}

// The words of a state line after its type: [NAME] [count=N] [init=V] [ee], and [copy] where
// `copy` is given (kinds only). A first word without '=' that is no flag is the name.
struct StateWords {
    std::string name;
    int count = 1;
    std::optional<std::string> init;
    bool ee = false, copy = false;
};

bool state_words(Ctx& c, const std::vector<std::string>& t, bool with_copy, Ty& ty, StateWords& out) {
    if (!needs(c, t, 2, with_copy ? "state TYPE [NAME] [count=N] [init=V] [ee] [copy]"
                                  : "state TYPE [NAME] [count=N] [init=V] [ee]"))
        return false;
    if (!parse_type(t[1], ty)) {
        c.m.error(c.loc, "bad type '" + t[1] + "'");
        return false;
    }
    size_t i = 2;
    if (t.size() > 2 && t[2].find('=') == std::string::npos && t[2] != "ee" && !(with_copy && t[2] == "copy"))
        out.name = t[i++];
    auto a = kv(t, i);
    if (a.count("count")) out.count = std::atoi(a["count"].c_str());
    if (a.count("init")) out.init = a["init"];
    out.ee = a.count("ee") > 0;
    out.copy = with_copy && a.count("copy") > 0;
    if (out.count < 1) {
        c.m.error(c.loc, "state count must be at least 1");
        return false;
    }
    return true;
}

// A read line, of a sheet or of a folder's reads file.
void read_statement(Ctx& c, const std::vector<std::string>& t, std::vector<Read>& into) {
    if (!needs(c, t, 5, "read READER-GROUP SHEET.BLOCK.FIELD TYPE SOURCE-GROUP [init=V]")) return;
    Read r;
    r.rgText = t[1];
    r.name = t[2];
    if (!parse_type(t[3], r.ty)) return c.m.error(c.loc, "bad type '" + t[3] + "'");
    r.sgText = t[4];
    r.loc = c.loc;
    for (size_t i = 5; i < t.size(); ++i) {
        if (t[i].rfind("init=", 0) == 0) r.init = t[i].substr(5);
        else return c.m.error(c.loc, "read: unknown word '" + t[i] + "' (init=V)");
    }
    into.push_back(r);
}

// NAME CTYPE of a record or object line and its words header=, count= and init=; the line's
// other words are left in the map returned.
std::map<std::string, std::string> record_words(Ctx& c, const std::vector<std::string>& t, Record& r) {
    r.name = t[1];
    r.ctype = t[2];
    r.loc = c.loc;
    auto a = kv(t, 3);
    if (a.count("header")) r.header = a["header"];
    if (a.count("count")) r.count = std::atoi(a["count"].c_str());
    if (a.count("init")) r.init = a["init"];
    return a;
}

// The end of a line's list words: a trailing "because REASON" is taken off into `because` when the
// line has at least `min` words.
size_t take_because(const std::vector<std::string>& t, size_t min, std::string& because) {
    size_t end = t.size();
    if (end >= min && t[end - 2] == "because") {
        because = t[end - 1];
        end -= 2;
    }
    return end;
}

// Lines that belong to a block (pin, state, record, wire, latch, msg).
void block_statement(Ctx& c, Sheet& s, Block& b, const std::vector<std::string>& t) {
    Model& m = c.m;
    const std::string& w = t[0];
    auto argc = [&](size_t n, const char* use) { return needs(c, t, n, use); };
    if (w == "wire") return wire_items(c, t, b.wires);
    if (w == "struct") {
        if (!argc(3, "struct CTYPE HEADER")) return;
        if (!b.structType.empty()) return m.error(c.loc, "block " + b.name + " names its struct twice");
        b.structType = t[1];
        b.structHeader = t[2];
        b.structLoc = c.loc;
        return;
    }
    if (w == "rows") {
        if (!argc(5, "rows NAME CTYPE HEADER FIELD=[SOURCE ...] ...")) return;
        RowTable r;
        r.name = t[1];
        r.ctype = t[2];
        r.header = t[3];
        r.loc = c.loc;
        if (c.ubk) return m.error(c.loc, "a row table belongs to a diagram sheet, not to a user-block kind");
        std::vector<std::string> items{"rows"};
        items.insert(items.end(), t.begin() + 4, t.end());
        wire_items(c, items, r.fields);
        for (auto& f : r.fields)
            if (f.src.empty() || f.src[0] != '[')
                return m.error(c.loc, "rows " + r.name + ": field " + f.field + " needs a list [SOURCE ...], one per row");
        b.rows.push_back(r);
        return;
    }
    if (w == "latch") {
        b.latch.on = true;
        b.latch.loc = c.loc;
        for (size_t i = 1; i < t.size(); ++i) {
            auto eq = t[i].find('=');
            std::string k = t[i].substr(0, eq), v = eq == std::string::npos ? "" : t[i].substr(eq + 1);
            if (k == "serve") b.latch.serve = std::atoi(v.c_str());
            else if (k == "events") b.latch.events = std::atoi(v.c_str());
            else if (k == "time") b.latch.time = v;
            else return m.error(c.loc, "latch: unknown word '" + t[i] + "' (serve=T events=3|2|0 time=SHEET.BLOCK.FIELD)");
        }
        if (b.latch.serve < 0 || b.latch.serve > 23) return m.error(c.loc, "latch: serve= is a type from 1 to 23");
        if (b.latch.events != 0 && b.latch.events != 2 && b.latch.events != 3)
            return m.error(c.loc, "latch: events= is 3 (reset, all cleared, acknowledge), 2 (no acknowledge) or 0");
        return;
    }
    if (w == "input" || w == "time") {
        // input K SOURCE gives entry K its value, time K SOURCE its own time source.
        const bool input = w == "input";
        auto& sources = input ? b.latch.inputs : b.latch.times;
        if (!argc(3, input ? "input K SOURCE" : "time K SOURCE")) return;
        int k = std::atoi(t[1].c_str());
        if (k < 1) return m.error(c.loc, w + ": inputs are numbered from 1");
        if (sources.count(k))
            return m.error(c.loc, w + ": input " + t[1] + (input ? " has a source already" : " has a time source already"));
        sources[k] = t[2];
        return;
    }
    if (w == "msg") {
        if (!argc(3, "msg INPUT \"TEXT\" [LEVEL]")) return;
        int k = std::atoi(t[1].c_str());
        if (k < 1) return m.error(c.loc, "msg: inputs are numbered from 1");
        int level = t.size() > 3 ? std::atoi(t[3].c_str()) : 500;
        if (b.latch.msgs.count(k)) return m.error(c.loc, "msg: input " + t[1] + " has a text already");
        b.latch.msgs[k] = {t[2], level};
        return;
    }
    if (w == "record") {
        if (t.size() == 2 && t[1].find('=') != std::string::npos) {
            auto eq = t[1].find('=');
            b.recNames[t[1].substr(0, eq)] = t[1].substr(eq + 1);
            return;
        }
        if (!argc(3, "record NAME CTYPE [tmr|local] [header=H] [bind=FN] [count=N] [init=TEXT], or record ROLE=NAME")) return;
        Record r;
        auto a = record_words(c, t, r);
        if (a.count("tmr") && a.count("local")) return m.error(c.loc, "record " + r.name + ": tmr or local, not both");
        r.tmr = a.count("tmr") > 0;
        r.place = a.count("tmr") ? Place::Tmr : a.count("local") ? Place::Local : Place::Unsaid;
        if (a.count("bind")) r.bind = a["bind"];
        if (c.ubk && !r.bind.empty())
            return m.error(c.loc, "a record inside a user-block kind has no bind function; bind it from a diagram sheet");
        b.records.push_back(r);
        return;
    }
    RawPin rp;
    rp.loc = c.loc;
    rp.state = w == "state";
    if (rp.state) {
        StateWords sw;
        if (!state_words(c, t, false, rp.ty, sw)) return;
        rp.hasTy = true;
        rp.name = sw.name;
        rp.count = sw.count;
        rp.a.init = sw.init;
        rp.a.ee = sw.ee;
    } else {
        if (!argc(2, "pin NAME [TYPE] [attrs]")) return;
        rp.name = t[1];
        if (!is_ident(rp.name)) return m.error(c.loc, "bad pin name '" + rp.name + "'");
        size_t i = 2;
        if (t.size() > 2 && parse_type(t[2], rp.ty)) {
            rp.hasTy = true;
            i = 3;
        }
        for (; i < t.size(); ++i) apply_attr(c, rp.a, t[i]);
    }
    m.rawpins[{c.ubk ? "#" + s.name : s.name, b.name}].push_back(rp);
    return;
}

// N of a word "_ubN" (N from 1, no leading zero); 0 for any other word.
int ub_number(const std::string& w) {
    if (w.size() < 4 || w.compare(0, 3, "_ub") != 0 || w[3] == '0' || w.size() > 9) return 0;
    int n = 0;
    for (size_t i = 3; i < w.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(w[i]))) return 0;
        n = n * 10 + (w[i] - '0');
    }
    return n;
}

Sheet& cur_sheet(Ctx& c) {
    return c.ubk ? c.m.ubkinds[c.sheet] : c.m.sheets[c.sheet];
}

using Words = std::vector<std::string>;

// ---- the statements, one handler each ----

// rectype CTYPE HEADER tmr|local: a record type, whose wire lines follow.
void rectype_statement(Ctx& c, const Words& t) {
    Model& m = c.m;
    if (!needs(c, t, 4, "rectype CTYPE HEADER tmr|local")) return;
    auto it = m.rectypes.find(t[1]);
    if (it != m.rectypes.end())
        return m.error(c.loc, "record type " + t[1] + " declared twice (first at " + it->second.loc.str() + ")");
    RecType r;
    r.ctype = t[1];
    r.header = t[2];
    r.loc = c.loc;
    if (!parse_place(c, t[3], r.place))
        return m.error(c.loc, "record type " + t[1] + ": say where its records live: tmr or local, not '" +
                                  t[3] + "'");
    m.rectypes[t[1]] = r;
    c.mode = Ctx::InRectype;
    c.kind = t[1];
}

// chunks, pending, differs: a line of the chunk map.
void chunk_map_line(Ctx& c, const Words& t) { chunk_map_statement(c.m, c.loc, t); }

// enumeration NAME [else=TEXT] VALUE=TEXT ...: the labels of a coded setting; further lines of
// one name add elements.
void enumeration_statement(Ctx& c, const Words& t) {
    Model& m = c.m;
    if (!needs(c, t, 3, "enumeration NAME [else=TEXT] VALUE=TEXT ...")) return;
    if (!is_ident(t[1])) return m.error(c.loc, "bad enumeration name '" + t[1] + "'");
    auto [it, fresh] = m.enums.try_emplace(t[1]);
    Enumeration& e = it->second;
    if (fresh) e.loc = c.loc;
    for (size_t i = 2; i < t.size(); ++i) {
        const auto eq = t[i].find('=');
        if (eq == std::string::npos || eq == 0)
            return m.error(c.loc, "enumeration " + t[1] + ": '" + t[i] + "' is not VALUE=TEXT or else=TEXT");
        const std::string key = t[i].substr(0, eq), text = t[i].substr(eq + 1);
        if (key == "else") {
            if (e.hasElse && e.elseText != text)
                return m.error(c.loc, "enumeration " + t[1] + ": two texts for other values");
            e.elseText = text;
            e.hasElse = true;
            continue;
        }
        char* end = nullptr;
        const long value = std::strtol(key.c_str(), &end, 10);
        if (*end != '\0') return m.error(c.loc, "enumeration " + t[1] + ": '" + key + "' is not a whole number");
        for (auto& [v, x] : e.elements)
            if (v == value) return m.error(c.loc, "enumeration " + t[1] + ": value " + key + " named twice");
        e.elements.emplace_back(value, text);
    }
}

// place GROUP CHUNK [first] SHEET.BLOCK ...: the blocks a chunk must hold.
void place_statement(Ctx& c, const Words& t) {
    Model& m = c.m;
    if (!needs(c, t, 4, "place GROUP CHUNK [first] SHEET.BLOCK ...")) return;
    Placement p;
    p.loc = c.loc;
    if (!parse_group(t[1], p.grp) || p.grp > R160) return m.error(c.loc, "place: unknown rate group " + t[1]);
    p.chunk = std::atoi(t[2].c_str());
    if (p.chunk < 1) return m.error(c.loc, "place: chunk numbers start at 1");
    size_t i = 3;
    if (t[i] == "first") {
        p.first = true;
        ++i;
    }
    for (; i < t.size(); ++i) {
        if (std::count(t[i].begin(), t[i].end(), '.') != 1)
            return m.error(c.loc, "place: '" + t[i] + "' is not SHEET.BLOCK");
        p.blocks.push_back(t[i]);
    }
    m.placements.push_back(p);
}

// storechunks GROUP LAST: the group's chunks end at LAST; those past its last stepped chunk are
// its store phase, which the generator runs at the end of that chunk.
void storechunks_statement(Ctx& c, const Words& t) {
    Model& m = c.m;
    if (!needs(c, t, 3, "storechunks GROUP LAST")) return;
    int g;
    if (!parse_group(t[1], g) || g > R160) return m.error(c.loc, "storechunks: unknown rate group " + t[1]);
    char* end = nullptr;
    const long last = std::strtol(t[2].c_str(), &end, 10);
    if (end == t[2].c_str() || *end != '\0' || last < 1 || last > 9999)
        return m.error(c.loc, "storechunks: '" + t[2] + "' is not a chunk number");
    if (m.storeChunks[g] != 0) return m.error(c.loc, "storechunks: " + t[1] + " given twice");
    m.storeChunks[g] = static_cast<int>(last);
    m.storeChunksLoc[g] = c.loc;
}

// delayslot GROUP TYPE INDEX SHEET.BLOCK: the fixed slot of a unit delay.
void delayslot_statement(Ctx& c, const Words& t) {
    Model& m = c.m;
    if (!needs(c, t, 5, "delayslot GROUP TYPE INDEX SHEET.BLOCK")) return;
    DelaySlot d;
    d.loc = c.loc;
    if (!parse_group(t[1], d.grp) || d.grp > R160) return m.error(c.loc, "delayslot: unknown rate group " + t[1]);
    if (!parse_type(t[2], d.ty) || (d.ty != Ty::Real && d.ty != Ty::Bool && d.ty != Ty::Int))
        return m.error(c.loc, "delayslot: a unit delay is real, bool or int");
    char* end = nullptr;
    const long idx = std::strtol(t[3].c_str(), &end, 10);
    if (end == t[3].c_str() || *end != '\0' || idx < 0 || idx > 65535)
        return m.error(c.loc, "delayslot: '" + t[3] + "' is not a slot number");
    d.index = static_cast<int>(idx);
    if (std::count(t[4].begin(), t[4].end(), '.') != 1)
        return m.error(c.loc, "delayslot: '" + t[4] + "' is not SHEET.BLOCK");
    d.name = t[4];
    m.delaySlots.push_back(d);
}

// kind NAME [open] [latch]: a block kind, whose pin, state, struct, wire and record lines follow.
void kind_statement(Ctx& c, const Words& t) {
    Model& m = c.m;
    if (!needs(c, t, 2, "kind NAME [open] [latch]")) return;
    if (!is_ident(t[1])) return m.error(c.loc, "bad kind name '" + t[1] + "'");
    auto it = m.kinds.find(t[1]);
    if (it != m.kinds.end())
        return m.error(c.loc, "kind " + t[1] + " declared twice (first at " + it->second.loc.str() + ")");
    Kind k;
    k.name = t[1];
    k.loc = c.loc;
    for (size_t i = 2; i < t.size(); ++i) {
        if (t[i] == "open") k.open = true;
        else if (t[i] == "latch") k.latch = true;
        else return m.error(c.loc, "kind " + t[1] + ": unknown word '" + t[i] + "' (open, latch)");
    }
    m.kinds[t[1]] = k;
    c.mode = Ctx::InKind;
    c.kind = t[1];
}

// sheet NAME, ubkind NAME: a diagram sheet or a user-block kind, whose lines follow.
void sheet_statement(Ctx& c, const Words& t) {
    Model& m = c.m;
    if (!needs(c, t, 2, "sheet NAME")) return;
    if (!is_ident(t[1])) return m.error(c.loc, "bad sheet name '" + t[1] + "'");
    if (t[0] == "sheet" && t[1].rfind("_ub", 0) == 0 && t[1].size() > 3 &&
        std::isdigit(static_cast<unsigned char>(t[1][3])))
        return m.error(c.loc, "sheet names _ubN are given to user-block instances by the generator");
    if (c.mode == Ctx::InFolderReads) return m.error(c.loc, "a reads file holds only read lines");
    c.mode = Ctx::InSheet;
    c.sheet = t[1];
    c.ubk = t[0] == "ubkind";
    c.blocks.clear();
    Sheet& s = cur_sheet(c);
    s.name = t[1];
    s.isUbKind = c.ubk;
    s.files.insert(c.loc.file);
}

// app KEY VALUE: the application's identity.
void app_statement(Ctx& c, const Words& t) {
    Model& m = c.m;
    if (!needs(c, t, 3, "app KEY VALUE")) return;
    const std::string& k = t[1];
    if (k == "name") m.ident.name = t[2];
    else if (k == "builddate") m.ident.builddate = t[2];
    else if (k == "plkdate") m.ident.plkdate = t[2];
    else if (k == "product") m.ident.product = t[2];
    else if (k == "changetoken") {
        // app changetoken NAME [ENTRY]: ENTRY fixes the item's served entry, so its handle
        // is the number the service tools know.
        m.ident.changetoken = t[2];
        m.ident.changetokenLoc = c.loc;
        if (t.size() >= 4) {
            char* end = nullptr;
            const long e = std::strtol(t[3].c_str(), &end, 10);
            if (end == t[3].c_str() || *end != '\0' || e < 0 || e > 0xFFFF)
                return m.error(c.loc, "app changetoken: entry '" + t[3] + "' is no number 0 .. 65535");
            m.ident.changetokenEntry = e;
        }
    }
    else if (k == "dyx" && t.size() >= 4) m.ident.dyx.push_back({t[2], t[3]});
    else m.error(c.loc, "unknown app statement '" + k + "'");
}

// pin NAME TYPE [attrs] of a kind.
void kind_pin(Ctx& c, const Words& t) {
    Model& m = c.m;
    Kind& k = m.kinds[c.kind];
    if (!needs(c, t, 3, "pin NAME TYPE [attrs]")) return;
    KindPin p;
    p.name = t[1];
    if (!is_ident(p.name)) return m.error(c.loc, "bad pin name '" + p.name + "'");
    if (!parse_type(t[2], p.ty)) return m.error(c.loc, "bad type '" + t[2] + "'");
    for (size_t i = 3; i < t.size(); ++i) {
        if (t[i] == "opt") p.opt = true;
        else if (t[i] == "tunedonly") p.tunedOnly = true;
        else apply_attr(c, p.a, t[i]);
    }
    for (auto& q : k.pins)
        if (q.name == p.name) return m.error(c.loc, "pin " + p.name + " declared twice in kind " + k.name);
    k.pins.push_back(p);
}

// state TYPE [NAME] [count=N] [init=V] [ee] [copy] of a kind.
void kind_state(Ctx& c, const Words& t) {
    Kind& k = c.m.kinds[c.kind];
    KindState s;
    StateWords sw;
    if (!state_words(c, t, true, s.ty, sw)) return;
    s.name = sw.name;
    s.count = sw.count;
    s.init = sw.init;
    s.ee = sw.ee;
    s.copy = sw.copy;
    s.before = k.pins.size();
    k.states.push_back(s);
}

// struct CTYPE HEADER: the runtime struct of a kind's blocks.
void kind_struct(Ctx& c, const Words& t) {
    Model& m = c.m;
    Kind& k = m.kinds[c.kind];
    if (!needs(c, t, 3, "struct CTYPE HEADER")) return;
    if (!k.structType.empty()) return m.error(c.loc, "kind " + k.name + " names its struct twice");
    k.structType = t[1];
    k.structHeader = t[2];
}

// wire FIELD=SOURCE ... of a kind.
void kind_wire(Ctx& c, const Words& t) { wire_items(c, t, c.m.kinds[c.kind].wires); }

// record ROLE CTYPE [tmr|local] of a kind.
void kind_record(Ctx& c, const Words& t) {
    Model& m = c.m;
    Kind& k = m.kinds[c.kind];
    if (!needs(c, t, 3, "record ROLE CTYPE [tmr|local]")) return;
    KindRecord r;
    r.role = t[1];
    r.ctype = t[2];
    r.loc = c.loc;
    if (t.size() > 3 && !parse_place(c, t[3], r.place))
        return m.error(c.loc, "record " + r.role + ": tmr or local, not '" + t[3] + "'");
    for (auto& o : k.records)
        if (o.role == r.role) return m.error(c.loc, "kind " + k.name + " has two records " + r.role);
    k.records.push_back(r);
}

// wire FIELD=SOURCE ... of a record type.
void rectype_wire(Ctx& c, const Words& t) { wire_items(c, t, c.m.rectypes[c.kind].wires); }

// block NAME KIND GROUP: a block of the sheet, whose lines follow (a ranged line gives several).
void block_line(Ctx& c, const Words& t) {
    Model& m = c.m;
    Sheet& s = cur_sheet(c);
    if (!needs(c, t, 4, "block NAME KIND GROUP")) return;
    if (!is_block_name(t[1])) return m.error(c.loc, "bad block name '" + t[1] + "'");
    auto it = s.blocks.find(t[1]);
    if (it != s.blocks.end()) {
        if (it->second.kind != t[2] || it->second.grpText != t[3])
            return m.error(c.loc, "block " + s.name + "." + t[1] + " declared as " + t[2] + " " + t[3] +
                                      " here and as " + it->second.kind + " " + it->second.grpText +
                                      " at " + it->second.loc.str());
    } else {
        Block b;
        b.name = t[1];
        b.kind = t[2];
        b.grpText = t[3];
        b.loc = c.loc;
        s.blocks[b.name] = b;
        s.blockOrder.push_back(b.name);
    }
    if (c.rep == 0) c.blocks.clear();
    c.blocks.push_back(t[1]);
}

// pin, state, record, wire, rows, latch, msg, input, time, struct: a line of the current block(s).
void block_part(Ctx& c, const Words& t) {
    Model& m = c.m;
    Sheet& s = cur_sheet(c);
    if (c.blocks.empty()) return m.error(c.loc, "'" + t[0] + "' outside a block");
    for (auto& bn : c.blocks) block_statement(c, s, s.blocks[bn], t);
}

// read READER-GROUP SHEET.BLOCK.FIELD TYPE SOURCE-GROUP [init=V] of a sheet.
void sheet_read(Ctx& c, const Words& t) { read_statement(c, t, cur_sheet(c).reads); }

// step GROUP CHUNK ORDER FUNCTION [BLOCK ...] of a sheet, step ROLE ORDER FUNCTION of a user-block
// kind.
void step_statement(Ctx& c, const Words& t) {
    Model& m = c.m;
    Sheet& s = cur_sheet(c);
    Step st;
    st.loc = c.loc;
    if (c.ubk) {
        if (!needs(c, t, 4, "step ROLE ORDER FUNCTION")) return;
        st.gText = t[1];
        st.order = std::atoi(t[2].c_str());
        st.fn = t[3];
    } else {
        if (!needs(c, t, 5, "step GROUP CHUNK ORDER FUNCTION [BLOCK ...]")) return;
        st.gText = t[1];
        st.chunk = std::atoi(t[2].c_str());
        st.order = std::atoi(t[3].c_str());
        st.fn = t[4];
        // FUNCTION(ARG) or SHEET.FUNCTION(ARG): one function shared by several sheets' steps,
        // called with a constant index (the build resolves ARG).
        auto open = st.fn.find('(');
        if (open != std::string::npos) {
            if (st.fn.back() != ')' || open + 2 >= st.fn.size())
                return m.error(c.loc, "step function '" + st.fn + "': FUNCTION(ARG) or SHEET.FUNCTION(ARG)");
            st.arg = st.fn.substr(open + 1, st.fn.size() - open - 2);
            st.fn = st.fn.substr(0, open);
            auto dot = st.fn.find('.');
            if (dot != std::string::npos) {
                st.fnSheet = st.fn.substr(0, dot);
                st.fn = st.fn.substr(dot + 1);
            }
        }
        const size_t end = take_because(t, 7, st.because);
        for (size_t i = 5; i < end; ++i) st.blocks.push_back(t[i]);
        if (st.chunk < 1) return m.error(c.loc, "chunk numbers start at 1");
    }
    if (!is_ident(st.fn) || !(st.fnSheet.empty() || is_ident(st.fnSheet)))
        return m.error(c.loc, "bad function name '" + t[c.ubk ? 3 : 4] + "'");
    s.steps.push_back(st);
}

// delay BLOCK TYPE GROUP INPUT: a unit delay.
void delay_statement(Ctx& c, const Words& t) {
    Model& m = c.m;
    Sheet& s = cur_sheet(c);
    if (!needs(c, t, 5, "delay BLOCK TYPE GROUP INPUT")) return;
    Delay d;
    d.block = t[1];
    if (!parse_type(t[2], d.ty) || d.ty == Ty::Timer || d.ty == Ty::Text || d.ty == Ty::Uint)
        return m.error(c.loc, "a unit delay is real, bool or int");
    d.gText = t[3];
    d.input = t[4];
    d.loc = c.loc;
    s.delays.push_back(d);
}

// initstep GROUP|late ORDER FUNCTION: a start-up step.
void initstep_statement(Ctx& c, const Words& t) {
    Model& m = c.m;
    Sheet& s = cur_sheet(c);
    if (c.ubk) return m.error(c.loc, "start-up steps belong to diagram sheets, not to user-block kinds");
    if (!needs(c, t, 4, "initstep GROUP|late ORDER FUNCTION")) return;
    InitStep is;
    is.phase = t[1];
    is.order = std::atoi(t[2].c_str());
    is.fn = t[3];
    is.loc = c.loc;
    s.inits.push_back(is);
}

// table: an instance table of a sheet, or a table of each instance's own pins or reads in a
// user-block kind.
void table_statement(Ctx& c, const Words& t) {
    Model& m = c.m;
    Sheet& s = cur_sheet(c);
    if (c.ubk) {
        // Inside a user-block kind: a table of each instance's own pins or reads, `table NAME BLOCK.FIELD ...`.
        if (!needs(c, t, 3, "table NAME BLOCK.FIELD ...")) return;
        InstTable it;
        it.name = t[1];
        it.entries.assign(t.begin() + 2, t.end());
        it.loc = c.loc;
        for (auto& o : s.innerTables)
            if (o.name == it.name) return m.error(c.loc, "user-block kind " + s.name + " has two tables " + it.name);
        s.innerTables.push_back(it);
        return;
    }
    return parse_table(m, s, c.loc, t);
}

// entry TABLE INDEX SOURCE: one entry of a sheet's table.
void entry_statement(Ctx& c, const Words& t) {
    Model& m = c.m;
    Sheet& s = cur_sheet(c);
    if (c.ubk) return m.error(c.loc, "a table entry belongs to a diagram sheet, not to a user-block kind");
    if (!needs(c, t, 4, "entry TABLE INDEX SOURCE")) return;
    const std::string& n = t[2];
    if (n.empty() || n.size() > 6 || !std::all_of(n.begin(), n.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return m.error(c.loc, "entry " + t[1] + ": bad index '" + n + "'");
    if (t.size() > 4) return m.error(c.loc, "entry " + t[1] + " " + n + ": one source per entry");
    s.tableRows.push_back({t[1], std::atol(n.c_str()), t[3], c.loc});
}

// ref NAME SHEET.BLOCK.FIELD: a name under which the sheet uses another sheet's value.
void ref_statement(Ctx& c, const Words& t) {
    Model& m = c.m;
    Sheet& s = cur_sheet(c);
    if (c.ubk) return m.error(c.loc, "a ref belongs to a diagram sheet, not to a user-block kind");
    if (!needs(c, t, 3, "ref NAME SHEET.BLOCK.FIELD")) return;
    if (t.size() > 3) return m.error(c.loc, "ref " + t[1] + ": one variable per ref");
    // The entry is "%SHEET.NAME": the sheet and the "%" come from the declaration, and a
    // lookup splits NAME at most once more (BLOCK.PIN).
    const std::string& n = t[1];
    const size_t dot = n.find('.');
    const bool ok = dot == std::string::npos ? is_ident(n)
                                             : is_block_name(n.substr(0, dot)) && is_ident(n.substr(dot + 1));
    if (!n.empty() && n[0] == '%')
        return m.error(c.loc, "ref " + n + ": write the name without '%' and the sheet; the entry is %" + c.sheet +
                                  ".NAME");
    if (!ok) return m.error(c.loc, "ref " + n + ": the name is NAME or BLOCK.PIN");
    for (auto& r : s.refs)
        if (r.name == n) return m.error(c.loc, "sheet " + c.sheet + " has two refs " + n);
    s.refs.push_back({n, t[2], c.loc});
}

// noalias INSTANCE PIN ...: pins left out of an instance's aliases.
void noalias_statement(Ctx& c, const Words& t) {
    Model& m = c.m;
    Sheet& s = cur_sheet(c);
    if (c.ubk) return m.error(c.loc, "'noalias' belongs to the sheet that holds the instance");
    if (!needs(c, t, 3, "noalias INSTANCE PIN ...")) return;
    s.noAliases.push_back({t[1], std::vector<std::string>(t.begin() + 2, t.end()), c.loc});
}

// alias PIN BLOCK.FIELD [unresolved] of a user-block kind.
void alias_statement(Ctx& c, const Words& t) {
    Model& m = c.m;
    Sheet& s = cur_sheet(c);
    if (!c.ubk) return m.error(c.loc, "'alias' belongs in a ubkind");
    if (!needs(c, t, 3, "alias PIN BLOCK.FIELD [unresolved]")) return;
    s.aliases.push_back({t[1], t[2] + (t.size() > 3 && t[3] == "unresolved" ? " ?" : "")});
}

// ub INSTANCE KIND _ubN ROLE=GROUP[:CHUNK[:ORDER]] ...: a user-block instance.
void ub_statement(Ctx& c, const Words& t) {
    Model& m = c.m;
    Sheet& s = cur_sheet(c);
    if (c.ubk) return m.error(c.loc, "user blocks do not nest");
    if (!needs(c, t, 3, "ub INSTANCE KIND _ubN ROLE=GROUP[:CHUNK[:ORDER]] ...")) return;
    UbInst u;
    u.name = t[1];
    u.kind = t[2];
    u.loc = c.loc;
    // The instance number is part of every name the instance publishes: it is written, never counted.
    u.num = t.size() > 3 ? ub_number(t[3]) : 0;
    if (u.num == 0)
        return m.error(c.loc, "user block " + c.sheet + "." + t[1] + " has no number: write _ubN after the kind" +
                                  (t.size() > 3 ? ", not '" + t[3] + "'" : std::string()));
    const size_t end = take_because(t, 6, u.because);
    for (size_t i = 4; i < end; ++i) {
        auto eq = t[i].find('=');
        if (eq == std::string::npos) return m.error(c.loc, "role binding '" + t[i] + "' needs ROLE=GROUP");
        const std::string key = t[i].substr(0, eq);
        if (key.find('.') != std::string::npos) u.defaults[key] = t[i].substr(eq + 1);   // BLOCK.PIN=V
        else u.roles[key] = t[i].substr(eq + 1);
    }
    s.ubs.push_back(u);
}

// object NAME CTYPE [tmr] [count=N] [init=TEXT] [header=H]: an object of the sheet.
void object_statement(Ctx& c, const Words& t) {
    Sheet& s = cur_sheet(c);
    if (!needs(c, t, 3, "object NAME CTYPE [tmr] [count=N] [init=TEXT] [header=H]")) return;
    Record r;
    const auto a = record_words(c, t, r);
    r.tmr = a.count("tmr") > 0;
    s.objects.push_back(r);
}

// The handler of each first word: the statements of any place in any file, then those of the
// place the lines stand in (a kind, a record type, a sheet or user-block kind).
using Handler = void (*)(Ctx& c, const Words& t);
struct Keyword {
    const char* word;
    Handler handle;
};
constexpr Keyword kAnywhere[] = {
    {"rectype", rectype_statement},   {"chunks", chunk_map_line},    {"pending", chunk_map_line},
    {"differs", chunk_map_line},      {"enumeration", enumeration_statement},
    {"place", place_statement},       {"storechunks", storechunks_statement},
    {"delayslot", delayslot_statement}, {"kind", kind_statement},  {"sheet", sheet_statement},
    {"ubkind", sheet_statement},      {"app", app_statement},
};
constexpr Keyword kInKind[] = {
    {"pin", kind_pin}, {"state", kind_state}, {"struct", kind_struct}, {"wire", kind_wire}, {"record", kind_record},
};
constexpr Keyword kInRectype[] = {{"wire", rectype_wire}};
constexpr Keyword kInSheet[] = {
    {"block", block_line},         {"pin", block_part},           {"state", block_part},
    {"record", block_part},        {"wire", block_part},          {"rows", block_part},
    {"latch", block_part},         {"msg", block_part},           {"input", block_part},
    {"time", block_part},          {"struct", block_part},        {"read", sheet_read},
    {"step", step_statement},      {"delay", delay_statement},    {"initstep", initstep_statement},
    {"table", table_statement},    {"entry", entry_statement},    {"ref", ref_statement},
    {"noalias", noalias_statement}, {"alias", alias_statement},   {"ub", ub_statement},
    {"object", object_statement},
};

template <size_t N>
Handler handler_of(const Keyword (&table)[N], const std::string& w) {
    for (const Keyword& k : table)
        if (w == k.word) return k.handle;
    return nullptr;
}

void statement(Ctx& c, const Words& t) {
    Model& m = c.m;
    const std::string& w = t[0];
    if (Handler h = handler_of(kAnywhere, w)) return h(c, t);
    switch (c.mode) {
    case Ctx::InKind:
        if (Handler h = handler_of(kInKind, w)) return h(c, t);
        return m.error(c.loc, "'" + w + "' is not a kind statement");
    case Ctx::InRectype:
        if (Handler h = handler_of(kInRectype, w)) return h(c, t);
        return m.error(c.loc, "'" + w + "' is not a record-type statement (wire)");
    case Ctx::InFolderReads:
        if (w == "read") return read_statement(c, t, m.folderReads[c.folder].reads);
        return m.error(c.loc, "a reads file holds only read lines, not '" + w + "'");
    case Ctx::None:
        return m.error(c.loc, "'" + w + "' outside a sheet");
    case Ctx::InSheet:
        break;
    }
    cur_sheet(c).files.insert(c.loc.file);
    if (Handler h = handler_of(kInSheet, w)) return h(c, t);
    m.error(c.loc, "unknown statement '" + w + "'");
}

}  // namespace

bool parse_group(const std::string& s, int& g) {
    static const char* names[] = {"R5", "R10", "R20", "R40", "R80", "R160", "None", "RKZSPL"};
    for (int i = 0; i < NGRP; ++i)
        if (s == names[i]) {
            g = i;
            return true;
        }
    return false;
}

bool parse_type_name(const std::string& s, Ty& t) { return parse_type(s, t); }

namespace {

// Expands the ranges {A..B} of a word: the numbers A .. B, zero-padded to A's width when A is
// written with a leading zero. Returns false (and leaves out empty) when the word has none.
bool range_of(const std::string& w, size_t& at, size_t& len, std::vector<std::string>& nums, std::string& err) {
    for (size_t i = 0; i < w.size(); ++i) {
        if (w[i] != '{') continue;
        size_t j = i + 1;
        while (j < w.size() && std::isdigit(static_cast<unsigned char>(w[j]))) ++j;
        if (j == i + 1 || w.compare(j, 2, "..") != 0) continue;
        size_t k = j + 2;
        while (k < w.size() && std::isdigit(static_cast<unsigned char>(w[k]))) ++k;
        if (k == j + 2 || k >= w.size() || w[k] != '}') continue;
        std::string a = w.substr(i + 1, j - i - 1), b = w.substr(j + 2, k - j - 2);
        long lo = std::atol(a.c_str()), hi = std::atol(b.c_str());
        if (hi < lo || hi - lo > 100000) {
            err = "range {" + a + ".." + b + "} must count up";
            return false;
        }
        size_t width = a.size() > 1 && a[0] == '0' ? a.size() : 0;
        for (long v = lo; v <= hi; ++v) {
            std::string n = std::to_string(v);
            if (n.size() < width) n.insert(0, width - n.size(), '0');
            nums.push_back(n);
        }
        at = i;
        len = k + 1 - i;
        return true;
    }
    return false;
}

// Every word of a ranged word, in order (a word with several ranges counts them all together).
bool expand_word(const std::string& w, std::vector<std::string>& out, std::string& err) {
    out = {w};
    size_t at, len;
    std::vector<std::string> nums;
    if (!range_of(w, at, len, nums, err)) return err.empty();
    std::vector<std::string> next;
    for (auto& n : nums) {
        std::string v = w.substr(0, at) + n + w.substr(at + len);
        std::vector<std::string> sub;
        if (!expand_word(v, sub, err)) return false;
        if (sub.size() > 1) {
            err = "one word holds two ranges: write them in separate words";
            return false;
        }
        next.push_back(v);
    }
    out = next;
    return true;
}

}  // namespace

void parse_file(Model& m, const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        m.error(Loc{path, 0}, "cannot read the file");
        return;
    }
    Ctx c{m, Loc{path, 0}, Ctx::None, {}, {}, {}, false, 0, {}};
    if (std::filesystem::path(path).filename() == "reads") {
        c.mode = Ctx::InFolderReads;
        c.folder = folder_of(path);
        FolderReads& fr = m.folderReads[c.folder];
        fr.name = std::filesystem::path(c.folder).filename().string();
    }
    std::string line;
    while (std::getline(in, line)) {
        ++c.loc.line;
        bool bad = false;
        auto t = tokenize(line, bad);
        if (bad) {
            m.error(c.loc, "unterminated quote");
            continue;
        }
        if (t.empty()) continue;
        // Ranges: a wire line expands each word in place; any other line repeats once per number,
        // its ranges advancing together.
        std::string err;
        std::vector<std::vector<std::string>> words(t.size());
        size_t n = 1;
        for (size_t i = 0; i < t.size() && err.empty(); ++i) {
            if (!expand_word(t[i], words[i], err)) break;
            if (words[i].size() > 1 && t[0] != "wire" && t[0] != "table" && t[0] != "rows") {
                if (n > 1 && words[i].size() != n) err = "ranges of one line must have the same length";
                n = words[i].size();
            }
        }
        if (!err.empty()) {
            m.error(c.loc, err);
            continue;
        }
        if (t[0] == "wire" || t[0] == "table" || t[0] == "rows") {
            std::vector<std::string> flat;
            for (auto& w : words) flat.insert(flat.end(), w.begin(), w.end());
            c.rep = 0;
            statement(c, flat);
            continue;
        }
        for (size_t r = 0; r < n; ++r) {
            std::vector<std::string> one;
            for (auto& w : words) one.push_back(w.size() > 1 ? w[r] : w[0]);
            c.rep = static_cast<int>(r);
            statement(c, one);
        }
    }
}

bool is_list_file(const std::string& path) {
    const std::string f = std::filesystem::path(path).filename().string();
    return f == "written" || f == "unproduced";
}

// written:     NAME TYPE SOURCE "what writes it"   (declares the word, of no rate group)
// unproduced:  NAME "why it is read though nothing produces it"
void parse_list(Model& m, const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        m.error(Loc{path, 0}, "cannot read the file");
        return;
    }
    const std::string f = std::filesystem::path(path).filename().string();
    const ListKind lk = f == "written" ? kWritten : kUnproduced;
    const size_t words = lk == kWritten ? 4 : 2;
    const char* form = lk == kWritten ? "NAME TYPE SOURCE [local] \"what writes it\"" : "NAME \"why\"";
    m.producersChecked = true;
    Ctx c{m, Loc{path, 0}, Ctx::None, {}, {}, {}, false, 0, {}};
    std::string line;
    while (std::getline(in, line)) {
        ++c.loc.line;
        bool bad = false;
        auto t = tokenize(line, bad);
        if (bad) {
            m.error(c.loc, "unterminated quote");
            continue;
        }
        if (t.empty()) continue;
        // `local`: each CPU's runtime writes its own value; the word stays out of the
        // replicated section (section 2's `local`).
        bool local = false;
        if (lk == kWritten && t.size() == 5 && t[3] == "local") {
            local = true;
            t.erase(t.begin() + 3);
        }
        if (t.size() != words || (words > 1 && t.back().empty())) {
            m.error(c.loc, "a line of " + f + " is " + form);
            continue;
        }
        const std::string& name = t[0];
        const auto d1 = name.find('.');
        const auto d2 = d1 == std::string::npos ? d1 : name.find('.', d1 + 1);
        if (d2 == std::string::npos || name.find('.', d2 + 1) != std::string::npos) {
            m.error(c.loc, f + ": '" + name + "' is not SHEET.BLOCK.FIELD");
            continue;
        }
        // A name has one line in one list; the error says which line to keep.
        for (int k = 0; k < 2; ++k) {
            auto it = m.listed[k].find(name);
            if (it == m.listed[k].end()) continue;
            const std::string other = it->second.loc.str();
            if (k == lk)
                m.error(c.loc, name + " is listed twice (also at " + other + "): keep one of the two lines");
            else
                m.error(c.loc, name + " is listed twice (also at " + other +
                                   "): the runtime writes it, so it is produced; keep its line in `written` and take "
                                   "it off `unproduced` at " + (lk == kUnproduced ? c.loc.str() : other));
        }
        ListedName ln;
        ln.name = name;
        ln.loc = c.loc;
        ln.reason = t.back();
        if (lk == kWritten) {
            ln.type = t[1];
            ln.source = t[2];
            Ty ty;
            if (!parse_type_name(t[1], ty)) {
                m.error(c.loc, "written: unknown type " + t[1]);
                continue;
            }
            // The word is a pin of no rate group, served like any other: the list declares it.
            if (!m.kinds.count(kRuntimeWordsKind)) {
                Kind k;
                k.name = kRuntimeWordsKind;
                k.open = true;
                k.loc = c.loc;
                m.kinds[k.name] = k;
            }
            const std::string sheet = name.substr(0, d1), block = name.substr(d1 + 1, d2 - d1 - 1);
            auto sit = m.sheets.find(sheet);
            auto bit = sit == m.sheets.end() ? nullptr : &sit->second.blocks;
            if (bit != nullptr && bit->count(block) && (*bit)[block].kind != kRuntimeWordsKind) {
                m.error(c.loc, "written: " + name + ": block " + sheet + "." + block + " is computed by a sheet (" +
                                   (*bit)[block].loc.str() + "); the runtime writes words of blocks of their own");
                continue;
            }
            statement(c, {"sheet", sheet});
            statement(c, {"block", block, kRuntimeWordsKind, "None"});
            if (local) statement(c, {"pin", name.substr(d2 + 1), t[1], "local"});
            else statement(c, {"pin", name.substr(d2 + 1), t[1]});
        }
        m.listed[lk][name] = ln;
    }
}

std::string cpp_ident(const std::string& name) {
    std::string id;
    for (char ch : name)
        if (ch == ':') id += '_';
        else if (ch != '!') id += ch;
    return id;
}

std::string folder_of(const std::string& file) { return std::filesystem::path(file).parent_path().string(); }

std::vector<std::string> sheet_folders(const Sheet& s) {
    std::vector<std::string> out;
    for (const std::string& f : s.files) {
        std::string d = folder_of(f);
        if (std::find(out.begin(), out.end(), d) == out.end()) out.push_back(d);
    }
    return out;
}

}  // namespace appgen
