/*
 * Evaluates a steam map written as two linear equations, HP = K1*x + K2*y + K3 and LP = K4*x +
 * K5*y + K6. It derives the coefficients from three map points, rearranges or inverts the
 * equations, and sequences the tuning of the two loops they couple. A call enters through a
 * wrapper, which copies the input pins into the instance record, binds the output pins on the
 * first call and hands both to the calculation. Results leave through the bound pointers, narrowed
 * to float. The optimiser also carries filters, latches and a status from call to call, so its
 * calls form a sequence.
 */
#include "runtime/blocks/custom_blocks.h"

#include <cmath>

namespace {

// Stores a double result rounded to single precision.
void put(float* pin, double value) { *pin = static_cast<float>(value); }

// Stores a result and replaces a non-finite one by 0.0.
void put_finite(float* pin, double value) {
    *pin = static_cast<float>(value);
    // Tested after the narrowing, so a double that is finite but too large for a float is replaced
    // as well.
    if (!std::isfinite(*pin)) *pin = 0.0f;
}

// Steps 1 and 2 of every wrapper call: take the inputs, bind the outputs once.
void take(cfunc_wrapper_vars* w, const cfunc_pins* p, int na, int ni, int nb, int nao, int nio,
          int nbo) {
    // The counts must not exceed the record's arrays (16 real, 6 integer and 3 boolean inputs; 30,
    // 4 and 3 outputs), as nothing checks them here.
    for (int k = 0; k < na; ++k) w->_ai[k] = static_cast<double>(p->ai[k]);
    for (int k = 0; k < ni; ++k) w->_ii[k] = p->ii[k];
    for (int k = 0; k < nb; ++k) w->_bi[k] = p->bi[k];
    // Later calls ignore the output addresses in p, so the pins bound first must stay valid as
    // long as the record is used. The record must start with _init at 0, or the pointers are never
    // set.
    if (w->_init == 0) {
        for (int k = 0; k < nao; ++k) w->_ao[k] = p->ao[k];
        for (int k = 0; k < nio; ++k) w->_io[k] = p->io[k];
        for (int k = 0; k < nbo; ++k) w->_bo[k] = p->bo[k];
        w->_init = 1;
    }
}

// Has to stay below the float maximum of about 3.4e38, because put narrows it on its way to the
// pin.
constexpr double kHuge = 3.0e35;   // "no limit" handed to an optimiser

}  // namespace

double HP_CALC(double x, double slope, double intercept) { return x * slope + intercept; }

