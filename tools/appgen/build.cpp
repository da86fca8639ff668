// From the declarations to a laid-out model: user-block instances, variables, placeholders,
// pool layout, snapshot slots, unit delays and the chunk lists.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>

#include "tools/appgen/appgen.h"

namespace appgen {

namespace {

// Indexed by the group number itself with no range check, so g must be 0 to 7 and the order must
// match the group constants. The names do more than fill messages: instantiate_user_blocks writes
// them back into group texts that later passes parse again, so each must stay a spelling
// parse_group accepts.
const char* grp_name(int g) {
    static const char* n[] = {"R5", "R10", "R20", "R40", "R80", "R160", "None", "RKZSPL"};
    // A group still at -1, as before parsing, must not reach this point.
    return n[g];
}

// Supplies the type words for error and report texts. The switch has no default, so a compiler can
// warn when a new type is added without a name here.
const char* ty_name(Ty t) {
    switch (t) {
    case Ty::Bool: return "bool";
    case Ty::Real: return "real";
    case Ty::Int: return "int";
    case Ty::Uint: return "uint";
    case Ty::Timer: return "timer";
    case Ty::Text: return "text";
    }
    // Reached for a value outside the cases above, so that messages still get a printable word.
    return "?";
}

// Speed rank: lower is faster; RKZSPL is the slowest side of its pairs.
int rank(int g) { return g == GRkzspl ? 6 : g; }

// The arguments are ordered: the faster group comes first, so (R10, R40) is found and (R40, R10)
// is not. The table is also not every combination by speed: R5 with R20 and R40 with RKZSPL are
// refused. Callers sort the two groups by rank() before asking.
bool valid_pair(int fast, int slow) {
    static const int pairs[][2] = {{R5, R10},   {R5, R40},     {R10, R20},  {R10, R40},
                                   {R10, R80},  {R10, R160},   {R20, R40},  {R20, R80},
                                   {R20, R160}, {R20, GRkzspl}, {R40, R80}, {R40, R160},
                                   {R80, R160}, {R80, GRkzspl}};
    for (auto& p : pairs)
        if (p[0] == fast && p[1] == slow) return true;
    return false;
}

// One parsed role binding. A chunk of 0 means none was given, which does for blocks, reads, delays
// and inits but is refused for a step. The order is a base to which a kind step's own order is
// added.
struct RoleSpec {
    int grp = -1;
    int chunk = 0;
    int order = 0;
    bool unplaced = false;   // ROLE=GROUP:- : the kind's steps of this role do not run for the instance
};

// Splits GROUP, GROUP:CHUNK, GROUP:CHUNK:ORDER or GROUP:-. For "R20:3:40" the colons are at 3 and
// 5, giving group R20, chunk 3 and order 40. False is returned for a bad group name alone; chunk
// and order text is not checked here.
bool parse_role(const std::string& s, RoleSpec& r) {
    auto c1 = s.find(':');
    std::string g = s.substr(0, c1);
    if (!parse_group(g, r.grp)) return false;
    // With no colon the substring starts at s.size(), which gives an empty string instead of an
    // exception. The test compares the whole rest, so "R20:-" matches while "R20:-1" goes on to
    // the number parsing.
    if (s.substr(c1 == std::string::npos ? s.size() : c1) == ":-") {
        r.unplaced = true;
        return true;
    }
    if (c1 != std::string::npos) {
        auto c2 = s.find(':', c1 + 1);
        // atoi turns text that is no number into 0, and a chunk of 0 is then reported when a step
        // needs it.
        r.chunk = std::atoi(s.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1).c_str());
        if (c2 != std::string::npos) r.order = std::atoi(s.substr(c2 + 1).c_str());
    }
    return true;
}

// Turns each user-block line into a sheet of its own, named _ubN, by copying the kind's blocks,
// pins, reads, steps, delays, inits and objects and replacing role names by real groups. Later
// passes then treat it like a written sheet, so this has to run before make_vars creates any
// variable.
void instantiate_user_blocks(Model& m) {
    struct P {
        std::string parent;
        std::string sheet;
        UbInst u;
    };
    // The instances are collected as copies first, because the loop below adds the _ubN sheets to
    // m.sheets, the container they come from.
    std::vector<P> all;
    for (auto& [sn, s] : m.sheets)
        for (auto& u : s.ubs) all.push_back({sn + "." + u.name, sn, u});
    // Sorting by parent name puts two declarations of one name next to each other, which the
    // neighbour comparison below relies on. It also makes the order of processing and of messages
    // follow the names.
    std::sort(all.begin(), all.end(), [](const P& a, const P& b) { return a.parent < b.parent; });
    for (size_t i = 1; i < all.size(); ++i)
        if (all[i].parent == all[i - 1].parent)
            m.error(all[i].u.loc, "user block " + all[i].parent + " declared twice (also at " +
                                      all[i - 1].u.loc.str() + ")");
    // Each instance has the number its line gives; numbers not given stay unused (an empty name).
    std::map<int, size_t> byNum;
    for (size_t i = 0; i < all.size(); ++i) {
        // emplace keeps the first holder of a number, so the message for a second one can name
        // both instances and both places.
        auto [it, fresh] = byNum.emplace(all[i].u.num, i);
        if (!fresh)
            m.error(all[i].u.loc, "user blocks " + all[it->second].parent + " and " + all[i].parent + " are both _ub" +
                                      std::to_string(all[i].u.num) + " (also at " + all[it->second].u.loc.str() + ")");
    }
    // The ordered map's last key is the highest number, and entry N-1 belongs to _ubN. With
    // instances 1, 2 and 5 the list has five entries, of which 3 and 4 stay empty and are skipped
    // by output_maps.
    if (!byNum.empty()) m.ubParents.assign(static_cast<size_t>(byNum.rbegin()->first), std::string());
    for (size_t i = 0; i < all.size(); ++i) {
        const UbInst& u = all[i].u;
        auto kit = m.ubkinds.find(u.kind);
        // An instance of an unknown kind gets no sheet and leaves its ubParents entry as it was,
        // so later passes must cope with a missing _ubN, as hide_pins does.
        if (kit == m.ubkinds.end()) {
            m.error(u.loc, "unknown user-block kind " + u.kind);
            continue;
        }
        const Sheet& k = kit->second;
        std::string sn = "_ub" + std::to_string(u.num);
        // Instance numbers start at 1, hence the -1. The name is entered once the kind is known to
        // exist, because output_maps takes a non-empty name to mean that the sheet _ubN can be
        // used.
        m.ubParents[static_cast<size_t>(u.num) - 1] = all[i].parent;
        Sheet s;
        s.name = sn;
        s.ubKind = u.kind;
        s.parent = all[i].parent;
        s.files = k.files;
        // Resolves a group text of the kind for this instance. A real group name stands for itself
        // and leaves chunk and order at 0; other text is looked up in the instance's role
        // bindings. On false the error is already reported, and the callers just drop the item.
        auto role = [&](const std::string& text, const Loc& loc, RoleSpec& r) {
            int g;
            // Group names are tried before roles, so a role that has the name of a group could not
            // be bound.
            if (parse_group(text, g)) {
                r.grp = g;
                return true;
            }
            auto it = u.roles.find(text);
            if (it == u.roles.end()) {
                m.error(u.loc, "user block " + all[i].parent + " binds no group to role " + text +
                                   " (used at " + loc.str() + ")");
                return false;
            }
            if (!parse_role(it->second, r)) {
                m.error(u.loc, "bad role binding " + text + "=" + it->second);
                return false;
            }
            return true;
        };
        // Blocks are copied by value: group, pins and record names are then changed for this
        // instance while the kind stays as the pattern for the next one.
        for (auto& [bn, b] : k.blocks) {
            Block nb = b;
            RoleSpec r;
            if (!role(b.grpText, b.loc, r)) continue;
            // The resolved name replaces the role text, so make_vars can parse the group without
            // knowing of roles.
            nb.grpText = grp_name(r.grp);
            s.blocks[bn] = nb;
            // The pin lines of a kind are filed under "#KIND" instead of a sheet name. They are
            // copied to the instance's own key, which lets the defaults below alter them for this
            // instance alone.
            auto rp = m.rawpins.find({"#" + u.kind, bn});
            if (rp != m.rawpins.end()) m.rawpins[{sn, bn}] = rp->second;
        }
        s.blockOrder = k.blockOrder;
        // BLOCK.PIN=V on the instance line: the saved default of that inner pin for this instance;
        // BLOCK.RECORD=NAME the name of the instance's record of that inner block.
        std::map<std::pair<std::string, std::string>, std::string> recNames;
        // Takes the settings on the instance line one at a time. In "CTL.GAIN:max" the key is
        // CTL.GAIN, the limit max, the block CTL and the pin GAIN. The tests run in order:
        // constant, record name, then saved default or limit. The first that applies settles the
        // setting.
        for (auto& [written, val] : u.defaults) {
            // BLOCK.PIN:min=V and BLOCK.PIN:max=V: this instance's own limits of that tunable.
            const auto colon = written.find(':');
            const std::string key = written.substr(0, colon);
            const std::string limit = colon == std::string::npos ? "" : written.substr(colon + 1);
            // Without this check a misspelt limit would fall through to the last branch below and
            // be stored as the default value.
            if (!limit.empty() && limit != "min" && limit != "max" && limit != "const") {
                m.error(u.loc, "user block " + all[i].parent + ": '" + written + "': an instance sets :min, :max or :const");
                continue;
            }
            const auto dot = key.find('.');
            const std::string bn = key.substr(0, dot), pin = key.substr(dot + 1);
            // BLOCK.PIN:const=V: this instance has no stored input there; the pin is a constant
            // (start value V), neither saved nor tunable nor written from outside.
            if (limit == "const") {
                bool found = false;
                for (auto& p : m.rawpins[{sn, bn}])
                    if (!p.state && p.name == pin) {
                        // Replacing the attributes as a whole drops flags, limits and default of
                        // the copied pin line together. The pin's name and type are held outside
                        // the attributes and stay.
                        p.a = PinAttrs{};
                        p.a.init = val;
                        found = true;
                    }
                if (!found) m.error(u.loc, "user block " + all[i].parent + ": " + key + " is no pin line of kind " + u.kind);
                continue;
            }
            auto kr = k.blocks.find(bn);
            // A record name is matched before any pin, and just for a setting without a limit. The
            // value is then a name for the record and does not touch the pin lines; it is used
            // when the records are renamed further down.
            if (limit.empty() && kr != k.blocks.end() &&
                std::any_of(kr->second.records.begin(), kr->second.records.end(), [&](const Record& r) { return r.name == pin; })) {
                recNames[{bn, pin}] = val;
                continue;
            }
            // Saved by the kind's pin or by the ubkind's own pin line.
            bool saved = false;
            auto kb = k.blocks.find(bn);
            auto kk = kb == k.blocks.end() ? m.kinds.end() : m.kinds.find(kb->second.kind);
            if (kk != m.kinds.end())
                for (auto& kp : kk->second.pins)
                    if (kp.name == pin) saved = kp.a.tunable || kp.a.ee || kp.a.special;
            // Tested before rawpins is indexed below, because operator[] would create an entry for
            // a block that does not exist.
            if (kb == k.blocks.end()) {
                m.error(u.loc, "user block " + all[i].parent + ": kind " + u.kind + " has no block " + bn);
                continue;
            }
            // A block for which the kind has no pin lines gets an empty list here, to which a line
            // may be added below.
            auto& raw = m.rawpins[{sn, bn}];
            RawPin* own = nullptr;
            for (auto& p : raw)
                if (!p.state && p.name == pin) {
                    own = &p;
                    saved = saved || p.a.tunable || p.a.ee || p.a.special;
                }
            if (saved) {
                // When the block kind alone makes the pin stored, there is no line to hold this
                // instance's value, so one is added. It needs no type, since make_vars takes the
                // type from the block kind's pin.
                if (!own) {
                    RawPin p;
                    p.name = pin;
                    p.loc = u.loc;
                    raw.push_back(p);
                    // The pointer is taken after the push, which may move the vector's elements.
                    own = &raw.back();
                }
                if (limit == "min") own->a.min = val;
                else if (limit == "max") own->a.max = val;
                else {
                    own->a.dflt = val;
                    // A stored pin that init_blks also writes starts at this instance's value too.
                    if (own->a.init) own->a.init = val;
                }
            } else
                m.error(u.loc, "user block " + all[i].parent + ": " + key + " is no saved pin of kind " + u.kind);
        }
        // Copied by value, as the texts are rewritten. A read is kept when both its reader group
        // and its source group resolve.
        for (auto rd : k.reads) {
            RoleSpec r;
            if (!role(rd.rgText, rd.loc, r)) continue;
            rd.rgText = grp_name(r.grp);
            RoleSpec sr;   // the source group may be a role of the instance too
            if (!role(rd.sgText, rd.loc, sr)) continue;
            rd.sgText = grp_name(sr.grp);
            // "_ub.BLOCK.FIELD": the instance's own block of another role (another group).
            if (rd.name.rfind("_ub.", 0) == 0) {
                // The written name is kept as the label before the instance number goes in. In
                // _ub7, "_ub.CTL.OUT" becomes "_ub7.CTL.OUT": substr(3) cuts "_ub" and keeps the
                // dot.
                rd.label = rd.name;
                rd.name = sn + rd.name.substr(3);
            }
            s.reads.push_back(rd);
        }
        // A step needs a chunk as well as a group, and both come from the role binding. A step
        // whose group text is a plain group name gets chunk 0 and is refused below.
        for (auto st : k.steps) {
            RoleSpec r;
            if (!role(st.gText, st.loc, r)) continue;
            // Tested before the chunk, because a ROLE=GROUP:- binding leaves the chunk at 0 and
            // would otherwise be reported as an error.
            if (r.unplaced) {
                // The instance computes these blocks by steps of its own sheets (or not yet).
                m.placeReport.push_back("  " + all[i].parent + ": kind step " + st.fn + " of role " + st.gText +
                                        " not run for this instance");
                continue;
            }
            if (r.chunk < 1) {
                m.error(u.loc, "user block " + all[i].parent + ": role " + st.gText +
                                   " needs a chunk (ROLE=GROUP:CHUNK:ORDER) for the step at " + st.loc.str());
                continue;
            }
            st.gText = grp_name(r.grp);
            st.chunk = r.chunk;
            // The role's order is a base: with ROLE=R20:3:100, kind steps of order 1 and 2 land at
            // 101 and 102. They keep their sequence, and several instances can share a chunk if
            // their bases leave room.
            st.order = r.order + st.order;
            s.steps.push_back(st);
        }
        for (auto d : k.delays) {
            RoleSpec r;
            if (!role(d.gText, d.loc, r)) continue;
            d.gText = grp_name(r.grp);
            s.delays.push_back(d);
        }
        for (auto is : k.inits) {
            // "late" is a phase of its own and no role, so it passes unchanged; any other phase
            // text is resolved like a group.
            if (is.phase != "late") {
                RoleSpec r;
                if (!role(is.phase, is.loc, r)) continue;
                is.phase = grp_name(r.grp);
            }
            s.inits.push_back(is);
        }
        s.objects = k.objects;
        // The prefix keeps the objects of two instances of one kind apart: Buf becomes _ub7_Buf in
        // _ub7.
        for (auto& o : s.objects) o.name = sn + "_" + o.name;
        // A record of an inner block is the instance's own: _ubN_BLOCK_vars for `record _vars`
        // (or the name the instance line gives), reached from the steps as u.BLOCK._vars.
        for (auto& [bn, b] : s.blocks)
            for (auto& rec : b.records) {
                // The member name must be saved before the next statement replaces rec.name with
                // the instance's own.
                rec.member = rec.name;
                auto given = recNames.find({bn, rec.name});
                // Three cases, tried in order: the name from the instance line, a name starting
                // with an underscore, which gets instance and block in front, and any other name,
                // which gets the instance alone.
                rec.name = given != recNames.end() ? given->second
                           : rec.name[0] == '_'    ? sn + "_" + cpp_ident(bn) + rec.name
                                                   : sn + "_" + rec.name;
            }
        // Stored last, when all parts are resolved. From here on the instance is found in m.sheets
        // under _ubN, with a non-empty ubKind as the mark that sets it apart from a written sheet.
        m.sheets[sn] = s;
    }
}

// Merges the pin lines of one block (several files may describe the same block).
std::vector<RawPin> merge_pins(Model& m, const std::string& full, std::vector<RawPin>& raw) {
    std::vector<RawPin> out;
    for (auto& r : raw) {
        // State lines are passed through one for one: two with the same name are two lots of state
        // words, and their order decides the order in the pools.
        if (r.state) {
            out.push_back(r);
            continue;
        }
        // State lines are left out of the search, so a pin and a state may have the same name.
        auto it = std::find_if(out.begin(), out.end(), [&](const RawPin& o) { return !o.state && o.name == r.name; });
        if (it == out.end()) {
            out.push_back(r);
            continue;
        }
        // On a type conflict the whole second line is dropped, attributes included, and the first
        // one stands.
        if (r.hasTy && it->hasTy && r.ty != it->ty) {
            m.error(r.loc, "variable " + full + "." + r.name + " declared " + ty_name(r.ty) + " here and " +
                               ty_name(it->ty) + " at " + it->loc.str());
            continue;
        }
        // A line without a type adds attributes to a pin typed elsewhere, and a typed line may
        // come after an untyped one. The result has a type if any of the merged lines gave one.
        if (r.hasTy) {
            it->hasTy = true;
            it->ty = r.ty;
        }
        auto& a = it->a;
        const auto& b = r.a;
        // Start values are the one attribute for which a disagreement is reported. For the others
        // below, the later line replaces the earlier one's value without a message.
        if (b.init) {
            if (a.init && *a.init != *b.init)
                m.error(r.loc, "variable " + full + "." + r.name + " given start value " + *b.init + " here and " +
                                   *a.init + " at " + it->loc.str());
            a.init = b.init;
        }
        if (b.dflt) a.dflt = b.dflt;
        if (b.min) a.min = b.min;
        if (b.max) a.max = b.max;
        if (b.enumName) a.enumName = b.enumName;
        if (b.sidName) a.sidName = b.sidName;
        if (b.momentName) a.momentName = b.momentName;
        if (b.enable) a.enable = b.enable;
        if (b.sample) a.sample = b.sample;
        if (b.rlev) a.rlev = b.rlev;
        if (b.wlev) a.wlev = b.wlev;
        // Flags are joined with OR: a line can switch one on, but no line can switch off what
        // another has set.
        a.tunable |= b.tunable;
        a.special |= b.special;
        a.ee |= b.ee;
        a.nodebug |= b.nodebug;
        a.hmiend |= b.hmiend;
        a.stopped |= b.stopped;
        a.local |= b.local;
    }
    return out;
}

// Appends a variable and returns its position in m.vars, which serves as its id everywhere else,
// so entries must not be moved or removed later. The push can move the storage, so a reference
// into m.vars must not be held across a call.
int add_var(Model& m, Var v) {
    std::string full = v.full();
    // Only an operator-command input is offered as a momentary function: a name elsewhere would
    // be lost.
    if (v.a.momentName && !(v.a.hmiend && v.ty == Ty::Bool))
        m.error(v.loc, "pin " + full + ": moment= names the function of an operator-command input (a boolean "
                                       "hmiend pin), which this pin is not");
    // State words are left out of the name index. They are reached by id through their block,
    // their field is empty, and several in one block would otherwise collide.
    if (!v.state) {
        auto it = m.byName.find(full);
        if (it != m.byName.end()) {
            m.error(v.loc, "variable " + full + " declared twice (also at " + m.vars[it->second].loc.str() + ")");
            // A duplicate is not added; the caller gets the id of the first declaration and can
            // carry on after the error.
            return it->second;
        }
    }
    m.vars.push_back(v);
    int id = static_cast<int>(m.vars.size()) - 1;
    if (!v.state) m.byName[full] = id;
    return id;
}


// The records a kind gives each instance, and the event tables of a latch kind.
void kind_records(Model& m, const std::string& sn, Block& b, const Kind& k) {
    // The stem of the generated record names: role _vars of block CTL on sheet S1 gives
    // S1_CTL_vars.
    std::string base = sn + "_" + cpp_ident(b.name);
    for (auto& [role, name] : b.recNames) {
        // The init-capture gives the lambda an ordinary variable, because C++17 does not let a
        // lambda capture a structured binding directly.
        bool ok = std::any_of(k.records.begin(), k.records.end(), [&role = role](auto& r) { return r.role == role; });
        if (!ok) m.error(b.loc, "block " + sn + "." + b.name + ": kind " + k.name + " has no record " + role);
    }
    // A name given on the block wins over the generated one. Type, place and location come from
    // the kind, and check_records settles what the kind left unsaid.
    for (auto& kr : k.records) {
        Record r;
        r.role = kr.role;
        r.ctype = kr.ctype;
        r.place = kr.place;
        r.loc = kr.loc;
        auto it = b.recNames.find(kr.role);
        r.name = it != b.recNames.end() ? it->second : base + kr.role;
        b.records.push_back(r);
    }
    // Latch settings on a block of another kind are refused here, because everything below applies
    // to latch kinds alone.
    if (b.latch.on && !k.latch)
        m.error(b.latch.loc, "block " + sn + "." + b.name + ": kind " + k.name + " is no event latch");
    if (!k.latch) return;
    // The number of inputs is not written anywhere but counted from the pins SEL_1, SEL_2 and so
    // on, stopping at the first gap: with SEL_1, SEL_2 and SEL_4 it is 2. The pins must already be
    // in m.byName, which is why make_vars calls this function after adding them.
    int n = 0;
    while (m.byName.count(sn + "." + b.name + ".SEL_" + std::to_string(n + 1))) ++n;
    if (n == 0) {
        m.error(b.loc, "event latch " + sn + "." + b.name + " has no inputs (pins SEL_1 ..)");
        return;
    }
    // Every input needs its IN_, ALM_NO_ and EV_TM_ pin under the same number. IN_ alone may be
    // missing, when the latch settings name a source for that input.
    for (int i = 1; i <= n; ++i)
        for (const char* p : {"IN_", "ALM_NO_", "EV_TM_"})
            if (!(p[0] == 'I' && b.latch.inputs.count(i)) && !m.byName.count(sn + "." + b.name + "." + p + std::to_string(i)))
                m.error(b.loc, "event latch " + sn + "." + b.name + " has SEL_1 .. SEL_" + std::to_string(n) +
                                   " but no pin " + p + std::to_string(i));
    // Counts the state words named MEM, or MEM#0, MEM#1 and so on, as add_states writes them for a
    // count above one. The test for '#' keeps out a state whose name merely starts with MEM.
    int mem = 0;
    for (int id : b.states)
        if (m.vars[id].stname.rfind("MEM", 0) == 0 &&
            (m.vars[id].stname.size() == 3 || m.vars[id].stname[3] == '#'))
            ++mem;
    // Inputs and memories must agree one to one: four SEL_ pins need `state bool MEM count=4`.
    if (mem != n)
        m.error(b.loc, "event latch " + sn + "." + b.name + " has " + std::to_string(n) + " inputs and " +
                           std::to_string(mem) + " latched memories (state bool MEM count=" + std::to_string(n) + ")");
    // Sources and messages carry input numbers of their own, so a number past the counted inputs
    // is reported here.
    for (auto& [i, src] : b.latch.inputs)
        if (i > n)
            m.error(b.latch.loc, "event latch " + sn + "." + b.name + ": input " + std::to_string(i) + " of " +
                                     std::to_string(n));
    for (auto& [i, msg] : b.latch.msgs)
        if (i > n)
            m.error(b.latch.loc, "event latch " + sn + "." + b.name + ": msg for input " + std::to_string(i) +
                                     " of " + std::to_string(n));
    // Adds a table that the latch needs but the kind does not list. Its name is built from the
    // stem, and its place is settled here, so check_records has nothing left to decide about it.
    auto add = [&](const char* role, const char* ctype, bool tmr, int count, const char* header) {
        Record r;
        r.role = role;
        r.ctype = ctype;
        r.place = tmr ? Place::Tmr : Place::Local;
        r.count = count;
        r.header = header;
        r.loc = b.loc;
        r.name = base + role;
        b.records.push_back(r);
    };
    // The first two sizes follow the number of inputs: with n = 4, _lPtr has 7 entries and
    // _nIndexT has 8. The other two are entered with a count of 0.
    add("_lPtr", "latch_ae_entry", false, n + 3, "runtime/blocks/latch_ae.h");
    add("_nIndexT", "int16_t", true, n + 4, "");
    add("NewRedFlag", "int32_t", true, 0, "");
    add("_changed", "int32_t", true, 0, "");
}

// Where each record lives (the kind's word, the sheet's, or its record type's), its header and
// the fields the start-up binds.
void check_records(Model& m) {
    // Also covers the records kind_records added, so it has to run after make_vars.
    for (auto& [sn, s] : m.sheets)
        for (auto& [bn, b] : s.blocks)
            for (auto& r : b.records) {
                auto rt = m.rectypes.find(r.ctype);
                // Null when the record's type has no rectype line. The record must then say itself
                // where it lives.
                const RecType* t = rt == m.rectypes.end() ? nullptr : &rt->second;
                // Disagreement with the rectype is an error for records written in the sheets,
                // which have no role. A record that comes from a kind keeps the place the kind
                // gave it.
                if (t && r.place != Place::Unsaid && r.place != t->place && r.role.empty())
                    m.error(r.loc, "record " + r.name + " is declared " + (r.place == Place::Tmr ? "tmr" : "local") +
                                       " but records of type " + r.ctype + " live " +
                                       (t->place == Place::Tmr ? "in tmrSection" : "outside tmrSection") +
                                       " (rectype at " + t->loc.str() + ")");
                // The record's own word comes first and the type's fills the gap. If neither says
                // anything, the record is reported and left without its place, header and wires.
                if (r.place == Place::Unsaid && t) r.place = t->place;
                if (r.place == Place::Unsaid) {
                    m.error(r.loc, "record " + r.name + " of type " + r.ctype +
                                       ": say where it lives (tmr: inside tmrSection, for state a rejoining CPU "
                                       "needs; local: outside), or declare `rectype " + r.ctype + " HEADER tmr|local`");
                    continue;
                }
                r.tmr = r.place == Place::Tmr;
                if (t && r.header.empty()) r.header = t->header;
                // The bindings start from the type's list and are then refined, first by the
                // kind's items and then by the instance's.
                if (t) r.wires = t->wires;
                if (r.role.empty()) continue;
                // The kind's ROLE.FIELD items, then the instance's.
                std::vector<WireItem> items;
                auto kit = m.kinds.find(b.kind);
                if (kit != m.kinds.end()) items = kit->second.wires;
                items.insert(items.end(), b.wires.begin(), b.wires.end());
                // An item "_vars.gain" belongs to the record of role _vars and binds its field
                // gain; items of other roles are skipped. As the instance's items come last in the
                // list, they win over the kind's for the same field.
                for (auto& w : items) {
                    auto dot = w.field.find('.');
                    if (dot == std::string::npos || w.field.substr(0, dot) != r.role) continue;
                    WireItem it = w;
                    it.field = w.field.substr(dot + 1);
                    auto same = std::find_if(r.wires.begin(), r.wires.end(), [&](auto& o) { return o.field == it.field; });
                    // A field already bound is replaced where it stands, so a record never binds
                    // one field twice through these items.
                    if (same != r.wires.end()) *same = it;
                    else r.wires.push_back(it);
                }
            }
}

// For each block, joins the sheet's pin lines with the pin list of its kind and creates the
// variables. Their ids go into b.pins and b.states, and into b.order, which mixes both in the
// sequence layout() numbers them. It must finish before reads are resolved, because the name index
// it fills decides whether a read finds a producer.
void make_vars(Model& m) {
    for (auto& [sn, s] : m.sheets) {
        // Unit delays declare their block and output pin.
        for (auto& d : s.delays) {
            // A delay whose name is already taken is skipped, which also catches two `delay` lines
            // for one block. The later passes then find the other block under that name.
            if (s.blocks.count(d.block)) {
                m.error(d.loc, "unit delay " + sn + "." + d.block + " clashes with the block declared at " +
                                   s.blocks[d.block].loc.str());
                continue;
            }
            Block b;
            b.name = d.block;
            // This kind name is a marker and is not looked up in m.kinds. The block loop below
            // leaves the kind pointer null for it and takes the single pin as written.
            b.kind = "UnitDelayBlock";
            b.grpText = d.gText;
            b.loc = d.loc;
            s.blocks[b.name] = b;
            s.blockOrder.push_back(b.name);
            RawPin rp;
            // The field name tells the type: ZMINUS1 for real, ZMINUS1_B for bool, ZMINUS1_I for
            // anything else. check_producers recognises a delay output by these three names, so
            // the two places must change together.
            rp.name = d.ty == Ty::Real ? "ZMINUS1" : d.ty == Ty::Bool ? "ZMINUS1_B" : "ZMINUS1_I";
            rp.hasTy = true;
            rp.ty = d.ty;
            rp.loc = d.loc;
            m.rawpins[{sn, b.name}].push_back(rp);
        }
        for (auto& [bn, b] : s.blocks) {
            // A block whose group or kind is unknown is reported and gets no variables. Reads of
            // it fail later, because its block exists but has no such pin.
            if (!parse_group(b.grpText, b.grp)) {
                m.error(b.loc, "block " + sn + "." + bn + ": unknown rate group " + b.grpText);
                continue;
            }
            // Null from here on means a unit delay; any other block has a kind or has been
            // skipped.
            const Kind* k = nullptr;
            if (b.kind != "UnitDelayBlock") {
                auto kit = m.kinds.find(b.kind);
                if (kit == m.kinds.end()) {
                    m.error(b.loc, "block " + sn + "." + bn + ": unknown block kind " + b.kind);
                    continue;
                }
                k = &kit->second;
            }
            std::string full = sn + "." + bn;
            auto raw = merge_pins(m, full, m.rawpins[{sn, bn}]);
            // A variable takes its group from the block, so all pins and states of a block are in
            // one rate group. The init-captures are needed because sn, bn and b are structured
            // bindings.
            auto mk = [&, &sn = sn, &bn = bn, &b = b](const std::string& field, Ty ty, const PinAttrs& a, const Loc& loc) {
                Var v;
                v.sheet = sn;
                v.block = bn;
                v.field = field;
                v.ty = ty;
                v.grp = b.grp;
                v.a = a;
                v.loc = loc;
                return v;
            };
            // Marks the sheet's lines that matched a pin of the kind. What is left unmarked is
            // either an extra pin or an error.
            std::vector<bool> used(raw.size(), false);
            // Makes one variable per state word. MEM with count 3 gives MEM#0, MEM#1 and MEM#2;
            // with count 1 it stays MEM, and an unnamed state gets no name whatever the count.
            auto add_states = [&, &b = b](Ty ty, const std::string& name, int count, const std::optional<std::string>& init,
                                  bool ee, const Loc& loc) {
                for (int j = 0; j < count; ++j) {
                    Var v = mk("", ty, PinAttrs{}, loc);
                    v.state = true;
                    v.stname = name.empty() ? "" : (count > 1 ? name + "#" + std::to_string(j) : name);
                    v.a.init = init;
                    v.a.ee = ee;
                    b.states.push_back(add_var(m, v));
                    // b.order gets the same id as b.states; leaving it out would leave the word
                    // without a pool index.
                    b.order.push_back(b.states.back());
                }
            };
            // A kind's state line written between two pins lies between them in the pools.
            size_t kstate = 0;
            // Adds the kind's states that belong before the given pin. The cursor only moves
            // forward, so each state is added once, and the kind's states must be sorted by
            // `before`. With states before pins 0 and 2 of three pins, the order is state, pin 0,
            // pin 1, state, pin 2.
            auto states_before = [&](size_t pin) {
                for (; k && kstate < k->states.size() && k->states[kstate].before <= pin; ++kstate) {
                    const KindState& ks = k->states[kstate];
                    add_states(ks.ty, ks.name, ks.count, ks.init, ks.ee, k->loc);
                }
            };
            if (k) {
                for (size_t kpi = 0; kpi < k->pins.size(); ++kpi) {
                    const KindPin& kp = k->pins[kpi];
                    states_before(kpi);
                    // Starts from the kind's attributes and lays the sheet's line over them:
                    // values given on the sheet replace the kind's, flags can only be added.
                    PinAttrs a = kp.a;
                    Loc loc = b.loc;
                    bool named = false;
                    // merge_pins has left at most one line for a pin name, so at most one passes
                    // this test.
                    for (size_t i = 0; i < raw.size(); ++i) {
                        if (raw[i].state || raw[i].name != kp.name) continue;
                        used[i] = true;
                        named = true;
                        loc = raw[i].loc;
                        // After a type mismatch is reported, the variable is still created with
                        // the kind's type.
                        if (raw[i].hasTy && raw[i].ty != kp.ty)
                            m.error(raw[i].loc, "pin " + full + "." + kp.name + " is " + ty_name(kp.ty) +
                                                    " in kind " + k->name + " (" + k->loc.str() + ")");
                        const auto& r = raw[i].a;
                        if (r.init) a.init = r.init;
                        if (r.dflt) a.dflt = r.dflt;
                        if (r.min) a.min = r.min;
                        if (r.max) a.max = r.max;
                        if (r.enumName) a.enumName = r.enumName;
                        if (r.sidName) a.sidName = r.sidName;
                        if (r.momentName) a.momentName = r.momentName;
                        if (r.enable) a.enable = r.enable;
                        if (r.sample) a.sample = r.sample;
                        if (r.rlev) a.rlev = r.rlev;
                        if (r.wlev) a.wlev = r.wlev;
                        a.tunable |= r.tunable;
                        a.special |= r.special;
                        a.ee |= r.ee;
                        a.nodebug |= r.nodebug;
                        a.hmiend |= r.hmiend;
                        a.stopped |= r.stopped;
                        a.local |= r.local;
                    }
                    // An optional pin exists only for the blocks that name it; otherwise it takes
                    // no slot and a read of it is an error.
                    if (kp.opt && !named) continue;
                    if (kp.tunedOnly && !(a.tunable || a.special))
                        m.error(loc, "pin " + full + "." + kp.name + " of kind " + k->name +
                                         " is named only as a tunable: write its fixed value into the step");
                    // Pins are entered in the kind's order, whatever the order of the lines on the
                    // sheet.
                    b.pins.push_back(add_var(m, mk(kp.name, kp.ty, a, loc)));
                    b.order.push_back(b.pins.back());
                }
            }
            // Lines that matched no pin of the kind become extra pins, placed after the kind's
            // own. This is allowed for unit delays and for kinds marked open; a closed kind
            // reports them, which catches misspelt pin names.
            for (size_t i = 0; i < raw.size(); ++i) {
                if (used[i] || raw[i].state) continue;
                if (k && !k->open) {
                    m.error(raw[i].loc, "block " + full + ": kind " + k->name + " has no pin " + raw[i].name +
                                            " (kind declared at " + k->loc.str() + ")");
                    continue;
                }
                // An extra pin has no kind to take its type from, so the line itself must give it.
                if (!raw[i].hasTy) {
                    m.error(raw[i].loc, "pin " + full + "." + raw[i].name + " needs a type");
                    continue;
                }
                b.pins.push_back(add_var(m, mk(raw[i].name, raw[i].ty, raw[i].a, raw[i].loc)));
                b.order.push_back(b.pins.back());
            }
            // The largest index flushes the kind's remaining states, those placed after the last
            // pin, or all of them when the kind has no pins.
            states_before(SIZE_MAX);
            // State words written on the sheet come last in the block, after the pins and the
            // kind's own states.
            for (auto& r : raw)
                if (r.state) add_states(r.ty, r.name, r.count, r.a.init, r.a.ee, r.loc);
            // Called once pins and states are complete, because the latch checks count both.
            if (k) kind_records(m, sn, b, *k);
            // Checks that need the whole pin list.
            for (int id : b.pins) {
                // A reference into m.vars can be held here, as nothing in this loop adds a
                // variable.
                Var& v = m.vars[id];
                if (v.a.special && !(v.ty == Ty::Real || v.ty == Ty::Bool))
                    m.error(v.loc, "special-case tunable " + v.full() + " must be real or bool");
                if (v.a.enable) {
                    bool ok = false;
                    // Searched after all pins are in, so the enabling pin may be declared after
                    // the pin it controls.
                    for (int e : b.pins)
                        if (m.vars[e].field == *v.a.enable && m.vars[e].ty == Ty::Bool) ok = true;
                    if (!ok || v.ty != Ty::Real || !(v.a.tunable || v.a.special))
                        m.error(v.loc, "sampled tunable " + v.full() + ": enable needs a bool pin " + *v.a.enable +
                                           " of the same block on a real tunable");
                }
            }
        }
    }
}

// Resolves a read to a placeholder or a producer, checking type and group.
int resolve_read(Model& m, const Read& r, const std::string& sheet) {
    // Declared variables and earlier placeholders are both in the index, so the first read of an
    // undeclared name creates a placeholder and later reads find that same one.
    auto it = m.byName.find(r.name);
    if (it == m.byName.end()) {
        int dots = static_cast<int>(std::count(r.name.begin(), r.name.end(), '.'));
        if (dots != 2) {
            m.error(r.loc, "read of " + r.name + ": a name is SHEET.BLOCK.FIELD");
            return -1;
        }
        Var v;
        // Two dots are assured by the check above: S1.CTL.OUT splits into sheet S1, block CTL and
        // field OUT.
        auto d1 = r.name.find('.');
        auto d2 = r.name.find('.', d1 + 1);
        v.sheet = r.name.substr(0, d1);
        v.block = r.name.substr(d1 + 1, d2 - d1 - 1);
        v.field = r.name.substr(d2 + 1);
        v.ty = r.ty;
        // With no declaration to go by, the read itself supplies group, type and start value.
        // Later reads of the name are checked against what this first one said.
        v.grp = r.sgrp;
        v.placeholder = true;
        v.a.init = r.init;
        v.loc = r.loc;
        // A placeholder stands for a block not written yet. If the block exists, a missing field
        // is taken as a mistake in the name and refused.
        if (m.sheets.count(v.sheet) && m.sheets[v.sheet].blocks.count(v.block)) {
            m.error(r.loc, "read of " + r.name + ": block " + v.sheet + "." + v.block + " (" +
                               m.sheets[v.sheet].blocks[v.block].loc.str() + ") has no pin " + v.field);
            return -1;
        }
        return add_var(m, v);
    }
    Var& v = m.vars[it->second];
    // Two different start values for one variable are refused, whether the other came from the
    // declaration or from an earlier read.
    if (r.init && v.a.init && *v.a.init != *r.init) {
        m.error(r.loc, "sheet " + sheet + " reads " + r.name + " with start value " + *r.init + " but it is given " +
                           *v.a.init + " at " + v.loc.str());
        return -1;
    }
    // A later read may supply the start value the first one left out. A declared variable is not
    // changed by its readers.
    if (r.init && v.placeholder) v.a.init = r.init;
    // Group and type must match exactly, because the generated access picks its pool by type and
    // its snapshot by group.
    if (v.ty != r.ty || v.grp != r.sgrp) {
        std::string what = v.placeholder ? "read as " : "declared ";
        m.error(r.loc, "sheet " + sheet + " reads " + r.name + " as " + ty_name(r.ty) + " of " + grp_name(r.sgrp) +
                           " but it is " + what + ty_name(v.ty) + " of " + grp_name(v.grp) + " at " + v.loc.str());
        return -1;
    }
    return it->second;
}

// Every value read is produced by a sheet, or named by one of the lists with the reason: the
// runtime writes it (`written`, which declares it), no sheet of the system produces it
// (`unproduced`). A unit delay's output is produced only by its `delay` line. A listed name that a sheet produces, or that
// no sheet reads, is refused: the lists stay true.
void check_producers(Model& m) {
    // The whole check can be switched off in the model; undeclared reads then simply remain
    // placeholders.
    if (!m.producersChecked) return;
    std::map<int, std::vector<Loc>> readAt;   // placeholder -> the places that read it
    // A key is a sheet name and the position of the read in that sheet. A leading '@' marks a
    // folder instead, and the rest of the text is the folder's key.
    for (auto& [key, rr] : m.reads) {
        if (!m.vars[rr.var].placeholder) continue;
        const Read& r = key.first[0] == '@' ? m.folderReads[key.first.substr(1)].reads[key.second]
                                            : m.sheets[key.first].reads[key.second];
        // Every reading place is kept, so that an unproduced value is reported at each of its
        // readers.
        readAt[rr.var].push_back(r.loc);
    }
    // Gives the index of the list that holds the name, 0 or 1, or -1 when neither does.
    auto listed_in = [&](const std::string& n) {
        for (int k = 0; k < 2; ++k)
            if (m.listed[k].count(n)) return k;
        return -1;
    };
    for (auto& [id, locs] : readAt) {
        const Var& v = m.vars[id];
        const std::string name = v.full();
        const int k = listed_in(name);
        const bool delay = v.field == "ZMINUS1" || v.field == "ZMINUS1_B" || v.field == "ZMINUS1_I";
        // A delay output is handled first and ends with `continue`, so being on a list does not
        // excuse it. The message spells out the `delay` line to add.
        if (delay) {
            const char* ty = v.field == "ZMINUS1" ? "real" : v.field == "ZMINUS1_B" ? "bool" : "int";
            for (const Loc& at : locs)
                m.error(at, "read of " + name + ": sheet " + v.sheet + " declares no unit delay " + v.block +
                                "; add to sheet " + v.sheet + " the line `delay " + v.block + " " + ty + " " +
                                grp_name(v.grp) + " INPUT` (INPUT: the value it delays)" +
                                (k >= 0 ? " and take it off the list at " + m.listed[k].at(name).loc.str() : ""));
            continue;
        }
        // The `unproduced` list is what excuses a placeholder here; without an entry, each reader
        // gets an error.
        if (k == kUnproduced) continue;
        for (const Loc& at : locs)
            m.error(at, "read of " + name + ": no sheet produces it; write its producer, or list it in `unproduced` "
                        "with the reason");
    }
    // The list is checked in the other direction as well: an entry is refused once a sheet
    // produces the name, or when no read leads to it.
    for (auto& [name, l] : m.listed[kUnproduced]) {
        auto it = m.byName.find(name);
        if (it != m.byName.end() && !m.vars[it->second].placeholder)
            m.error(l.loc, name + " is produced by sheet " + m.vars[it->second].sheet + " (" +
                               m.vars[it->second].loc.str() + "): take it off the list");
        else if (it == m.byName.end() || !readAt.count(it->second))
            m.error(l.loc, name + " is read by no sheet: take it off the list");
    }
    for (auto& [name, l] : m.listed[kWritten]) {
        auto it = m.byName.find(name);
        if (it == m.byName.end()) continue;
        const Var& v = m.vars[it->second];
        // The list line declares the word itself, so a pin line from the list's own file is
        // accepted. One from another file means that a sheet declares the word too.
        for (const RawPin& p : m.rawpins[{v.sheet, v.block}])
            if (p.name == v.field && p.loc.file != l.loc.file)
                m.error(l.loc, name + " is declared by a sheet (" + p.loc.str() +
                                   "): a word the runtime writes is declared by its list line only");
    }
}

// Access from group `reader` to var `id`: -1 for the home slot, else a snapshot index.
int access(Model& m, int id, int reader, const Loc& loc) {
    // Such a value may differ between the CPUs and has no slot in the replicated pools, so it is
    // refused before any snapshot could be made of it.
    if (m.vars[id].a.local) {
        m.error(loc, m.vars[id].full() + " is this CPU's own value: no other sheet or group may read it");
        return -1;
    }
    int src = m.vars[id].grp;
    // Within one group, or when either side is GNone, the reader uses the variable's home slot and
    // no copy is needed.
    if (src == reader || src == GNone || reader == GNone) return -1;
    // Puts the two groups in order of speed. A source in R10 read from R40 gives fast R10, slow
    // R40 and a down transfer; a source in R40 read from R10 gives the same pair and an up
    // transfer.
    int fast = rank(src) < rank(reader) ? src : reader;
    int slow = fast == src ? reader : src;
    if (!valid_pair(fast, slow)) {
        m.error(loc, std::string("no transfer between ") + grp_name(fast) + " and " + grp_name(slow) + " for " +
                         m.vars[id].full());
        return -1;
    }
    // One snapshot serves all reads of a variable from the same group, and another reading group
    // gets its own.
    auto key = std::make_pair(id, reader);
    auto it = m.snapOf.find(key);
    if (it != m.snapOf.end()) return it->second;
    Snap s;
    s.var = id;
    s.reader = reader;
    s.down = fast == src;
    s.fast = fast;
    s.slow = slow;
    // The slot is not known yet. What is returned is the position in m.snaps, which stays fixed
    // while assign_snapshots fills in the slots later.
    m.snaps.push_back(s);
    int idx = static_cast<int>(m.snaps.size()) - 1;
    m.snapOf[key] = idx;
    return idx;
}

// Gives every variable its index within the pool of its type. A pool is laid out in bands, one per
// group, and local values are numbered apart. All variables must exist by now, placeholders
// included, so it runs after the reads are resolved.
void layout(Model& m) {
    std::vector<int> ph;
    for (size_t i = 0; i < m.vars.size(); ++i)
        if (m.vars[i].placeholder) ph.push_back(static_cast<int>(i));
    // Placeholders belong to no block's order. Sorting them by name makes their slots independent
    // of the order in which the reads created them.
    std::sort(ph.begin(), ph.end(), [&](int a, int b) { return m.vars[a].full() < m.vars[b].full(); });
    for (int p = 0; p < NPOOL; ++p) {
        int n = 0;
        for (int band = 0; band <= GNone; ++band) {
            // The first index of the band. With three R5 and two R10 variables in a pool, R5
            // starts at 0, R10 at 3 and R20 at 5. An empty band starts where the next one does.
            m.bandStart[p][band] = n;
            auto inband = [&](const Var& v) {
                // RKZSPL has no band of its own; its variables share the last one with GNone.
                int g = v.grp == GRkzspl ? GNone : v.grp;
                return g == band && pool_of(v.ty) == p && !v.a.local;
            };
            // Within a band the blocks' variables come first and the placeholders after them.
            for (auto& [sn, s] : m.sheets)
                for (auto& [bn, b] : s.blocks)
                    for (int id : b.order)
                        if (inband(m.vars[id])) m.vars[id].index = n++;
            for (int id : ph)
                if (inband(m.vars[id])) m.vars[id].index = n++;
        }
        m.poolCount[p] = n;
        // Values that describe this CPU alone (its own sessions, say) stay out of the
        // replicated section: the three CPUs may hold different ones.
        int k = 0;
        for (auto& [sn, s] : m.sheets)
            for (auto& [bn, b] : s.blocks)
                for (int id : b.order) {
                    Var& v = m.vars[id];
                    if (!v.a.local || pool_of(v.ty) != p) continue;
                    // Each of these attributes would have the value set, stored or started from
                    // elsewhere, which contradicts a value that each CPU works out for itself.
                    if (v.a.tunable || v.a.ee || v.a.special || v.a.wlev || v.a.init || v.placeholder)
                        m.error(v.loc, "pin " + v.full() + ": a local value is computed on each CPU; it is not set "
                                                           "from outside, kept or given a start value");
                    v.index = k++;
                }
        m.localCount[p] = k;
    }
}

// Numbers the snapshots separately for each direction and pool. It sorts by home index and needs
// the full set of snapshots, so layout, read_slots and delay_inputs have to come before it.
void assign_snapshots(Model& m) {
    // Bands: R80/RKZSPL, R20/RKZSPL, then by the faster group R5 .. R80.
    struct Band {
        int fast;
        bool kzspl;
    };
    // Every pair that valid_pair accepts falls into exactly one band. RKZSPL pairs have R20 or R80
    // as the fast side, and no pair has R160 there. A new pair in that table may need a band here,
    // or its snapshots would get no slot.
    const Band bands[] = {{R80, true}, {R20, true}, {R5, false}, {R10, false}, {R20, false}, {R40, false}, {R80, false}};
    for (int down = 0; down < 2; ++down)
        for (int p = 0; p < NPOOL; ++p) {
            int n = 0;
            for (const Band& bd : bands) {
                std::vector<int> sel;
                for (size_t i = 0; i < m.snaps.size(); ++i) {
                    const Snap& s = m.snaps[i];
                    // Pass 0 takes the up transfers and pass 1 the down transfers. The last test
                    // keeps RKZSPL pairs out of the plain R20 and R80 bands.
                    if (s.down != (down == 1) || s.fast != bd.fast || (s.slow == GRkzspl) != bd.kzspl) continue;
                    if (pool_of(m.vars[s.var].ty) != p) continue;
                    sel.push_back(static_cast<int>(i));
                }
                // Sorts by source group, then by home index, then by the reader's speed. As there
                // is one snapshot per variable and reader, no two compare equal, and the slots do
                // not depend on the order in which the reads were found.
                std::sort(sel.begin(), sel.end(), [&](int a, int b) {
                    const Snap& x = m.snaps[a];
                    const Snap& y = m.snaps[b];
                    int gx = m.vars[x.var].grp, gy = m.vars[y.var].grp;
                    if (gx != gy) return rank(gx) < rank(gy);
                    if (m.vars[x.var].index != m.vars[y.var].index) return m.vars[x.var].index < m.vars[y.var].index;
                    return rank(x.reader) < rank(y.reader);
                });
                // The count runs on across the bands, so the slots of one direction and pool have
                // no gaps.
                for (int i : sel) m.snaps[i].slot = n++;
            }
            m.snapCount[down][p] = n;
        }
}

// The letter ends the array names that home_slot and access_expr build, so the order here must
// follow the Pool constants.
const char* pool_letter(Pool p) {
    static const char* l[] = {"b", "r", "i", "t", "c"};
    return l[p];
}

}  // namespace

