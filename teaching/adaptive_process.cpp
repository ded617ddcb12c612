// The "Adaptive Process" window handle.
// LEAST: the window arrives with the teaching views.
#include "teaching/adaptive_process.h"

WindowRef adaptiveProcessWindow = nullptr;
