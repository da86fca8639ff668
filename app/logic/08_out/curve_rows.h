// One row per breakpoint of a valve linearisation curve: the corrected X (a state word of the
// curve), the Y point (the R10 copy of the even curve point) and the slope of the segment that
// starts there (a state word). The sheets generate each curve's table of rows.
#pragma once

struct CurveRow {
    float* x;
    const float* y;
    float* slope;
};
