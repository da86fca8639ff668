// The service protocol engine and value access on one local CPU over the fixture application:
// installation and close, dispatch, the change token, reads by handle, and the service
// interface definition paged out by offset.
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>

#include "runtime/blocks/latch_ae_access.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/kztime.h"
#include "svc_fixture.h"

using namespace svc;

namespace {

// Gives -1 when no task bears the name, so a task that was not created shows as a wrong priority
// in the comparison.
int priority_of(const char* name) {
    int p = -1;
    const TASK_ID t = taskNameToId(name);
    if (t != ERROR) taskPriorityGet(t, &p);
    return p;
}

// Stands in for KZOS_KillProcess in the qv_kill_task hook; its result 0 makes QuorvaneClose give
// up with -1.
int never_dies(TASK_ID) { return 0; }

// Takes the engine through a close before any start, a start, a close that fails and a close that
// succeeds. The order matters, since each step begins from the running state the last one left.
TEST(QvEngine, InstallsItsTwoTasksAndClosesThem) {
    on_cpu([] {
        app_inited = KZOS_CreateSemaphore("app_inited", 0, 0);   // the listener waits on it
        QVRun = 1;
        testing::internal::CaptureStdout();
        EXPECT_EQ(QuorvaneClose(), 0) << "never started";
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Closing Quorvane ...\n Closed.\n");

        // The last argument ends up in SecurityServiceUser, which is checked below against the
        // same 11.
        InitializeQuorvane(1, 0, 0, 0, 11);
        EXPECT_EQ(IsQuorvaneRunning(), 1);
        EXPECT_EQ(priority_of("QV_SLAVE"), 41);
        EXPECT_EQ(priority_of("TCP_LISTENER"), 36);
        EXPECT_EQ(SecurityServiceUser, 11);
        EXPECT_EQ(pTcpQvSlave, &TcpQvSlave);

        // A task that will not die: the close fails and says so.
        qv_kill_task = never_dies;
        testing::internal::CaptureStdout();
        EXPECT_EQ(QuorvaneClose(), -1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Closing Quorvane ...\n Failed.\n");
        // A failed close leaves the engine reported as running, so the close can be tried again.
        EXPECT_EQ(IsQuorvaneRunning(), 1);
        // The hook is global: the real kill function has to be back before the second close, which
        // would otherwise fail like the first.
        qv_kill_task = KZOS_KillProcess;

        testing::internal::CaptureStdout();
        EXPECT_EQ(QuorvaneClose(), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Closing Quorvane ...\n Closed.\n");
        EXPECT_EQ(taskNameToId("QV_SLAVE"), ERROR);
        EXPECT_EQ(taskNameToId("TCP_LISTENER"), ERROR);
        EXPECT_EQ(IsQuorvaneRunning(), 0);
    });
}

// Counts the calls of count_poll, which takes the place of the TCP transport's poll so that no
// socket is needed.
int g_polls = 0;
void count_poll() { ++g_polls; }

// Calls the poll directly, without a local CPU or tasks. While the word behind QvServeGate is 0
// the transport hook is not called; once it is 1, one poll calls it once.
TEST(QvEngine, ServesNothingBeforeTheApplicationHasRun) {
    int32_t gate = 0;
    QvServeGate = &gate;
    pSerialQvSlave = nullptr;
    pTcpQvSlave = count_poll;
    g_polls = 0;
    qv_slave_poll();
    EXPECT_EQ(g_polls, 0);
    gate = 1;
    qv_slave_poll();
    EXPECT_EQ(g_polls, 1);
    pTcpQvSlave = nullptr;
    // The gate points to a local variable of this test, so the pointer must be cleared before the
    // variable goes out of scope.
    QvServeGate = nullptr;
}

TEST(QvEngine, UnknownCodeOrNoMapAnswers255) {
    on_cpu([] {
        QvTcpPort& s = session(0);
        EXPECT_EQ(request({0x13}, &s), Bytes({255}));
        EXPECT_EQ(request({0x00}, &s), Bytes({0}));
        // Without a request map even code 0x00, answered 0 a line earlier, gets 255.
        QuorvaneOpen(nullptr, 0);
        EXPECT_EQ(request({0x00}, &s), Bytes({255}));
        // Puts the real map back, so that the engine knows its request codes again.
        QuorvaneOpen(RequestMap, kQvRequestMapSize);
    });
}

TEST(QvEngine, ChangeTokenPassesBetweenSessions) {
    on_cpu([] {
        QvTcpPort& a = session(0);
        QvTcpPort& b = session(1);
        QvTcpPort& c = session(2);
        // on_cpu sets the token hooks to null. They are installed here because a token write has
        // to change the state of the other sessions' records too.
        qv_tcp_install_hooks();
        const ValueHandle token = ChangeTokenHandle;
        ASSERT_NE(token, 0u);
        // Writing 1 to the token's handle takes the token and writing 0 gives it back. Taking it
        // marks the writer as holder and the other sessions as excluded.
        EXPECT_EQ(request(write_req(token, QV_BOOL, {1}), &a), Bytes({0}));
        EXPECT_EQ(a.token_state, TOKEN_HELD);
        EXPECT_EQ(b.token_state, TOKEN_EXCLUDED);
        EXPECT_EQ(c.token_state, TOKEN_EXCLUDED);
        // The others may not write, not even the token, below level 15.
        EXPECT_EQ(request(write_req(handle("SVC.TUNE.FLAG"), QV_BOOL, {1}), &b), Bytes({4}));
        EXPECT_EQ(request(write_req(token, QV_BOOL, {0}), &b), Bytes({4}));
        EXPECT_EQ(InitialTokenState(), TOKEN_EXCLUDED) << "a new session while a holder exists";
        // Release: everybody, the holder too, may write.
        EXPECT_EQ(request(write_req(token, QV_BOOL, {0}), &a), Bytes({0}));
        for (QvTcpPort* p : {&a, &b, &c}) EXPECT_EQ(p->token_state, TOKEN_ALLOWED);
        EXPECT_EQ(InitialTokenState(), TOKEN_ALLOWED);
        // Level 15 may take the token from an excluded state.
        EXPECT_EQ(request(write_req(token, QV_BOOL, {1}), &a), Bytes({0}));
        b.security_level = 15;
        EXPECT_EQ(request(write_req(token, QV_BOOL, {1}), &b), Bytes({0}));
        EXPECT_EQ(b.token_state, TOKEN_HELD);
        EXPECT_EQ(a.token_state, TOKEN_EXCLUDED);
        // The holder goes away: the token goes back to everybody.
        pCurQVTcpPort = &b;
        // FreeCurTcpSocket works on the record in pCurQVTcpPort, which is why b is made current
        // just before and the pointer cleared after.
        FreeCurTcpSocket();
        pCurQVTcpPort = nullptr;
        EXPECT_EQ(b.in_use, 0);
        EXPECT_EQ(a.token_state, TOKEN_ALLOWED);
        EXPECT_EQ(c.token_state, TOKEN_ALLOWED);
    });
}

// A buffer run while the TCP transport serves (its request read, not yet processed) leaves the
// TCP request to be read from, and answered into, the TCP areas.
TEST(QvEngine, ABufferLeavesTheServingTransportItsOwnHooks) {
    on_cpu([] {
        QvTcpPort& s = session(0);
        qv_tcp_install_hooks();
        const Bytes tcp_req = read_req(handle("SVC.TUNE.GAIN"));
        QvTcpBuffers& b = *pTcpBuffers;
        // Lays the request into the TCP area by hand, as if it had just arrived: reading starts at
        // byte 0, and the reply is written behind the space kept for the frame header.
        std::memcpy(b.request, tcp_req.data(), tcp_req.size());
        b.request_len = static_cast<uint16_t>(tcp_req.size());
        b.read_pos = 0;
        b.reply_len = kQvTcpHeader;

        // The buffer run comes between the filling of the TCP area and its processing. If it left
        // its own hooks in place, ProcessRequest below would not find the read request.
        EXPECT_EQ(request({0x00}, &s), Bytes({QV_OK}));

        pCurQVTcpPort = &s;
        ProcessRequest();
        pCurQVTcpPort = nullptr;
        // The reply is status 0 and the big-endian float 0x42C80000, which is 100.0.
        EXPECT_EQ(Bytes(b.reply + kQvTcpHeader, b.reply + b.reply_len), Bytes({0, 0x42, 0xC8, 0, 0}));
        // The whole request was consumed from the TCP area: one code byte and four handle bytes,
        // so 5.
        EXPECT_EQ(b.read_pos, tcp_req.size());
    });
}

// One read by handle in a session at the given level. The status is compared in each row, also
// where the whole reply is given.
struct ReadCase {
    const char* what;
    ValueHandle h;
    uint8_t level;
    Bytes expect;   // the whole reply; empty: only the status byte is checked
    uint8_t status;
};

TEST(QvValues, ReadsByHandle) {
    on_cpu([] {
        // The low 20 bits of a handle are the index in the served table, so this count is the
        // first index past its end and must be refused.
        const int32_t n = sizeofHMIValueArray;
        const uint32_t gain = handle("SVC.TUNE.GAIN");
        // The rows alter handles by their fields: bits 20 to 23 select the table and bits 24 to 28
        // the type. Thus 0x88F00000 has table 0xF and type 0x08, and replacing the type bits of
        // the gain by 0x10 asks for a real as a string. Values are big-endian, a text carries its
        // final zero, and a time is two 32-bit words, here 10 and 0. A bad handle is answered 1, a
        // level too low for the read 254.
        const ReadCase cases[] = {
            {"real tunable", gain, 0, Bytes{0, 0x42, 0xC8, 0, 0}, 0},
            {"integer", handle("SVC.TUNE.COUNT"), 0, Bytes{0, 0, 0, 0, 3}, 0},
            {"boolean", handle("SVC.TUNE.FLAG"), 0, Bytes{0, 0}, 0},
            {"text", handle("SVC.TUNE.LABEL"), 0, Bytes{0, 'h', 'e', 'l', 'l', 'o', 0}, 0},
            {"time", handle("SVC.TUNE.HOLD"), 0, Bytes{0, 0, 0, 0, 10, 0, 0, 0, 0}, 0},
            {"control time at level 0", qvh::kControlTime, 0, {}, 0},
            {"definition by value read", qvh::kSid, 0, {}, 1},
            {"table 0xD at the served count", 0x02D00000u | static_cast<uint32_t>(n), 0, {}, 1},
            {"table 0xD below it", (gain & 0x1F0FFFFFu) | 0x00D00000u, 0, {}, 0},
            {"debug table", 0x02000000u, 0, {}, 1},
            {"type 0x08", 0x88F00000u | static_cast<uint32_t>(entry("SVC.TUNE.COUNT")), 0, {}, 1},
            {"read level 2 at 0", handle("SVC.TUNE.SECRET"), 0, {}, 254},
            {"read level 2 at 2", handle("SVC.TUNE.SECRET"), 2, {}, 0},
            {"read-only bits cleared", handle("SVC.OUT.SPEED") & ~qvh::kReadOnlyBits, 0, {}, 1},
            {"a real read as a string", (gain & ~0x1F000000u) | 0x10000000u, 0, {}, 1},
            {"handle 0", 0, 0, Bytes{1}, 1},
            {"table 0xE", 0x70E00000u, 0, {}, 1},
            {"latched list 24", 0xC0C08018u, 0, {}, 1},
        };
        for (const ReadCase& c : cases) {
            SCOPED_TRACE(c.what);
            QvTcpPort& s = session(0, c.level);
            const Bytes r = request(read_req(c.h), &s);
            // The first byte is read next, so an empty reply has to end the test here.
            ASSERT_FALSE(r.empty());
            EXPECT_EQ(r[0], c.status);
            if (!c.expect.empty()) {
                EXPECT_EQ(r, c.expect);
            }
        }
        // The control time is this CPU's calendar clock.
        QvTcpPort& s = session(0);
        timespec before{};
        os_clock_gettime(&before);
        const Bytes r = request(read_req(qvh::kControlTime), &s);
        // One status byte, then seconds and microseconds of four bytes each.
        ASSERT_EQ(r.size(), 9u);
        // One second of tolerance, because the clock may pass into the next second between the two
        // readings.
        EXPECT_NEAR(static_cast<double>(get32(r, 1)), static_cast<double>(before.tv_sec), 1.0);
        EXPECT_LT(get32(r, 5), 1000000u);
        // A request cut short is refused, never read past its end.
        EXPECT_EQ(request({0x23, 0x02, 0xF0}, &s), Bytes({1}));
    });
}

// Code 0x20 looks an item up by name. A known name is answered with status 0 and six more bytes, a
// refused one with the status byte 1 alone.
TEST(QvValues, NamedItemsAndStringHash) {
    on_cpu([] {
        QvTcpPort& s = session(0);
        auto name = [&](const char* n) {
            Bytes b{0x20};
            // The length plus one takes the final zero along; a name sent without it is refused,
            // as checked below.
            b.insert(b.end(), n, n + std::strlen(n) + 1);
            return request(b, &s);
        };
        EXPECT_EQ(name("_CONTROL_TIME"), Bytes({0, 0xC9, 0x10, 0, 0, 1, 64}));
        EXPECT_EQ(name("__SID"), Bytes({0, 0xD0, 0x10, 0, 1, 1, 2}));
        EXPECT_EQ(name("SVC.TUNE.GAIN"), Bytes({1})) << "variables are named by the definition only";
        EXPECT_EQ(request({0x20, 'a', 'b'}, &s), Bytes({1})) << "unterminated name";
        // The hash of a text: h = h * 31 + c over its bytes.
        uint32_t want = 0;
        // The sum wraps at 32 bits. For "hello", the label's default, it runs 104, 3325, 103183,
        // 3198781 and ends at 99162322.
        for (const char* c = "hello"; *c != '\0'; ++c) want = want * 31u + static_cast<uint8_t>(*c);
        uint32_t got = 0;
        EXPECT_EQ(ReadStringHash(entry("SVC.TUNE.LABEL"), &got), 0);
        EXPECT_EQ(got, want);
    });
}

TEST(QvValues, LatchedListIsAnArrayOfEvents) {
    on_cpu([] {
        // Static, because the block view stores the addresses of these times. The third is zero,
        // and no event is reported for it.
        static TimerValue t1{100, 5}, t2{200, 6}, t3{0, 0};
        // Lists are numbered from 1 in the handle and blocks from 0, so list 3 is block 2. The
        // first field, 4, is the N from which the event numbers 5 and 6 follow.
        latch_ae_blocks[2] = latch_ae_block_view{4, nullptr, nullptr, {&t1, &t2, &t3}};
        const ValueHandle list3 = 0xC0C08003u;   // read level 0, list 3
        EXPECT_EQ(GetArraySize(list3), GetLatchAESize(3));
        ASSERT_EQ(GetArraySize(list3), 2);
        QvTcpPort& s = session(0);
        // A request for array items: code 0x24, the handle, then the first item and the number of
        // items as 16-bit words.
        Bytes req{0x24};
        put32(req, list3);
        put16(req, 0);
        put16(req, 0);   // count 0: every item that fits
        // Two events of ten bytes each behind the status byte, 21 bytes in all.
        const Bytes r = request(req, &s);
        // Events 5 (reset: N + 1) and 6 (all cleared), each u16 number, u32 s, u32 us.
        EXPECT_EQ(r, Bytes({0, 0, 5, 0, 0, 0, 100, 0, 0, 0, 5, 0, 6, 0, 0, 0, 200, 0, 0, 0, 6}));
        QvValue v;
        EXPECT_EQ(ReadArrayItem(list3, &v, 2), QV_LIMITS) << "no such item";
        // This handle differs from list3 by 0x00020000, which raises the read level in it from 0
        // to 2.
        EXPECT_EQ(ReadArrayItem(0xC0C28003u, &v, 0), QV_LEVEL) << "list read level 2";
        Bytes past{0x24};
        put32(past, list3);
        put16(past, 2);
        put16(past, 1);
        // The items are numbered 0 and 1, so a start at 2 is already outside the list.
        EXPECT_EQ(request(past, &s), Bytes({2})) << "start at the size";
        // The block table outlives this test, so the entry is emptied again.
        latch_ae_blocks[2] = latch_ae_block_view{};
    });
}

// The definition, paged through 0x2B by offset as a tool does; every item it names is then
// read by its handle.
TEST(QvSid, PagedOutByOffsetAndEveryHandleReads) {
    on_cpu([] {
        QvTcpPort& s = session(0);
        // The request carries the handle, an offset and a length, each of 32 bits. With length 0
        // it is answered with the total size instead of data.
        Bytes size_req{0x2B};
        put32(size_req, qvh::kSid);
        put32(size_req, 0);
        put32(size_req, 0);
        const Bytes sz = request(size_req, &s);
        ASSERT_EQ(sz.size(), 9u);
        EXPECT_EQ(sz[0], 0);
        const uint32_t total = get32(sz, 1);
        EXPECT_EQ(total, SidZipBufferSize);
        EXPECT_EQ(get32(sz, 5), 1u);
        std::string blob;
        // The bytes received so far are the next offset: with full pages 0, 4091, 8182 and so on.
        // A page may be shorter than asked for, so the loop goes by what came.
        while (blob.size() < total) {
            Bytes req{0x2B};
            put32(req, qvh::kSid);
            put32(req, static_cast<uint32_t>(blob.size()));
            put32(req, 4091);
            const Bytes r = request(req, &s);
            // Each page has to bring at least one byte besides the status, or the loop would never
            // end.
            ASSERT_GE(r.size(), 2u);
            ASSERT_EQ(r[0], 0);
            EXPECT_LE(r.size() - 1, 4091u);
            blob.append(r.begin() + 1, r.end());
        }
        Bytes end{0x2B};
        put32(end, qvh::kSid);
        put32(end, total);
        put32(end, 1);
        // An offset equal to the total is past the last byte and is answered 2.
        EXPECT_EQ(request(end, &s), Bytes({2}));
        // For the checks of the document with the system's tools (check_sid.py).
        std::ofstream("sid_read.gz", std::ios::binary) << blob;
        std::ofstream("sid_read.count") << sizeofHMIValueArray << "\n";

        // The definition is unpacked in one call, so all of it has to fit in this 1 MiB; a larger
        // one would not reach Z_STREAM_END.
        std::string xml(1 << 20, '\0');
        z_stream z{};
        // For zlib, 15 is the largest window and the added 16 selects the gzip format.
        ASSERT_EQ(inflateInit2(&z, 15 + 16), Z_OK);
        z.next_in = reinterpret_cast<Bytef*>(blob.data());
        z.avail_in = static_cast<uInt>(blob.size());
        z.next_out = reinterpret_cast<Bytef*>(xml.data());
        z.avail_out = static_cast<uInt>(xml.size());
        ASSERT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
        xml.resize(z.total_out);
        inflateEnd(&z);

        // Group 2 is the type's name and group 3 the decimal handle. The handle must follow the
        // type element directly, so an item laid out otherwise is not matched and shows up as
        // missing in the count below.
        const std::regex item("<DataItem[^>]*>(<(Boolean|Float|Integer|KZTime|String)[^>]*>)"
                              "<CommunicationProperties><Quorvane><Handle>([0-9]+)</Handle>");
        std::set<uint32_t> served;
        for (auto it = std::sregex_iterator(xml.begin(), xml.end(), item); it != std::sregex_iterator(); ++it) {
            const std::string type = (*it)[2];
            const auto h = static_cast<ValueHandle>(std::stoul((*it)[3]));
            SCOPED_TRACE(type + " " + std::to_string(h));
            // Level 15, so that items with a read level above 0 are read as well.
            const Bytes r = request(read_req(h), &session(0, 15));
            ASSERT_FALSE(r.empty());
            EXPECT_EQ(r[0], 0);
            size_t want = type == "Boolean" ? 1 : type == "KZTime" ? 8 : 4;
            // A text has no fixed size: the check is that its first zero byte is also the last
            // byte of the reply.
            if (type == "String") want = std::strlen(reinterpret_cast<const char*>(r.data() + 1)) + 1;
            EXPECT_EQ(r.size() - 1, want);
            // Keeps the table index alone, so that two items naming the same entry count as one.
            served.insert(h & 0xFFFFFu);
        }
        // Every entry once at least; a setting with a tool's name of its own twice.
        EXPECT_EQ(static_cast<int>(served.size()), sizeofHMIValueArray);
        // A coded setting: under its tool's name in its sheet's namespace, with its labels.
        EXPECT_NE(xml.find("<Enumeration Name=\"JX_LINK_KIND_Enum\" Else=\"none\"><Element Name=\"Ethernet TCP\" "
                           "Value=\"1\"/><Element Name=\"Ethernet UDP\" Value=\"2\"/><Element Name=\"Kernel A "
                           "Serial\" Value=\"3\"/></Enumeration>"),
                  std::string::npos);
        EXPECT_NE(xml.find("<DataItem Name=\"JX_LINK_KIND\" Access=\"ReadWrite\""), std::string::npos);
        // The item refers to its labels by the name of the enumeration, so this name has to match
        // the one defined above.
        EXPECT_NE(xml.find("<Integer Size=\"32\" Enumeration=\"JX_LINK_KIND_Enum\"/>"), std::string::npos);
        EXPECT_NE(xml.find("<DataItem Name=\"KIND\" Access=\"ReadWrite\""), std::string::npos)
            << "also served by its own name";
    });
}

}  // namespace
