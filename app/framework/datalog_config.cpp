// The data-log configuration file TREND_DLOG.logConfig: further variables to trend, each with
// a label, and an optional revision name. Read at the start of a collection when the file has
// changed; every name is looked up in the debug table and sorted into the dynamic list of its
// rate group and type. Errors go to the OS log line by line, at most five per load.
//
// Lines and names are bounded by the reader's buffers; text from the file is only ever an
// argument of a format, never the format.
#include <cstdio>
#include <cstring>

#include "app/framework/datalog.h"
#include "app/framework/framework_start.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/bsp.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/kztime.h"

int32_t iLoadedConfigurationDate = 0;
int32_t cfgErrorReported = 0;
int32_t errorCount = 0;
char szReadBuffer[256];
int32_t iReadBufferCur = 0, iReadBufferEnd = 0;
char szDLMessage[256];
void (*datalog_log_hook)(const char* line) = nullptr;

namespace {

constexpr const char* kConfigFile = "TREND_DLOG.logConfig";
constexpr const char* kFirstLine = "HARVELIN DATA_LOG_M Configuration File";
constexpr int kLineBytes = 256;

void log_line(const char* line) {
    KZLogMsg("%s", line);
    if (datalog_log_hook != nullptr) datalog_log_hook(line);
}

const char* message_format(int code) {
    switch (code) {
    case -2: return "%s Configuration error:  Could not find '%s'\n";
    case -3: return "%s Configuration error:  Unsupported value type for '%s'\n";
    case -4: return "%s Configuration error:  Unsupported rate group for '%s'\n";
    case -5: return "%s Configuration error:  First line of file unexpected '%s'\n";
    case -6: return "%s Configuration error:  String truncated to '%s'\n";
    case -7: return "%s Configuration error:  Duplicate revision string ignored ('%s')\n";
    case -8: return "%s Configuration error:  Duplicate definition (static/dynamic) for '%s'\n";
    case -9: return "%s Configuration error:  Duplicate definition (dynamic/dynamic) for '%s'\n";
    case -10: return "%s Configuration error:  Configuration overflow truncated at ('%s')\n";
    default: return "%s Configuration error:  Improper line '%s'\n";
    }
}

uint8_t* memory_end() {
    return static_cast<uint8_t*>(DATA_LOG_M_MEMORY_START) + DATA_LOG_M_MEMORY_SIZE;
}

}  // namespace

void ReportCfgFileError(int code, const char* text) {
    const char* now = KZGetTime();
    if (text == nullptr) text = "";
    if (code == 0) {
        errorCount = 0;
        std::snprintf(szDLMessage, sizeof szDLMessage, "%s Loaded new configuration '%s'\n", now, text);
        log_line(szDLMessage);
        return;
    }
    errorCount += 1;
    if (errorCount > maxErrors) return;
    KZOS_SleepMillisec(300);
    now = KZGetTime();
    // The format is one of the fixed message texts; the file's text is only an argument.
    std::snprintf(szDLMessage, sizeof szDLMessage, message_format(code), now, text);
    if (cfgErrorReported == 0) {
        *dlog_pins.OWN_CFG_ERR = 1;
        SendAppEvent(3, "DATA_LOG_M Configuration error:  See LogFile.txt for details");
        cfgErrorReported = 1;
    }
    log_line(szDLMessage);
    if (errorCount >= maxErrors)
        log_line("Max error count reached.  Further errors from this file will not be logged...\n");
}

int isWhiteSpace(int c) { return c == ' ' || c == '\t' ? 1 : 0; }

int isCommentLine(const char* line) {
    for (const char* p = line; *p != '\0'; ++p) {
        if (isWhiteSpace(static_cast<unsigned char>(*p))) continue;
        return *p == '/' ? 1 : 0;
    }
    return 1;
}

// `line` holds at most kLineBytes - 1 characters, so tag and detail (kLineBytes each) fit.
int ExtractDetailAndTag(const char* line, char* tag, char* detail) {
    tag[0] = '\0';
    detail[0] = '\0';
    const char* p = line;
    while (isWhiteSpace(static_cast<unsigned char>(*p))) ++p;
    int n = 0;
    while (*p != '\0' && !isWhiteSpace(static_cast<unsigned char>(*p)) && n < kLineBytes - 1) tag[n++] = *p++;
    tag[n] = '\0';
    while (isWhiteSpace(static_cast<unsigned char>(*p))) ++p;
    n = 0;
    while (*p != '\0' && n < kLineBytes - 1) detail[n++] = *p++;
    detail[n] = '\0';
    return tag[0] != '\0' && detail[0] != '\0' ? 1 : 0;
}

int GetNextFileChar(int fd) {
    if (iReadBufferCur >= iReadBufferEnd) {
        const int n = KZOS_ReadFileBytes(fd, szReadBuffer, static_cast<int32_t>(sizeof szReadBuffer));
        if (n <= 0) return 0;
        KZOS_SleepMillisec(5);
        iReadBufferCur = 0;
        iReadBufferEnd = n;
    }
    return static_cast<unsigned char>(szReadBuffer[iReadBufferCur++]);
}