// ---- k_calc ----
void _77ba5a57_cdff_4729_9be8_44ba30a91762_(const char*, int32_t*, const double* ai,
                                            const int32_t* ii, const int32_t*, float** ao,
                                            int32_t**, int32_t** bo, double, k_calc_vars* v) {
    const double xA = ai[0], yA = ai[1], xB = ai[2], yB = ai[3], xC = ai[4], yC = ai[5];
    const double e = ai[6];
    const int32_t type = ii[0];

    // xA and xB must both differ from xC, or the two lines through C have no finite slope.
    v->CB_SLOPE = (yB - yC) / (xB - xC);
    v->CB_INT = yB - xB * v->CB_SLOPE;
    v->CA_SLOPE = (yA - yC) / (xA - xC);
    v->CA_INT = yA - xA * v->CA_SLOPE;
    // BG runs through B parallel to CA, and AG runs through A parallel to CB. Together the four
    // lines form the parallelogram on which the map is scaled from 0 to 100.
    v->BG_SLOPE = v->CA_SLOPE;
    v->BG_INT = yB - xB * v->CA_SLOPE;
    v->AG_SLOPE = v->CB_SLOPE;
    v->AG_INT = yA - xA * v->CB_SLOPE;
    // Dividing a difference of intercepts by this root gives the perpendicular distance between
    // two parallel lines. The root cancels in the ratios below.
    const double nCB = std::sqrt(v->CB_SLOPE * v->CB_SLOPE + 1.0);
    const double nCA = std::sqrt(v->CA_SLOPE * v->CA_SLOPE + 1.0);

    // Here y is 0 on line CA and 100 at B, while LP is 0 on CB and 100 at A. With A=(100,70),
    // B=(100,120), C=(50,20) the outputs are 1, 0.5, -30, 2, -1, -100. Checking B with x=100,
    // y=100: HP = 100+50-30 = 120 and LP = 200-100-100 = 0. A type other than 1 to 3 leaves the
    // six real outputs as they were.
    if (type == 1) {
        put(ao[0], v->CA_SLOPE);
        put(ao[1], (yB - HP_CALC(xB, v->CA_SLOPE, v->CA_INT)) / 100.0);
        put(ao[2], v->CA_INT);
        put(ao[3], 100.0 / (xA - xC));
        // LP_POS_INT is the intercept of a line parallel to CB through the point of interest, and
        // its distance from CB over LP_DIST is that point's LP as a fraction. The first point, at
        // xB with y = 0, gives K5; the second, at x = 0 and y = 0, gives K6.
        v->LP_0_INT = v->CB_INT;
        v->LP_DIST = (v->CB_INT - v->AG_INT) / nCB;
        v->LP_POS_INT = HP_CALC(xB, v->CA_SLOPE, v->CA_INT) - xB * v->CB_SLOPE;
        v->LP_POS_DIST = (v->LP_0_INT - v->LP_POS_INT) / nCB;
        put(ao[4], -v->LP_POS_DIST / v->LP_DIST);
        v->LP_POS_INT = v->CA_INT;
        v->LP_POS_DIST = (v->LP_0_INT - v->CA_INT) / nCB;
        put(ao[5], 100.0 * v->LP_POS_DIST / v->LP_DIST);
    } else if (type == 2) {
        put(ao[0], v->CB_SLOPE);
        put(ao[1], (yA - (xA * v->CB_SLOPE + v->CB_INT)) / (-100.0));
        put(ao[2], v->AG_INT);
        put(ao[3], 100.0 / (xC - xB));
        // The roles of the lines swap against type 1: LP is 0 on BG and 100 on CA, and y is 0 at A
        // and 100 on CB.
        v->LP_0_INT = v->BG_INT;
        v->LP_DIST = (v->BG_INT - v->CA_INT) / nCA;
        v->LP_POS_INT = xB * v->CB_SLOPE + v->AG_INT - xB * v->CA_SLOPE;
        v->LP_POS_DIST = (v->BG_INT - v->LP_POS_INT) / nCA;
        put(ao[4], -v->LP_POS_DIST / v->LP_DIST);
        v->LP_POS_INT = v->AG_INT;
        v->LP_POS_DIST = (v->BG_INT - v->AG_INT) / nCA;
        put(ao[5], 100.0 * v->LP_POS_DIST / v->LP_DIST);
    } else if (type == 3) {
        put(ao[0], v->CA_SLOPE);
        // Line CA now stands for y = e instead of y = 0, so the rise to B is spread over 100 - e.
        // e must not be 100.
        put(ao[1], (yB - (xB * v->CA_SLOPE + v->CA_INT)) / (100.0 - e));
        // Extrapolates from y = e back to y = 0. BG_INT - CA_INT equals the rise at xB, so this is
        // CA_INT - e*K2.
        put(ao[2], v->CA_INT - e * (v->BG_INT - v->CA_INT) / (100.0 - e));
        put(ao[3], 100.0 / (xA - xC));
        v->LP_0_INT = v->CB_INT;
        v->LP_DIST = (v->CB_INT - v->AG_INT) / nCB;
        v->LP_POS_INT = HP_CALC(xB, v->CA_SLOPE, v->CA_INT) - xB * v->CB_SLOPE;
        v->LP_POS_DIST = (v->LP_0_INT - v->LP_POS_INT) / nCB;
        put(ao[4], (v->LP_POS_DIST / v->LP_DIST) * (-100.0) / (100.0 - e));
        // Reads the output pin back, so K6 is computed from the rounded K3 and ao[2] must be
        // written first.
        v->LP_POS_INT = static_cast<double>(*ao[2]);   // K3 as stored
        v->LP_POS_DIST = (v->LP_0_INT - v->LP_POS_INT) / nCB;
        put(ao[5], 100.0 * v->LP_POS_DIST / v->LP_DIST);
    }
    *bo[0] = 1;
}

