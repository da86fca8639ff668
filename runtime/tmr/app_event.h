// Application state and event messages for the OS image.
#pragma once

#include <cstdint>

// Queues a state message {level 2, state, text}; the text is cut to 79 characters.
void SendAppState(int32_t state, const char* text);
// Queues an event message {level, state 2, text}; the text is cut to 79 characters.
void SendAppEvent(int32_t level, const char* text);
