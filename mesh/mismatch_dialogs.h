// Dialogs 608 and 605: curve ends that nearly meet, found when no outline closes (608)
// or before meshing (605). The user links them, has them shown, or cancels (608) or
// ignores them (605); the tolerance in the edit field may be changed first.
#pragma once

#include <cstdint>

constexpr uint16_t mismatchingEndsDialog = 608, suspectedEndsDialog = 605;
constexpr int16_t mismatchToleranceItem = 4;

// The modal dialog over the main frame; the tolerance is shown and read back. Answers
// mismatchGenerate, mismatchShow or mismatchCancel (Cancel, Ignore, a closed dialog).
int16_t askAboutMismatchingEndsInDialog(int16_t dialog, double* tolerance);