// Gives the text of the variable's own slot. With pool letter r and index 12 it is
// tmrSection.mr_r[12], or lc_r[12] for a local value. The index is valid after layout has run.
std::string home_slot(const Var& v) {
    return std::string(v.a.local ? "lc_" : "tmrSection.mr_") + pool_letter(pool_of(v.ty)) + "[" +
           std::to_string(v.index) + "]";
}

// Address expression of var `id` as group `reader` sees it.
std::string access_expr(const Model& m, int id, int snap) {
    const Var& v = m.vars[id];
    Pool p = pool_of(v.ty);
    // A negative number means no snapshot, so the home slot is used.
    if (snap < 0) return home_slot(v);
    const Snap& s = m.snaps[snap];
    // A down snapshot in slot 4 with pool letter r gives tmrSection.dn_r[4]. The slot comes from
    // assign_snapshots, so for a snapshot this text is not final before that pass.
    return std::string("tmrSection.") + (s.down ? "dn_" : "up_") + pool_letter(p) + "[" + std::to_string(s.slot) +
           "]";
}



// The index a step FUNCTION(ARG) passes: ARG as a whole number, or the place of the step's own
// sheet in table ARG of the function's sheet (its one entry SHEET.* there), or -1 after an error.
static long step_argument(Model& m, const std::string& sn, const Step& st, const std::string& fs) {
    const std::string what = "step " + st.fn + "(" + st.arg + ")";
    auto f = m.sheets.find(fs);
    // The function must be on a written sheet; user-block instances are turned away, as their
    // steps are called with the instance instead of an index.
    if (f == m.sheets.end() || !f->second.ubKind.empty()) {
        m.error(st.loc, what + ": no sheet " + fs);
        return -1;
    }
    // All digits means a plain index. An empty argument would pass this test too, but fill_chunks
    // calls here with a non-empty one.
    if (st.arg.find_first_not_of("0123456789") == std::string::npos) {
        // Nine digits at most give 999999999, which fits a 32-bit long, so stol cannot overflow.
        if (st.arg.size() <= 9) return std::stol(st.arg);
        m.error(st.loc, what + ": the index is too large");
        return -1;
    }
    for (const InstTable& t : f->second.tables) {
        if (t.name != st.arg) continue;
        std::vector<size_t> at;
        // The dot is part of the comparison, so sheet S1 does not match an entry of S10. With
        // entries S1.A and S2.A, a step of sheet S2 gets index 1.
        for (size_t i = 0; i < t.entries.size(); ++i)
            if (t.entries[i].compare(0, sn.size() + 1, sn + ".") == 0) at.push_back(i);
        // The index must be unambiguous, so no entry and several entries are both errors, and the
        // message gives the number found.
        if (at.size() == 1) return static_cast<long>(at[0]);
        m.error(st.loc, what + ": table " + fs + "." + t.name + " has " + std::to_string(at.size()) +
                            " entries of sheet " + sn + "; the index is the place of its one entry");
        return -1;
    }
    m.error(st.loc, what + ": " + st.arg + " is no whole number and no table of sheet " + fs);
    return -1;
}

