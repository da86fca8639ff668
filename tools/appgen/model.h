// The application model the generator builds from the declaration files.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace appgen {

// Value types of the pools. Uint shares the integer pool and shows as "U" in the debug table.
enum class Ty { Bool, Real, Int, Uint, Timer, Text };

// Pools: b, r, i, t, c.
enum Pool { PB = 0, PR = 1, PI = 2, PT = 3, PC = 4, NPOOL = 5 };

// Rate groups in band order; None is the band of variables no group computes; Rkzspl is the
// pseudo group of off-task block sides (its words live in the None band).
enum Grp { R5 = 0, R10, R20, R40, R80, R160, GNone, GRkzspl, NGRP };

inline Pool pool_of(Ty t) {
    switch (t) {
    case Ty::Bool: return PB;
    case Ty::Real: return PR;
    case Ty::Int:
    case Ty::Uint: return PI;
    case Ty::Timer: return PT;
    case Ty::Text: return PC;
    }
    return PB;
}

struct Loc {
    std::string file;
    int line = 0;
    std::string str() const { return file + ":" + std::to_string(line); }
};

// Attributes shared by a kind's pin and an instance's pin.
struct PinAttrs {
    std::optional<std::string> init;      // start value written by init_blks (const= or init=)
    bool tunable = false, special = false, ee = false, nodebug = false, hmiend = false;
    bool stopped = false;                 // served as written only while the control is stopped
    bool local = false;                   // this CPU's own value: lives outside tmrSection
    std::optional<std::string> dflt, min, max, enable, sample;
    std::optional<std::string> enumName;  // labels of the values a tool shows (an `enumeration`)
    std::optional<std::string> sidName;   // the name a tool shows, in the parent's namespace
    std::optional<std::string> momentName;   // the name of the momentary function a tool shows
    std::optional<int> rlev, wlev;
    int hold = 0;                         // not used by the generator; kept for readers
};

struct KindPin {
    std::string name;
    Ty ty;
    PinAttrs a;
    bool opt = false;   // exists in an instance only when the instance names it
    bool tunedOnly = false;   // named only as a tunable: a fixed value is compiled into the step
};

struct KindState {
    std::string name;   // handle name only (the tables never name state words)
    Ty ty;
    int count = 1;
    std::optional<std::string> init;
    bool ee = false;
    bool copy = false;  // the step hands it to the runtime by copy: no struct or record field takes it
    size_t before = SIZE_MAX;   // declared before the kind's pin of this index: laid out in front of it
};

// One item of a wiring list: FIELD=SOURCE (see the guide, section 7).
struct WireItem {
    std::string field;                // a struct field, or ROLE.FIELD of a record on a block
    std::string src;
    Loc loc;
};

// Where a record lives: not said, inside tmrSection, or an ordinary global.
enum class Place { Unsaid, Tmr, Local };

struct KindRecord {
    std::string role;                 // name suffix: _vars, _pData ...
    std::string ctype;
    Place place = Place::Unsaid;
    Loc loc;
};

struct Kind {
    std::string name;
    bool open = false;
    bool latch = false;               // event latch: generated _lPtr, _nIndexT ... tables
    std::vector<KindPin> pins;
    std::vector<KindState> states;
    std::string structType, structHeader;   // runtime struct of an instance (app::S::B::blk)
    std::vector<WireItem> wires;
    std::vector<KindRecord> records;
    Loc loc;
};

// A runtime record type: where its records live and the fields the start-up binds.
struct RecType {
    std::string ctype, header;
    Place place = Place::Unsaid;
    std::vector<WireItem> wires;
    Loc loc;
};

// A placement line: the blocks that chunk (group, chunk) must hold.
struct Placement {
    int grp = 0;
    int chunk = 0;
    bool first = false;               // their steps precede every other step of the chunk
    std::vector<std::string> blocks;  // SHEET.BLOCK
    Loc loc;
};

// One variable slot (named pin, state word or placeholder).
struct Var {
    std::string sheet, block, field;  // field empty for state words
    std::string stname;               // handle name of a state word
    Ty ty = Ty::Real;
    int grp = GNone;
    PinAttrs a;
    bool state = false;
    bool placeholder = false;
    Loc loc;
    int index = -1;                   // slot index in its home pool
    std::string full() const { return sheet + "." + block + "." + field; }
};

struct Record {
    std::string name, ctype, header, bind;
    std::string member;               // a user-block kind's record: its name in the kind (u.BLOCK.member)
    bool tmr = false;
    Place place = Place::Unsaid;      // as written on the record line
    std::string role;                 // a kind's record: its role
    std::vector<WireItem> wires;      // fields bound by the generated bind function
    int count = 0;                    // 0: a single object, else an array
    std::string init;
    Loc loc;
};

struct LatchDecl {
    bool on = false;
    int serve = 0;                    // type in latch_ae_blocks (1 .. 23), 0: not served
    int events = 3;                   // block events: 3, 2 (no acknowledge) or 0
    std::string time;                 // time source: a declared read, or empty
    std::map<int, std::pair<std::string, int>> msgs;   // input -> text, level
    std::map<int, std::string> inputs;                 // input -> source (a read or a pin)
    std::map<int, std::string> times;                  // input -> its own time source
    Loc loc;
};

// A `rows` line of a block: a constant array NAME of CTYPE (HEADER), row k taking the k-th source
// of each field's list: `rows LP_DRIVER_LINEARIZE_13137_tab CurveRow H x=[st.WX[*]] y=[...]`.
struct RowTable {
    std::string name, ctype, header;
    std::vector<WireItem> fields;
    Loc loc;
};

