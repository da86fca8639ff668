// Service writes, save, shutdown and restart, identifiers and session security on one local
// CPU over the fixture application. A write is checked by the TMR messages it queues and, where
// the value matters, by executing them as every CPU does.
#include <cmath>

#include "runtime/platform/app_event.h"
#include "runtime/platform/bsp.h"
#include "runtime/platform/kernel.h"
#include "svc_fixture.h"

using namespace svc;

// One served numeric array, kept in order while the control runs.
float g_array[4] = {0.0f, 10.0f, 20.0f, 30.0f};
// The last two members are the limits for the items, so 200 is refused below while 40 passes them.
// Both objects sit outside the unnamed namespace and so have external linkage.
HmiArrayEntry ArrayValuesHMI0[1] = {{g_array, 4, 0, 0, 0, -100.0f, 100.0f}};
int32_t numHMIblocks = 1;

namespace {

constexpr ValueHandle kArray1 = 0x82200001u;   // real array 1 (table 2)

// The cast is unchecked: the name must belong to an item stored as a float, or the read and the
// write go through the wrong type.
float* real_slot(const char* name) { return static_cast<float*>(HmiDataVals[entry(name)].variable); }
int32_t* word_slot(const char* name) { return static_cast<int32_t*>(HmiDataVals[entry(name)].variable); }

// Sends the bit pattern of the float, not a converted number, so the value arrives exactly.
Bytes real_value(float f) { return be32(fbits(f)); }

// One write and the state it meets. The statuses expected are 0 accepted, 2 outside the limits or
// not a number, and 3 too large a step. A row must give every condition, because all rows run one
// after another on the same CPU.
struct WriteCase {
    const char* what;
    const char* name;
    float current;
    bool running;
    int32_t step_per;
    // Goes to both enable words, that of the sampled tunable and that of the catalogue tunable, so
    // a row need not say which one its item uses.
    int32_t sample_enable;
    float value;
    uint8_t status;
};

TEST(QvWrite, RealTunableStepAndLimits) {
    // The step is taken from the current value: from 100 it is 10.1, so 110.1 and 89.9 pass and
    // 110.2 does not. A purely relative step would be 0 at 0 and the item could never leave it,
    // hence the floor of 0.0101. The jump from 5 to 40 is far beyond the step, so it passes only
    // where the step test is skipped.
    const WriteCase cases[] = {
        {"10.1 % up while running", "SVC.TUNE.GAIN", 100.0f, true, 0, 0, 110.1f, 0},
        {"just above the step", "SVC.TUNE.GAIN", 100.0f, true, 0, 0, 110.2f, 3},
        {"10.1 % down", "SVC.TUNE.GAIN", 100.0f, true, 0, 0, 89.9f, 0},
        {"at 0 the step is 0.0101", "SVC.TUNE.GAIN", 0.0f, true, 0, 0, 0.0101f, 0},
        {"beyond 0.0101 from 0", "SVC.TUNE.GAIN", 0.0f, true, 0, 0, 0.0102f, 3},
        {"stopped: any value within the limits", "SVC.TUNE.GAIN", 100.0f, false, 0, 0, 999.0f, 0},
        {"stopped: outside the limits", "SVC.TUNE.GAIN", 100.0f, false, 0, 0, 1000.5f, 2},
        {"step permissive skips the step test", "SVC.TUNE.GAIN", 100.0f, true, 1, 0, 900.0f, 0},
        {"... but not the limits", "SVC.TUNE.GAIN", 100.0f, true, 1, 0, 2000.0f, 2},
        {"sampled tunable with its enable: no step", "SVC.TUNE.SAMP", 5.0f, true, 0, 1, 40.0f, 0},
        {"sampled tunable without its enable", "SVC.TUNE.SAMP", 5.0f, true, 0, 0, 40.0f, 3},
        {"catalogue tunable with its entry enable: no step", "SVC.EXT_GAIN.TUNE", 5.0f, true, 0, 1, 40.0f, 0},
        {"catalogue tunable without its entry enable", "SVC.EXT_GAIN.TUNE", 5.0f, true, 0, 0, 40.0f, 3},
        {"... which takes 10 %", "SVC.EXT_GAIN.TUNE", 5.0f, true, 0, 0, 5.5f, 0},
        {"not a number", "SVC.TUNE.GAIN", 100.0f, false, 0, 0, NAN, 2},
    };
    on_cpu([&] {
        for (const WriteCase& c : cases) {
            SCOPED_TRACE(c.what);
            // Setting the tail to the head empties the queue without executing it, so what is
            // found after the request was queued by this row alone.
            TMRMessTail = TMRMessHead;
            *real_slot(c.name) = c.current;
            // The flag is 1 when the control is stopped, the inverse of the row's field.
            _SYS_INFO_C_PWD = c.running ? 0 : 1;
            _SYS_INFO_A_STEP_PER = c.step_per;
            *word_slot("SVC.TUNE.SAMP_EN") = c.sample_enable;
            *word_slot("SVC.EXT_GAIN.EN_ENT_OUT") = c.sample_enable;
            QvTcpPort& s = session(0);
            EXPECT_EQ(request(write_req(handle(c.name), QV_REAL, real_value(c.value)), &s), Bytes({c.status}));
            const auto q = queued();
            // A refused write must leave no message behind. The remaining checks read the first
            // message, which does not exist then.
            if (c.status != 0) {
                EXPECT_TRUE(q.empty());
                continue;
            }
            // At least one, not exactly one: a write can queue a further message after its value,
            // as the stopped-only item does in the next test. A failed ASSERT leaves the lambda
            // and so ends the remaining rows too.
            ASSERT_GE(q.size(), 1u);
            EXPECT_EQ(q[0].code, 0x9001);
            // The integer field carries the bits of the float, for example 0x40B00000 for 5.5, so
            // the comparison is made on bits.
            EXPECT_EQ(static_cast<uint32_t>(q[0].value), fbits(c.value));
            EXPECT_EQ(static_cast<uint32_t>(q[0].extra), 0xE8000000u + static_cast<uint32_t>(entry(c.name)));
            execute_queued();
            // Exact equality holds because the bits are copied without arithmetic. The NaN row,
            // which could never compare equal, has already left through the refusal branch.
            EXPECT_EQ(*real_slot(c.name), c.value) << "the executor stores what was accepted";
        }
    });
}

TEST(QvWrite, AccessTypeLevelAndTokenChecksInOrder) {
    on_cpu([] {
        QvTcpPort& s = session(0);
        const ValueHandle offline = handle("SVC.TUNE.OFFLINE");
        // The stopped-only rows depend on these access bits of the fixture item. If the catalogue
        // changes, the test ends here and not with a puzzling status later.
        ASSERT_EQ(offline & qvh::kAccessMask, 0x60000000u);
        // The level comes last with a default, so only rows that need one give it. The time row
        // sends 0x1F5, which is 501 s, and no microseconds. The row for table 0xD puts that digit
        // in bits 20 to 23 and clears bits 29 to 31, so the refusal comes from the table and not
        // from the access bits.
        struct Case {
            const char* what;
            ValueHandle h;
            uint8_t type;
            Bytes value;
            uint8_t status;
            uint8_t level = 0;   // the session's
        } cases[] = {
            {"read only (31 and 30)", handle("SVC.OUT.SPEED"), QV_REAL, real_value(1.0f), 6},
            {"stopped only (30) while running", offline, QV_REAL, real_value(1.0f), 4},
            {"type differs from the handle's", handle("SVC.TUNE.GAIN"), QV_INT, be32(5), 5},
            {"write level 2 at level 0", handle("SVC.TUNE.SECRET"), QV_REAL, real_value(1.0f), 254},
            // An item without a write level of its own is written at level 11.
            {"no write level of its own, at level 10", handle("SVC.TUNE.TRIM"), QV_REAL, real_value(1.05f), 254, 10},
            {"no write level of its own, at level 11", handle("SVC.TUNE.TRIM"), QV_REAL, real_value(1.05f), 0, 11},
            {"ladder table", 0x02B00000u, QV_REAL, real_value(1.0f), 6},
            {"control time", qvh::kControlTime, QV_TIME, Bytes(8, 0), 6},
            {"read-only table 0xD", (handle("SVC.TUNE.GAIN") & 0x1F0FFFFFu) | 0x00D00000u, QV_REAL,
             real_value(1.0f), 1},
            {"hash", (handle("SVC.TUNE.LABEL") & 0x00FFFFFFu) | 0x94000000u, QV_HASH, be32(1), 1},
            {"integer above its maximum", handle("SVC.TUNE.COUNT"), QV_INT, be32(11), 2},
            {"integer within", handle("SVC.TUNE.COUNT"), QV_INT, be32(10), 0},
            {"integer without a limits entry: its word's least", handle("SVC.TUNE.MODE"), QV_INT, be32(0x80000000u), 0},
            {"... and its greatest", handle("SVC.TUNE.MODE"), QV_INT, be32(0x7FFFFFFFu), 0},
            {"time above its maximum", handle("SVC.TUNE.HOLD"), QV_TIME, Bytes{0, 0, 1, 0xF5, 0, 0, 0, 0}, 2},
            {"value cut short", handle("SVC.TUNE.GAIN"), QV_REAL, Bytes{0x42}, 1},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            TMRMessTail = TMRMessHead;
            // Set for every row, since a level left at 10 or 11 by an earlier row would change the
            // answer of the next.
            s.security_level = c.level;
            EXPECT_EQ(request(write_req(c.h, c.type, c.value), &s), Bytes({c.status}));
            // Checks both directions: an accepted write queues something and a refused one queues
            // nothing.
            EXPECT_EQ(queued().empty(), c.status != 0);
        }
        // Stopped, the offline item takes a value and its conversion runs on every CPU.
        _SYS_INFO_C_PWD = 1;
        TMRMessTail = TMRMessHead;
        EXPECT_EQ(request(write_req(offline, QV_REAL, real_value(2.0f)), &s), Bytes({0}));
        const auto q = queued();
        // The value goes first and the conversion second, so a CPU working in queue order converts
        // the new value. The second message carries the index of the first, which ties both to the
        // same item.
        ASSERT_EQ(q.size(), 2u);
        EXPECT_EQ(q[1].code, 0x7710);
        EXPECT_EQ(q[1].index, 0x1221);
        EXPECT_EQ(q[1].value, q[0].index);
    });
}

TEST(QvWrite, BooleanTextAndTimeMessages) {
    on_cpu([] {
        QvTcpPort& s = session(0);
        // Any nonzero byte writes 1.
        EXPECT_EQ(request(write_req(handle("SVC.TUNE.FLAG"), QV_BOOL, {7}), &s), Bytes({0}));
        auto q = queued();
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].code, 0x9002);
        EXPECT_EQ(q[0].value, 1);
        execute_queued();

        // 39 characters survive; 40 are refused, never cut.
        const std::string t39 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklm";
        Bytes v(t39.begin(), t39.end());
        v.push_back(0);
        EXPECT_EQ(request(write_req(handle("SVC.TUNE.LABEL"), QV_STRING, v), &s), Bytes({0}));
        // With its terminator the text is 40 bytes, carried by five messages. A text of two
        // characters needs five as well, as the next test shows.
        EXPECT_EQ(queued().size(), 5u);
        execute_queued();
        EXPECT_STREQ(static_cast<const char*>(HmiDataVals[entry("SVC.TUNE.LABEL")].variable), t39.c_str());
        // Inserted before the terminator, so the text grows to 40 characters and stays terminated.
        v.insert(v.end() - 1, 'n');
        EXPECT_EQ(request(write_req(handle("SVC.TUNE.LABEL"), QV_STRING, v), &s), Bytes({2}));
        EXPECT_TRUE(queued().empty());

        // Microseconds up to 999,999 and the HMI index travel whole.
        Bytes t = be32(321);
        const Bytes us = be32(999999);
        t.insert(t.end(), us.begin(), us.end());
        EXPECT_EQ(request(write_req(handle("SVC.TUNE.HOLD"), QV_TIME, t), &s), Bytes({0}));
        q = queued();
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].code, 0x9005);
        // The cast to unsigned comes before the shift, so a high half above 32767 is not
        // sign-extended.
        EXPECT_EQ(static_cast<uint32_t>(q[0].index) >> 16, static_cast<uint32_t>(entry("SVC.TUNE.HOLD")));
        // 999999 is 0xF423F and needs only the low 20 bits, so it does not touch the marker bits
        // and the word is 0xE80F423F.
        EXPECT_EQ(static_cast<uint32_t>(q[0].extra), 0xE8000000u | 999999u);
        execute_queued();
        const auto* hold = static_cast<const TimerValue*>(HmiDataVals[entry("SVC.TUNE.HOLD")].variable);
        EXPECT_EQ(hold->seconds, 321);
        EXPECT_EQ(hold->microseconds, 999999);
        // An index word whose high half is above 32767 still names the record in its low half.
        TMRMessage m{0, 0x9005, static_cast<int32_t>(40000u << 16 | (q[0].index & 0xFFFF)), 5, 17};
        // Executed directly, without the queue. 40000 in the high half makes the index word
        // negative as a signed number, yet the record is still found through the low half.
        ExecuteTMRRecord(m);
        EXPECT_EQ(hold->seconds, 5);
        EXPECT_EQ(hold->microseconds, 17);
    });
}