// The placement files: the blocks each chunk must hold, against the blocks the steps name.
void check_placement(Model& m) {
    // One place where a step computes a block. A block may have several, in one chunk or in
    // different ones.
    struct Where {
        int grp, chunk, order;
        std::string fn;
        Loc loc;
    };
    // Gathered from the steps themselves rather than from the finished calls, because a call no
    // longer tells which blocks it computes.
    std::map<std::string, std::vector<Where>> stepped;   // SHEET.BLOCK -> its steps
    for (auto& [sn, s] : m.sheets)
        for (auto& st : s.steps)
            for (auto& bn : st.blocks) {
                // A block name without a dot belongs to the step's own sheet; with one it is
                // already SHEET.BLOCK.
                std::string full = bn.find('.') == std::string::npos ? sn + "." + bn : bn;
                auto d = full.find('.');
                auto sit = m.sheets.find(full.substr(0, d));
                if (sit == m.sheets.end() || !sit->second.blocks.count(full.substr(d + 1))) {
                    m.error(st.loc, "step " + st.fn + " names block " + full + ", which is not declared");
                    continue;
                }
                // fill_chunks has already reported steps outside R5 to R160, so they are left out
                // without a second message.
                if (st.grp < 0 || st.grp > R160) continue;
                stepped[full].push_back({st.grp, st.chunk, st.order, st.fn, st.loc});
            }
    std::map<std::pair<int, int>, std::vector<const Placement*>> byChunk;
    // The pointers refer into m.placements, which must not grow while they are in use.
    std::map<std::string, const Placement*> placedAt;
    for (auto& p : m.placements) {
        byChunk[{p.grp, p.chunk}].push_back(&p);
        for (auto& b : p.blocks) {
            auto it = placedAt.find(b);
            if (it != placedAt.end())
                m.error(p.loc, "block " + b + " placed twice (also at " + it->second->loc.str() + ")");
            placedAt[b] = &p;
        }
    }
    int missing = 0;
    // Adds one report line per chunk with the steps it has, then one line for each expected block
    // that is not yet written or is stepped here.
    for (auto& [key, list] : byChunk) {
        auto [g, k] = key;
        std::string head = std::string(grp_name(g)) + " chunk " + std::to_string(k) + ": ";
        std::string line = head + "steps";
        auto cit = m.chunks.find({g, k});
        if (cit == m.chunks.end() || cit->second.empty()) line += " none";
        else
            for (auto& c : cit->second) line += " " + call_label(c.call);
        m.placeReport.push_back(line);
        for (const Placement* p : list)
            for (auto& b : p->blocks) {
                auto it = stepped.find(b);
                // A block that no step computes yet is counted and reported, not treated as an
                // error, so a model can be built while sheets are still being written.
                if (it == stepped.end()) {
                    m.placeReport.push_back("  " + b + ": expected, not yet written");
                    ++missing;
                    continue;
                }
                bool here = false;
                for (auto& w : it->second) {
                    // All steps of the block are looked at: one in the right chunk does not excuse
                    // another elsewhere, which would compute the block a second time.
                    if (w.grp == g && w.chunk == k) {
                        here = true;
                        continue;
                    }
                    m.error(w.loc, "step " + w.fn + " computes " + b + " in " + grp_name(w.grp) + " chunk " +
                                       std::to_string(w.chunk) + ", but the placement (" + p->loc.str() +
                                       ") puts it in " + grp_name(g) + " chunk " + std::to_string(k));
                }
                if (!here) continue;
                m.placeReport.push_back("  " + b + ": stepped");
                if (!p->first) continue;
                // Its steps come before every step of the chunk that computes no first block.
                int lastFirst = INT32_MIN;
                for (auto& w : it->second)
                    if (w.grp == g && w.chunk == k) lastFirst = std::max(lastFirst, w.order);
                for (auto& c : cit->second) {
                    // fill_chunks sorted the calls by order, so the search can stop here. If the
                    // block's last step is at 30, calls at 10 and 20 are examined.
                    if (c.order >= lastFirst) break;
                    // An earlier call is allowed when it computes a block that is itself placed
                    // first in this chunk. The order number links the call to its step, as
                    // positions within a chunk are meant to be unique.
                    bool isFirst = false;
                    for (const Placement* q : list)
                        if (q->first)
                            for (auto& qb : q->blocks) {
                                auto qi = stepped.find(qb);
                                if (qi == stepped.end()) continue;
                                for (auto& w : qi->second)
                                    if (w.grp == g && w.chunk == k && w.order == c.order) isFirst = true;
                            }
                    if (!isFirst)
                        m.error(c.loc, "step " + c.call + " runs before " + b + " in " + grp_name(g) + " chunk " +
                                           std::to_string(k) + ", which the placement (" + p->loc.str() +
                                           ") computes first");
                }
            }
    }
    m.placeReport.push_back("expected blocks not yet written: " + std::to_string(missing));
}