struct Block {
    std::string name, kind;
    std::vector<RowTable> rows;       // generated row tables of the block
    std::string grpText;              // group or role (in a user-block kind)
    int grp = GNone;
    std::vector<int> pins;            // var ids, in pin order
    std::vector<int> states;          // var ids
    std::vector<int> order;           // pins and states in pool order (states of a kind may lie between pins)
    std::vector<Record> records;
    std::vector<WireItem> wires;              // the instance's own wire items
    std::string structType, structHeader;     // a runtime struct of its own (its kind names none)
    Loc structLoc;
    std::map<std::string, std::string> recNames;   // kind record role -> name given by the sheet
    LatchDecl latch;
    Loc loc;
};

struct Read {
    std::string rgText;               // reader group or role
    int rgrp = GNone;
    std::string name;                 // SHEET.BLOCK.FIELD
    std::string label;                // in a user-block kind: the name as written (_ub.BLOCK.FIELD)
    Ty ty;
    std::string sgText;
    int sgrp = GNone;
    std::optional<std::string> init;  // start value of a placeholder
    Loc loc;
};

struct Step {
    std::string gText;                // group or role
    int grp = GNone;
    int chunk = 0, order = 0;
    std::string fn;
    std::string fnSheet;              // FUNCTION(ARG) of another sheet: SHEET.FUNCTION(ARG)
    std::string arg;                  // FUNCTION(ARG): a whole number, or a table of the function's sheet
    std::vector<std::string> blocks;  // blocks the step computes (for the placement check)
    std::string because;              // why it runs in a chunk of another subsystem (chunk map)
    Loc loc;
};

struct Delay {
    std::string block;
    Ty ty;
    std::string gText;
    int grp = GNone;
    std::string input;                // SHEET.BLOCK.FIELD or BLOCK.FIELD of this sheet
    Loc loc;
};

struct InitStep {
    std::string phase;                // a group or role, or "late"
    int grp = -1;                     // -1: late
    int order = 0;
    std::string fn;
    Loc loc;
};

struct UbInst {
    std::string name, kind;
    std::map<std::string, std::string> roles;   // role -> "R40:12:100"
    std::map<std::string, std::string> defaults;  // "BLOCK.PIN" -> this instance's saved default
    std::string because;              // why a role runs in a chunk of another subsystem (chunk map)
    int num = 0;                                  // N of its sheet _ubN
    Loc loc;
};

// A `table` line: a constant table, in the written order, over user-block instances, over
// blocks of a kind with a runtime struct (their wiring), or over one pin of blocks of a kind.
struct InstTable {
    std::string name, kind, pin;      // pin empty: instances or blocks themselves
    bool values = false;              // a table of values: `table NAME [out] TYPE GROUP SHEET.BLOCK.FIELD ...`
    bool out = false;                 // its entries are written: own pins of GROUP (app::Real ...)
    Ty ty = Ty::Real;
    int grp = GNone;
    std::vector<std::string> entries; // SHEET.INSTANCE, SHEET.BLOCK or (values) SHEET.BLOCK.FIELD
    Loc loc;
    // Resolved by the build:
    std::string elem;                 // C++ element type
    std::vector<std::string> exprs;   // initialiser of each entry
    std::vector<std::pair<int, int>> slots;   // values: (var, snapshot or -1) of each entry; (-2, k): literal k
    std::vector<std::string> literals;        // values: the constants the entries write as numbers
    std::vector<std::string> placeholders;    // values: the entries whose source no sheet produces yet
    std::string header;               // header of the element type
    std::string pre;                  // declarations the definition needs
};

// A name under which a sheet uses a value computed on another sheet: `ref NAME SHEET.BLOCK.FIELD`,
// the entry "%SHEET.NAME RIGHT" of the user-block output mappings.
struct Ref {
    std::string name;    // NAME or BLOCK.PIN
    std::string right;   // the variable that supplies it
    Loc loc;
};

// Pins of the kind that one user-block instance does not publish: `noalias INSTANCE PIN ...`.
struct NoAlias {
    std::string inst;
    std::vector<std::string> pins;
    Loc loc;
};

// One entry of a table of values written on a line of its own: `entry TABLE INDEX SOURCE`.
struct TableRow {
    std::string table;
    long index = 0;
    std::string source;
    Loc loc;
};

struct Sheet {
    std::string name;
    std::map<std::string, Block> blocks;
    std::vector<std::string> blockOrder;        // declaration order
    std::vector<Read> reads;
    std::vector<Step> steps;
    std::vector<Delay> delays;
    std::vector<InitStep> inits;
    std::vector<Ref> refs;
    std::vector<NoAlias> noAliases;             // instances of this sheet without some of their kind's pins
    std::set<std::string> hiddenPins;           // for an instance sheet: the kind's pins it does not publish
    std::vector<UbInst> ubs;
    std::vector<Record> objects;                // sheet-level objects
    std::vector<InstTable> tables;              // generated instance tables
    std::vector<InstTable> innerTables;         // user-block kind: tables of each instance's own pins
    std::vector<TableRow> tableRows;            // `entry` lines: one entry of a table of values each
    std::vector<std::pair<std::string, std::string>> aliases;  // user-block kind: PIN -> BLOCK.FIELD
    bool isUbKind = false;
    std::string ubKind;                         // for an instance sheet: its kind
    std::string parent;                         // for an instance sheet: PARENT_SHEET.INSTANCE
    std::set<std::string> files;
};

}  // namespace appgen
