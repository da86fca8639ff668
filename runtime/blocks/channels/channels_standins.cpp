// STAND-IN for the framework's range table, for programs that link the blocks without an
// application library (the blocks' own tests); the application library's definition wins.
#define KZ_STANDIN __attribute__((weak))

KZ_STANDIN float AI_SS_convertMaxSpeedToRange(float max_frequency) {
    static constexpr float kRanges[] = {5,    10,   20,   50,   100,  200,   250,
                                        400,  500,  800,  1000, 1600, 2000,  2500,
                                        4000, 5000, 8000, 10000, 15000, 20000, 25000};
    for (float r : kRanges) {
        if (max_frequency <= r) return r;
    }
    return 0.0f;
}
