// Stand-in for the application state and event messages until their ring and monitor task
// exist (which replace this file): the message goes to the console.
#include "runtime/tmr/app_event.h"

#include <cstdio>

void SendAppState(int32_t state, const char* text) {
    std::printf("APP STATE %d: %.79s\n", static_cast<int>(state), text != nullptr ? text : "");
}

void SendAppEvent(int32_t level, const char* text) {
    std::printf("APP EVENT %d: %.79s\n", static_cast<int>(level), text != nullptr ? text : "");
}
