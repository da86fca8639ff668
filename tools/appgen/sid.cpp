// The service interface definition: one XML document that tells a tool every served name, its
// handle, type, limits, initial value, access and levels, compressed with gzip (zlib) into
// `SidZipBuffer`; and beside it `SidHandle`, the handle published for each served entry, by
// which the controller checks the type and access a tool sends.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tools/appgen/appgen.h"

namespace appgen {

namespace {

constexpr uint32_t kReadOnly = 0xC0000000u;      // 110
constexpr uint32_t kWritable = 0x80000000u;      // 100
constexpr uint32_t kConversion = 0x20000000u;    // 001 (with 100: 101)
constexpr uint32_t kStoppedOnly = 0x40000000u;   // 010
constexpr uint32_t kHmiTable = 0x00F00000u;
constexpr long kFirstAddress = 950272;           // settings-image numbering of writable items
constexpr long kIdentifierAddress = 974848;

uint32_t type_code(Ty t) {
    switch (t) {
    case Ty::Bool: return 0x01;
    case Ty::Real: return 0x02;
    case Ty::Int:
    case Ty::Uint: return 0x04;
    case Ty::Timer: return 0x09;
    case Ty::Text: return 0x10;
    }
    return 0;
}

int settings_size(Ty t) {
    switch (t) {
    case Ty::Bool: return 1;
    case Ty::Timer: return 8;
    case Ty::Text: return 40;
    default: return 4;
    }
}

std::string xml(const std::string& s) {
    std::string o;
    for (char c : s) {
        switch (c) {
        case '&': o += "&amp;"; break;
        case '<': o += "&lt;"; break;
        case '>': o += "&gt;"; break;
        case '"': o += "&quot;"; break;
        case '\'': o += "&apos;"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) o += ' ';
            else o += c;
        }
    }
    return o;
}

// Namespaces sort with the underscore before digits and letters.
struct SidLess {
    bool operator()(const std::string& a, const std::string& b) const {
        auto key = [](char c) { return c == '_' ? '\x01' : c; };
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [&](char x, char y) { return key(x) < key(y); });
    }
};

struct Node {
    std::map<std::string, Node, SidLess> children;
    std::map<std::string, std::string> enums;   // Enumeration elements by name, once each
    std::vector<std::string> items;   // DataItem elements, in entry order
    std::vector<std::string> events;  // EventStatus elements of the event latches
    std::set<std::string> names;      // the DataItem names it holds
};

// A served item as first published: its handle, its element after the name, and its labels.
struct Published {
    uint32_t handle;
    std::string body, labels, enumeration;
};

// A DataItem element: its name, then the rest of the element.
std::string item(const std::string& name, const std::string& body) {
    return "<DataItem Name=\"" + xml(name) + "\"" + body;
}

std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> parts;
    size_t a = 0;
    for (size_t b; (b = s.find('.', a)) != std::string::npos; a = b + 1) parts.push_back(s.substr(a, b - a));
    parts.push_back(s.substr(a));
    return parts;
}

bool writable(const Var& v, bool token) {
    return token || v.a.tunable || v.a.special || v.a.ee || v.a.wlev.has_value() || v.a.hmiend;
}

// The type element; `labels` names the item's Enumeration (empty: none).
std::string type_element(const Var& v, const std::string& labels) {
    const std::string en = labels.empty() ? "" : " Enumeration=\"" + xml(labels) + "\"";
    switch (v.ty) {
    case Ty::Bool: return "<Boolean Size=\"8\"" + en + "/>";
    case Ty::Real: return "<Float Precision=\"Single\"/>";
    case Ty::Int: return "<Integer Size=\"32\"" + en + "/>";
    case Ty::Uint: return "<Integer Size=\"32\" IsSigned=\"false\"" + en + "/>";
    case Ty::Timer: return "<KZTime Type=\"TimeSpan\"/>";
    case Ty::Text: return "<String MaximumSize=\"39\" Encoding=\"UTF-8\"/>";
    }
    return "";
}