// UserBlockOutputMappings: each instance's published pins under its parent's name, then the
// "%SHEET" references, by sheet in written order.
static void output_maps(Model& m) {
    auto& maps = m.outputMaps;
    maps.clear();
    for (size_t i = 0; i < m.ubParents.size(); ++i) {
        // An empty name is an instance number not in use, for which there is no sheet to look at.
        if (m.ubParents[i].empty()) continue;
        std::string sn = "_ub" + std::to_string(i + 1);
        const Sheet& inst = m.sheets[sn];
        for (auto& [pin, right] : m.ubkinds[inst.ubKind].aliases) {
            // Leaves out the pins that the `noalias` lines took off this instance.
            if (inst.hiddenPins.count(pin)) continue;
            std::string r = right;
            // Cuts off the mark for an unresolved alias, so "CTL.OUT ?" is entered as CTL.OUT.
            if (r.size() > 2 && r.compare(r.size() - 2, 2, " ?") == 0) r.resize(r.size() - 2);
            // For instance _ub3 with parent S1.M, alias P to CTL.OUT gives the pair S1.M.P and
            // _ub3.CTL.OUT.
            maps.emplace_back(m.ubParents[i] + "." + pin, sn + "." + r);
        }
    }
    for (auto& [sn, s] : m.sheets)
        for (auto& r : s.refs) maps.emplace_back("%" + sn + "." + r.name, r.right);
}

