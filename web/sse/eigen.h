// Eigen on emscripten's SSE2: its x86 inline assembly, register hints that
// compute nothing, left out.
#pragma once
#define __asm__(...)
#include <Eigen/Dense>
#undef __asm__
