// The generated wiring of runtime structs and records: each wired block's struct initialiser
// from its kind's and its own wire items, the record bindings, the row tables and the event
// latches' descriptor tables, every source resolved to a slot, a record or a constant.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "tools/appgen/emit.h"

namespace appgen {

namespace {

// Turns the wire items written on kinds and blocks into generated C++ text. prepare visits each
// block of each sheet; item_expr gives the initialiser of one field and leaves each source word to
// resolve, which appends one or more expressions to a list. prepare_rows and latch_table use
// resolve in the same way for row tables and event latches. Errors go into the model and the walk
// goes on, so one run can report many of them. The `used` set passed through these calls gathers
// the state words a block has wired, and prepare checks it once the block is done.
struct Wirer {
    Model& m;
    Wiring out;

    // `ptr` also serves as the test for an address: callers look at whether it is empty, or
    // compare its text, before they build a span or a latch entry from `expr`.
    struct Src {
        std::string expr;
        std::string ptr;   // pointer type of an address source, empty for a constant
    };

    // A block's row tables: row k takes the k-th source of every field's list.
    void prepare_rows(const std::string& sn, const Block& b, const Kind* k, std::set<int>& used) {
        // Fields are resolved as columns and then written out as rows. With a = [x y] and b = [1
        // 2] the result is {.a = &x, .b = 1}, {.a = &y, .b = 2}.
        for (const RowTable& r : b.rows) {
            std::vector<std::vector<Src>> cols;
            bool ok = true;
            for (const WireItem& f : r.fields) {
                // The first and last characters are dropped as the brackets, and the words between
                // are split at white space. In the loop below resolve stands before `&& ok`, so
                // words after a bad one are still resolved and reported.
                std::istringstream in(f.src.substr(1, f.src.size() - 2));
                std::vector<Src> col;
                std::string word;
                while (in >> word) ok = resolve(sn, b, k, word, f.loc, col, used) && ok;
                // Sources are compared, not words: one pattern such as IN_* can add several, so
                // two lists of unequal word counts may still match.
                if (!cols.empty() && col.size() != cols[0].size()) {
                    m.error(r.loc, "rows " + r.name + ": field " + f.field + " has " + std::to_string(col.size()) +
                                       " sources, field " + r.fields[0].field + " " + std::to_string(cols[0].size()));
                    ok = false;
                }
                cols.push_back(col);
            }
            // The "no rows" error is kept for tables whose words all resolved; otherwise the
            // reason has already been reported.
            if (!ok || cols.empty() || cols[0].empty()) {
                if (ok) m.error(r.loc, "rows " + r.name + " has no rows");
                continue;
            }
            out.structHeaders.insert(r.header);
            out.rowCounts[r.name] = cols[0].size();
            std::ostringstream o;
            // Within the generated definition a struct member without a column becomes a compile
            // error instead of being silently zeroed. The push and pop keep that strictness from
            // the code around it.
            o << "#pragma GCC diagnostic push\n#pragma GCC diagnostic error \"-Wmissing-field-initializers\"\n"
              << "extern constinit const " << r.ctype << " " << r.name << "[" << cols[0].size() << "] = {";
            for (size_t i = 0; i < cols[0].size(); ++i) {
                o << (i ? ",\n    {" : "\n    {");
                for (size_t c = 0; c < cols.size(); ++c)
                    o << (c ? ", " : "") << "." << r.fields[c].field << " = " << cols[c][i].expr;
                o << "}";
            }
            o << "};\n#pragma GCC diagnostic pop\n";
            out.rowDefs += o.str();
        }
    }

    // The text is emitted as C++ in span arrays and also compared literally in latch_table, so a
    // changed spelling here has to be changed there too.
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