// ---- map_check ----
void _62671fd3_7811_4649_bc9b_0a8b71f51ec8_(const char*, int32_t*, const double* ai,
                                            const int32_t*, const int32_t*, float** ao,
                                            int32_t**, int32_t** bo, double, map_check_vars*) {
    const double K1 = ai[0], K2 = ai[1], K3 = ai[2], K4 = ai[3], K5 = ai[4], K6 = ai[5];
    // Each of the first four rows solves one map equation for x or y and puts the result into the
    // other, giving HP = D1*a + D2*b + D3 and LP = D4*a + D5*b + D6 for inputs a and b. In mode 1,
    // b is HP itself and replaces y: K = 1, 0.5, -30, 2, -1, -100 gives D4 = 2+2 = 4, D5 = -2, D6
    // = -100-60 = -160. Mode 5 passes both inputs through. K1, K2, K4 and K5 each divide a row and
    // must not be zero.
    const double d[30] = {
        0.0, 1.0, 0.0, K4 - K1 * K5 / K2, K5 / K2, K6 - K3 * K5 / K2,          // mode 1
        1.0, 0.0, 0.0, K4 / K1, K5 - K2 * K4 / K1, K6 - K3 * K4 / K1,          // mode 2
        K1 - K2 * K4 / K5, K2 / K5, K3 - K2 * K6 / K5, 0.0, 1.0, 0.0,          // mode 3
        K1 / K4, K2 - K1 * K5 / K4, K3 - K1 * K6 / K4, 1.0, 0.0, 0.0,          // mode 4
        1.0, 0.0, 0.0, 0.0, 1.0, 0.0,                                          // mode 5
    };
    for (int k = 0; k < 30; ++k) put(ao[k], d[k]);
    *bo[0] = 1;
}

// ---- rev_map ----
void _72ac0537_5f96_4261_bb2f_91862562b5c8_(const char*, int32_t*, const double* ai,
                                            const int32_t*, const int32_t*, float** ao,
                                            int32_t**, int32_t** bo, double, rev_map_vars*) {
    const double K1 = ai[0], K2 = ai[1], K3 = ai[2], K4 = ai[3], K5 = ai[4], K6 = ai[5];
    const double HP = ai[6], LP = ai[7];
    // Determinant of the two map equations, which are solved for x and y by Cramer's rule. With K
    // = 1, 0.5, -30, 2, -1, -100, HP = 70 and LP = 100, delta is -2 and the results are x = 100, y
    // = 0. A zero delta makes both quotients non-finite, and put_finite turns them into 0.
    const double delta = K1 * K5 - K2 * K4;
    put_finite(ao[0], (K5 * (HP - K3) - K2 * (LP - K6)) / delta);
    put_finite(ao[1], (K1 * (LP - K6) - K4 * (HP - K3)) / delta);
    put_finite(ao[2], LP);
    put(ao[3], 100.0 - HP);
    *bo[0] = 1;
}

// ---- ratio_lim_fdbk ----
void _aec54277_79d1_4460_be61_783db42fe06f_(const char*, int32_t*, const double* ai,
                                            const int32_t* ii, const int32_t*, float** ao,
                                            int32_t**, int32_t** bo, double,
                                            ratio_lim_fdbk_vars* v) {
    const double K1 = ai[0], K2 = ai[1], K3 = ai[2], K4 = ai[3], K5 = ai[4], K6 = ai[5];
    const double HP = ai[6], LP = ai[7], l = ai[8], DMD = ai[9];
    const int32_t type = ii[0];

    // Both intermediates are rounded to float in the record and read back from it, so the rounding
    // is part of the result.
    v->den = static_cast<float>(K1 * K5 - K2 * K4);
    const double den = v->den;
    // The LP at which the map gives y = DMD for the present HP: x is eliminated through the HP
    // equation, hence the division by K1.
    v->LP_EA_0 = static_cast<float>((den * DMD + K4 * HP - K4 * K3 + K1 * K6) / K1);
    const double lp_ea_0 = v->LP_EA_0;

    double a1;
    if (type == 2 || type == 3) {
        // Not just a shortcut: at l = 0 the formula below would give HP - K2*(LP - lp_ea_0)/K5,
        // which equals HP only when LP is at lp_ea_0.
        if (l == 0.0) {
            a1 = HP;
        } else {
            a1 = (HP - K3 * l - K2 * LP / K5 + K2 * lp_ea_0 * (1.0 - l) / K5 + l * K2 * K6 / K5) /
                 (K1 * l - K2 * K4 * l / K5 + 1.0 - l);
        }
    } else {
        // l moves the result between two ends: at l = 0 it reduces to HP, at l = 1 to the x that
        // rev_map computes from HP and LP.
        a1 = (l * K5 * K3 + l * K2 * LP - l * K2 * K6 - K5 * HP) /
             (l * K5 + l * K2 * K4 - l * K1 * K5 - K5);
    }
    put_finite(ao[0], a1);
    // The same y as in rev_map, with numerator and denominator both negated.
    put_finite(ao[1], (K1 * K6 + K4 * HP - K1 * LP - K4 * K3) / (K2 * K4 - K1 * K5));
    *bo[0] = 1;
}

