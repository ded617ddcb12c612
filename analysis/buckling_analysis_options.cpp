// The buckling family of the analysis options. The number of modes is taken as typed
// and checked at O.K. against the free equations counted as the dialog opens; Cancel
// puts the opening values back. Its mass matrix is the dynamic settings' one.
#include "analysis/buckling_analysis_options.h"

#include "analysis/analysis_options.h"
#include "analysis/dynamic_drivers.h"
#include "analysis/dynamic_settings.h"
#include "platform/dialog_templates.h"
#include "platform/notices.h"

#include <algorithm>

// Edits in the dialog write straight into bucklingTrialModes and the shared
// dynamicSettings.massKind, with no working copy between. initBucklingOptionsDialog therefore has
// to run first: it fills opening, which confirm reads for its upper limit and the Cancel branch
// reads to undo the edits. Items not handled here go on to handleSharedOptionsCommand.
int16_t bucklingTrialModes = 10;

namespace {

constexpr int16_t defaultTrialModes = 10;

struct Opening {
    int32_t equations = 0;
    int16_t modes = defaultTrialModes, massKind = lumpedMass;
};
Opening opening;

void showMassKind(WindowRef dialog) {
    setOptionCheck(dialog, bucklingLumped, dynamicSettings.massKind == lumpedMass);
    setOptionCheck(dialog, bucklingConsistent, dynamicSettings.massKind == consistentMass);
}

int32_t confirm() {
    if (bucklingTrialModes <= 0) {
        showNotice("The number of buckling modes should be greater than 0!");
        return 0;
    }
    // With no free equations every positive count is refused here, since opening.equations is then
    // 0.
    if (bucklingTrialModes > opening.equations) {
        showNoticeFormat("The number of buckling modes should be less than or equal to free d.o.f.: %d!", opening.equations);
        return 0;
    }
    return 1;
}

}  // namespace

// Only the mode count goes back to its default; the mass kind belongs to dynamicSettings and stays
// as it is.
void resetBucklingOptions() {
    bucklingTrialModes = defaultTrialModes;
}

void initBucklingOptionsDialog(WindowRef dialog) {
    opening.equations = countDynamicEquations();
    opening.modes = bucklingTrialModes;
    opening.massKind = dynamicSettings.massKind;
    showOptionInteger(dialog, bucklingModes, bucklingTrialModes);
    showMassKind(dialog);
}

int32_t handleBucklingOptionsCommand(WindowRef dialog, int16_t item, uint16_t notification) {
    switch (item) {
    case itemOk: return confirm();
    case itemCancel:
        bucklingTrialModes = opening.modes;
        dynamicSettings.massKind = opening.massKind;
        return handleSharedOptionsCommand(dialog, item, notification);
    case bucklingModes: {
        int32_t value;
        // Text that does not read as a number leaves the last readable count in place, and O.K.
        // then checks that one. The clamp stops a large entry from wrapping: 40000 is kept as
        // 32767, not as a negative number.
        if (notification == notifyEditChange && readOptionInteger(dialog, bucklingModes, &value))
            bucklingTrialModes = (int16_t)std::clamp<int32_t>(value, INT16_MIN, INT16_MAX);
        return 0;
    }
    case bucklingLumped:
    case bucklingConsistent:
        dynamicSettings.massKind = item == bucklingLumped ? lumpedMass : consistentMass;
        showMassKind(dialog);
        return 0;
    default: return handleSharedOptionsCommand(dialog, item, notification);
    }
}
