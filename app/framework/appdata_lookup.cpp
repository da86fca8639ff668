// Lookup of a variable by its diagram name (SHEET.BLOCK.FIELD), through user-block aliases and
// instance parents, in the debug tables. Used while the data-log configuration is read.
#include <cstdio>
#include <cstring>

#include "app/framework/appdata.h"

namespace {

// Copies n bytes and a NUL into a buffer of `cap` bytes; false (nothing written) when it does
// not fit.
bool put(char* dst, int cap, const char* src, size_t n) {
    if (n + 1 > static_cast<size_t>(cap)) return false;
    std::memcpy(dst, src, n);
    dst[n] = '\0';
    return true;
}

// Result of a split: 1 done, 0 no two non-empty parts, -2 a part longer than its buffer.
int split(const char* sh, size_t shn, const char* rem, char* sheet, char* remainder) {
    size_t rn = std::strlen(rem);
    if (shn + 1 > KZ_SHEET_BUF || rn + 1 > KZ_REMAINDER_BUF) return -2;
    put(sheet, KZ_SHEET_BUF, sh, shn);
    put(remainder, KZ_REMAINDER_BUF, rem, rn);
    return 1;
}

}  // namespace

int parseCatBlkFld(const char* name, char* sheet, char* remainder) {
    if (name == nullptr || sheet == nullptr || remainder == nullptr) return 0;
    size_t nl = std::strlen(name);

    // 1. Pin aliases: "LEFT RIGHT" where LEFT is the whole name.
    for (int i = 0; i < numUserBlockOutputMappings; ++i) {
        const char* e = UserBlockOutputMappings[i];
        if (std::strncmp(e, name, nl) != 0 || e[nl] != ' ') continue;
        const char* right = e + nl + 1;
        const char* dot = static_cast<const char*>(std::memchr(right, '.', strnlen(right, 128)));
        if (dot == nullptr) continue;   // no point within the first 128 characters
        return split(right, static_cast<size_t>(dot - right), dot + 1, sheet, remainder);
    }

    // 2. Instance parents: the name begins with SHEET.BLOCK of a parent and a point. An instance
    //    number that no instance has yet holds an empty name.
    for (int i = 0; i < numUserBlockNames; ++i) {
        const char* p = UserBlockNames[i];
        size_t pl = std::strlen(p);
        if (pl == 0 || nl <= pl || std::strncmp(name, p, pl) != 0 || name[pl] != '.') continue;
        char ub[16];
        int n = std::snprintf(ub, sizeof ub, "_ub%d", i + 1);
        return split(ub, static_cast<size_t>(n), name + pl + 1, sheet, remainder);
    }

    // 3. Plain names: split at the first point; both parts must be non-empty.
    const char* dot = std::strchr(name, '.');
    if (dot == nullptr || dot == name || dot[1] == '\0') return 0;
    return split(name, static_cast<size_t>(dot - name), dot + 1, sheet, remainder);
}

int get_dbug_address(const char* name, char* type, int flag, void** address, const char** group) {
    char sheet[KZ_SHEET_BUF];
    char rem[KZ_REMAINDER_BUF];
    if (parseCatBlkFld(name, sheet, rem) != 1) return -2;

    const int nsheets = _dbug_hdr_count - 1;   // entries 1 .. trailer
    const dbug_hdr_entry* h = nullptr;
    for (int i = 1; i <= nsheets; ++i)
        if (std::strcmp(_dbug_hdr[i].sheet, sheet) == 0) {
            h = &_dbug_hdr[i];
            break;
        }
    if (h == nullptr || h->first > h->last) return -2;

    const dbug_var_entry* v = nullptr;
    for (int i = h->first; i <= h->last; ++i)
        if (std::strcmp(_dbug_var[i].name, rem) == 0) {
            v = &_dbug_var[i];
            break;
        }
    if (v == nullptr) return -2;

    if (*type == 0) *type = v->type;
    if (*type != v->type) return -3;
    if (flag != 0 && (v->flags & 1) == 0) return -4;

    void* addr = nullptr;
    if (v->kind == ' ') {
        addr = v->address;
    } else if (v->kind == '*') {
        switch (v->type) {
        case 'A': addr = static_cast<const tune_entry_real*>(v->address)->live; break;
        case 'I': addr = static_cast<const tune_entry_int*>(v->address)->live; break;
        case 'T': addr = static_cast<const tune_entry_timer*>(v->address)->live; break;
        case 'B':
        case 'C': addr = v->address; break;
        default: return -3;
        }
    } else {
        return -3;   // special-case tunables are not looked up
    }
    *address = addr;
    *group = v->group;
    return 1;
}