// Two written block names of a sheet must not give one C++ identifier.
static void check_block_idents(Model& m) {
    for (auto& [sn, s] : m.sheets) {
        std::map<std::string, const Block*> ids;
        for (auto& [bn, b] : s.blocks) {
            // emplace leaves the first block in place, so its name and location are still at hand
            // for the message about the second.
            auto [it, fresh] = ids.emplace(cpp_ident(bn), &b);
            if (!fresh)
                m.error(b.loc, "blocks " + sn + "." + it->second->name + " (" + it->second->loc.str() + ") and " + sn +
                                   "." + bn + " both give the identifier " + it->first);
        }
    }
}

// The reads of the sheets, then of the folders: their groups and the variable each names.
static void resolve_reads(Model& m) {
    // Resolves one read and files the result under its key. A read that fails at any point gets no
    // entry, and the later passes go through m.reads, so they skip it without further checks.
    auto one = [&](Read& r, const std::string& sheet, const std::pair<std::string, size_t>& key) {
        if (!parse_group(r.rgText, r.rgrp)) return m.error(r.loc, "unknown reader group " + r.rgText);
        if (!parse_group(r.sgText, r.sgrp)) return m.error(r.loc, "unknown source group " + r.sgText);
        int id = resolve_read(m, r, sheet);
        // The -2 marks a read whose slot is not chosen yet; read_slots replaces it. The key holds
        // the read's position in its list, so the lists must keep their order from here on.
        if (id >= 0) m.reads[key] = {id, -2};
    };
    for (auto& [sn, s] : m.sheets)
        for (size_t i = 0; i < s.reads.size(); ++i) one(s.reads[i], sn, {sn, i});
    // The '@' keeps folder keys apart from sheet names in the same map, and the passes that look a
    // read up again test for it.
    for (auto& [folder, fr] : m.folderReads)
        for (size_t i = 0; i < fr.reads.size(); ++i) one(fr.reads[i], "of folder " + fr.name, {"@" + folder, i});
}

