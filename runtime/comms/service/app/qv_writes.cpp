// Writing half of the service protocol's application side: the checks of a write, the change
// token, save, shutdown (I/O lock) and restart. No write changes a pool here: every accepted
// write leaves as TMR messages (one request: the value and its tuning conversion, a text's
// parts) that change the variable on all three CPUs. A write or a save is answered 0 only once
// the CPUs have exchanged it, so that a CPU that hangs right after its answer loses nothing, and
// 4 ("not now") only when nothing of it is or will be carried out: the queue dropped it, or it
// was taken back out of the queue, not exchanged in time or no longer exchangeable (qv_carry.h).
// The change token changes with its write, once that is carried out; a session with a key writes
// and saves through a token held by a session without one, and gives it back to everybody.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "appgen/tmr_section.h"
#include "runtime/appif/appdata_tables.h"
#include "runtime/comms/service/qv_app.h"
#include "runtime/comms/service/qv_carry.h"
#include "runtime/comms/service/qv_records.h"
#include "runtime/persist/ee_file.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"

namespace {

class IntLock {
public:
    IntLock() : key_(intLock()) {}
    ~IntLock() { intUnlock(key_); }
    IntLock(const IntLock&) = delete;
    IntLock& operator=(const IntLock&) = delete;

private:
    int key_;
};

constexpr float kStepFraction = 0.101f;   // a running real may move by 10.1 % per write
constexpr float kStepMin = 0.0101f;       // ... and at least by this much

// A request of n messages for a write or a save, and its answer (qv_carry_answer): 4 at once,
// nothing queued, where it could not be carried out (this CPU's messages are no longer
// exchanged, the queue is full, or the reply waits for too many requests already).
int send_request(const TMRMessage* msgs, int n, QvTokenChange token = QvTokenChange::kNone) {
    if (tmr_can_carry() == 0 || !qv_carry_room()) return QV_NOT_NOW;
    // Come this far without the token, the session has a key and the holder has none: its write
    // goes through and gives the token back to everybody (MayTakeChangeToken).
    if (token == QvTokenChange::kNone && HasChangeToken() == 0) token = QvTokenChange::kGive;
    TmrNumbers numbers{};
    if (tmr_send_request(msgs, n, &numbers) != 0) return QV_NOT_NOW;
    return qv_carry_answer(numbers, token);
}

// A value write, with the tuning conversion its handle asks for (sub-code `special`) after it.
int send_value(ValueHandle h, int32_t code, int32_t word, int32_t value, int32_t extra, int32_t special,
               QvTokenChange token = QvTokenChange::kNone) {
    const TMRMessage msgs[2] = {{0, code, word, value, extra}, {0, tmrcmd::kSystem, special, word, 0}};
    return send_request(msgs, (h & qvh::kConversion) != 0 ? 2 : 1, token);
}

uint32_t marker(int32_t hmi_index) { return tmrcmd::kTuneLogMarker + static_cast<uint32_t>(hmi_index); }

// Word number of a variable in its pool; -1 when it lies outside.
template <class T>
int32_t word_of(const void* var, T* pool, int32_t count) {
    const auto* p = static_cast<const T*>(var);
    if (p < pool || p >= pool + count) return -1;
    return static_cast<int32_t>(p - pool);
}

int write_bool(ValueHandle h, int32_t index, const QvValue& v) {
    const int32_t word = word_of(HmiDataVals[index].variable, mr_b, NUM_mr_b);
    if (word < 0) return QV_NO_ITEM;
    const int32_t value = (v.w[0] & 0xFF) != 0 ? 1 : 0;
    QvTokenChange token = QvTokenChange::kNone;
    if (h == ChangeTokenHandle) token = value != 0 ? QvTokenChange::kTake : QvTokenChange::kGive;
    return send_value(h, tmrcmd::kWriteBool, word, value, static_cast<int32_t>(marker(index)), tmrcmd::kSysSpecialBool,
                      token);
}

int write_int(ValueHandle h, int32_t index, const QvValue& v) {
    void* var = HmiDataVals[index].variable;
    const int32_t word = word_of(var, mr_i, NUM_mr_i);
    if (word < 0) return QV_NO_ITEM;
    const auto value = static_cast<int32_t>(v.w[0]);
    if (!QvWithinLimits(QvIntLimits(var), value)) return QV_LIMITS;
    return send_value(h, tmrcmd::kWriteInt, word, value, static_cast<int32_t>(marker(index)), tmrcmd::kSysSpecialInt);
}

bool sampled_enabled(const float* var) {
    for (int32_t i = 1; i <= num_samp_tunes; ++i) {
        const samp_tune_entry& e = _samp_tunes[i];
        if (e.tag != 'D' || e.tunable == nullptr) continue;
        if (e.tunable->live == var) return e.enable != nullptr && *e.enable != 0;
    }
    return false;
}

int write_real(ValueHandle h, int32_t index, const QvValue& v) {
    float current = 0.0f;
    {
        IntLock lock;
        if (SVP_R_READ(index, &current) != 0) return QV_NO_ITEM;
    }
    float value;
    std::memcpy(&value, &v.w[0], 4);
    const float* var = static_cast<const float*>(HmiDataVals[index].variable);
    if (IsControlRunning() != 0) {
        const bool sampled = (h & (qvh::kBit31 | qvh::kConversion | qvh::kStoppedOnly)) ==
                             (qvh::kBit31 | qvh::kConversion);
        bool allowed = true;
        if (!(sampled && sampled_enabled(var))) {
            float step = std::fabs(current) * kStepFraction;
            if (step < kStepMin) step = kStepMin;
            allowed = current - step <= value && value <= current + step;
        }
        if (_SYS_INFO_A_STEP_PER == 1) allowed = true;
        if (!allowed) return QV_STEP;
    }
    if (var == nullptr) return QV_NO_ITEM;
    if (!QvWithinLimits(QvRealLimits(var), value)) return QV_LIMITS;
    const int32_t word = word_of(var, mr_r, NUM_mr_r);
    if (word < 0) return QV_NO_ITEM;
    return send_value(h, tmrcmd::kWriteReal, word, static_cast<int32_t>(v.w[0]), static_cast<int32_t>(marker(index)),
                      tmrcmd::kSysSpecialReal);
}

int write_time(int32_t index, const QvValue& v) {
    TMRMessage m;
    {
        IntLock lock;
        void* var = HmiDataVals[index].variable;
        const int32_t record = word_of(var, mr_t, NUM_mr_t);
        if (record < 0 || record > 0xFFFF || index > 0xFFFF) return QV_NO_ITEM;
        if (!QvWithinLimits(QvTimerLimits(var), v.w[0])) return QV_LIMITS;
        if (v.w[1] > 999999u) return QV_LIMITS;
        // Index word: record number low, HMI index high; extra: marker and 20-bit microseconds.
        const int32_t iw = static_cast<int32_t>(static_cast<uint32_t>(index) << 16 | static_cast<uint32_t>(record));
        m = {0, tmrcmd::kWriteTimer, iw, static_cast<int32_t>(v.w[0]), static_cast<int32_t>(tmrcmd::kTuneLogMarker | v.w[1])};
    }
    return send_request(&m, 1);
}

int write_text(int32_t index, const QvValue& v) {
    const char* s = static_cast<const char*>(v.p);
    if (s == nullptr) return QV_NO_ITEM;
    if (strnlen(s, kQvStringMax) > KZ_TEXT_BYTES - 1) return QV_LIMITS;   // never cut silently
    const int32_t slot = word_of(HmiDataVals[index].variable, mr_c, NUM_mr_c);
    if (slot < 0) return QV_NO_ITEM;
    char buf[KZ_TEXT_BYTES] = {};
    std::memcpy(buf, s, strnlen(s, KZ_TEXT_BYTES - 1));
    TMRMessage parts[5];
    for (int k = 0; k < 5; ++k)
        parts[k] = {0, tmrcmd::kWriteText0 + k, slot, tmr_text_word(buf + 8 * k), tmr_text_word(buf + 8 * k + 4)};
    return send_request(parts, 5);
}

}  // namespace