// ---- turn_off_logtune ----
void _e1b236f2_b6d2_43ec_9a69_9da860b26b43_(const char*, int32_t*, const double*,
                                            const int32_t*, const int32_t* bi, float**,
                                            int32_t**, int32_t** bo, double,
                                            turn_off_logtune_vars* v) {
    // The switch is skipped until its pointer is bound. Relaxed order passes on the value alone
    // and orders no other data for its readers.
    if (v->log_tune_value != nullptr) v->log_tune_value->store(bi[0], std::memory_order_relaxed);
    *bo[1] = bi[0];
    *bo[0] = 1;
}

// ---- opti_ratio ----
void _efeb5802_cc79_4b84_99ca_4df50a574719_(const char*, int32_t*, const double* ai,
                                            const int32_t* ii, const int32_t* bi, float** ao,
                                            int32_t** io, int32_t** bo, double,
                                            opti_ratio_vars* v) {
    const double HPd = ai[0], LPd = ai[1], S = ai[2], P = ai[4];
    const double D1 = ai[6], D2 = ai[7], D3 = ai[8], D4 = ai[9], D5 = ai[10], D6 = ai[11];
    const double s_limit = ai[12], s_resp = ai[13], p_limit = ai[14], p_resp = ai[15];
    const int32_t spd_status = ii[0], spd_fault = ii[1], ext_status = ii[2], ext_fault = ii[3];
    const int32_t spd_type = ii[4], ext_type = ii[5];
    const int32_t run = bi[0], s_en = bi[1], p_en = bi[2];

    // 1. First call.
    if (v->Start_not_empty == 0) {
        v->Start_not_empty = 1;
        // Seeds the filters with the present values, so that they do not climb from zero.
        v->lastSSamplex = v->lastSSampley = v->LatchedSampleS = S;
        v->lastPSamplex = v->lastPSampley = v->LatchedSampleP = P;
    }
    // 2. Filtered S and P.
    v->lastSSampley += 0.3 * ((S + v->lastSSamplex) / 2.0 - v->lastSSampley);
    // Must follow the filter update, which averages the new sample with the previous one. From a
    // steady 100, a step to 110 gives 100 + 0.3*(105-100) = 101.5, then 104.05. The factor 0.3
    // applies per call, so the call rate sets the filter's speed.
    v->lastSSamplex = S;
    v->lastPSampley += 0.3 * ((P + v->lastPSamplex) / 2.0 - v->lastPSampley);
    v->lastPSamplex = P;

    // 3. Defaults.
    *bo[1] = 0;
    *bo[2] = 0;
    // For types 3 and 4 the limit is divided by the larger of the loop's two coefficients: s_limit
    // = 10 with D1 = 2 and D4 = 4 gives 2.5.
    put(ao[2], (spd_type == 3 || spd_type == 4) ? s_limit / (D1 > D4 ? D1 : D4) : s_limit);
    put(ao[5], (ext_type == 3 || ext_type == 4) ? p_limit / (D2 > D5 ? D2 : D5) : p_limit);
    put(ao[3], s_resp);
    put(ao[6], p_resp);
    put(ao[4], 0.0);
    put(ao[7], 0.0);
    // Outside states 11 and 13 the demands pass straight through.
    put(ao[0], HPd);
    put(ao[1], LPd);

    if (run == 0) {
        // 4. Idle.
        if (v->Status != 1) {
            // Switching run off is what ends a finished or faulted sequence: a fault stays latched
            // while run is on.
            v->Alm = 0;
            v->Fault = 0;
            v->Status = 1;
        }
    } else {
        // 5. Checks, the first that holds sets the fault.
        if (v->Fault == 0) {
            if (spd_type <= 2) {
                v->Fault = 61;
            } else if (ext_type <= 2) {
                v->Fault = 62;
            } else if (s_en == 0 && p_en == 0) {
                v->Fault = 63;
            } else if (s_en != v->LatchedSen && v->Status > 1) {
                // The latches are filled in state 1, so comparing with them makes sense only above
                // it.
                v->Fault = 64;
            } else if (p_en != v->LatchedPen && v->Status > 1) {
                v->Fault = 65;
            } else if (s_resp != v->LatchedSRespTm && v->Status > 1) {
                // Exact comparison works because both sides are widened from the same float pin.
                v->Fault = 66;
            } else if (p_resp != v->LatchedPRespTm && v->Status > 1) {
                v->Fault = 67;
            } else if (spd_fault > 0) {
                v->Fault = spd_fault;
            } else if (ext_fault > 0) {
                // The offset tells the loops apart: code 4 is reported as 4 for speed and as 34
                // for extraction.
                v->Fault = ext_fault + 30;
            }
        }
        if (v->Fault != 0) {
            // 6. Fault.
            v->Status = 17;
        } else {
            // 7. The sequence.
            *bo[1] = 1;
            *bo[2] = 1;
            // At least one loop is enabled here, since having neither raises fault 63.
            if (s_en == 0) {
                put(ao[3], kHuge);
            } else if (p_en == 0) {
                put(ao[6], kHuge);
            }
            // Advances at most one state per call, in the order 1, 11, 13, 15, 16, 18. A disabled
            // loop's waiting conditions count as met, so its states pass without tuning.
            switch (v->Status) {
                case 1:
                    v->LatchedSen = s_en;
                    v->LatchedPen = p_en;
                    v->LatchedSRespTm = s_resp;
                    v->LatchedPRespTm = p_resp;
                    // The filtered samples are held, so noise in a single reading does not fix the
                    // operating point. State 13 still uses the S taken here.
                    v->LatchedSampleS = v->lastSSampley;
                    v->LatchedSampleP = v->lastPSampley;
                    v->Status = 11;
                    break;
                case 11:   // tuning S, P frozen
                    if (ext_status == 2) put(ao[6], kHuge);
                    // S acts live while P is replaced by its latched value, so the extraction loop
                    // cannot disturb the speed tuning through the map.
                    put(ao[0], S * D1 + v->LatchedSampleP * D2 + D3);
                    put(ao[1], S * D4 + v->LatchedSampleP * D5 + D6);
                    if (spd_status > 11 || s_en == 0) {
                        *bo[2] = 0;
                        put(ao[3], kHuge);
                        // The extraction run output stays 0 until that loop reports a status of 1
                        // or less. State 13 then raises it again, which gives the loop a fresh
                        // start.
                        if (ext_status <= 1 || p_en == 0) v->Status = 13;
                    }
                    break;
                case 13:   // tuning P, S frozen
                    put(ao[3], kHuge);
                    put(ao[0], v->LatchedSampleS * D1 + P * D2 + D3);
                    put(ao[1], v->LatchedSampleS * D4 + P * D5 + D6);
                    if (ext_status > 11 || p_en == 0) v->Status = 15;
                    break;
                case 15:
                    // Frees the extraction response limit while the speed loop finishes; state 16
                    // restores it for the extraction loop's own finish.
                    put(ao[6], kHuge);
                    if (spd_status == 16 || s_en == 0) v->Status = 16;
                    break;
                case 16:
                    if (ext_status == 16 || p_en == 0) v->Status = 18;
                    break;
                // State 18 rests here, with both run outputs on, until run goes to 0.
                default:
                    break;
            }
        }
    }

    // 8. Loops that tune alone.
    if (v->Fault == 0) {
        // Takes effect only with run off, because with run on a type of 2 or less has already
        // raised fault 61 or 62. One loop at a time may tune this way; asking for both raises 68
        // and starts neither.
        if (spd_type <= 2 && ext_type <= 2 && s_en == 1 && p_en == 1) {
            v->Fault = 68;
        } else {
            if (spd_type <= 2 && s_en == 1) *bo[1] = 1;
            if (ext_type <= 2 && p_en == 1) *bo[2] = 1;
        }
    }

    // 9. Outputs.
    *io[3] = v->Alm;
    *io[2] = v->Fault;
    *io[1] = v->Status;
    put(ao[8], static_cast<double>(v->Status));
    *bo[0] = 1;
}