// User-block kinds: each aliased inner name must exist unless marked unresolved.
static void check_aliases(Model& m) {
    std::set<std::string> checked;
    for (auto& [sn, s] : m.sheets) {
        // All instances of a kind are copies of the same blocks, so the first one found stands for
        // the kind and the others are skipped.
        if (s.ubKind.empty() || !checked.insert(s.ubKind).second) continue;
        for (auto& [pin, right] : m.ubkinds[s.ubKind].aliases) {
            // The " ?" at the end marks an alias known to be unresolved, which may name something
            // that does not exist yet.
            if (right.size() > 2 && right.compare(right.size() - 2, 2, " ?") == 0) continue;
            // Aliases are written relative to the kind, so the name is looked up with the
            // instance's sheet in front.
            if (!m.byName.count(sn + "." + right))
                m.error(Loc{*m.ubkinds[s.ubKind].files.begin(), 0},
                        "alias " + pin + " of user-block kind " + s.ubKind + " names " + right +
                            ", which the kind does not declare");
        }
    }
}

// An instance without some pins of its kind (a remote channel has no wizard): each pin named
// is one the kind publishes, and the instance one of the sheet.
static void hide_pins(Model& m) {
    // The hidden pins are stored on the instance's sheet, so this runs after the instances are
    // made and before output_maps reads them.
    for (auto& [sn, s] : m.sheets)
        for (auto& na : s.noAliases) {
            auto u = std::find_if(s.ubs.begin(), s.ubs.end(), [&](const UbInst& x) { return x.name == na.inst; });
            if (u == s.ubs.end()) {
                m.error(na.loc, "noalias " + na.inst + ": sheet " + sn + " has no user block " + na.inst);
                continue;
            }
            auto it = m.sheets.find("_ub" + std::to_string(u->num));
            if (it == m.sheets.end()) continue;   // its kind is unknown: reported with the instance
            const auto& aliases = m.ubkinds[u->kind].aliases;
            for (auto& pin : na.pins) {
                if (std::none_of(aliases.begin(), aliases.end(), [&](const auto& a) { return a.first == pin; }))
                    m.error(na.loc, "noalias " + na.inst + ": user-block kind " + u->kind + " has no pin " + pin);
                else if (!it->second.hiddenPins.insert(pin).second)
                    m.error(na.loc, "noalias " + na.inst + ": pin " + pin + " named twice");
            }
        }
}

