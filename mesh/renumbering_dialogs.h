// The windows of an interactive renumbering: a note while the work records are built,
// the progress dialog with its Stop button during the passes, and the result with
// Accept and Reject.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct RenumberingOutcome;

// Templates: node renumbering 441 progress, 442 completed, 443 stopped, 447 preparing;
// element renumbering 444 progress, 445 completed, 446 stopped, 448 preparing.
enum : uint16_t {
    nodeRenumberingProgressDialog = 441, nodeRenumberingCompletedDialog, nodeRenumberingStoppedDialog,
    elementRenumberingProgressDialog, elementRenumberingCompletedDialog, elementRenumberingStoppedDialog,
    nodeRenumberingPreparingDialog, elementRenumberingPreparingDialog
};
// Items: the progress figures 3 (original) and 4 (best so far); the result figures 4 and 5.
enum : int16_t { renumberingStopItem = 1, renumberingAcceptItem = 1, renumberingRejectItem = 2 };

extern WindowRef renumberingPreparingDialog;   // null while closed
extern WindowRef renumberingProgressDialog;    // null while closed

void openRenumberingPreparing(bool nodes);
// Closes the preparing note and opens the progress dialog with the original figure and
// the best after the coordinate sort.
void openRenumberingProgress(bool nodes, int32_t original, int32_t best);
void showRenumberingBest(int32_t best);
// Handles the waiting messages; true once Stop was pressed.
bool isRenumberingStopPressed();
void closeRenumberingWindows();
// The modal result; true on Accept.
bool askRenumberingAcceptance(bool nodes, const RenumberingOutcome& outcome);