TEST(QvWrite, DroppedMessagesAreNotReportedDone) {
    on_cpu([] {
        QvTcpPort& s = session(0);
        // Three free slots: a text needs five and is dropped whole; a boolean still fits.
        for (int i = 0; i < kTmrQueueSlots - 4; ++i) ASSERT_EQ(SendSysMessage(0x9004, 0, 0, 0), 0);
        const Bytes text{'a', 'b', 0};
        EXPECT_EQ(request(write_req(handle("SVC.TUNE.LABEL"), QV_STRING, text), &s), Bytes({4}));
        // The count is still that of the filler messages, so no part of the text was queued. A
        // partly queued text would be stored incomplete on every CPU.
        EXPECT_EQ(queued().size(), static_cast<size_t>(kTmrQueueSlots - 4));
        // The queue holds one message fewer than it has slots, because equal head and tail mean
        // empty. The filler takes all but four slots and these three booleans take the rest that
        // can be used.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(request(write_req(handle("SVC.TUNE.FLAG"), QV_BOOL, {1}), &s), Bytes({0}));
        EXPECT_EQ(request(write_req(handle("SVC.TUNE.FLAG"), QV_BOOL, {1}), &s), Bytes({4})) << "full";
        TMRMessTail = TMRMessHead;
    });
}