std::string initial_text(const Var& v) {
    std::string d = v.a.dflt ? *v.a.dflt : v.a.init ? *v.a.init : (v.ty == Ty::Text ? "" : "0");
    switch (v.ty) {
    case Ty::Bool: return (d == "true" || std::strtoll(d.c_str(), nullptr, 0) != 0) ? "true" : "false";
    case Ty::Timer: return std::to_string(std::strtoll(d.c_str(), nullptr, 0)) + " 0";
    case Ty::Text: return d.substr(0, 39);
    default: return d;
    }
}

// The hold time of an operator command input IN_k: the block's k-th real state word's start
// value.
std::string hold_time(const Model& m, const Var& v) {
    if (v.field.rfind("IN_", 0) != 0) return "0";
    const int k = std::atoi(v.field.c_str() + 3);
    auto s = m.sheets.find(v.sheet);
    if (k < 1 || s == m.sheets.end()) return "0";
    auto b = s->second.blocks.find(v.block);
    if (b == s->second.blocks.end()) return "0";
    int n = 0;
    for (int id : b->second.states) {
        const Var& st = m.vars[static_cast<size_t>(id)];
        if (st.ty != Ty::Real) continue;
        if (++n == k) return st.a.init ? *st.a.init : "0";
    }
    return "0";
}

bool gzip(const std::string& in, std::string& out) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    gz_header h{};   // no name, time 0: the same input gives the same bytes
    deflateSetHeader(&z, &h);
    out.resize(deflateBound(&z, static_cast<uLong>(in.size())) + 64);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int r = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return r == Z_STREAM_END;
}

std::string enumeration(const Enumeration& e, const std::string& name) {
    std::ostringstream o;
    o << "<Enumeration Name=\"" << xml(name) << "\"";
    if (e.hasElse) o << " Else=\"" << xml(e.elseText) << "\"";
    o << ">";
    for (auto& [value, text] : e.elements) o << "<Element Name=\"" << xml(text) << "\" Value=\"" << value << "\"/>";
    o << "</Enumeration>\n";
    return o.str();
}

void write_node(std::ostringstream& o, const std::string& name, const Node& n, int depth) {
    const std::string ind(static_cast<size_t>(depth) * 2, ' ');
    o << ind << "<Namespace Name=\"" << xml(name) << "\">\n";
    for (auto& [cn, c] : n.children) write_node(o, cn, c, depth + 1);
    for (auto& [en, e] : n.enums) o << ind << "  " << e;
    for (auto& item : n.items) o << ind << "  " << item;
    for (auto& e : n.events) o << ind << "  " << e;
    o << ind << "</Namespace>\n";
}

// The event-status element of a served event latch: its list's array handle, its state item, and
// one event per input (message, severity, category 0, source SEL_k) and per block command.
constexpr uint32_t kLatchListHandle = kReadOnly | 0x00C00000u | 0x8000u;   // + the list number

