// The NV log: a short vector of reals and its write count, kept across restarts in the file
// named after the application with ".nlg", and the task that logs the condition-monitoring
// values when the R80 logic asks for it.
#pragma once

#include <cstdint>

constexpr int NVLOG_VALUES = 2001;
constexpr int NVLOG_MAX_INDEX = NVLOG_VALUES - 1;
extern float _NVlogBuffer[NVLOG_VALUES];
extern int32_t _NVnumWrites;
extern int32_t nvlogExpected;

int32_t EElog(int32_t index, int32_t flush, float value);
float EEget(int32_t index);
int32_t NVLogReadTable();
int COND_MON_NV_MEM_LOG_6496(intptr_t);

// What the start-up read of this CPU's file found besides its values, for the start-up vote:
// the file's write count (0 without a file or when it could not be read), and 1 when the file
// must be written again whatever the vote gives (it was refused, or a value was not finite).
extern int32_t NVLogFileWrites;
extern int32_t NVLogFileRewrite;
// 1 when the start-up read refused the file (also one cut short): its count of values takes no
// part in the start-up vote, though the values read before the damage do.
extern int32_t NVLogFileRefused;
// 1 for each value the start-up read found not finite in the file (the buffer holds 0.0 there):
// such a value takes no part in the start-up vote, nor does one past the values read.
extern uint8_t NVLogNotFinite[NVLOG_VALUES];
// The start-up vote's result handed to the bound block words: the first `values` values of the
// buffer (the rest read 0.0) and the voted write count.
void NVLogTakeVoted(int32_t values, int32_t writes);

// The words of the NV memory log block the task works on (its state words and their
// transfer copies), bound by the application at start-up; the task waits while unbound.
struct NvLogBlockWords {
    const int32_t* trigger;        // copy of the trigger (dn_b slot 0)
    int32_t* done;                 // done word
    int32_t* write_result;         // result of the committing flush
    const float* logged;           // copies of the 11 logged values (dn_r slots 0..10)
    float* stored;                 // the 11 stored values
    int32_t* stored_count;         // stored count
    // The count the next write's file carries (1 or more; 0: the flush counts on its own).
    const int32_t* write_count;
    // The block's words that show the values and the count voted at start (the same words on
    // every CPU), set once the start-up vote is done; null: not bound.
    float* voted_values;
    int32_t* voted_count;
};
constexpr int NVLOG_BLOCK_VALUES = 11;
extern NvLogBlockWords nvlog_block;