TEST(QvWrite, ArrayItemsKeepTheirOrderWhileRunning) {
    on_cpu([] {
        QvTcpPort& s = session(0);
        // Builds an array write: code, handle, first item, then the values with no count, so the
        // length of the request tells how many there are. Nothing is executed in this test, so the
        // array stays 0, 10, 20, 30 and each write is judged against those values.
        auto write = [&](uint16_t start, std::initializer_list<float> values) {
            Bytes b{0x27};
            put32(b, kArray1);
            put16(b, start);
            for (float f : values) put32(b, fbits(f));
            TMRMessTail = TMRMessHead;
            return request(b, &s);
        };
        EXPECT_EQ(write(1, {25.0f}), Bytes({2})) << "not below the next item";
        EXPECT_EQ(write(1, {5.0f}), Bytes({0}));
        EXPECT_EQ(write(0, {-5.0f, 40.0f, 21.0f}), Bytes({2})) << "the second fails";
        const auto q = queued();
        // The items are handled one by one. -5 is below 10 and is queued, 40 is not below 20 and
        // stops the request, and 21 is not reached. A reply of 2 therefore does not mean that
        // nothing was written: the items before the failing one remain queued.
        ASSERT_EQ(q.size(), 1u) << "the third is not written";
        EXPECT_EQ(q[0].code, 0x9006);
        EXPECT_EQ(q[0].index, 0);
        EXPECT_EQ(q[0].value, 0);
        EXPECT_EQ(write(3, {200.0f}), Bytes({2})) << "above the array's maximum";
        EXPECT_EQ(write(4, {40.0f}), Bytes({1})) << "no such item";
        _SYS_INFO_C_PWD = 1;
        EXPECT_EQ(write(1, {25.0f}), Bytes({0})) << "stopped: order not checked";
        _SYS_INFO_C_PWD = 0;
    });
}