// A ref names a variable another sheet computes (an instance's inner variable included): the
// lookup of "%SHEET.NAME" hands its RIGHT name on as the variable it means.
static void check_refs(Model& m) {
    for (auto& [sn, s] : m.sheets)
        for (auto& r : s.refs) {
            auto it = m.byName.find(r.right);
            // The name index also holds placeholders made by reads. They have no producer, so they
            // count as undeclared here.
            if (it == m.byName.end() || m.vars[it->second].placeholder)
                m.error(r.loc, "ref " + r.name + " names " + r.right + ", which no sheet declares");
            else if (m.vars[it->second].sheet == sn)
                m.error(r.loc, "ref " + r.name + " names " + r.right + ", a variable of sheet " + sn +
                                   " itself: a ref names a value computed on another sheet");
        }
}

// Sampled pins copy a pin of the same block and type.
static void check_samples(Model& m) {
    for (auto& v : m.vars) {
        if (!v.a.sample) continue;
        // The sampled pin is named by its field alone; sheet and block are those of the pin that
        // samples it.
        auto it = m.byName.find(v.sheet + "." + v.block + "." + *v.a.sample);
        // Timers and texts are refused even when both pins have the same type.
        if (it == m.byName.end() || m.vars[it->second].ty != v.ty || v.ty == Ty::Timer || v.ty == Ty::Text)
            m.error(v.loc, "pin " + v.full() + " samples " + *v.a.sample + ", which is no pin of its block and type");
    }
}

// Labels are for coded settings (integers and booleans) that a tool may write.
static void check_enumerations(Model& m) {
    for (auto& v : m.vars) {
        if (!v.a.enumName) continue;
        if (!m.enums.count(*v.a.enumName))
            m.error(v.loc, "pin " + v.full() + ": no enumeration " + *v.a.enumName);
        else if (v.ty != Ty::Int && v.ty != Ty::Uint && v.ty != Ty::Bool)
            m.error(v.loc, "pin " + v.full() + ": an enumeration labels integers and booleans, not " + ty_name(v.ty));
    }
}

// The slot each read goes through: its variable's home slot or a snapshot for the reading group.
static void read_slots(Model& m) {
    // Runs after layout and before assign_snapshots: each access may add a snapshot to the list
    // that the latter numbers.
    for (auto& [key, rr] : m.reads) {
        const Read& r = key.first[0] == '@' ? m.folderReads[key.first.substr(1)].reads[key.second]
                                            : m.sheets[key.first].reads[key.second];
        rr.snap = access(m, rr.var, r.rgrp, r.loc);
    }
}

// The unit delays: each one's input, and the slot its group reads the input through.
static void delay_inputs(Model& m) {
    for (auto& [sn, s] : m.sheets)
        for (auto& d : s.delays) {
            // Skips a delay whose block got no pin, for example because its group was unknown;
            // that has been reported before.
            if (!s.blocks.count(d.block) || s.blocks[d.block].pins.empty()) continue;
            Block& b = s.blocks[d.block];
            std::string in = d.input;
            // One dot means BLOCK.FIELD on the delay's own sheet, so CTL.OUT on S1 becomes
            // S1.CTL.OUT. A full name is taken as it is.
            if (std::count(in.begin(), in.end(), '.') == 1) in = sn + "." + in;
            // Finds declared pins and placeholders alike, so the input may be a value whose
            // producer is not written yet, provided some read declares it.
            auto it = m.byName.find(in);
            if (it == m.byName.end()) {
                m.error(d.loc, "unit delay " + sn + "." + d.block + ": input " + in +
                                   " is neither a pin of this sheet nor a declared read");
                continue;
            }
            // The types must agree, with one exception: an int delay accepts a uint input.
            if (m.vars[it->second].ty != d.ty && !(d.ty == Ty::Int && m.vars[it->second].ty == Ty::Uint)) {
                m.error(d.loc, "unit delay " + sn + "." + d.block + ": input " + in + " is not " + ty_name(d.ty));
                continue;
            }
            UnitDelay u;
            u.sheet = sn;
            u.block = d.block;
            u.ty = d.ty;
            u.grp = b.grp;
            // make_vars gave the delay block a single pin, its output.
            u.out = b.pins[0];
            u.inVar = it->second;
            u.inSnap = access(m, it->second, b.grp, d.loc);   // the slot index is assigned with the snapshots
            m.delays.push_back(u);
        }
}

