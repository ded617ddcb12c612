// The end of a run whose internal state broke an invariant.
#include "platform/invariants.h"

#include <cstdio>
#include <cstdlib>

void failInvariant(const char* condition, const char* file, int line) {
    fprintf(stderr, "quadrivel: internal check failed: %s (%s:%d)\n", condition, file, line);
    fflush(stderr);
    abort();
}