// ---- companions ----
void _62671fd378114649bc9b0a8b71f51ec8(float*, int32_t*, int32_t*) {}
void _72ac05375f964261bb2f91862562b5c8(float*, int32_t*, int32_t*) {}
void _77ba5a57cdff47299be844ba30a91762(float*, int32_t*, int32_t*) {}
void _aec5427779d14460be61783db42fe06f(float*, int32_t*, int32_t*) {}
void _e1b236f2b6d243ec9a699da860b26b43(float*, int32_t*, int32_t*) {}
void _efeb5802cc794b8499ca4df50a574719(float*, int32_t*, int32_t*) {}

// ---- wrappers ----
void _ub192(opti_ratio_vars* v, const cfunc_pins* pins) {
    constexpr const char* _szBlockName = "OPTI_RATIO.RUN_OPTI_RATIO";
    constexpr double _rg = 0.01;
    cfunc_wrapper_vars* w = &v->w;
    take(w, pins, 16, 6, 3, 9, 4, 3);
    _efeb5802_cc79_4b84_99ca_4df50a574719_(_szBlockName, &w->_rpt, w->_ai, w->_ii, w->_bi,
                                           w->_ao, w->_io, w->_bo, _rg, v);
}

void _ub193(ratio_lim_fdbk_vars* v, const cfunc_pins* pins) {
    constexpr const char* _szBlockName = "RATIO_LIM.FDBK_CALC";
    constexpr double _rg = 0.01;
    cfunc_wrapper_vars* w = &v->w;
    take(w, pins, 10, 1, 0, 2, 1, 1);
    _aec54277_79d1_4460_be61_783db42fe06f_(_szBlockName, &w->_rpt, w->_ai, w->_ii, w->_bi,
                                           w->_ao, w->_io, w->_bo, _rg, v);
}