// Each unit delay's slot in its memory: fixed slots first (delayslot lines), then every other
// delay, group by group, in the next slot of its memory that no fixed one takes.
static void delay_slots(Model& m) {
    // There are three memories: real, bool, and one for all other types. Slots are numbered
    // separately in each.
    auto mem = [](Ty t) { return t == Ty::Real ? 0 : t == Ty::Bool ? 1 : 2; };
    // Both maps hold positions in m.delaySlots, so a conflict can be reported with the name and
    // place of the earlier line.
    std::map<std::string, int> fixed;                  // SHEET.BLOCK -> delayslot index
    std::map<std::pair<int, int>, int> taken;          // (memory, slot) -> delayslot index
    for (size_t i = 0; i < m.delaySlots.size(); ++i) {
        const DelaySlot& d = m.delaySlots[i];
        // A repeated name or an occupied slot drops the later line, so each name has one fixed
        // slot and each fixed slot one name.
        auto f = fixed.find(d.name);
        if (f != fixed.end()) {
            m.error(d.loc, "delayslot: " + d.name + " already has a slot at " + m.delaySlots[f->second].loc.str());
            continue;
        }
        auto tk = taken.find({mem(d.ty), d.index});
        if (tk != taken.end()) {
            m.error(d.loc, "delayslot: slot " + std::to_string(d.index) + " is already " +
                               m.delaySlots[tk->second].name + "'s (" + m.delaySlots[tk->second].loc.str() + ")");
            continue;
        }
        fixed[d.name] = static_cast<int>(i);
        taken[{mem(d.ty), d.index}] = static_cast<int>(i);
    }
    for (auto& u : m.delays) {
        auto f = fixed.find(u.sheet + "." + u.block);
        if (f == fixed.end()) continue;
        const DelaySlot& d = m.delaySlots[f->second];
        // On a mismatch the delay is not given the fixed slot and gets a free one below. The
        // reserved slot stays taken.
        if (d.grp != u.grp || d.ty != u.ty) {
            m.error(d.loc, "delayslot: " + d.name + " is a " + ty_name(u.ty) + " delay of " + grp_name(u.grp) +
                               ", not " + ty_name(d.ty) + " of " + grp_name(d.grp));
            continue;
        }
        u.slot = d.index;
        // Records which delayslot line the slot came from.
        u.seq = f->second;
    }
    // A reservation without a matching delay is reported as still to be written. Its slot remains
    // in `taken`, so no other delay moves into it.
    for (auto& d : m.delaySlots) {
        bool written = std::any_of(m.delays.begin(), m.delays.end(),
                                   [&](const UnitDelay& u) { return u.sheet + "." + u.block == d.name; });
        if (!written)
            m.placeReport.push_back("unit delay " + d.name + ": " + grp_name(d.grp) + " " + ty_name(d.ty) +
                                    " slot " + std::to_string(d.index) + " reserved, not yet written");
    }
    // One counter per memory that runs on through the groups, so a memory is filled R5 first and
    // R160 last.
    int n[3] = {0, 0, 0};
    for (int g = R5; g <= R160; ++g)
        for (auto& u : m.delays) {
            if (u.grp != g || u.slot >= 0) continue;
            int& k = n[mem(u.ty)];
            while (taken.count({mem(u.ty), k})) ++k;
            // With slots 0 and 2 fixed, the free delays of that memory get 1, 3 and 4.
            u.slot = k++;
        }
}

// The steps into their chunks, each chunk's in order; a group with unit delays has a chunk to
// store them in.
static void fill_chunks(Model& m) {
    for (auto& [sn, s] : m.sheets)
        for (auto& st : s.steps) {
            // A step must have a real rate group, as chunks exist for R5 to R160. A step refused
            // here gets no call.
            if (!parse_group(st.gText, st.grp) || st.grp > R160) {
                m.error(st.loc, "step " + st.fn + ": steps run in R5 .. R160, not " + st.gText);
                continue;
            }
            ChunkCall c;
            c.order = st.order;
            c.loc = st.loc;
            // A step of a user-block instance is one shared function that is handed the instance,
            // so two instances of a kind differ only in the argument.
            if (!s.ubKind.empty()) c.call = "app::ub::" + st.fn + "(app::ub::inst::" + sn + ");";
            else if (!st.arg.empty()) {
                // A step may call a function of another sheet, and that sheet's tables are then
                // the ones searched for the argument. Without a sheet it is the step's own.
                const std::string fs = st.fnSheet.empty() ? sn : st.fnSheet;
                long k = step_argument(m, sn, st, fs);
                if (k < 0) continue;
                c.call = "app::" + fs + "::" + st.fn + "(" + std::to_string(k) + ");";
                // Records under the function's sheet which of its steps are called with an index.
                m.argSteps[fs].insert(st.fn);
            } else c.call = "app::" + sn + "::" + st.fn + "();";
            auto& list = m.chunks[{st.grp, st.chunk}];
            // Two steps at one position would have no defined sequence, so each clash is reported.
            // The call is still entered, and the chunk stays complete for the later reports.
            for (auto& o : list)
                if (o.order == c.order)
                    m.error(st.loc, "step " + st.fn + " takes position " + grp_name(st.grp) + " chunk " +
                                        std::to_string(st.chunk) + " order " + std::to_string(st.order) +
                                        ", already taken by " + o.call + " at " + o.loc.str());
            list.push_back(c);
            // Holds the highest chunk number, not how many are in use: a group with steps in chunk
            // 4 alone has 4.
            m.numChunks[st.grp] = std::max(m.numChunks[st.grp], st.chunk);
        }
    // Sorting waits until all sheets have added their steps, as one chunk can take calls from
    // several of them. check_placement relies on this order.
    for (auto& [k, list] : m.chunks)
        std::stable_sort(list.begin(), list.end(), [](const ChunkCall& a, const ChunkCall& b) { return a.order < b.order; });
    // A group with delays but no steps still gets one chunk, otherwise its delays would have no
    // place to be stored.
    for (auto& u : m.delays)
        if (m.numChunks[u.grp] == 0) m.numChunks[u.grp] = 1;
}

// A group's `storechunks` (its last chunk, store phase included) is not below its last stepped
// chunk.
static void check_store_chunks(Model& m) {
    for (int g = R5; g <= R160; ++g)
        if (m.storeChunks[g] != 0 && m.storeChunks[g] < m.numChunks[g])
            m.error(m.storeChunksLoc[g], std::string("storechunks: ") + grp_name(g) + " has steps in chunk " +
                                             std::to_string(m.numChunks[g]) + ", past " +
                                             std::to_string(m.storeChunks[g]));
}

// The passes over the declarations, in order: each takes what the ones before it worked out.
void build(Model& m) {
    check_block_idents(m);        // no two block names of a sheet give one identifier
    instantiate_user_blocks(m);   // each user block an instance sheet _ubN of its kind
    make_vars(m);                 // a variable for every pin and state word of every block
    resolve_reads(m);             // each read's groups and the variable (or placeholder) it names
    check_producers(m);           // every value read has a producer, or a list line saying why not
    check_records(m);             // where each record lives, its header and the fields bound
    check_aliases(m);             // the user-block kinds' aliases name what their kind declares
    hide_pins(m);                 // the `noalias` lines: pins an instance does not publish
    check_refs(m);                // each ref names a variable of another sheet
    check_samples(m);             // a sampled pin copies a pin of its block and type
    check_enumerations(m);        // labels only for coded integers and booleans
    // Comes after resolve_reads, since placeholders need slots too, and before any pass that sorts
    // by home index.
    layout(m);                    // the pool slots, band by band, and each CPU's own pools
    read_slots(m);                // the home slot or snapshot each read goes through
    check_tables(m);              // the tables' entries, after the reads: a table of values takes their slots
    delay_inputs(m);              // the unit delays and the slots their inputs come through
    // Must follow the last pass that can ask for a snapshot; one added later would have no slot.
    assign_snapshots(m);          // the snapshot slots, band by band
    delay_slots(m);               // each unit delay's slot in its memory
    fill_chunks(m);               // the steps into their chunks, in order
    check_store_chunks(m);        // `storechunks` not below a group's last stepped chunk
    // Needs the groups that fill_chunks parsed for the steps and the calls it sorted.
    check_placement(m);           // the blocks each chunk must hold, against the steps
    check_chunk_map(m);           // each step in a chunk of its subsystem, or its reason
    output_maps(m);               // UserBlockOutputMappings: the pin aliases and references
}

// Gives the access text for read i of a sheet, or of a folder when the name is its '@' key, and
// sets *var to the variable's id. A read that could not be resolved gives an empty text and -1.
// The slots must have been assigned, so it is meant for use after build().
std::string read_expr(const Model& m, const std::string& sheet, size_t i, int* var) {
    *var = -1;
    auto it = m.reads.find({sheet, i});
    if (it == m.reads.end()) return "";
    *var = it->second.var;
    return access_expr(m, it->second.var, it->second.snap);
}

}  // namespace appgen
