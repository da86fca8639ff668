// The chunk map: which subsystems each rate-group chunk belongs to, and the check that every
// step of a numbered subsystem folder runs in a chunk of its subsystem. A step that another
// subsystem's chunk must hold says why on its own line (`because "..."`); a clash of two steps
// is settled by their order inside the chunk, never by a move to a free chunk.
//
//   chunks SUB GROUP N A..B ...      chunks of subsystem SUB in GROUP (a chunk may have several)
//   pending SUB GROUP [N A..B ...]   steps of SUB in these chunks (all of GROUP when none are
//                                    given) not checked yet: reported, not refused
//   differs SUB "TEXT"               two lists of SUB disagree; TEXT says how, and which holds
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "tools/appgen/appgen.h"

namespace appgen {

namespace {

const char* gname(int g) {
    static const char* n[] = {"R5", "R10", "R20", "R40", "R80", "R160", "None", "RKZSPL"};
    return n[g];
}

bool number(const std::string& s, int& v) {
    if (s.empty() || s.size() > 4) return false;
    for (char ch : s)
        if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
    v = std::atoi(s.c_str());
    return true;
}

bool subsystem(const std::string& s, int& v) { return number(s, v) && v >= 1 && v <= 99; }

// The subsystem of a declaration file: the number of its folder (app/logic/NN_name), or 0.
int folder_subsystem(const std::string& file) {
    std::string d = std::filesystem::path(file).parent_path().filename().string();
    if (d.size() < 4 || !std::isdigit(static_cast<unsigned char>(d[0])) ||
        !std::isdigit(static_cast<unsigned char>(d[1])) || d[2] != '_')
        return 0;
    return (d[0] - '0') * 10 + (d[1] - '0');
}

// A reason names what the system does, not where a document says it.
// A numbered document reference, a section number such as "11.3": a reason says what the step
// does there, in words.
bool names_document(const std::string& why) {
    for (size_t i = 1; i + 1 < why.size(); ++i)
        if (why[i] == '.' && std::isdigit(static_cast<unsigned char>(why[i - 1])) &&
            std::isdigit(static_cast<unsigned char>(why[i + 1])))
            return true;
    return false;
}

std::string owners_text(const std::set<int>* o) {
    if (!o || o->empty()) return "no subsystem";
    std::string s = o->size() == 1 ? "subsystem" : "subsystems";
    bool first = true;
    for (int v : *o) {
        s += (first ? " " : ", ") + std::to_string(v);
        first = false;
    }
    return s;
}

}  // namespace

bool chunk_map_statement(Model& m, const Loc& loc, const std::vector<std::string>& t) {
    const std::string& w = t[0];
    if (w != "chunks" && w != "pending" && w != "differs") return false;
    ChunkMap& cm = m.chunkMap;
    cm.any = true;
    int sub = 0;
    if (t.size() < 3 || !subsystem(t[1], sub)) {
        m.error(loc, w + ": write " + w + (w == "differs" ? " SUBSYSTEM \"TEXT\"" : " SUBSYSTEM GROUP ..."));
        return true;
    }
    if (w == "differs") {
        cm.notes.push_back({loc, "subsystem " + t[1] + ": " + t[2]});
        return true;
    }
    int g = 0;
    if (!parse_group(t[2], g) || g > R160) {
        m.error(loc, w + ": unknown rate group " + t[2]);
        return true;
    }
    if (w == "pending" && t.size() == 3) {
        cm.pending.insert({sub, g, 0});
        return true;
    }
    if (t.size() < 4) {
        m.error(loc, w + ": no chunk numbers");
        return true;
    }
    for (size_t i = 3; i < t.size(); ++i) {
        int a = 0, b = 0;
        auto dots = t[i].find("..");
        bool ok = dots == std::string::npos ? number(t[i], a) && (b = a, true)
                                            : number(t[i].substr(0, dots), a) && number(t[i].substr(dots + 2), b);
        if (!ok || a < 1 || b < a) {
            m.error(loc, w + ": '" + t[i] + "' is not a chunk number or range A..B");
            return true;
        }
        for (int k = a; k <= b; ++k) {
            if (w == "pending") cm.pending.insert({sub, g, k});
            else cm.owners[{g, k}].insert(sub);
        }
    }
    return true;
}

std::string call_label(const std::string& call) {
    const size_t open = call.find('(');
    std::string label = call.substr(0, open);
    if (label.rfind("app::", 0) == 0) label = label.substr(5);
    // The index a shared function is called with (FUNCTION(ARG)).
    const std::string arg = call.substr(open + 1, call.find(')') - open - 1);
    if (!arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos) label += "(" + arg + ")";
    return label;
}

void check_chunk_map(Model& m) {
    const ChunkMap& cm = m.chunkMap;
    if (!cm.any) return;
    auto owners = [&](int g, int k) -> const std::set<int>* {
        auto it = cm.owners.find({g, k});
        return it == cm.owners.end() ? nullptr : &it->second;
    };
    int withReason = 0;
    std::vector<std::string> reasons, unsettled;
    // One placement of a step or role: refused, reported as pending, or accepted with its reason.
    // A step's reason must be needed; a user block's reason covers those of its roles that need it.
    auto judge = [&](int sub, int g, int k, const std::string& what, const std::string& because, const Loc& loc,
                     bool isStep) {
        if (sub == 0 || g < 0 || g > R160 || k < 1) return;
        const std::set<int>* o = owners(g, k);
        std::string at = std::string(gname(g)) + " chunk " + std::to_string(k);
        if (!because.empty() && names_document(because))
            m.error(loc, what + ": the reason names a document section; say what the step does there instead");
        if (o && o->count(sub)) {
            if (!because.empty() && isStep)
                m.error(loc, what + ": " + at + " is a chunk of subsystem " + std::to_string(sub) +
                                 "; drop the reason");
            return;
        }
        if (!because.empty()) {
            ++withReason;
            reasons.push_back("  " + loc.str() + ": " + what + " in " + at + " (" + owners_text(o) +
                              "), subsystem " + std::to_string(sub) + " because \"" + because + "\"");
            return;
        }
        if (cm.pending.count({sub, g, 0}) || cm.pending.count({sub, g, k})) {
            unsettled.push_back("  " + loc.str() + ": " + what + " of subsystem " + std::to_string(sub) + " in " +
                                at + " (" + owners_text(o) + ")");
            return;
        }
        m.error(loc, what + " of subsystem " + std::to_string(sub) + " runs in " + at + ", a chunk of " +
                         owners_text(o) + "; move it to a chunk of subsystem " + std::to_string(sub) +
                         " or say why on its line (because \"...\")");
    };
    for (auto& [sn, s] : m.sheets) {
        if (!s.ubKind.empty() || s.isUbKind) continue;
        for (auto& st : s.steps) judge(folder_subsystem(st.loc.file), st.grp, st.chunk, "step " + st.fn, st.because, st.loc, true);
        for (auto& u : s.ubs)
            for (auto& [role, val] : u.roles) {
                // ROLE=GROUP:CHUNK[:ORDER]; GROUP alone or GROUP:- places nothing.
                auto c1 = val.find(':');
                if (c1 == std::string::npos) continue;
                auto c2 = val.find(':', c1 + 1);
                std::string ks = val.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
                int g = 0, k = 0;
                if (!parse_group(val.substr(0, c1), g) || !number(ks, k)) continue;
                judge(folder_subsystem(u.loc.file), g, k, "user block " + u.name + " role " + role, u.because, u.loc, false);
            }
    }
    // Each chunk's steps in run order, with the subsystem of each step's folder.
    for (auto& [key, list] : m.chunks) {
        auto [g, k] = key;
        if (g > R160 || list.empty()) continue;
        m.chunkReport.push_back(std::string(gname(g)) + " chunk " + std::to_string(k) + " (" +
                                owners_text(owners(g, k)) + "):");
        for (auto& c : list) {
            int sub = folder_subsystem(c.loc.file);
            m.chunkReport.push_back("  " + std::to_string(c.order) + " " + call_label(c.call) +
                                    (sub ? " [" + std::to_string(sub) + "]" : ""));
        }
    }
    m.chunkReport.push_back("steps in a chunk of another subsystem, with their reason: " + std::to_string(withReason));
    m.chunkReport.insert(m.chunkReport.end(), reasons.begin(), reasons.end());
    m.chunkReport.push_back("steps not checked against the map yet: " + std::to_string(unsettled.size()));
    m.chunkReport.insert(m.chunkReport.end(), unsettled.begin(), unsettled.end());
    m.chunkReport.push_back("differences between the chunk lists: " + std::to_string(cm.notes.size()));
    for (auto& [loc, text] : cm.notes) m.chunkReport.push_back("  " + loc.str() + ": " + text);
}

}  // namespace appgen