QvLimits QvRealLimits(const void* var) {
    for (int32_t i = 0; i < _numEEATUNE; ++i)
        if (_an_tune[i].live == var) return {_an_tune[i].min, _an_tune[i].max};
    return {0.0, 0.0};
}

QvLimits QvIntLimits(const void* var) {
    for (int32_t i = 0; i < _numEEITUNES; ++i)
        if (_int_tune[i].live == var) return {static_cast<double>(_int_tune[i].min), static_cast<double>(_int_tune[i].max)};
    return {INT32_MIN, INT32_MAX};
}

QvLimits QvTimerLimits(const void* var) {
    for (int32_t i = 0; i < _numEETTUNES; ++i)
        if (_tmr_tune[i].live == var) return {static_cast<double>(_tmr_tune[i].min), static_cast<double>(_tmr_tune[i].max)};
    return {0.0, UINT32_MAX};
}

int QvSendSysMessageCode(int32_t code, int32_t index, int32_t value, int32_t extra) {
    return SendSysMessage(code, index, value, extra);
}

int IsIOLockSet() { return Query_IOLOCK() != 0 ? 1 : 0; }
// The control runs while the I/O lock is clear and the module's application runs: a module that
// stops (or a CPU still being taken in) runs no control, which the run-status request says.
int IsControlRunning() { return IsIOLockSet() == 0 && tmr_can_carry() != 0 ? 1 : 0; }