std::string event_status(const Model& m, const std::string& sn, const std::string& bn, const Block& b,
                         uint32_t stateHandle) {
    const std::string base = sn + "." + bn;
    int n = 0;
    while (m.byName.count(base + ".SEL_" + std::to_string(n + 1))) ++n;
    std::ostringstream o;
    auto event = [&](int id, const std::string& text, int severity, int category, const std::string& source) {
        o << "<Event Identifier=\"" << id << "\"><Constant>" << xml(text) << "</Constant><Constant>" << severity
          << "</Constant><Constant>" << category << "</Constant><Constant>" << xml(source) << "</Constant></Event>";
    };
    o << "<EventStatus Name=\"" << xml(bn) << "\"><CommunicationProperties><Quorvane><Handle>"
      << (kLatchListHandle + static_cast<uint32_t>(b.latch.serve))
      << "</Handle></Quorvane></CommunicationProperties><StateCommunicationProperties><Quorvane><Handle>"
      << stateHandle << "</Handle></Quorvane></StateCommunicationProperties>"
      << "<Attribute Name=\"Time\" IsConst=\"false\"><KZTime Type=\"DateTime\"/></Attribute>"
      << "<Attribute Name=\"Severity\" IsConst=\"true\"><Integer Size=\"32\"/></Attribute>"
      << "<Attribute Name=\"Category\" IsConst=\"true\"><Integer Size=\"32\"/></Attribute>"
      << "<Attribute Name=\"DYX source\" IsConst=\"true\"><String MaximumSize=\"39\" Encoding=\"UTF-8\"/></Attribute>";
    for (int k = 1; k <= n; ++k) {
        auto msg = b.latch.msgs.find(k);   // an input without a text is a spare
        event(k, msg == b.latch.msgs.end() ? "spare" : msg->second.first,
              msg == b.latch.msgs.end() ? 500 : msg->second.second, 0, base + ".SEL_" + std::to_string(k));
    }
    static const char* const commands[] = {"Reset command activated", "All events cleared",
                                           "Acknowledge command activated"};
    for (int j = 0; j < 3; ++j) event(n + 1 + j, commands[j], 1, j + 1, base);
    o << "</EventStatus>\n";
    return o.str();
}

}  // namespace

