// Reader of the declaration files (*.sheet, *.kinds, *.app).
#include "tools/appgen/appgen.h"

#include <cctype>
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

struct Ctx {
    Model& m;
    Loc loc;
    enum { None, InKind, InSheet } mode = None;
    std::string kind;    // current kind
    std::string sheet;   // current sheet or user-block kind
    std::string block;   // current block in the sheet
    bool ubk = false;
};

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
    else if (k == "tunable") a.tunable = true;
    else if (k == "special") a.special = true;
    else if (k == "ee") a.ee = true;
    else if (k == "nodebug") a.nodebug = true;
    else if (k == "stopped") a.stopped = true;
    else if (k == "hmiend") a.hmiend = true;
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

Sheet& cur_sheet(Ctx& c) {
    return c.ubk ? c.m.ubkinds[c.sheet] : c.m.sheets[c.sheet];
}

void statement(Ctx& c, const std::vector<std::string>& t) {
    Model& m = c.m;
    const std::string& w = t[0];
    auto argc = [&](size_t n, const char* use) {
        if (t.size() < n) {
            m.error(c.loc, std::string("'") + w + "' needs: " + use);
            return false;
        }
        return true;
    };
    if (w == "kind") {
        if (!argc(2, "kind NAME [open]")) return;
        if (!is_ident(t[1])) return m.error(c.loc, "bad kind name '" + t[1] + "'");
        auto it = m.kinds.find(t[1]);
        if (it != m.kinds.end())
            return m.error(c.loc, "kind " + t[1] + " declared twice (first at " + it->second.loc.str() + ")");
        Kind k;
        k.name = t[1];
        k.loc = c.loc;
        k.open = t.size() > 2 && t[2] == "open";
        m.kinds[t[1]] = k;
        c.mode = Ctx::InKind;
        c.kind = t[1];
        return;
    }
    if (w == "sheet" || w == "ubkind") {
        if (!argc(2, "sheet NAME")) return;
        if (!is_ident(t[1])) return m.error(c.loc, "bad sheet name '" + t[1] + "'");
        if (w == "sheet" && t[1].rfind("_ub", 0) == 0 && t[1].size() > 3 &&
            std::isdigit(static_cast<unsigned char>(t[1][3])))
            return m.error(c.loc, "sheet names _ubN are given to user-block instances by the generator");
        c.mode = Ctx::InSheet;
        c.sheet = t[1];
        c.ubk = w == "ubkind";
        c.block.clear();
        Sheet& s = cur_sheet(c);
        s.name = t[1];
        s.isUbKind = c.ubk;
        s.files.insert(c.loc.file);
        return;
    }
    if (w == "app") {
        if (!argc(3, "app KEY VALUE")) return;
        const std::string& k = t[1];
        if (k == "name") m.ident.name = t[2];
        else if (k == "builddate") m.ident.builddate = t[2];
        else if (k == "plkdate") m.ident.plkdate = t[2];
        else if (k == "product") m.ident.product = t[2];
        else if (k == "changetoken") m.ident.changetoken = t[2];
        else if (k == "dyx" && t.size() >= 4) m.ident.dyx.push_back({t[2], t[3]});
        else m.error(c.loc, "unknown app statement '" + k + "'");
        return;
    }
    if (c.mode == Ctx::InKind) {
        Kind& k = m.kinds[c.kind];
        if (w == "pin") {
            if (!argc(3, "pin NAME TYPE [attrs]")) return;
            KindPin p;
            p.name = t[1];
            if (!is_ident(p.name)) return m.error(c.loc, "bad pin name '" + p.name + "'");
            if (!parse_type(t[2], p.ty)) return m.error(c.loc, "bad type '" + t[2] + "'");
            for (size_t i = 3; i < t.size(); ++i) {
                if (t[i] == "opt") p.opt = true;
                else apply_attr(c, p.a, t[i]);
            }
            for (auto& q : k.pins)
                if (q.name == p.name) return m.error(c.loc, "pin " + p.name + " declared twice in kind " + k.name);
            k.pins.push_back(p);
            return;
        }
        if (w == "state") {
            if (!argc(2, "state TYPE [NAME] [count=N] [init=V] [ee]")) return;
            KindState s;
            if (!parse_type(t[1], s.ty)) return m.error(c.loc, "bad type '" + t[1] + "'");
            size_t i = 2;
            if (t.size() > 2 && t[2].find('=') == std::string::npos && t[2] != "ee") s.name = t[i++];
            auto a = kv(t, i);
            if (a.count("count")) s.count = std::atoi(a["count"].c_str());
            if (a.count("init")) s.init = a["init"];
            s.ee = a.count("ee") > 0;
            if (s.count < 1) return m.error(c.loc, "state count must be at least 1");
            k.states.push_back(s);
            return;
        }
        return m.error(c.loc, "'" + w + "' is not a kind statement");
    }
    if (c.mode != Ctx::InSheet) return m.error(c.loc, "'" + w + "' outside a sheet");
    Sheet& s = cur_sheet(c);
    s.files.insert(c.loc.file);
    if (w == "block") {
        if (!argc(4, "block NAME KIND GROUP")) return;
        if (!is_ident(t[1])) return m.error(c.loc, "bad block name '" + t[1] + "'");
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
        c.block = t[1];
        return;
    }
    if (w == "pin" || w == "state" || w == "record") {
        if (c.block.empty()) return m.error(c.loc, "'" + w + "' outside a block");
        Block& b = s.blocks[c.block];
        if (w == "record") {
            if (!argc(3, "record NAME CTYPE [tmr] [header=H] [bind=FN] [count=N] [init=TEXT]")) return;
            Record r;
            r.name = t[1];
            r.ctype = t[2];
            r.loc = c.loc;
            auto a = kv(t, 3);
            r.tmr = a.count("tmr") > 0;
            if (a.count("header")) r.header = a["header"];
            if (a.count("bind")) r.bind = a["bind"];
            if (a.count("count")) r.count = std::atoi(a["count"].c_str());
            if (a.count("init")) r.init = a["init"];
            if (c.ubk && !r.bind.empty())
                return m.error(c.loc, "a record inside a user-block kind has no bind function; bind it from a diagram sheet");
            b.records.push_back(r);
            return;
        }
        RawPin rp;
        rp.loc = c.loc;
        rp.state = w == "state";
        size_t i = 1;
        if (rp.state) {
            if (!argc(2, "state TYPE [NAME] [count=N] [init=V] [ee]")) return;
            if (!parse_type(t[1], rp.ty)) return m.error(c.loc, "bad type '" + t[1] + "'");
            rp.hasTy = true;
            i = 2;
            if (t.size() > 2 && t[2].find('=') == std::string::npos && t[2] != "ee") rp.name = t[i++];
            auto a = kv(t, i);
            if (a.count("count")) rp.count = std::atoi(a["count"].c_str());
            if (a.count("init")) rp.a.init = a["init"];
            rp.a.ee = a.count("ee") > 0;
            if (rp.count < 1) return m.error(c.loc, "state count must be at least 1");
        } else {
            if (!argc(2, "pin NAME [TYPE] [attrs]")) return;
            rp.name = t[1];
            if (!is_ident(rp.name)) return m.error(c.loc, "bad pin name '" + rp.name + "'");
            i = 2;
            if (t.size() > 2 && parse_type(t[2], rp.ty)) {
                rp.hasTy = true;
                i = 3;
            }
            for (; i < t.size(); ++i) apply_attr(c, rp.a, t[i]);
        }
        m.rawpins[{c.ubk ? "#" + s.name : s.name, c.block}].push_back(rp);
        return;
    }
    if (w == "read") {
        if (!argc(5, "read READER-GROUP SHEET.BLOCK.FIELD TYPE SOURCE-GROUP")) return;
        Read r;
        r.rgText = t[1];
        r.name = t[2];
        if (!parse_type(t[3], r.ty)) return m.error(c.loc, "bad type '" + t[3] + "'");
        r.sgText = t[4];
        r.loc = c.loc;
        s.reads.push_back(r);
        return;
    }
    if (w == "step") {
        Step st;
        st.loc = c.loc;
        if (c.ubk) {
            if (!argc(4, "step ROLE ORDER FUNCTION")) return;
            st.gText = t[1];
            st.order = std::atoi(t[2].c_str());
            st.fn = t[3];
        } else {
            if (!argc(5, "step GROUP CHUNK ORDER FUNCTION")) return;
            st.gText = t[1];
            st.chunk = std::atoi(t[2].c_str());
            st.order = std::atoi(t[3].c_str());
            st.fn = t[4];
            if (st.chunk < 1) return m.error(c.loc, "chunk numbers start at 1");
        }
        if (!is_ident(st.fn)) return m.error(c.loc, "bad function name '" + st.fn + "'");
        s.steps.push_back(st);
        return;
    }
    if (w == "delay") {
        if (!argc(5, "delay BLOCK TYPE GROUP INPUT")) return;
        Delay d;
        d.block = t[1];
        if (!parse_type(t[2], d.ty) || d.ty == Ty::Timer || d.ty == Ty::Text || d.ty == Ty::Uint)
            return m.error(c.loc, "a unit delay is real, bool or int");
        d.gText = t[3];
        d.input = t[4];
        d.loc = c.loc;
        s.delays.push_back(d);
        return;
    }
    if (w == "initstep") {
        if (c.ubk) return m.error(c.loc, "start-up steps belong to diagram sheets, not to user-block kinds");
        if (!argc(4, "initstep GROUP|late ORDER FUNCTION")) return;
        InitStep is;
        is.phase = t[1];
        is.order = std::atoi(t[2].c_str());
        is.fn = t[3];
        is.loc = c.loc;
        s.inits.push_back(is);
        return;
    }
    if (w == "ref") {
        if (!argc(3, "ref NAME SHEET.BLOCK.FIELD")) return;
        s.refs.push_back({t[1], t[2]});
        return;
    }
    if (w == "alias") {
        if (!c.ubk) return m.error(c.loc, "'alias' belongs in a ubkind");
        if (!argc(3, "alias PIN BLOCK.FIELD [unresolved]")) return;
        s.aliases.push_back({t[1], t[2] + (t.size() > 3 && t[3] == "unresolved" ? " ?" : "")});
        return;
    }
    if (w == "ub") {
        if (c.ubk) return m.error(c.loc, "user blocks do not nest");
        if (!argc(3, "ub INSTANCE KIND ROLE=GROUP[:CHUNK[:ORDER]] ...")) return;
        UbInst u;
        u.name = t[1];
        u.kind = t[2];
        u.loc = c.loc;
        for (size_t i = 3; i < t.size(); ++i) {
            auto eq = t[i].find('=');
            if (eq == std::string::npos) return m.error(c.loc, "role binding '" + t[i] + "' needs ROLE=GROUP");
            u.roles[t[i].substr(0, eq)] = t[i].substr(eq + 1);
        }
        s.ubs.push_back(u);
        return;
    }
    if (w == "object") {
        if (!argc(3, "object NAME CTYPE [tmr] [count=N] [init=TEXT] [header=H]")) return;
        Record r;
        r.name = t[1];
        r.ctype = t[2];
        r.loc = c.loc;
        auto a = kv(t, 3);
        r.tmr = a.count("tmr") > 0;
        if (a.count("header")) r.header = a["header"];
        if (a.count("count")) r.count = std::atoi(a["count"].c_str());
        if (a.count("init")) r.init = a["init"];
        s.objects.push_back(r);
        return;
    }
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

void parse_file(Model& m, const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        m.error(Loc{path, 0}, "cannot read the file");
        return;
    }
    Ctx c{m, Loc{path, 0}, Ctx::None, {}, {}, {}, false};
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
        statement(c, t);
    }
}

}  // namespace appgen