namespace {

int write_value(ValueHandle h, QvValue* v) {
    const uint32_t table = qvh::table(h);
    if (table == qvh::kLadder) return QV_READ_ONLY;
    const int32_t index = GetValueIndex(h);
    if (index < 0) return QV_NO_ITEM;
    const uint8_t level = SessionLevel();
    if (table == qvh::kControlInfo) {
        if (level < SecurityWriteControlInfo || HasChangeToken() == 0) return QV_LEVEL;
        return index == 0 ? QV_READ_ONLY : QV_NO_ITEM;
    }
    if ((h & qvh::kReadOnlyBits) == qvh::kReadOnlyBits) return QV_READ_ONLY;
    if ((h & qvh::kReadOnlyBits) == qvh::kStoppedOnly && IsControlRunning() != 0) return QV_NOT_NOW;
    if (v->type != GetValueType(h)) return QV_TYPE;
    int32_t need = 0;
    if (table == qvh::kStruct) need = StructData[index].write_level;
    else if (table == qvh::kHmi) need = HmiDataVals[index].write_level;
    else return QV_NO_ITEM;
    if (level < need) return QV_LEVEL;
    if (HasChangeToken() == 0 && MayTakeChangeToken() == 0 && !(h == ChangeTokenHandle && level == 15))
        return QV_NOT_NOW;
    switch (v->type) {
    case QV_BOOL: return write_bool(h, index, *v);
    case QV_INT: return write_int(h, index, *v);
    case QV_REAL: return write_real(h, index, *v);
    case QV_TIME: return write_time(index, *v);
    case QV_STRUCT: {
        IntLock lock;
        const QvStructBuf* s = static_cast<const QvStructBuf*>(v->p);
        if (s == nullptr || StructData[index].bytes == nullptr) return QV_NO_ITEM;
        std::memcpy(StructData[index].bytes, s->bytes, StructData[index].length);
        return QV_OK;
    }
    case QV_STRING: return write_text(index, *v);
    case QV_HASH: return QV_READ_ONLY;
    default: return QV_NO_ITEM;
    }
}

}  // namespace

int WriteValue(ValueHandle h, QvValue* v) { return write_value(h, v); }

int WriteValueRed(ValueHandle h, uint8_t wire_type, uint32_t data) {
    QvValue v;
    v.type = wire_type;
    v.w[0] = data;
    return WriteValue(h, &v);
}