void _ub98(rev_map_vars* v, const cfunc_pins* pins) {
    constexpr const char* _szBlockName = "EXTRACT_SIM.REV_MAP_SIM";
    constexpr double _rg = 0.01;
    cfunc_wrapper_vars* w = &v->w;
    take(w, pins, 8, 1, 0, 4, 1, 1);
    _72ac0537_5f96_4261_bb2f_91862562b5c8_(_szBlockName, &w->_rpt, w->_ai, w->_ii, w->_bi,
                                           w->_ao, w->_io, w->_bo, _rg, v);
}

void _ub189(k_calc_vars* v, const cfunc_pins* pins) {
    constexpr const char* _szBlockName = "MAP.K_VALUES";
    constexpr double _rg = 0.16;
    cfunc_wrapper_vars* w = &v->w;
    take(w, pins, 7, 1, 0, 6, 1, 1);
    _77ba5a57_cdff_4729_9be8_44ba30a91762_(_szBlockName, &w->_rpt, w->_ai, w->_ii, w->_bi,
                                           w->_ao, w->_io, w->_bo, _rg, v);
}

void _ub96(map_check_vars* v, const cfunc_pins* pins) {
    constexpr const char* _szBlockName = "CNFG_CHECK_MAP.MODE_D_CALCS";
    constexpr double _rg = 0.16;
    cfunc_wrapper_vars* w = &v->w;
    // Uses all 30 places of _ao, so a further output needs a larger array in the record.
    take(w, pins, 6, 0, 0, 30, 1, 1);
    _62671fd3_7811_4649_bc9b_0a8b71f51ec8_(_szBlockName, &w->_rpt, w->_ai, w->_ii, w->_bi,
                                           w->_ao, w->_io, w->_bo, _rg, v);
}

void _ub191(turn_off_logtune_vars* v, const cfunc_pins* pins) {
    constexpr const char* _szBlockName = "MASTER.LOG_TUNE";
    constexpr double _rg = 0.16;
    cfunc_wrapper_vars* w = &v->w;
    // Beyond the pins, this instance needs log_tune_value set in its record by other code, as take
    // does not bind it.
    take(w, pins, 1, 1, 1, 1, 2, 2);
    _e1b236f2_b6d2_43ec_9a69_9da860b26b43_(_szBlockName, &w->_rpt, w->_ai, w->_ii, w->_bi,
                                           w->_ao, w->_io, w->_bo, _rg, v);
}
