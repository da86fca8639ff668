// The application generator: reads the sheet declarations, lays out the pools and tmrSection,
// and emits the handles, tables, transfers and chunk functions.
#pragma once

#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tools/appgen/model.h"

namespace appgen {

struct RawPin {
    std::string name;
    bool hasTy = false;
    Ty ty = Ty::Real;
    PinAttrs a;
    bool state = false;
    int count = 1;
    Loc loc;
};

struct Identity {
    std::string name = "APP", builddate = "Thu Jan 01 00:00:00 1970", plkdate = "1970-01-01 00.00.00",
                product = "", changetoken;
    long changetokenEntry = -1;   // the served entry the change token's handle fixes (-1: where it falls)
    Loc changetokenLoc;
    std::vector<std::pair<std::string, std::string>> dyx;
};

// One snapshot slot: a source variable as one other group sees it.
struct Snap {
    int var;
    int reader;     // reader group
    bool down;      // dn_ pool (source faster than reader) or up_
    int fast, slow; // the pair
    int slot = -1;
};

struct UnitDelay {
    std::string sheet, block;
    Ty ty;
    int grp;
    int out;         // var id of the output
    int inVar;       // var id of the input
    int inSnap;      // its snapshot slot for this group, or -1 for the home slot
    int slot = -1;
    int seq = -1;    // position of its `delayslot` line (store and load order), or -1
};

// A `delayslot` line: the fixed slot of a unit delay (SHEET.BLOCK, also _ubN.BLOCK) in its
// memory; the slot stays reserved while the delay is not written yet.
struct DelaySlot {
    int grp = 0;
    Ty ty = Ty::Bool;
    int index = 0;
    std::string name;
    Loc loc;
};

struct ChunkCall {
    int order;
    std::string call;
    Loc loc;
};

// The reads of a folder's `reads` file: one header (appgen/reads/NAME.h) for all its sheets.
struct FolderReads {
    std::string name;                // the folder's name
    std::vector<Read> reads;
};

struct ResolvedRead {
    int var;
    int snap;
};

// The chunk map (chunk lines of the placement folder): the subsystems each rate-group chunk
// belongs to. Steps of a numbered subsystem folder (app/logic/NN_name) must run in a chunk of
// their subsystem or say why not.
struct ChunkMap {
    bool any = false;                                    // a map was read: the check runs
    std::map<std::pair<int, int>, std::set<int>> owners; // (group, chunk) -> subsystems
    std::set<std::tuple<int, int, int>> pending;         // (subsystem, group, chunk or 0 for all): reported only
    std::vector<std::pair<Loc, std::string>> notes;      // `differs` lines, quoted in the report
};

// The labels a tool shows for the values of a coded setting: value -> text, and the text of
// every other value.
struct Enumeration {
    std::string elseText;
    bool hasElse = false;
    std::vector<std::pair<long, std::string>> elements;   // in the written order
    Loc loc;
};

// One line of the lists of names read that no sheet produces (`written`, `unproduced`).
struct ListedName {
    std::string name;
    std::string type;                // `written`: the word's type
    std::string source;              // `written`: the runtime source that writes it
    std::string reason;
    Loc loc;
};
enum ListKind { kWritten = 0, kUnproduced = 1 };
// The kind of the blocks whose words a `written` list declares.
inline const char* const kRuntimeWordsKind = "RuntimeWordsBlock";

struct Model {
    std::map<std::string, Kind> kinds;
    std::map<std::string, Enumeration> enums;
    std::map<std::string, RecType> rectypes;
    std::vector<Placement> placements;
    std::vector<DelaySlot> delaySlots;       // in the order of their lines
    std::map<std::string, FolderReads> folderReads;   // folder path -> its reads
    std::map<std::string, Sheet> sheets;     // diagram sheets and, after instantiation, _ubN
    std::map<std::string, Sheet> ubkinds;
    std::map<std::pair<std::string, std::string>, std::vector<RawPin>> rawpins;  // (sheet, block)
    Identity ident;
    std::vector<std::string> errors;
    std::vector<int> hmiOrder;               // var ids of the served entries (HmiDataVals order)
    std::vector<std::string> hmiNames;       // their served names (HmiDataName)
    std::vector<std::pair<std::string, std::string>> outputMaps;   // UserBlockOutputMappings: LEFT, RIGHT