int WriteArrayItem(ValueHandle h, QvValue* v, uint32_t item) {
    const int32_t index = GetValueIndex(h);
    if (index < 0 || v->type != GetValueType(h)) return QV_NO_ITEM;
    if (index == 0 || index > numHMIblocks) return QV_NO_ITEM;
    const int32_t array = index - 1;
    const HmiArrayEntry& a = ArrayValuesHMI0[array];
    if (SessionLevel() < a.write_level || (HasChangeToken() == 0 && MayTakeChangeToken() == 0)) return QV_LEVEL;
    if (v->type != QV_REAL || a.values == nullptr || item >= static_cast<uint32_t>(a.count)) return QV_NO_ITEM;
    float value;
    std::memcpy(&value, &v->w[0], 4);
    if (!(value >= a.min && value <= a.max)) return QV_LIMITS;
    if (a.order_check_off == 0 && IsControlRunning() != 0) {
        const uint32_t last = static_cast<uint32_t>(a.count) - 1;
        bool ok = true;
        if (item > 0 && !(a.values[item - 1] < value)) ok = false;
        if (item < last && !(value < a.values[item + 1])) ok = false;
        if (!ok) return QV_LIMITS;
    }
    const TMRMessage m{0, tmrcmd::kWriteArray, array, static_cast<int32_t>(item), static_cast<int32_t>(v->w[0])};
    return send_request(&m, 1);
}

int SaveValues() {
    if (SessionLevel() < SecurityWriteControlInfo || (HasChangeToken() == 0 && MayTakeChangeToken() == 0))
        return QV_LEVEL;
    const TMRMessage m{0, tmrcmd::kSystem, tmrcmd::kSysSave, 0, 0};
    return send_request(&m, 1);
}

int ShutdownAllowed() {
    if (SessionLevel() < SecurityServiceUser) return QV_LEVEL;
    if (_SYS_INFO_LOCK_PER == 0) return QV_NO_ITEM;
    return HasChangeToken() != 0 ? QV_OK : QV_NO_ITEM;
}

int ShutdownControl(int) {
    const int s = ShutdownAllowed();
    if (s != QV_OK) return s;
    return QvSendSysMessageCode(tmrcmd::kSystem, tmrcmd::kSysShutdown, 0, 0) == 0 ? QV_OK : QV_NOT_NOW;
}

int ResetAllowed() {
    if (SessionLevel() < SecurityServiceUser) return QV_LEVEL;
    if (IsIOLockSet() == 0) return QV_NO_ITEM;
    if (_SYS_INFO_STOP_PER == 0) return QV_NO_ITEM;
    return HasChangeToken() != 0 ? QV_OK : QV_NO_ITEM;
}

int ResetControl() {
    QvSendSysMessageCode(tmrcmd::kSystem, tmrcmd::kSysReset, 0, 0);
    return QV_OK;
}

void RestartControl() {
    if (IsIOLockSet() == 0) return;
    if (_SYS_INFO_STOP_PER == 0) {
        static const char kText[] = "Can not unlock because SYS_INFO->STOP_PER field is FALSE.";
        SendAppState(3, kText);
        std::printf("%s\n", kText);
        std::fflush(stdout);
        return;
    }
    KZOS_SleepMillisec(1000);
    SendAppEvent(4, "Resetting Control");
}

void SetIoLock(int on) {
    if (on != 0) {
        if (IsIOLockSet() == 0) Assert_IOLOCK();
    } else if (IsIOLockSet() != 0) {
        SendAppEvent(3, "UnLock I/O is not allowed, you must Stop and reStart the application.");
    }
}

void SetIOLock() { SetIoLock(1); }

int WriteNVString(char* destination, const char* text, int length) {
    char buf[257] = {};
    if (length < 0) length = 0;
    if (length > 256) length = 256;
    std::memcpy(buf, text, strnlen(text, static_cast<size_t>(length)));
    PgmEEVal(destination, buf, length + 1);
    return 1;
}
