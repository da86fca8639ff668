// The run command's service key file: what a good file installs, and one line for each file
// refused, naming the line where there is one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/kzchassis/service_keys.h"

namespace {

// Writes key files of many shapes to a scratch folder, runs read_service_keys on each and compares
// the result, the number of keys and the console text with the case's expectation. The cases share
// one path, so each must remove its file or folder before the next begins. A refused file installs
// no keys even when its earlier lines were good, while loose file permissions only bring a console
// line. The last check runs with the path gone, which counts as success with no keys.
struct Case {
    const char* name;
    std::string text;      // the file's bytes; "" with `folder`: a folder of that name
    mode_t mode;
    bool folder;
    bool ok;
    int keys;              // keys installed
    const char* said;      // the one line on the console (a part of it); "" for none
};

std::string n_chars(size_t n, char c) { return std::string(n, c); }

std::string sixteen_keys() {
    std::string s;
    for (int i = 1; i <= 16; ++i) s += std::to_string(i) + " " + std::to_string(1000 + i) + "\n";
    return s;
}

TEST(ServiceKeys, EachFileIsTakenOrRefusedWithOneLine) {
    using namespace std::string_literals;
    // The 255-character case is 3 + 250 + 2 characters without its newline, the longest line
    // taken. The s suffix keeps a literal's full length, so bytes after a NUL stay in the text,
    // and "\0" stands apart from "1 5" because "\01" would be read as one octal escape.
    const Case cases[] = {
        {"good", "# the keys\n1 1234\n2 0x1F  # two\n\n  \t\n255 4294967295\r\n3 0\n", 0600, false, true, 4, ""},
        {"readable by others", "1 1234\n", 0644, false, true, 1, "may be read or written by others (mode 0644)"},
        {"writable by the group", "1 1234\n", 0620, false, true, 1, "(mode 0620)"},
        {"no newline at the end", "1 7", 0600, false, true, 1, ""},
        {"octal-looking key", "1 5\n1 0777\n", 0600, false, false, 0, "line 2: KEY is not"},
        {"key too large", "1 0x100000000\n", 0600, false, false, 0, "line 1: KEY is not"},
        {"hex without digits", "1 0x\n", 0600, false, false, 0, "line 1: KEY is not"},
        {"negative key", "1 -5\n", 0600, false, false, 0, "line 1: KEY is not"},
        {"level 0", "0 5\n", 0600, false, false, 0, "line 1: LEVEL is not"},
        {"level 256", "256 5\n", 0600, false, false, 0, "line 1: LEVEL is not"},
        {"level in hex", "0x1 5\n", 0600, false, false, 0, "line 1: LEVEL is not"},
        {"signed level", "+1 5\n", 0600, false, false, 0, "line 1: LEVEL is not"},
        {"level only", "# x\n1\n", 0600, false, false, 0, "line 2: LEVEL is not"},
        {"three words", "1 5 6\n", 0600, false, false, 0, "line 1: more than a pair"},
        {"255 characters", "1 5" + n_chars(250, ' ') + "#x\n", 0600, false, true, 1, ""},
        {"a long comment hides no key", "1 5\n#" + n_chars(300, 'x') + " 2 1234\n", 0600, false, false, 0,
         "line 2: longer than 255 characters"},
        {"a long line further down", "1 5\n\n\n2 6 #" + n_chars(400, ' ') + "\n", 0600, false, false, 0,
         "line 4: longer than 255 characters"},
        {"NUL first", "\0" "1 5\n"s, 0600, false, false, 0, "line 1: a NUL byte"},
        {"NUL in a comment", "1 5\n2 6 # a\0b\n"s, 0600, false, false, 0, "line 2: a NUL byte"},
        {"sixteen keys", sixteen_keys(), 0600, false, false, 0, "line 16: more keys than the key table holds"},
        {"a folder", "", 0700, true, false, 0, ": not a regular file"},
    };
    char tmpl[] = "/tmp/kzkeys-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    for (const Case& c : cases) {
        const std::string path = dir + "/service_keys";
        if (c.folder) {
            ASSERT_EQ(mkdir(path.c_str(), c.mode), 0);
        } else {
            FILE* f = std::fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            // Writes by size and not as a C string, so the NUL cases reach the disk whole.
            std::fwrite(c.text.data(), 1, c.text.size(), f);
            std::fclose(f);
            // The mode is set by chmod because the umask would trim the bits of a newly created
            // file.
            ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        }
        FILE* err = std::tmpfile();
        QvSecurityKey keys[kServiceKeysMax] = {};
        // Starts at -1 so that a refusal that leaves the count unset shows; it must be written as
        // 0.
        int count = -1;
        const bool ok = read_service_keys(path.c_str(), keys, &count, err);
        std::rewind(err);
        std::string said;
        char buf[512];
        while (std::fgets(buf, sizeof buf, err)) said += buf;
        std::fclose(err);
        EXPECT_EQ(ok, c.ok) << c.name << ": " << said;
        EXPECT_EQ(count, c.keys) << c.name;
        if (c.said[0] == '\0') {
            EXPECT_EQ(said, "") << c.name;
        } else {
            EXPECT_NE(said.find(c.said), std::string::npos) << c.name << ": " << said;
            // The first newline must also be the last character, which allows exactly one line.
            EXPECT_EQ(said.find('\n'), said.size() - 1) << c.name << ": one line, got " << said;
            EXPECT_NE(said.find(path), std::string::npos) << c.name << ": " << said;
        }
        if (std::string(c.name) == "good") {
            const QvSecurityKey want[] = {{1, 1234}, {2, 0x1F}, {255, 4294967295u}, {3, 0}};
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(keys[i].level, want[i].level) << i;
                EXPECT_EQ(keys[i].key, want[i].key) << i;
            }
        }
        if (c.folder) rmdir(path.c_str());
        else unlink(path.c_str());
    }
    // No file: no keys, nothing said.
    FILE* err = std::tmpfile();
    QvSecurityKey keys[kServiceKeysMax] = {};
    int count = -1;
    EXPECT_TRUE(read_service_keys((dir + "/service_keys").c_str(), keys, &count, err));
    EXPECT_EQ(count, 0);
    // The position is still 0 only if nothing was written.
    EXPECT_EQ(std::ftell(err), 0);
    std::fclose(err);
    rmdir(dir.c_str());
}

}  // namespace