    std::vector<Var> vars;
    std::map<std::string, int> byName;       // full name -> var id (named pins and placeholders)
    std::vector<std::string> ubParents;      // index i -> parent of _ub(i+1); "" for a number not used
    std::vector<Snap> snaps;
    std::map<std::pair<int, int>, int> snapOf;   // (var, reader group) -> snap index
    std::vector<UnitDelay> delays;
    std::map<std::pair<int, int>, std::vector<ChunkCall>> chunks;  // (group, chunk) -> calls
    std::map<std::string, std::set<std::string>> argSteps;   // sheet -> its functions steps call with an index
    int numChunks[6] = {0, 0, 0, 0, 0, 0};
    int storeChunks[6] = {0, 0, 0, 0, 0, 0};   // `storechunks`: the group's last chunk, store phase included
    Loc storeChunksLoc[6];
    int poolCount[NPOOL] = {0, 0, 0, 0, 0};
    int bandStart[NPOOL][7] = {};
    int localCount[NPOOL] = {0, 0, 0, 0, 0};   // per-CPU pools lc_* outside tmrSection
    int snapCount[2][NPOOL] = {};            // [down][pool]
    // Resolved reads: (sheet, read index); folder reads under "@" + folder path.
    std::map<std::pair<std::string, size_t>, ResolvedRead> reads;
    std::vector<std::string> placeReport;    // lines of the placement part of the report
    ChunkMap chunkMap;
    std::vector<std::string> chunkReport;    // lines of the chunk-map part of the report
    std::vector<std::string> headers;        // every header written (appgen/...)
    // The lists of names read that no sheet produces; a set with any list file has every
    // read checked against its producers.
    std::map<std::string, ListedName> listed[2];
    bool producersChecked = false;
    std::vector<std::string> warnings;       // printed, the build goes on

    void error(const Loc& l, const std::string& msg) { errors.push_back(l.str() + ": " + msg); }
};

bool parse_group(const std::string& s, int& g);
bool parse_type_name(const std::string& s, Ty& t);
void parse_file(Model& m, const std::string& path);
// The list files: `written` (names the runtime writes), `unproduced` (values read that no sheet
// produces).
bool is_list_file(const std::string& path);
void parse_list(Model& m, const std::string& path);
// The passes over the declarations that lay the application out (build.cpp).
void build(Model& m);
// The chunk map (chunks.cpp): a map line of a placement file (true when it was one), and the
// check of every step and user-block role against the map.
bool chunk_map_statement(Model& m, const Loc& loc, const std::vector<std::string>& t);
void check_chunk_map(Model& m);
// A chunk call as the build report shows it: SHEET::FUNCTION, with the index of FUNCTION(ARG).
std::string call_label(const std::string& call);
// Instance tables (`table` lines): the parse of one line, the check against the model after the
// build, the declarations of a sheet's header and the definitions (tables.cpp).
void parse_table(Model& m, Sheet& s, const Loc& loc, const std::vector<std::string>& t);
void check_tables(Model& m);
std::string table_decls(const Sheet& s, std::set<std::string>& headers);
std::string table_defs(const Model& m);
// Address expression of variable `id` through snapshot `snap` (-1: its home slot).
std::string access_expr(const Model& m, int id, int snap);
// Address expression of read i of a sheet (key: the sheet, or "@" + folder path) as its group
// reads it; *var is its variable, -1 for a read that was not resolved (and the text empty).
std::string read_expr(const Model& m, const std::string& sheet, size_t i, int* var);
// The home slot of a variable: its pool word in tmrSection, or in this CPU's lc_* pool.
std::string home_slot(const Var& v);
// Writes the generated sources and headers into outdir, and the build report, its text also in
// `report` (emit.cpp; the runtime structs' wiring: wiring.cpp; the report's text: report.cpp).
bool emit(Model& m, const std::string& outdir, std::string& report);
// The service interface definition and its handle table (app_gen_sid.cpp, sid.xml.gz).
bool emit_sid(const Model& m, const std::filesystem::path& out, std::ostream& rep);
// The C++ identifier of a block name as the diagram writes it ("SELFPWRACT_OK:IN_3!" gives
// SELFPWRACT_OK_IN_3): ':' becomes '_', '!' is left out. Names in tables keep the written form.
std::string cpp_ident(const std::string& name);
// Folder of a declaration file (its parent directory).
std::string folder_of(const std::string& file);
// The folders of a sheet's declaration files, each once, in path order.
std::vector<std::string> sheet_folders(const Sheet& s);

}  // namespace appgen
