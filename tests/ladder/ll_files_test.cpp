// Program images and files: the file format, start-up selection and checks, relocation, the
// file-update work and the load steps of the interpreter.
#include <gtest/gtest.h>

#include "tests/ladder/ll_asm.h"

using namespace lltest;

namespace {
}  // namespace
