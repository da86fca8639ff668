// Identifiers of the controller and the security level of a session: the key table behind
// ValidateSecurity and the platform's account service behind the log-in. Passwords are never
// printed, logged or kept.
#include <cstdio>
#include <cstring>

#include "runtime/appif/appdata_tables.h"
#include "runtime/comms/service/qv_app.h"
#include "runtime/platform/bsp.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/tmr_msg.h"

// Answers the identifier requests and decides which level a session gets. Readers format into a
// caller's buffer of kQvStringMax bytes, while the two settable identifiers go out as five-part
// TMR messages and are read back from ee_ControlID and ee_ConfigID. A session's level comes from
// the key table or the account service, and both paths end in SetSessionSecurityLevel. The level
// set there is what the other functions test through SessionLevel.
const char kDefaultControlId[] = "Dflt Control ID";

// Only the terminator: the keys are installation data (qv_security_set_keys).
QvSecurityKey locSecurity[kQvSecurityKeys] = {{-1, 0}};

namespace {

constexpr char kDeleteIdentifier[] = "!Delete Identifier";
constexpr size_t kIdentifierMax = kQvIdentifierBytes - 1;   // 31 characters and the NUL
constexpr size_t kUserNameMax = 40;

using AccountLevelFn = const char* (*)(const char* user, const char* pw, int32_t* level);
// Looked up on first use and then kept; while it is null, each query repeats the lookup.
AccountLevelFn g_account_service = nullptr;

void copy_out(char* buf, const char* text) {
    std::snprintf(buf, kQvStringMax, "%s", text);
}

// An identifier leaves as text messages like every outside write, so the three CPUs hold
// the same one.
int send_identifier(int32_t slot, const char* text) {
    // A longer text is refused rather than cut; strnlen bounds the scan if the NUL is missing.
    if (strnlen(text, kQvStringMax) > kIdentifierMax) return QV_LIMITS;
    char buf[KZ_TEXT_BYTES] = {};
    std::memcpy(buf, text, strnlen(text, kIdentifierMax));
    // Each part carries 8 bytes as two words. A 31-character text has its NUL at byte 31, the end
    // of part 3, so part 4 holds only the zeros buf was initialised with.
    TMRMessage parts[5];
    for (int k = 0; k < 5; ++k)
        parts[k] = {0, tmrcmd::kWriteText0 + k, slot, tmr_text_word(buf + 8 * k), tmr_text_word(buf + 8 * k + 4)};
    return SendTMRMessages(parts, 5) == 0 ? QV_OK : QV_NOT_NOW;
}

}  // namespace

bool qv_security_set_keys(const QvSecurityKey* keys, int count) {
    // One row stays reserved for the terminator, at which the searches in ValidateSecurityItem
    // stop. A count of 0 is valid and leaves no level above 0 obtainable by key.
    if (count < 0 || count > kQvSecurityKeys - 1) return false;
    for (int i = 0; i < count; ++i) locSecurity[i] = keys[i];
    locSecurity[count] = {-1, 0};
    return true;
}

int GetTargetName(char* buf, const char* default_text) { return KZGetTargetName(buf, default_text); }

int GetSystemIdentifier(char* buf) {
    if (SessionLevel() < SecurityReadControlInfo) return QV_LEVEL;
    std::snprintf(buf, kQvStringMax, "RTOS %s", OSVersionNumber);
    return QV_OK;
}

int GetControlIdentifier(char* buf) {
    char id[kQvIdentifierBytes];
    std::memcpy(id, ee_ControlID, sizeof id);
    // The stored bytes may fill the whole field, so the NUL is forced before the string functions
    // run.
    id[kIdentifierMax] = '\0';
    // An empty identifier and the default text both count as not set; the target name is then
    // shown instead.
    if (id[0] == '\0' || std::strcmp(id, kDefaultControlId) == 0) {
        char name[kQvStringMax] = {};
        GetTargetName(name, kDefaultControlId);
        copy_out(buf, name);
    } else {
        copy_out(buf, id);
    }
    return QV_OK;
}