bool emit_sid(const Model& m, const std::filesystem::path& out, std::ostream& rep) {
    const Identity& id = m.ident;
    std::vector<uint32_t> handles;
    std::map<std::string, Node, SidLess> sheets, dotted;
    std::vector<std::string> momentary;
    std::map<std::string, Published> published;   // by served name: the item's first element
    std::map<uint32_t, int> itemsOfHandle;
    long address = kFirstAddress;
    for (size_t i = 0; i < m.hmiOrder.size(); ++i) {
        const Var& v = m.vars[static_cast<size_t>(m.hmiOrder[i])];
        // A state word served under a name of its own takes the last part of that name.
        const std::string& served = m.hmiNames[i];
        const std::string field = v.state ? served.substr(served.rfind('.') + 1) : v.field;
        const bool token = !id.changetoken.empty() && v.full() == id.changetoken;
        uint32_t access = kReadOnly;
        if (v.a.stopped) {
            access = kStoppedOnly | kConversion;   // 011: written while stopped, converted
        } else if (writable(v, token)) {
            access = kWritable;
            if (!token && (v.a.special || (v.ty == Ty::Real && v.a.enable))) access |= kConversion;
        }
        const uint32_t h = access | type_code(v.ty) << 24 | kHmiTable | static_cast<uint32_t>(i);
        handles.push_back(h);

        // The item's element after its name, with the labels `labels` (empty: none).
        auto item_body = [&](const std::string& labels) {
            std::ostringstream d;
            if (access != kReadOnly && !v.a.stopped) {
                d << " Access=\"" << (token ? "DeviceOnlyWrite" : "ReadWrite") << "\" Address=\"" << address << "\"";
                address += settings_size(v.ty);
            }
            d << ">" << type_element(v, labels) << "<CommunicationProperties><Quorvane><Handle>" << h
              << "</Handle></Quorvane></CommunicationProperties>";
            if (access != kReadOnly) d << "<InitialValue>" << xml(initial_text(v)) << "</InitialValue>";
            if ((v.a.tunable || v.a.special) && v.ty != Ty::Bool && v.ty != Ty::Text) {
                const bool real = v.ty == Ty::Real;
                std::string lo = v.a.min ? *v.a.min : real ? "-1.0e38" : v.ty == Ty::Timer ? "0" : "-2147483648";
                std::string hi = v.a.max ? *v.a.max : real ? "1.0e38" : "2147483647";
                d << "<Minimum><Constant>" << xml(lo) << "</Constant></Minimum><Maximum><Constant>" << xml(hi)
                  << "</Constant></Maximum>";
            }
            const int wl = v.a.wlev ? *v.a.wlev : 11, rl = v.a.rlev ? *v.a.rlev : 0;
            if (access != kReadOnly && wl != 0) d << "<Security Operation=\"Write\" Level=\"" << wl << "\"/>";
            if (rl != 0) d << "<Security Operation=\"Read\" Level=\"" << rl << "\"/>";
            d << "</DataItem>\n";
            return d.str();
        };
        auto place = [&](const std::vector<std::string>& path, const std::string& name, const std::string& labels) {
            auto& top = path[0].find('.') != std::string::npos ? dotted : sheets;
            Node* node = &top[path[0]];
            for (size_t k = 1; k < path.size(); ++k) node = &node->children[path[k]];
            const std::string body = item_body(labels);
            node->items.push_back(item(name, body));
            node->names.insert(name);
            ++itemsOfHandle[h];
            const std::string en = labels.empty() ? "" : enumeration(m.enums.at(*v.a.enumName), labels);
            if (!labels.empty()) node->enums.try_emplace(labels, en);
            published.try_emplace(served, Published{h, body, labels, en});
        };

        // Pins inside a user-block instance appear under their parent block.
        std::vector<std::string> path{v.sheet, v.block};
        if (v.sheet.rfind("_ub", 0) == 0) {
            const size_t n = static_cast<size_t>(std::atoi(v.sheet.c_str() + 3));
            if (n >= 1 && n <= m.ubParents.size()) {
                path = split(m.ubParents[n - 1]);
                path.push_back(v.block);
            }
        }
        // A coded setting carries the labels of its values. A setting with a tool's name of its
        // own is served under that name too, in its parent's namespace, and the labels go there.
        if (v.a.sidName) {
            place(path, field, "");
            path.pop_back();
            place(path, *v.a.sidName, v.a.enumName ? *v.a.sidName + "_Enum" : "");
        } else {
            place(path, field, v.a.enumName ? v.block + "_" + v.field + "_Enum" : "");
        }
        const int wl = v.a.wlev ? *v.a.wlev : 11;

        if (v.a.hmiend && v.ty == Ty::Bool) {
            std::ostringstream f;
            f << "<MomentaryFunction Name=\"" << xml(v.a.momentName ? *v.a.momentName : v.full()) << "\" InvokeValue=\"true\" TimeoutTime=\""
              << xml(hold_time(m, v)) << "\"><InvokeDataItem Name=\"" << xml(v.full())
              << "\" Access=\"DeviceOnlyWrite\"><Boolean Size=\"8\"/><CommunicationProperties><Quorvane><Handle>" << h
              << "</Handle></Quorvane></CommunicationProperties><Security Operation=\"Write\" Level=\"" << wl
              << "\"/></InvokeDataItem></MomentaryFunction>\n";
            momentary.push_back(f.str());
        }
    }

    // The names under which a parent sheet sees a user-block instance's pins, and under which a
    // sheet uses a value of another ("%SHEET" namespaces), carry the item of the variable they
    // name: the same handle under a second name.
    int aliases = 0;
    for (const auto& [left, right] : m.outputMaps) {
        auto p = published.find(right);
        if (p == published.end()) continue;   // a constant input: nothing served
        std::vector<std::string> path = split(left);
        const std::string name = path.back();
        path.pop_back();
        if (path.empty()) continue;
        Node* node = &sheets[path[0]];
        for (size_t k = 1; k < path.size(); ++k) node = &node->children[path[k]];
        if (!node->names.insert(name).second) continue;
        node->items.push_back(item(name, p->second.body));
        if (!p->second.labels.empty()) node->enums.try_emplace(p->second.labels, p->second.enumeration);
        ++itemsOfHandle[p->second.handle];
        ++aliases;
    }
    int lists = 0;
    for (auto& [sn, s] : m.sheets)
        for (auto& [bn, b] : s.blocks) {
            if (b.latch.serve <= 0) continue;
            auto st = published.find(sn + "." + bn + ".STATE_CNT");
            if (st == published.end()) continue;
            sheets[sn].events.push_back(event_status(m, sn, bn, b, st->second.handle));
            ++lists;
        }

    std::ostringstream o;
    o << "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const std::string ident = id.name + " " + id.plkdate;
    o << "<ServiceInterfaceDefinition xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
      << " xsi:noNamespaceSchemaLocation=\"Sid21.xsd\" Identifier=\"" << xml(ident) << "\" IdentifierAddress=\""
      << kIdentifierAddress << "\" Specification=\"" << xml(ident + " UTC") << "\" ApplicationDescription=\""
      << xml(ident) << "\" IsMostSignificantByteFirst=\"true\">\n";
    o << "  <NonVolatileProtocol Type=\"QuorvaneSaveValues\"/>\n";
    o << "  <SecurityProtocols><Quorvane><Accounts/><CommandSecurityLevels>"
         "<Command Name=\"Set Control Identifier\" Level=\"11\"/><Command Name=\"Reset Control\" Level=\"11\"/>"
         "<Command Name=\"Shutdown\" Level=\"11\"/></CommandSecurityLevels></Quorvane></SecurityProtocols>\n";
    o << "  <SettingsPolicies AllowPartial=\"true\"/>\n";
    // The pseudo-sheet _MASTER (the system words) comes after the sheets, with the other two.
    for (auto& [n, node] : sheets)
        if (n != "_MASTER") write_node(o, n, node, 1);
    for (auto& [n, node] : dotted) write_node(o, n, node, 1);
    write_node(o, "_MASTER", sheets["_MASTER"], 1);
    o << "  <Namespace Name=\"_APP_VARS\"><Constant Name=\"Application Name\"><String MaximumSize=\"39\" "
         "Encoding=\"UTF-8\"/><Value>"
      << xml(id.name) << "</Value></Constant></Namespace>\n";
    o << "  <Namespace Name=\"_SYS_VARS\"><Constant Name=\"Product Name\"><String MaximumSize=\"39\" "
         "Encoding=\"UTF-8\"/><Value>"
      << xml(id.product) << "</Value></Constant></Namespace>\n";
    for (auto& f : momentary) o << "  " << f;
    o << "</ServiceInterfaceDefinition>\n";
    const std::string doc = o.str();
    int shared = 0;   // handles that several items carry
    for (auto& [h, n] : itemsOfHandle) shared += n > 1;

    std::string z;
    if (!gzip(doc, z)) return false;
    std::ostringstream c;
    c << "// Generated by appgen: the service interface definition (gzip) and its handles. Do not edit.\n"
         "#include <cstdint>\n\n"
         "extern const uint8_t SidZipBuffer[];\nextern const uint32_t SidZipBufferSize;\n"
         "extern const uint32_t SidHandle[];\n\n"
         "alignas(4) const uint8_t SidZipBuffer[] = {";
    for (size_t i = 0; i < z.size(); ++i) {
        if (i % 24 == 0) c << "\n   ";
        c << " " << static_cast<unsigned>(static_cast<unsigned char>(z[i])) << ",";
    }
    c << "\n};\nconst uint32_t SidZipBufferSize = " << z.size() << "u;\n\nconst uint32_t SidHandle[] = {";
    for (size_t i = 0; i < handles.size(); ++i) {
        if (i % 6 == 0) c << "\n   ";
        c << " 0x" << std::hex << handles[i] << std::dec << "u,";
    }
    c << "\n    0u};\n";
    std::ofstream f(out / "app_gen_sid.cpp", std::ios::binary | std::ios::trunc);
    f << c.str();
    std::ofstream g(out / "sid.xml.gz", std::ios::binary | std::ios::trunc);
    g << z;
    rep << "Service interface definition: " << doc.size() << " bytes of XML (13301384 in the full application), "
        << z.size() << " compressed (SidZipBufferSize; 584526 in the full application), " << handles.size()
        << " handles, " << aliases << " items under the names of user-block pins and references, " << shared
        << " handles carried by several items (2379 in the full application), " << lists << " event-status lists, "
        << momentary.size() << " momentary functions\n\n";
    return static_cast<bool>(f) && static_cast<bool>(g);
}

}  // namespace appgen