int ReadLine(int fd, char* buffer, int size) {
    int n = 0;
    bool ended = false;
    bool too_long = false;
    for (;;) {
        const int c = GetNextFileChar(fd);
        if (c == 13 || c == 10) {
            ended = true;
            break;
        }
        if (c == 0) break;
        if (n < size - 1) buffer[n++] = static_cast<char>(c);
        else too_long = true;   // the rest of the line is read and dropped
    }
    buffer[n] = '\0';
    if (too_long) return 2;
    return ended || n > 0 ? 1 : 0;
}

int AddValCfgToRequestList(const char* detail, const char* tag, char letter, void* address,
                           const char* group) {
    if (letter != 'A' && letter != 'B' && letter != 'I') {
        ReportCfgFileError(-3, tag);
        return -3;
    }
    static const struct {
        const char* text;
        int32_t code;
    } kGroups[] = {{"_RNone", 3}, {"_R5", 8},  {"_R10", 7},  {"_R20", 6},
                   {"_R40", 5},   {"_R80", 4}, {"_R160", 3}};
    int32_t code = 0;
    for (const auto& g : kGroups)
        if (group != nullptr && std::strcmp(group, g.text) == 0) code = g.code;
    if (code == 0) {
        ReportCfgFileError(-4, tag);
        return -4;
    }
    ValCfgRequest r {};
    if (!datalog_encode_address(address, &r.value)) {
        ReportCfgFileError(-2, tag);
        return -2;
    }
    // The request must fit the memory whole; a list that reaches its end stops here.
    if (pToAddCfgEnd == nullptr || pToAddCfgEnd + DLOG_REQUEST_BYTES > memory_end()) {
        ReportCfgFileError(-10, tag);
        return -10;
    }
    r.type = letter;
    r.group = code;
    std::snprintf(r.label, sizeof r.label, "%s", detail);
    std::snprintf(r.name, sizeof r.name, "%s", tag);
    std::memcpy(pToAddCfgEnd, &r, sizeof r);
    pToAddCfgEnd += DLOG_REQUEST_BYTES;
    if (pToAddCfgEnd + 200 > memory_end()) {
        ReportCfgFileError(-10, tag);
        return -10;
    }
    return 0;
}

void readDynamicConfiguration() {
    DataLogPins& p = dlog_pins;
    const int fd = KZOS_OpenFileRead(kConfigFile);
    if (fd == 0) {
        if (iLoadedConfigurationDate != 0) InitConfiguration();
        iLoadedConfigurationDate = 0;
        kz_text_store(*p.OWN_CFG_ID, "<static configuration only>");
        return;
    }
    int32_t date = 0;
    KZOS_GetFileDate(fd, &date);
    if (date != 0 && date == iLoadedConfigurationDate) {
        KZOS_CloseFile(fd);
        return;
    }
    InitConfiguration();
    iLoadedConfigurationDate = date;
    ReportCfgFileError(0, kConfigFile);

    char line[kLineBytes];
    char tag[kLineBytes];
    char detail[kLineBytes];
    if (ReadLine(fd, line, kLineBytes) != 1 || std::strcmp(line, kFirstLine) != 0) {
        KZOS_CloseFile(fd);
        ReportCfgFileError(-5, line);
        return;
    }
    for (;;) {
        const int r = ReadLine(fd, line, kLineBytes);
        if (r == 0) break;
        if (r == 2) {
            // Longer than a line may be: refused, shown with its start.
            ReportCfgFileError(-1, line);
            continue;
        }
        if (std::strlen(line) < 3 || isCommentLine(line)) continue;
        if (ExtractDetailAndTag(line, tag, detail) == 0) {
            ReportCfgFileError(-1, line);
            continue;
        }
        if (std::strlen(detail) > DLOG_NAME_MAX) {
            detail[DLOG_NAME_MAX] = '\0';
            ReportCfgFileError(-6, detail);
        }
        if (std::strcmp(tag, "[Revision]") == 0) {
            if (p.OWN_CFG_ID->c[0] == '\0') kz_text_store(*p.OWN_CFG_ID, detail);
            else ReportCfgFileError(-7, detail);
            continue;
        }
        // A name longer than an item holds cannot be a loggable variable.
        char type = 0;
        void* address = nullptr;
        const char* group = nullptr;
        if (std::strlen(tag) > DLOG_NAME_MAX ||
            get_dbug_address(tag, &type, 0, &address, &group) <= 0) {
            ReportCfgFileError(-2, tag);
            continue;
        }
        if (AddValCfgToRequestList(detail, tag, type, address, group) == -10) break;
    }
    KZOS_CloseFile(fd);

    // Sorted into the lists group by group (R5 first), reals, integers, booleans, each pass in
    // file order, so that every dynamic list is contiguous.
    static const char kLetters[3] = {'A', 'I', 'B'};
    for (int32_t code = 8; code >= 3; --code) {
        for (char letter : kLetters) {
            for (uint8_t* at = pToAddCfgStart; at + DLOG_REQUEST_BYTES <= pToAddCfgEnd; at += DLOG_REQUEST_BYTES) {
                ValCfgRequest r;
                std::memcpy(&r, at, sizeof r);
                if (r.group != code || r.type != letter) continue;
                if (AddToConfiguration(r) == 0) return;   // no room for more items
            }
        }
    }
}