// A record {level, state, text} queued for the OS image.
bool record_sent(int level, int state, const char* text) {
    // Searches all records whatever their order, so an old record with the same content would
    // match too. A caller that needs a fresh one must clear the memory first.
    for (const AppEventRecord& r : EventSharedMem)
        if (r.level == level && r.state == state && std::strcmp(r.text, text) == 0) return true;
    return false;
}

TEST(QvControl, SaveShutdownAndResetNeedLevelAndToken) {
    on_cpu([] {
        QvTcpPort& a = session(0, 11);
        QvTcpPort& b = session(1, 11);
        QvTcpPort& low = session(2, 0);
        qv_tcp_install_hooks();
        // Empties the queue before each command, so the first message found afterwards belongs to
        // that command.
        auto cmd = [&](uint8_t code, QvTcpPort& s) {
            TMRMessTail = TMRMessHead;
            return request({code}, &s);
        };
        // Nobody holds the token: level 11 may save and shut down; reset needs the I/O lock.
        EXPECT_EQ(cmd(0x26, a), Bytes({0}));
        EXPECT_EQ(queued().at(0).index, 0x1211);
        EXPECT_EQ(cmd(0x10, a), Bytes({1})) << "the control runs";
        EXPECT_EQ(cmd(0x11, low), Bytes({254}));
        // Without the lock permissive even level 11 without a token conflict gets 1, which differs
        // from the 254 given for too low a level.
        _SYS_INFO_LOCK_PER = 0;
        EXPECT_EQ(cmd(0x11, a), Bytes({1}));
        EXPECT_TRUE(queued().empty());
        _SYS_INFO_LOCK_PER = 1;
        // B takes the token: A is refused.
        EXPECT_EQ(request(write_req(ChangeTokenHandle, QV_BOOL, {1}), &b), Bytes({0}));
        // The same missing token is answered differently: 254 for the save, 1 for the shutdown and
        // for the reset further down.
        EXPECT_EQ(cmd(0x26, a), Bytes({254}));
        EXPECT_EQ(cmd(0x11, a), Bytes({1}));
        EXPECT_EQ(cmd(0x11, b), Bytes({0}));
        EXPECT_EQ(queued().at(0).index, 0x1212);
        // The shutdown takes effect only when its message is executed. The I/O lock it sets is
        // what the reset below needs, so this step must come first.
        execute_queued();
        EXPECT_EQ(IsIOLockSet(), 1);
        EXPECT_EQ(request({0x12}, &a), Bytes({0, 1})) << "stopped";
        EXPECT_EQ(cmd(0x10, a), Bytes({1}));
        EXPECT_EQ(cmd(0x10, b), Bytes({0}));
        EXPECT_TRUE(queued().empty()) << "the reset waits for the next connect";
        EXPECT_EQ(ResetControlRequested, 1);
        // The accepted reset only raised the request flag. Connecting clears the flag and queues
        // the reset message; the queue was empty until then.
        Connect();
        EXPECT_EQ(ResetControlRequested, 0);
        EXPECT_EQ(queued().at(0).index, 0x1213);
    });
}

