#!/usr/bin/env python3
"""Writes a full-size sheet set (about 1,000 sheets in folders of 100) for measuring the build
of a generated application library. Not part of CI: tests/framework/bigfixture.cmake builds it
only with -DKZ_BIG_FIXTURE=ON.

  bigfixture.py OUT [--sheets N] [--style old|new]

Style "old" writes the forms the generator had before block wiring was generated (a hand-written
pointer struct per timer block, the good-CPU mask read through appgen/tmr_section.h, every read
declared by its sheet); style "new" uses generated wiring, ranges, folder reads and
app::rg_cpusgood.
"""
import argparse
import os

GROUPS = ["R10", "R20", "R40", "R80"]

KINDS_COMMON = """\
kind RealNameBlock
  pin A_NAME real
kind BoolNameBlock
  pin B_NAME bool
kind TunableRealBlock
  pin TUNE real tunable
  pin LIMITED bool
"""

KIND_TIMER_OLD = """\
kind DelayTimerBlock
  pin DELAY bool
  pin R_TIME int
  pin DLY_TIME real opt
  state bool PREV
  state real TON
  state real TOFF
"""

KIND_TIMER_NEW = """\
kind DelayTimerBlock
  struct blk::DelayTimerBlock runtime/blocks/catalogue/timers.h
  pin DELAY bool
  pin R_TIME int
  pin DLY_TIME real opt
  state bool PREV
  state real TON
  state real TOFF
  wire DELAY R_TIME prev=st.PREV ton=st.TON toff=st.TOFF
"""


def sheet_text(i, n, style, folder_reads):
    g = GROUPS[i % len(GROUPS)]
    name = "S%04d" % i
    prev = "S%04d" % ((i - 1) % n)
    pg = GROUPS[((i - 1) % n) % len(GROUPS)]
    out = ["sheet %s" % name]
    if style == "new":
        out.append("block V_{01..06} RealNameBlock %s" % g)
        out.append("block B_{1..3} BoolNameBlock %s" % g)
    else:
        out += ["block V_%02d RealNameBlock %s" % (k, g) for k in range(1, 7)]
        out += ["block B_%d BoolNameBlock %s" % (k, g) for k in range(1, 4)]
    out.append("block TRIP TunableRealBlock %s" % g)
    out.append("  pin TUNE min=0 max=100 default=%d" % (i % 90 + 5))
    out.append("block DLY DelayTimerBlock %s" % g)
    out.append("  pin DLY_TIME const=0.5")
    if not folder_reads:
        out.append("read %s %s.V_01.A_NAME real %s" % (g, prev, pg))
        out.append("read %s %s.B_1.B_NAME bool %s" % (g, prev, pg))
    out.append("step %s %d %d calc" % (g, 1 + i % 30, 10 + i // 30))
    return "\n".join(out) + "\n"


def step_text(i, n, style):
    g = GROUPS[i % len(GROUPS)]
    gi = {"R10": 1, "R20": 2, "R40": 3, "R80": 4}[g]
    name = "S%04d" % i
    prev = "S%04d" % ((i - 1) % n)
    uses_mask = i % 5 == 0
    lines = ['#include "appgen/sheets/%s.h"' % name]
    if style == "old":
        if uses_mask:
            lines.append('#include "appgen/tmr_section.h"')
        lines.append('#include "runtime/blocks/catalogue/timers.h"')
    lines.append("")
    lines.append("namespace app::%s {" % name)
    if style == "old":
        lines.append("namespace {")
        lines.append("const blk::DelayTimerBlock dly{DLY::DELAY.addr(), DLY::R_TIME.addr(), "
                     "DLY::st::b[0].addr(), DLY::st::r[0].addr(), DLY::st::r[1].addr()};")
        lines.append("}  // namespace")
    lines.append("void calc() {")
    lines.append("    float x = rd::%s::%s::V_01::A_NAME.get();" % (g, prev))
    lines.append("    bool b = rd::%s::%s::B_1::B_NAME.get();" % (g, prev))
    if uses_mask:
        if style == "old":
            lines.append("    const int mask = tmrSection.RGcpusgood[8 - %d];" % gi)
        else:
            lines.append("    const int mask = app::rg_cpusgood(%d);" % gi)
        lines.append("    if ((mask & 7) != 7) x = 0.0f;")
    for k in range(1, 7):
        lines.append("    V_%02d::A_NAME.set(x * %d.0f + TRIP::TUNE.get());" % (k, k))
    lines.append("    B_1::B_NAME.set(b && x > TRIP::TUNE.get());")
    lines.append("    B_2::B_NAME.set(!b);")
    lines.append("    B_3::B_NAME.set(B_1::B_NAME.get() || B_2::B_NAME.get());")
    timer = "dly" if style == "old" else "DLY::blk"
    lines.append("    blk::delay_timer(%s, B_3::B_NAME.get() ? 1 : 0, DLY::DLY_TIME.get(), 0.0f, "
                 "app::kGroupDt[%d]);" % (timer, gi))
    lines.append("}")
    lines.append("}  // namespace app::%s" % name)
    return "\n".join(lines) + "\n"


def write_if_changed(path, text):
    try:
        with open(path) as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, "w") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--sheets", type=int, default=1000)
    ap.add_argument("--style", choices=["old", "new"], default="new")
    a = ap.parse_args()
    n = a.sheets
    os.makedirs(a.out, exist_ok=True)
    write_if_changed(os.path.join(a.out, "big.kinds"),
                     KINDS_COMMON + (KIND_TIMER_NEW if a.style == "new" else KIND_TIMER_OLD))
    for f0 in range(0, n, 100):
        folder = os.path.join(a.out, "f%02d" % (f0 // 100))
        os.makedirs(folder, exist_ok=True)
        reads = []
        for i in range(f0, min(n, f0 + 100)):
            write_if_changed(os.path.join(folder, "S%04d.sheet" % i),
                             sheet_text(i, n, a.style, a.style == "new"))
            write_if_changed(os.path.join(folder, "s%04d.cpp" % i), step_text(i, n, a.style))
            g = GROUPS[i % len(GROUPS)]
            prev = (i - 1) % n
            pg = GROUPS[prev % len(GROUPS)]
            reads.append("read %s S%04d.V_01.A_NAME real %s" % (g, prev, pg))
            reads.append("read %s S%04d.B_1.B_NAME bool %s" % (g, prev, pg))
        if a.style == "new":
            write_if_changed(os.path.join(folder, "reads"), "\n".join(reads) + "\n")


if __name__ == "__main__":
    main()
