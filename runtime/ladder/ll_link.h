// The ladder tool link: the programming tool talks to the controller over one device of the
// device table in frames of printable characters (':', data bytes as hexadecimal pairs, a
// two's-complement checksum pair, LF). One task "llcomm" serves each link: it reads a frame,
// carries out the command and answers with a frame.
//
// Every change the tool makes to a program image, to ll_b or to the engine's run state goes
// out as a system message, so that the three CPUs apply it alike; the tool can read and write
// only addresses of the ladder map (ll_map.h). A download writes each word into this CPU's
// image at once and sends it as a message, pausing every 42nd message so the queue keeps up.
#pragma once

#include <cstdint>

#include "runtime/ladder/ll_memory.h"

// ---- commands (first data byte of a request) ----
constexpr int32_t LLCOMM_CONNECT = 0x01;
constexpr int32_t LLCOMM_READ = 0x02;
constexpr int32_t LLCOMM_WRITE = 0x03;
constexpr int32_t LLCOMM_IDENT = 0x04;
constexpr int32_t LLCOMM_PING = 0x05;
constexpr int32_t LLCOMM_DOWNLOAD = 0x06;
constexpr int32_t LLCOMM_RUN = 0x08;
constexpr int32_t LLCOMM_STOP = 0x09;
constexpr int32_t LLCOMM_LOCKED = 0x0A;
constexpr int32_t LLCOMM_INFO_B = 0x0B;
constexpr int32_t LLCOMM_ACTIVE = 0x10;
// ---- reply codes, each sent as a one-byte frame ----
constexpr int32_t LLCOMM_ALIVE = 0x80;
constexpr int32_t LLCOMM_ERR_READ = 0x81;       // the device read failed or timed out
constexpr int32_t LLCOMM_ERR_FRAME = 0x82;      // nothing read, no ':', too short, a non-hex digit
constexpr int32_t LLCOMM_ERR_CHECKSUM = 0x83;
constexpr int32_t LLCOMM_ERR_DATE = 0x85;       // the tool's program is for another build
constexpr int32_t LLCOMM_ERR_COMMAND = 0x86;    // unknown, malformed, refused or busy
// ---- download records ----
constexpr int32_t LL_REC_DATA = 7;
constexpr int32_t LL_REC_END = 0x40;

// Characters of one device read (a whole frame), and room for a frame's data as text.
constexpr int kLLFrameChars = 253;
constexpr int kLLTextChars = 256;
// The program B byte of a download or run request.
constexpr int32_t kLLProgramB = 0x42;
// Replicated download writes between two pauses, and the pause.
constexpr int32_t kLLPaceWrites = 40;
constexpr uint32_t kLLPacePauseMs = 20;
// The redundant state table's first record: the interpreter's marker words as 24 hex digits.
constexpr const char* kLLRedSignature = "4C4C535441544554424C4531";

// ---- counters ----
extern int32_t KZDB_LLError;      // writes refused because the address lies in no ladder area
extern int32_t LLRedCountValue;   // replicated download writes since the last pause
// Diagnostic switch: the connect reply names a redundant controller (1) in the TMR build.
extern int32_t PQN_LLSwitch;
// The link that holds the engine (device + 1), 0 when free: a download, a write, an ident,
// run or stop take it; the other link is answered LLCOMM_ERR_COMMAND meanwhile.
extern int32_t LLLinkOwner;

// ---- hexadecimal fields (no terminator written; ctoh does not validate) ----
int32_t ctoh(char ch);
int32_t str2toh(const char* text);
int32_t str4toh(const char* text);
uint32_t str8toh(const char* text);
char htoc(int32_t v);
void h2tostr(uint32_t v, char* text);
void h4tostr(uint32_t v, char* text);
void h8tostr(uint32_t v, char* text);

// ---- frames ----
// Reads one frame: 0 with its data as NUL-terminated hex text (kLLTextChars of room), else
// LLCOMM_ERR_READ, LLCOMM_ERR_FRAME or LLCOMM_ERR_CHECKSUM.
int32_t llread(int32_t device, char* text);
// Frames the first chars / 2 hex pairs of text and writes the frame (the port kind is unused).
void llwrite(int32_t device, const char* text, int32_t chars, int32_t port_kind);

// ---- the link ----
struct LLLink {
    int32_t device = 0;
    int32_t* running_status = nullptr;   // its low byte ends every read reply
    int32_t port_kind = 0;
};
// Carries out one received request (its data as hex text) and answers it.
void ll_link_command(const LLLink& link, char* text);
// Reads one frame and serves it; a failed read is answered with its code and a 100 ms pause.
// Returns the read result.
int32_t ll_link_step(const LLLink& link);

// The download dialogue: 0 when a program was downloaded, -1 otherwise (the program absent).
int32_t ll_rec_prog(int32_t device, char* text, int32_t port_kind);
// Writes one word of a program image on this CPU and, in the TMR build, sends it to every CPU.
// 0 done; -1 when the address lies in neither image (counted) or the message was dropped.
int32_t prog_ll(uint32_t value, uint32_t address, int32_t = 0, int32_t = 0);
