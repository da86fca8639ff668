// Mapping of the simulated file namespace into the CPU's disk folder (see simdisk.h).
#include "runtime/platform/simdisk.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "runtime/platform/chassis.h"

namespace {

bool is_sep(char c) { return c == '/' || c == '\\'; }

// Appends "/" and `len` bytes of `name` to out (length *used); false when it would not fit.
bool append_component(char* out, size_t out_size, size_t* used, const char* name, size_t len) {
    if (*used + 1 + len + 1 > out_size) return false;
    out[*used] = '/';
    std::memcpy(out + *used + 1, name, len);
    *used += 1 + len;
    out[*used] = '\0';
    return true;
}

// Looks in the folder `dir` for an entry named `name` (`len` bytes) without regard to case.
// Copies the entry's own spelling into `found` and returns true when there is one; an exact
// match wins over others.
bool find_entry(const char* dir, const char* name, size_t len, char* found, size_t found_size) {
    DIR* d = ::opendir(dir);
    if (d == nullptr) return false;
    bool any = false;
    while (struct dirent* e = ::readdir(d)) {
        size_t elen = std::strlen(e->d_name);
        if (elen != len || elen + 1 > found_size) continue;
        if (std::memcmp(e->d_name, name, len) == 0) {
            std::memcpy(found, e->d_name, len + 1);
            any = true;
            break;
        }
        if (!any && ::strncasecmp(e->d_name, name, len) == 0) {
            std::memcpy(found, e->d_name, len + 1);
            any = true;
        }
    }
    ::closedir(d);
    return any;
}

}  // namespace

int sim_disk_map_in(const char* root, const char* sim_path, char* out, size_t out_size) {
    if (root == nullptr || sim_path == nullptr || out == nullptr || out_size == 0) return -1;
    size_t root_len = std::strlen(root);
    if (root_len == 0 || root_len + 1 > out_size) return -1;
    size_t path_len = ::strnlen(sim_path, SIM_PATH_MAX);
    if (path_len >= SIM_PATH_MAX || path_len == 0 || !is_sep(sim_path[0])) return -1;

    // The root without trailing separators.
    while (root_len > 1 && root[root_len - 1] == '/') --root_len;
    std::memcpy(out, root, root_len);
    out[root_len] = '\0';
    size_t used = root_len;

    bool matching = true;   // false once a component does not exist
    const char* p = sim_path;
    while (*p != '\0') {
        while (is_sep(*p)) ++p;
        if (*p == '\0') break;
        const char* start = p;
        while (*p != '\0' && !is_sep(*p)) ++p;
        size_t len = static_cast<size_t>(p - start);
        if (len == 1 && start[0] == '.') continue;
        if (len == 2 && start[0] == '.' && start[1] == '.') {
            out[0] = '\0';
            return -1;
        }
        char found[SIM_PATH_MAX];
        const char* name = start;
        if (matching) {
            if (find_entry(out, start, len, found, sizeof found)) {
                name = found;
            } else {
                matching = false;
            }
        }
        if (!append_component(out, out_size, &used, name, len)) {
            out[0] = '\0';
            return -1;
        }
    }
    return 0;
}

int sim_disk_map(const char* sim_path, char* out, size_t out_size) {
    return sim_disk_map_in(sim_disk_root().c_str(), sim_path, out, out_size);
}

int sim_disk_mkdirs_in(const char* root, const char* sim_path) {
    char host[4096];
    if (sim_disk_map_in(root, sim_path, host, sizeof host) != 0) return -1;
    // Create each missing folder from the root down; the root itself must exist.
    size_t root_len = std::strlen(root);
    while (root_len > 1 && root[root_len - 1] == '/') --root_len;
    struct stat st {};
    if (::stat(host, &st) == 0) return S_ISDIR(st.st_mode) ? 0 : -1;
    for (size_t i = root_len + 1; host[i - 1] != '\0'; ++i) {
        if (host[i] != '/' && host[i] != '\0') continue;
        char saved = host[i];
        host[i] = '\0';
        if (::mkdir(host, 0755) != 0 && errno != EEXIST) {
            host[i] = saved;
            return -1;
        }
        host[i] = saved;
    }
    return (::stat(host, &st) == 0 && S_ISDIR(st.st_mode)) ? 0 : -1;
}

int sim_disk_mkdirs(const char* sim_path) { return sim_disk_mkdirs_in(sim_disk_root().c_str(), sim_path); }