TEST(QvControl, RestartAsksForThePermissive) {
    on_cpu([] {
        // Clears records left from earlier, so that the searches below can only find what this
        // test causes.
        for (AppEventRecord& r : EventSharedMem) std::memset(&r, 0, sizeof r);
        _SYS_INFO_C_PWD = 1;
        _SYS_INFO_STOP_PER = 0;
        testing::internal::CaptureStdout();
        RestartControl();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Can not unlock because SYS_INFO->STOP_PER field is FALSE.\n");
        EXPECT_TRUE(record_sent(2, 3, "Can not unlock because SYS_INFO->STOP_PER field is FALSE."))
            << "application state 3";
        _SYS_INFO_STOP_PER = 1;
        // 200 ticks for 1000 ms makes a tick 5 ms. The unsigned difference stays right if the
        // counter wraps in between.
        const uint32_t t0 = tickGet();
        RestartControl();
        EXPECT_GE(tickGet() - t0, 200u) << "1000 ms of virtual time";
        EXPECT_TRUE(record_sent(4, 2, "Resetting Control")) << "event 4";
    });
}

const char* g_account_result = "0";
// Stands in for the account service and ignores the user and password. It writes the level
// whatever the result, so a refusal must come from the result text. 0x10B has the low byte 0x0B,
// which is level 11.
const char* account_service(const char*, const char*, int32_t* level) {
    *level = 0x10B;   // the level is the low byte
    return g_account_result;
}

