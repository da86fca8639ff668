// appgen: generates the application's pools, handles and tables from the sheet declarations.
//
//   appgen --out DIR [--quiet] [--known FILE --reconfigure MARKER] PATH...
//
// Each PATH is a declaration file (*.sheet, *.kinds, *.app, *.place, a folder's `reads`, the
// lists `written` and `unproduced`) or a
// folder searched recursively for them. Errors go to stderr with file and line; the exit status is 1 when there is any.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <iostream>

#include "tools/appgen/appgen.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::string out, known, marker;
    bool quiet = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--known" && i + 1 < argc) {
            known = argv[++i];
        } else if (a == "--reconfigure" && i + 1 < argc) {
            marker = argv[++i];
        } else if (a == "--quiet") {
            quiet = true;
        } else if (fs::is_directory(a)) {
            for (auto& e : fs::recursive_directory_iterator(a)) {
                if (!e.is_regular_file()) continue;
                auto ext = e.path().extension().string();
                if (ext == ".sheet" || ext == ".kinds" || ext == ".app" || ext == ".place" ||
                    e.path().filename() == "reads" || appgen::is_list_file(e.path().string()))
                    files.push_back(e.path().string());
            }
        } else if (fs::is_regular_file(a)) {
            files.push_back(a);
        } else {
            std::cerr << "appgen: no such file or folder: " << a << "\n";
            return 1;
        }
    }
    if (out.empty()) {
        std::cerr << "usage: appgen --out DIR [--quiet] PATH...\n";
        return 1;
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    appgen::Model m;
    // Kinds first, so that a sheet may use a kind declared in any file.
    for (auto& f : files)
        if (fs::path(f).extension() != ".sheet" && !appgen::is_list_file(f)) appgen::parse_file(m, f);
    for (auto& f : files)
        if (fs::path(f).extension() == ".sheet") appgen::parse_file(m, f);
    // The lists last: a name the runtime writes must not be a sheet's own.
    for (auto& f : files)
        if (appgen::is_list_file(f)) appgen::parse_list(m, f);
    if (m.errors.empty()) appgen::build(m);
    std::string report;
    if (m.errors.empty()) appgen::emit(m, out, report);
    if (m.errors.empty() && !known.empty()) {
        std::ifstream in(known);
        std::set<std::string> expect;
        for (std::string l; std::getline(in, l);)
            if (!l.empty()) expect.insert(fs::path(l).lexically_normal().string());
        for (auto& h : m.headers)
            if (!expect.count(h))
                m.errors.push_back("appgen: " + h + " is new to the build; its build files are regenerated at the "
                                   "next build: build again");
        if (!m.errors.empty() && !marker.empty()) std::ofstream(marker, std::ios::trunc) << m.headers.size() << "\n";
    }
    for (auto& w : m.warnings) std::cerr << w << "\n";
    if (!m.errors.empty()) {
        for (auto& e : m.errors) std::cerr << e << "\n";
        std::cerr << "appgen: " << m.errors.size() << " error(s)\n";
        return 1;
    }
    if (!quiet) std::cout << report;
    return 0;
}
