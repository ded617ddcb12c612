// QV_CHECK: internal invariants at the seams between subsystems (a table count
// within its capacity, packed matrix sizes, equation offsets). Checked when the
// build sets QUADRIVEL_CHECKS (the CMake option of that name, on by default, so
// the build the tests use checks them); otherwise the condition is not evaluated.
// Bad input from outside is never an invariant: it gets the program's message.
#pragma once

#ifndef QUADRIVEL_CHECKS
#define QUADRIVEL_CHECKS 0
#endif

// Reports the failed condition with its file and line on the standard error and
// aborts: a broken invariant means the program's own state is wrong.
[[noreturn]] void failInvariant(const char* condition, const char* file, int line);

#if QUADRIVEL_CHECKS
#define QV_CHECK(condition) ((condition) ? (void)0 : failInvariant(#condition, __FILE__, __LINE__))
#else
#define QV_CHECK(condition) ((void)sizeof(condition))
#endif