TEST(QvSecurity, IdentifiersKeysAndAccounts) {
    on_cpu([] {
        QvTcpPort& s = session(0, 11);
        // Builds a code byte, the text and a terminator. With code 0 it also gives the expected
        // reply, whose first byte is the status.
        auto str = [](uint8_t code, const std::string& a) {
            Bytes b{code};
            b.insert(b.end(), a.begin(), a.end());
            b.push_back(0);
            return b;
        };
        bsp_set_target_name("TURBINE-7");
        EXPECT_EQ(request(str(0x53, "Unit 7 governor"), &s), Bytes({0}));
        // The identifier is written through the message queue, so it can be read back only after
        // execution.
        execute_queued();
        EXPECT_EQ(request({0x52}, &s), str(0, "Unit 7 governor"));
        EXPECT_EQ(request(str(0x53, "!Delete Identifier"), &s), Bytes({0}));
        execute_queued();
        EXPECT_EQ(request({0x52}, &s), str(0, "TURBINE-7"));
        EXPECT_EQ(request(str(0x53, std::string(32, 'x')), &s), Bytes({2})) << "32 characters";
        EXPECT_EQ(request(str(0x56, "cfg 12"), &s), Bytes({0}));
        execute_queued();
        EXPECT_EQ(request({0x55}, &s), str(0, "cfg 12"));
        EXPECT_EQ(request(str(0x53, "x"), &session(1, 2)), Bytes({254}));
        EXPECT_EQ(request({0x54}, &s), str(0, std::string(uvAppName) + " " + _PlkDate));
        EXPECT_EQ(request({0x50}, &s), str(0, "Quorvane Classic v2.05"));
        bsp_set_target_name(nullptr);

        auto validate = [&](uint8_t level, uint32_t key) {
            Bytes b{0x60, level};
            put32(b, key);
            return request(b, &s);
        };
        // Even going down from 11 to 2 is refused while no keys exist, and the session keeps its
        // level. Level 0 needs no key.
        EXPECT_EQ(validate(2, 0x1234), Bytes({254})) << "no keys installed";
        EXPECT_EQ(s.security_level, 11);
        EXPECT_EQ(validate(0, 0), Bytes({0}));
        EXPECT_EQ(s.security_level, 0);
        // Each entry pairs a level with its key. A key grants its own level and lower ones: 0x5678
        // opens 11 and 2, while 0x1234 does not open 11.
        const QvSecurityKey keys[] = {{2, 0x1234}, {11, 0x5678}};
        ASSERT_TRUE(qv_security_set_keys(keys, 2));
        EXPECT_EQ(validate(11, 0x1234), Bytes({254}));
        EXPECT_EQ(validate(2, 0x5678), Bytes({0})) << "a higher entry's key grants";
        EXPECT_EQ(validate(11, 0x5678), Bytes({0}));
        EXPECT_EQ(validate(2, 0xBAD), Bytes({0})) << "stepping down";
        EXPECT_EQ(s.security_level, 2);
        qv_security_set_keys(nullptr, 0);

        // Code 0x61 logs the session in and changes its level; 0x62 asks with the same layout and
        // leaves the level alone.
        auto login = [&](uint8_t code, const std::string& user, const std::string& pw) {
            Bytes b{code};
            b.insert(b.end(), user.begin(), user.end());
            b.push_back(0);
            b.insert(b.end(), pw.begin(), pw.end());
            b.push_back(0);
            return request(b, &s);
        };
        EXPECT_EQ(login(0x61, "op", "pw"), Bytes({255})) << "no account service";
        EXPECT_EQ(login(0x62, "op", "pw"), Bytes({255}));
        // The service is found by its symbol name at run time, which is why both calls above could
        // answer 255. The symbol points into this test and is removed at the end.
        symAdd("KZPMGetAccountLevel", reinterpret_cast<void*>(account_service));
        EXPECT_EQ(request({0x62}, &s), Bytes({0, 2})) << "the session's own level";
        EXPECT_EQ(request(str(0x62, "op"), &s), Bytes({1})) << "user without password";
        // Result texts and their replies: "0" grants and returns the level, "7" becomes 254, "8"
        // becomes 2, and an unknown text such as "x" becomes 1.
        const struct {
            const char* result;
            Bytes reply;
        } answers[] = {{"0", {0, 11}}, {"7", {254}}, {"8", {2}}, {"x", {1}}};
        for (const auto& a : answers) {
            SCOPED_TRACE(a.result);
            g_account_result = a.result;
            EXPECT_EQ(login(0x62, "op", "pw"), a.reply);
        }
        EXPECT_EQ(s.security_level, 2) << "a query changes nothing";
        g_account_result = "0";
        EXPECT_EQ(login(0x61, std::string(60, 'u'), "pw"), Bytes({0, 11}));
        EXPECT_EQ(s.security_level, 11);
        // A name of 60 characters does not fail the login; the session keeps its first 40.
        EXPECT_EQ(std::string(s.user_name), std::string(40, 'u'));
        EXPECT_EQ(String2_128[0], 0) << "the password is not kept";
        symRemove("KZPMGetAccountLevel");
    });
}

}  // namespace
