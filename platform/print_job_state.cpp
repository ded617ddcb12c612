// The print scale, set by the print job for its length.
#include "platform/print_job_state.h"

double printScale = 1.0;
