// The "Adaptive Process" window handle; the window arrives with the teaching views.
#include "teaching/adaptive_process.h"

WindowRef adaptiveProcessWindow = nullptr;