    // A record without a role matches by the end of its name: one named X_lPtr answers to "_lPtr".
    // The first match in b.records wins. The result points into that vector, and latch_table
    // relies on this when it finds the record again by address.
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
        // The order of the tests below decides what a word means. Constants come first, so the dot
        // in 1.5 is not taken for a name; a word with exactly two dots is a read, while st.NAME,
        // with one, passes on to the state words. Sources are appended to `out`, so a list can be
        // gathered over several calls.
        std::string where = "block " + sn + "." + b.name + ": wire source '" + src + "'";
        if (src.empty()) return false;
        char c0 = src[0];
        // The first character alone marks a constant, whose text is copied unchanged into the
        // generated code. Its empty pointer type tells the callers that it is no address.
        if (std::isdigit(static_cast<unsigned char>(c0)) || c0 == '-' || c0 == '+' || c0 == '.' || c0 == '"' ||
            c0 == '\'' || src == "true" || src == "false" || src == "nullptr") {
            out.push_back({src, ""});
            return true;
        }
        if (src == "$dt" || src == "$dt_ms") {
            // The groups after R160 have no period, and the group number indexes the two arrays
            // below, so this test also keeps the index in range.
            if (b.grp > R160) {
                m.error(loc, where + " needs a block of a rate group");
                return false;
            }
            // Both arrays follow the order of the rate groups: a block of R20 gets 0.02f for $dt
            // and 20 for $dt_ms.
            static const char* dts[] = {"0.005f", "0.01f", "0.02f", "0.04f", "0.08f", "0.16f"};
            static const char* ms[] = {"5", "10", "20", "40", "80", "160"};
            out.push_back({src == "$dt" ? dts[b.grp] : ms[b.grp], ""});
            return true;
        }
        if (c0 == '@') {
            // A pin or state word of another block of the same group: @SHEET.BLOCK.FIELD or
            // @SHEET.BLOCK.st.NAME (a section's struct naming its channels' words).
            std::string rest = src.substr(1);
            // Only the first two dots split the word, so @S.B.st.X[1] gives sheet S, block B and
            // the field st.X[1], whose own dot stays in place.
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
            // Without this test the struct would point straight at a slot computed in another
            // group, bypassing the reads that sheets declare for that purpose.
            if (ob.grp != b.grp) {
                m.error(loc, where + ": block " + osn + "." + obn + " is of " + gname(ob.grp) + ", the block of " +
                                 gname(b.grp));
                return false;
            }
            // A second @, a & or a dotted name is refused, so the recursive call below goes no
            // deeper than one level. Names starting with st. are let through because they need a
            // dot and may carry an index.
            if (f.find_first_of("&@$.[{") != std::string::npos && f.rfind("st.", 0) != 0) {
                m.error(loc, where + ": a pin or state word of the block, not '" + f + "'");
                return false;
            }
            auto ok = m.kinds.find(ob.kind);
            // The other block's state words land in a throwaway set: pointing at them from here
            // does not count as wiring them in their own block, which is still checked by itself.
            std::set<int> other;
            return resolve(osn, ob, ok == m.kinds.end() ? nullptr : &ok->second, f, loc, out, other);
        }
        if (c0 == '&') {
            std::string role = src.substr(1);
            // `&_nIndex` is no record of its own. It stands for element 2 of the _nIndexT record,
            // so the lookup uses that name and the address is adjusted below.
            const Record* r = record_of(b, role == "_nIndex" ? "_nIndexT" : role);
            if (!r) {
                m.error(loc, where + ": the block has no record or table " + role);
                return false;
            }
            // A record marked tmr is reached as a member of tmrSection. An array record yields the
            // address of its first element, a single one its own address; a tmr record X found
            // through &_nIndex gives &tmrSection.X[2].
            std::string base = r->tmr ? "tmrSection." + r->name : r->name;
            std::string e = role == "_nIndex" ? "&" + base + "[2]" : r->count > 0 ? "&" + base + "[0]" : "&" + base;
            out.push_back({e, r->ctype + "*"});
            return true;
        }
        if (std::count(src.begin(), src.end(), '.') == 2) {
            // A read of the sheet (or of its folder) for the block's group.
            auto try_key = [&](const std::string& key, const std::vector<Read>& reads) {
                for (size_t i = 0; i < reads.size(); ++i) {
                    // The same source may be declared for several groups, so the name alone is not
                    // enough: the read has to be the one made for this block's group.
                    if (reads[i].name != src || reads[i].rgrp != b.grp) continue;
                    int var = -1;
                    std::string e = read_expr(m, key, i, &var);
                    // read_expr leaves var at -1 when it has no variable for the read; the search
                    // then goes on rather than emitting an address without a type.
                    if (var < 0) continue;
                    out.push_back({"&" + e, ptr_type(m.vars[var].ty)});
                    return true;
                }
                return false;
            };
            const Sheet& s = m.sheets[sn];
            // The sheet's own reads come before those of its folders, so a sheet's declaration
            // wins. Folder reads are keyed with a leading @, which keeps them apart from sheet
            // names.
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
            // st.MEM[2] splits into the name MEM and the index 2; without a bracket the whole rest
            // is the name and the index stays empty.
            auto br = rest.find('[');
            std::string name = rest.substr(0, br);
            std::string idx = br == std::string::npos ? "" : rest.substr(br + 1, rest.size() - br - 2);
            static const char* pools = "brit";
            std::vector<int> words;
            // A single letter of "britc" followed by a bracket picks words by storage pool instead
            // of by name: st.r[1] is the second state word whose pool name starts with r. Without
            // the bracket the same letter is an ordinary name.
            bool byPool = name.size() == 1 && std::strchr("britc", name[0]) != nullptr && br != std::string::npos;
            // The words of a counted state are stored as NAME#K, so names are compared up to the
            // '#'. An index in the source is a position in this list, which keeps the order of
            // b.states.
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
                    out.push_back({"&" + home_slot(m.vars[id]), ptr_type(m.vars[id].ty)});
                    used.insert(id);
                }
                return true;
            }
            // A missing index means the first word. Indexes count from 0, so with three words 2 is
            // the last one accepted and 3 is an error.
            size_t kx = idx.empty() ? 0 : std::strtoul(idx.c_str(), nullptr, 10);
            if (kx >= words.size()) {
                m.error(loc, where + ": the block has " + std::to_string(words.size()) + " such state words");
                return false;
            }
            // st.NAME without an index marks the whole counted word as wired, while st.NAME[K] and
            // the pool form mark just the word they name. The others then need wires of their own,
            // or prepare reports them.
            if (!byPool && idx.empty())
                for (int id : words) used.insert(id);   // a counted word: the field points at them all
            else used.insert(words[kx]);
            out.push_back({"&" + home_slot(m.vars[words[kx]]), ptr_type(m.vars[words[kx]].ty)});
            return true;
        }
        if (src.size() > 2 && src.compare(src.size() - 2, 2, "_*") == 0) {
            // The underscore stays in the prefix, so IN_* matches IN_1 and IN_12 but neither IN_X
            // nor a bare IN_.
            std::string pre = src.substr(0, src.size() - 1);
            std::vector<std::pair<long, int>> hits;
            for (int id : b.pins) {
                const std::string& f = m.vars[id].field;
                if (f.size() <= pre.size() || f.compare(0, pre.size(), pre) != 0) continue;
                std::string num = f.substr(pre.size());
                if (num.find_first_not_of("0123456789") != std::string::npos) continue;
                hits.push_back({std::atol(num.c_str()), id});
            }
            // Sorting by the number puts IN_2 before IN_10, whatever order the pins have in the
            // block. No match is still a success that adds nothing, which count(...) turns into 0
            // and a span into an empty one.
            std::sort(hits.begin(), hits.end());
            for (auto& [n, id] : hits) out.push_back({"&" + home_slot(m.vars[id]), ptr_type(m.vars[id].ty)});
            return true;
        }
        for (int id : b.pins)
            if (m.vars[id].field == src) {
                out.push_back({"&" + home_slot(m.vars[id]), ptr_type(m.vars[id].ty)});
                return true;
            }
        // A pin that the kind marks optional and this block lacks becomes a null constant. Callers
        // that pass no kind, as latch_table does, get the error below instead.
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
        // The form of the source picks the initialiser: {...} is written in place, [...] becomes a
        // named array, count(...) a number, and any other word has to give exactly one source.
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
            // A span needs a static array defined ahead of the struct. Records are bound by
            // assignment statements and pass a null `pre`, as they have no place for one.
            if (!pre) {
                m.error(w.loc, "block " + sn + "." + b.name + ": a span field ([...]) belongs to the struct, not to a record");
                return false;
            }
            if (all.empty()) {   // a PIN_* pattern that the instance has no pin of: an empty span
                expr = "{}";
                return true;
            }
            // The first element sets the element type of the whole array, so a list that starts
            // with a constant, nullptr included, is refused.
            if (all[0].ptr.empty()) {
                m.error(w.loc, "block " + sn + "." + b.name + ": span field " + w.field + " needs addresses");
                return false;
            }
            std::string arr = "w_" + w.field;
            *pre += "static " + all[0].ptr + " const " + arr + "[] = {" + list + "};\n";
            expr = arr;
            return true;
        }
        // The 7 dropped characters are "count(" and the closing bracket: count(IN_*) resolves
        // IN_*, and a block with three such pins gives "3". State words counted this way are
        // entered in `used` as well.
        if (src.rfind("count(", 0) == 0 && src.back() == ')') {
            std::vector<Src> all;
            if (!resolve(sn, b, k, src.substr(6, src.size() - 7), w.loc, all, used)) return false;
            expr = std::to_string(all.size());
            return true;
        }
        std::vector<Src> one;
        if (!resolve(sn, b, k, src, w.loc, one, used)) return false;
        // A pattern can give none or several sources, and neither fits a plain field.
        if (one.size() != 1) {
            m.error(w.loc, "block " + sn + "." + b.name + ": field " + w.field + " takes one source, '" + src +
                               "' gives " + std::to_string(one.size()) + " (use {...} or [...])");
            return false;
        }
        expr = one[0].expr;
        return true;
    }

    // Resolves every block's struct wiring and record bindings (errors into the model).
    void prepare() {
        // The inner tables of a user-block kind are checked on its first instance only, so a
        // mistake in the kind is not repeated for each instance. A kind without instances is
        // passed over, and the collected ids are dropped because only the errors matter here.
        for (auto& [kind, k] : m.ubkinds) {
            if (k.innerTables.empty()) continue;
            auto first = std::find_if(m.sheets.begin(), m.sheets.end(), [&, &kind = kind](auto& s) {
                return s.second.ubKind == kind;
            });
            if (first == m.sheets.end()) continue;
            for (const InstTable& t : k.innerTables) {
                std::vector<int> ids;
                inner_slots(m, first->first, t, ids, true);
            }
        }
        // Bindings are gathered per group and joined at the end, so the output is ordered by group
        // first and by sheet and block within it.
        std::vector<std::vector<std::string>> byGroup(NGRP);
        // Shared by all sheets, since two latches anywhere must not claim the same entry of
        // latch_ae_blocks.
        std::set<int> served;
        std::vector<std::string> latchFill;
        for (auto& [sn, s] : m.sheets)
            for (auto& [bn, b] : s.blocks) {
                auto kit = m.kinds.find(b.kind);
                const Kind* k = kit == m.kinds.end() ? nullptr : &kit->second;
                // Both start afresh for each block: `used` collects its wired state words, and
                // `wired` tells whether it has a struct, bound records or a latch, without which
                // the check for unwired words is skipped.
                std::set<int> used;
                bool wired = false;
                std::string where = sn + "." + bn;
                if (k && !k->structType.empty() && !b.structType.empty())
                    m.error(b.structLoc, "block " + where + ": kind " + b.kind + " names its runtime struct " +
                                             k->structType + "; a block of it names no other");
                // A block's own struct counts only where its kind names none or is unknown. After
                // the error above, the kind's struct is therefore still the one that gets wired.
                const bool ownStruct = !b.structType.empty() && (!k || k->structType.empty());
                if ((k && !k->structType.empty()) || ownStruct) {
                    wired = true;
                    std::vector<WireItem> items;
                    if (!ownStruct)
                        for (auto& w : k->wires)
                            if (w.field.find('.') == std::string::npos) items.push_back(w);
                    for (auto& w : b.wires) {
                        if (w.field.find('.') != std::string::npos) continue;
                        // A block's wire replaces the kind's wire for the same field in place; a
                        // new field goes to the end. Keeping the position matters because C++
                        // requires designated initialisers in the order of the struct's members.
                        auto it = std::find_if(items.begin(), items.end(), [&](auto& o) { return o.field == w.field; });
                        if (it != items.end()) *it = w;
                        else items.push_back(w);
                    }
                    BlockWire bw;
                    bw.type = ownStruct ? b.structType : k->structType;
                    bw.header = ownStruct ? b.structHeader : k->structHeader;
                    for (auto& w : items) {
                        std::string e;
                        // A field that fails is left out and the remaining ones are still
                        // resolved, so that their errors show in the same run.
                        if (!item_expr(sn, b, k, w, e, &bw.pre, used)) continue;
                        bw.init += std::string(bw.init.empty() ? "" : ", ") + "." + w.field + " = " + e;
                    }
                    out.structHeaders.insert(bw.header);
                    out.blockWires[{sn, bn}] = bw;
                } else {
                    for (auto& w : b.wires)
                        if (w.field.find('.') == std::string::npos)
                            m.error(w.loc, "block " + where + ": kind " + b.kind + " names no runtime struct for wire " +
                                               w.field);
                }
                // ROLE.FIELD items must name a record of the block.
                auto role_check = [&, &b = b](const std::vector<WireItem>& ws) {
                    // The role has to match exactly here; the fallback to the end of the record's
                    // name that record_of allows does not apply to ROLE.FIELD wires.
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
                        // An array member cannot be assigned a brace list, so each element gets
                        // its own statement: {&a, &b} for field F of record X becomes X.F[0] = &a;
                        // and X.F[1] = &b;. An empty list gives no statement.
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
                // From here on each state word of a wired block must have been used, or be a named
                // one that its kind marks as copy. This catches a kind whose state words and
                // runtime struct have drifted apart.
                if (!wired) continue;
                for (int id : b.states) {
                    if (used.count(id)) continue;
                    const Var& v = m.vars[id];
                    if (k && std::any_of(k->states.begin(), k->states.end(), [&](const KindState& ks) {
                            return ks.copy && !ks.name.empty() && ks.name == v.stname.substr(0, v.stname.find('#'));
                        }))
                        continue;
                    // Counts the words of the same pool that stand before this one, which numbers
                    // unnamed words as the pool form of resolve does: the second word of a pool is
                    // reported with [1].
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
        // The latch entries follow all record bindings, whichever group their blocks belong to.
        for (auto& g : byGroup) out.binds.insert(out.binds.end(), g.begin(), g.end());
        out.binds.insert(out.binds.end(), latchFill.begin(), latchFill.end());
    }

    // The descriptor table of an event latch and its entry in latch_ae_blocks.
    void latch_table(const std::string& sn, Block& b, std::set<int>& used, std::vector<std::string>& fill,
                     std::set<int>& served) {
        const Record* lp = record_of(b, "_lPtr");
        const Record* ix = record_of(b, "_nIndexT");
        if (!lp || !ix) return;
        std::string base = sn + "." + b.name;
        // The lookup throws if the pin does not exist, so a latch block must have SEL_k, ALM_NO_k
        // and EV_TM_k for each of its n entries, and IN_k wherever no input source is written.
        auto var = [&](const std::string& f) { return m.byName.at(base + "." + f); };
        std::vector<int> mem, evt;
        for (int id : b.states) {
            const std::string& n = m.vars[id].stname;
            std::string nm = n.substr(0, n.find('#'));
            if (nm == "MEM") mem.push_back(id);
            if (nm == "EVENT_TM") evt.push_back(id);
        }
        // The last three descriptors belong to the latch's own events, the others to its inputs: a
        // record of 19 elements serves 16 inputs, and as many MEM words are needed.
        int n = lp->count - 3;
        if (static_cast<int>(mem.size()) != n) return;   // reported by the build
        // The size is tested first, so evt[0] is not touched when the block has no EVENT_TM word.
        if (evt.size() != 3 || m.vars[evt[0]].ty != Ty::Timer) {
            m.error(b.loc, "event latch " + base + ": its kind needs `state timer EVENT_TM count=3`");
            return;
        }
        for (int id : mem) used.insert(id);
        for (int id : evt) used.insert(id);
        std::string time = "nullptr";
        if (!b.latch.time.empty()) {
            std::vector<Src> t;
            // Sources written for the latch are resolved into a throwaway set, here and for the
            // inputs and times below, so naming a state word in one does not count as wiring it.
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
            // Entries are numbered from 1. For block S.B, message text T and number 5 under entry
            // 2, the text becomes "S.B.SEL_2,T,,5"; an entry without a message gets an empty
            // string.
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
                in = "&" + home_slot(m.vars[var("IN_" + std::to_string(k))]);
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
            // The values are positional, so their order has to match the members of the descriptor
            // type. mem counts from 0 and k from 1, hence mem[k - 1].
            o << "    {" << in << ", &" << home_slot(m.vars[mem[k - 1]]) << ", &"
              << home_slot(m.vars[var("SEL_" + std::to_string(k))]) << ", &"
              << home_slot(m.vars[var("ALM_NO_" + std::to_string(k))]) << ", &"
              << home_slot(m.vars[var("EV_TM_" + std::to_string(k))]) << ", " << tk << ", " << cstr(text) << "},\n";
        }
        static const char* ev[] = {",Reset command activated,,1", ",All events cleared,,1",
                                   ",Acknowledge command activated,,1"};
        // All three event descriptors get their time slot, but only the first b.latch.events of
        // them get a text. With events = 1 the reset text is written and the other two are empty.
        for (int j = 0; j < 3; ++j)
            o << "    {nullptr, nullptr, nullptr, nullptr, &" << home_slot(m.vars[evt[j]]) << ", nullptr, "
              << cstr(j < b.latch.events ? base + ev[j] : "") << "},\n";
        o << "}";
        // lp is a const pointer into b.records, so the loop finds the same element by address to
        // reach it for writing.
        for (auto& r : b.records)
            if (&r == lp) r.init = o.str();
        if (b.latch.serve > 0) {
            // serve counts from 1, and 0 means the latch takes no entry: serve = 3 fills
            // latch_ae_blocks[2]. On a clash the earlier block keeps the entry, while this block's
            // descriptor table is already stored.
            if (!served.insert(b.latch.serve).second) {
                m.error(b.latch.loc, "event latch " + base + ": type " + std::to_string(b.latch.serve) +
                                         " of latch_ae_blocks is served by another block too");
                return;
            }
            std::string t[3];
            // Here the events beyond b.latch.events get a null pointer, unlike the descriptor
            // rows, which name the slot of each of the three.
            for (int j = 0; j < 3; ++j) t[j] = j < b.latch.events ? "&" + home_slot(m.vars[evt[j]]) : "nullptr";
            fill.push_back("    latch_ae_blocks[" + std::to_string(b.latch.serve - 1) + "] = latch_ae_block_view{" +
                           std::to_string(n) + "u, &tmrSection." + ix->name + "[2], " + lp->name + ", {" + t[0] + ", " +
                           t[1] + ", " + t[2] + "}};");
        }
    }
};

}  // namespace

// Resolves the entries of a kind's inner table on one instance sheet, adding variable ids to `ids`
// in entry order and the slot texts, without &, to `exprs` if given. `ids` must come in empty,
// because its first element sets the type for the rest. It stops at the first bad entry, leaving
// the earlier ones in place. `ro` is set when an entry is a read and is not cleared otherwise, so
// the caller initialises it.
bool inner_slots(Model& m, const std::string& sn, const InstTable& t, std::vector<int>& ids, bool report,
                 std::vector<std::string>* exprs, bool* ro) {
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
                expr = home_slot(m.vars[var]);
            }
        } else if (dots == 2) {
            // A read with a label is found by that label and not by its name; the name counts only
            // where the label is empty.
            for (size_t i = 0; i < s.reads.size() && var < 0; ++i)
                if ((s.reads[i].label.empty() ? s.reads[i].name : s.reads[i].label) == e) {
                    expr = read_expr(m, sn, i, &var);
                    if (var >= 0 && ro) *ro = true;
                }
        }
        // The order of the tests matters: the type comparison indexes m.vars with var and is
        // reached only once var is known to be valid. Types must be equal, so int and uint do not
        // mix here.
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

// The model is changed as well as read: errors are added to it, and the descriptor tables of
// latches are stored in their records' init. Code that emits those records therefore has to run
// after this call.
Wiring prepare_wiring(Model& m) {
    Wirer w{m, {}};
    w.prepare();
    return std::move(w.out);
}

}  // namespace appgen