int SetControlIdentifier(const char* text) {
    if (SessionLevel() < SecurityServiceUser || HasChangeToken() == 0) return QV_LEVEL;
    // The delete word does not blank the identifier: it stores the default text, which
    // GetControlIdentifier treats as not set.
    if (std::strcmp(text, kDeleteIdentifier) == 0) text = kDefaultControlId;
    return send_identifier(tmrcmd::kTextControlId, text);
}

int GetApplicationIdentifier(char* buf) {
    std::snprintf(buf, kQvStringMax, "%s %s", uvAppName, _PlkDate);
    return QV_OK;
}

int GetConfigIdentifier(char* buf) {
    if (SessionLevel() < SecurityReadControlInfo) return QV_LEVEL;
    char id[kQvIdentifierBytes];
    std::memcpy(id, ee_ConfigID, sizeof id);
    id[kIdentifierMax] = '\0';
    copy_out(buf, id);
    return QV_OK;
}

int SetConfigIdentifier(const char* text) {
    if (SessionLevel() < SecurityWriteControlInfo || HasChangeToken() == 0) return QV_LEVEL;
    return send_identifier(tmrcmd::kTextConfigId, text);
}

int GetProductIdentifier(char* buf) {
    if (SessionLevel() < SecurityReadControlInfo) return QV_LEVEL;
    copy_out(buf, sys_control_name);
    return QV_OK;
}

// Grants a level only if the table has a row for it, even when the session merely steps down;
// level 0 is the exception and needs no key.
int ValidateSecurityItem(uint8_t level, uint32_t key) {
    if (level == 0) {
        SetSessionSecurityLevel(0);
        return QV_OK;
    }
    const int32_t want = level;
    for (int i = 0; i < kQvSecurityKeys && locSecurity[i].level != -1; ++i) {
        if (locSecurity[i].level != want) continue;
        if (locSecurity[i].key == key || SessionLevel() >= want) {
            SetSessionSecurityLevel(level);   // a session may always step down
            return QV_OK;
        }
        // The key of a higher level also opens a lower one, but grants just the level asked for:
        // with rows {5, A} and {7, B}, asking for 5 with key B gives 5, not 7.
        for (int j = 0; j < kQvSecurityKeys && locSecurity[j].level != -1; ++j) {
            if (locSecurity[j].level >= want && locSecurity[j].key == key) {
                SetSessionSecurityLevel(level);
                return QV_OK;
            }
        }
    }
    return QV_LEVEL;
}

int QueryAccountSecurityLevel(const char* user, const char* pw, uint8_t* level) {
    *level = 0;
    if (g_account_service == nullptr)
        g_account_service = reinterpret_cast<AccountLevelFn>(KZOS_FindSymbol("KZPMGetAccountLevel"));
    if (g_account_service == nullptr) return QV_UNSUPPORTED;
    int32_t account = 0;
    const char* r = g_account_service(user, pw, &account);
    if (r == nullptr) return QV_NO_ITEM;
    // The first character of the service's answer selects the status; *level stays 0 unless it is
    // '0'.
    switch (r[0]) {
    case '0': *level = static_cast<uint8_t>(account & 0xFF); return QV_OK;
    case '7': return QV_LEVEL;
    case '8': return QV_LIMITS;
    default: return QV_NO_ITEM;
    }
}

int AccountSecurityLogin(const char* user, const char* pw, uint8_t* level) {
    const int s = QueryAccountSecurityLevel(user, pw, level);
    // A failed log-in leaves the session at the level it already had.
    if (s != QV_OK) return s;
    SetSessionSecurityLevel(*level);
    if (pCurQVTcpPort != nullptr) {
        // Cleared first because the copy brings no NUL: a shorter name would otherwise keep the
        // tail of the previous one.
        std::memset(pCurQVTcpPort->user_name, 0, sizeof pCurQVTcpPort->user_name);
        std::memcpy(pCurQVTcpPort->user_name, user, strnlen(user, kUserNameMax));
    }
    return QV_OK;
}
