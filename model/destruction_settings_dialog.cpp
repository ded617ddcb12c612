// The destructive modelling options dialog and its two help notes. Cancel puts back the
// criterion, the method and the temperature point it opened with; the sub-options of the
// methods keep what was chosen, as they did in the dialog's first design.
#include "model/destruction_settings_dialog.h"

#include "model/model_file_layout.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"

namespace {

// Runs a modal dialog that edits the destructive modelling fields of the model's summary settings
// in place. Opening it records three fields and sets the buttons from the settings; after that,
// each click on an option writes its field at once and moves the check mark. O.K. therefore has
// nothing left to store, while Cancel writes the three recorded fields back. Button numbers are
// turned into stored values by fixed offsets, so the item enum, the templates and the stored codes
// must change together.
#define COUNT(a) (int32_t)(sizeof(a) / sizeof((a)[0]))

// Items are listed by group, not by height: 9 and 10 at y 104 and 115 follow 8 at y 126. This
// keeps the three method buttons one unbroken run, from their itemStyleGroup item to the next one.
const DialogItemTemplate optionItems[] = {
    {itemHeadline, itemStaticText, "Destructive Modeling Options", 6, 4, 220, 12, 0},
    {-1, itemGroupBox, "Criterion for Destruction (TORB Criterion)", 6, 18, 220, 48, 0},
    {destructiveTemperature, itemRadioButton, "Temperature", 12, 30, 150, 10, itemStyleGroup},
    {destructiveDuration, itemRadioButton, "Temperature and duration", 12, 41, 150, 10, 0},
    {destructiveYielding, itemRadioButton, "Temerature,duration and yielding stress", 12, 52, 170, 10, 0},
    {destructiveCriterionHelp, itemPushButton, "?", 204, 28, 16, 13, 0},
    {-1, itemGroupBox, "Method of Destructive Modeling", 6, 70, 220, 114, 0},
    {destructiveReshaping, itemRadioButton, "Mesh reshaping", 12, 82, 150, 10, itemStyleGroup},
    {destructiveElimination, itemRadioButton, "Mesh elimination", 12, 93, 150, 10, 0},
    {destructiveRegeneration, itemRadioButton, "Adaptive mesh regeneration", 12, 126, 150, 10, 0},
    {destructiveNoReshaping, itemRadioButton, "No reshaping", 26, 104, 120, 10, itemStyleGroup},
    {destructiveBoundaryReshaping, itemRadioButton, "Boundary reshaping", 26, 115, 120, 10, 0},
    {destructiveOverall, itemRadioButton, "Overall remeshing", 26, 137, 160, 10, itemStyleGroup},
    {destructivePartial, itemRadioButton, "Partial remeshing", 26, 148, 160, 10, 0},
    {destructiveOverallReshaping, itemRadioButton, "Overall remeshing and reshaping", 26, 159, 170, 10, 0},
    {destructivePartialReshaping, itemRadioButton, "Partial remeshing and reshaping", 26, 170, 170, 10, 0},
    {destructiveMethodHelp, itemPushButton, "?", 204, 80, 16, 13, 0},
    {-1, itemGroupBox, "Temperature Criterion for Element Removal", 6, 188, 220, 48, 0},
    {destructiveCentroid, itemRadioButton, "Temperature at element centroid", 12, 200, 170, 10, itemStyleGroup},
    {destructiveMaximum, itemRadioButton, "Max. temperature within element", 12, 211, 170, 10, 0},
    {destructiveMinimum, itemRadioButton, "Min. temperature within element", 12, 222, 170, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 60, 242, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 122, 242, 50, 14, 0},
};

const DialogItemTemplate criterionHelpItems[] = {
    {itemHeadline, itemStaticText, "Criterion for Destruction", 6, 4, 220, 12, 0},
    {3, itemStaticText,
     "An element is destroyed once its temperature has stayed above the material's maximum durable "
     "temperature for its maximum sustaining time (none: at the first step it is hotter).",
     6, 20, 220, 44, 0},
    {itemOk, itemDefaultButton, "O.K.", 90, 68, 50, 14, 0},
};

const DialogItemTemplate methodHelpItems[] = {
    {itemHeadline, itemStaticText, "Method of Destructive Modeling", 6, 4, 220, 12, 0},
    {3, itemStaticText,
     "Mesh reshaping moves the boundary nodes onto the destruction isotherm. Mesh elimination removes the "
     "destroyed elements, with or without reshaping the new boundary. Adaptive mesh regeneration meshes "
     "what is left again, over the whole model or only around the burnt zone.",
     6, 20, 220, 64, 0},
    {itemOk, itemDefaultButton, "O.K.", 90, 88, 50, 14, 0},
};

// Both procedures are declared ahead because the template table below, and handleCommand in the
// case of the help one, name them before their definitions.
intptr_t helpDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t);
intptr_t optionsDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t);

const DialogTemplate templates[] = {
    {destructiveOptionsTemplate, "Destructive Modeling Options", 232, 262, optionItems, COUNT(optionItems),
     optionsDialogProc},
    {destructiveCriterionHelpTemplate, "Help", 232, 88, criterionHelpItems, COUNT(criterionHelpItems), helpDialogProc},
    {destructiveMethodHelpTemplate, "Help", 232, 108, methodHelpItems, COUNT(methodHelpItems), helpDialogProc},
};
DialogTemplateTable templateTable(templates, COUNT(templates));

// What Cancel puts back, kept as the dialog opens.
struct OpeningChoices {
    // temperaturePoint keeps destructiveStepOption. destructiveThirdOption and destructiveChoice
    // have no place here, so Cancel leaves them as last clicked.
    int16_t criterion, method, temperaturePoint;
};
// initOptions overwrites these starting values each time the dialog opens. There is a single
// record, so it serves one open options dialog at a time.
OpeningChoices opening = {1, destructionByElimination, 1};

// This returns the live settings, not a copy: an assignment through it changes the model while the
// dialog is still open.
ModelSummarySettings& options() { return modelFileState.modelSummarySettings; }

// Both ends are included, and the loop counts through the item numbers, so each group of buttons
// must stay consecutive in the enum.
void enableItems(WindowRef dialog, int16_t first, int16_t last, bool on) {
    for (int16_t item = first; item <= last; ++item) {
        if (on) enableDialogItem(dialog, item);
        else disableDialogItem(dialog, item);
    }
}

// Only the sub-options of the chosen method can be clicked. Method 2 without boundary reshaping
// enables 9 to 10 and 15 to 17 and greys 11 to 14; method 3 enables 11 to 14 alone; method 1
// enables none of them. Call it after each change of destructiveMode or destructiveThirdOption,
// the two fields it reads.
void updateControls(WindowRef dialog) {
    const ModelSummarySettings& m = options();
    enableItems(dialog, destructiveOverall, destructivePartialReshaping, m.destructiveMode == destructionByRegeneration);
    enableItems(dialog, destructiveNoReshaping, destructiveBoundaryReshaping,
                m.destructiveMode == destructionByElimination);
    // The temperature point needs elimination without boundary reshaping; choosing item 10 greys
    // these three buttons, though their stored value stays.
    enableItems(dialog, destructiveCentroid, destructiveMinimum,
                m.destructiveMode == destructionByElimination && !m.destructiveThirdOption);
}

// Turns the stored sub-option back into its button: 2 is even and at least 2, so it gives item 13.
// The two tests lead to one of the four buttons for any number, even one outside 0 to 3.
int16_t regenerationItem(int16_t choice) {
    bool overall = isOverallRegeneration(choice), reshaping = isRegenerationWithReshaping(choice);
    return overall ? (reshaping ? destructiveOverallReshaping : destructiveOverall)
                   : (reshaping ? destructivePartialReshaping : destructivePartial);
}

void initOptions(WindowRef dialog) {
    ModelSummarySettings& m = options();
    // The record is taken before any click can change the settings, so it holds the state that
    // Cancel has to restore.
    opening = {m.destructiveCriterion, m.destructiveMode, m.destructiveStepOption};
    setItemHeadlineFont(dialog, itemHeadline);
    // Each group has its own offset from stored value to item: criterion 1 to 3 becomes item 3 to
    // 5, method 2 becomes item 7, and temperature point 1 becomes item 15. handleCommand subtracts
    // the same offsets, so the two places must agree.
    checkRadioButton(dialog, destructiveTemperature, destructiveYielding, m.destructiveCriterion + 2);
    checkRadioButton(dialog, destructiveReshaping, destructiveRegeneration, m.destructiveMode + 5);
    checkRadioButton(dialog, destructiveCentroid, destructiveMinimum, m.destructiveStepOption + 14);
    checkRadioButton(dialog, destructiveNoReshaping, destructiveBoundaryReshaping,
                     m.destructiveThirdOption ? destructiveBoundaryReshaping : destructiveNoReshaping);
    checkRadioButton(dialog, destructiveOverall, destructivePartialReshaping, regenerationItem(m.destructiveChoice));
    updateControls(dialog);
}

// Returns 1 for an item it handled and 0 for the rest, which the dialog procedure passes on as its
// own result.
intptr_t handleCommand(WindowRef dialog, int16_t item) {
    ModelSummarySettings& m = options();
    switch (item) {
    case itemOk: endDialog(dialog, 1); return 1;
    case itemCancel:
        m.destructiveCriterion = opening.criterion;
        m.destructiveMode = opening.method;
        m.destructiveStepOption = opening.temperaturePoint;
        endDialog(dialog, -1);
        return 1;
    case destructiveTemperature: case destructiveDuration: case destructiveYielding:
        // The reverse of the offset in initOptions: item 5 is stored as criterion 3.
        m.destructiveCriterion = (int16_t)(item - 2);
        checkRadioButton(dialog, destructiveTemperature, destructiveYielding, item);
        return 1;
    case destructiveReshaping: case destructiveElimination: case destructiveRegeneration:
        m.destructiveMode = (int16_t)(item - 5);
        checkRadioButton(dialog, destructiveReshaping, destructiveRegeneration, item);
        // A new method changes which sub-options apply, so the enabled state must be refreshed
        // here. The criterion and temperature cases leave this out because updateControls does not
        // read their fields.
        updateControls(dialog);
        return 1;
    case destructiveNoReshaping: case destructiveBoundaryReshaping:
        m.destructiveThirdOption = item == destructiveBoundaryReshaping ? 1 : 0;
        checkRadioButton(dialog, destructiveNoReshaping, destructiveBoundaryReshaping, item);
        updateControls(dialog);
        return 1;
    // These four cases break instead of returning, to share the checkRadioButton call behind the
    // switch. Item 13 packs overall with reshaping as 0 + 2 = 2.
    case destructiveOverall: m.destructiveChoice = packRegenerationChoice(true, false); break;
    case destructivePartial: m.destructiveChoice = packRegenerationChoice(false, false); break;
    case destructiveOverallReshaping: m.destructiveChoice = packRegenerationChoice(true, true); break;
    case destructivePartialReshaping: m.destructiveChoice = packRegenerationChoice(false, true); break;
    case destructiveCentroid: case destructiveMaximum: case destructiveMinimum:
        m.destructiveStepOption = (int16_t)(item - 14);
        checkRadioButton(dialog, destructiveCentroid, destructiveMinimum, item);
        return 1;
    // The help note runs with this dialog as its owner, and its result is ignored because it has
    // only one outcome.
    case destructiveCriterionHelp: runModalDialog(destructiveCriterionHelpTemplate, dialog, helpDialogProc); return 1;
    case destructiveMethodHelp: runModalDialog(destructiveMethodHelpTemplate, dialog, helpDialogProc); return 1;
    default: return 0;
    }
    checkRadioButton(dialog, destructiveOverall, destructivePartialReshaping, item);
    return 1;
}

intptr_t optionsDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    switch (message) {
    case msgInitDialog: initOptions(dialog); return 1;
    // The item number is the low 16 bits of the word; the bits above it are masked off before the
    // switch compares.
    case msgCommand: return handleCommand(dialog, (int16_t)(word & 0xFFFF));
    // Closing the window takes the Cancel path, so the three recorded fields are put back in this
    // case as well.
    case msgClose: return handleCommand(dialog, itemCancel);
    default: return 0;
    }
}

intptr_t helpDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    switch (message) {
    case msgInitDialog: setItemHeadlineFont(dialog, itemHeadline); return 1;
    case msgCommand:
        // The help templates have no Cancel button, but a command with that number closes the note
        // too. Other commands count as handled and do nothing.
        if ((word & 0xFFFF) == itemOk || (word & 0xFFFF) == itemCancel) endDialog(dialog, 1);
        return 1;
    case msgClose: endDialog(dialog, 1); return 1;
    default: return 0;
    }
}

}  // namespace

// Stored sub-option: 0 overall, 1 partial, 2 overall with reshaping, 3 partial with reshaping.
int16_t packRegenerationChoice(bool overall, bool withReshaping) {
    // The low bit says partial and the 2 adds reshaping: partial with reshaping gives 1 + 2 = 3.
    // The two tests below take the number apart again and depend on this layout.
    return (int16_t)((overall ? 0 : 1) + (withReshaping ? 2 : 0));
}
bool isOverallRegeneration(int16_t choice) { return choice % 2 == 0; }
bool isRegenerationWithReshaping(int16_t choice) { return choice >= 2; }

intptr_t showDestructiveOptionsDialog(WindowRef owner) {
    // The result is the value given to endDialog. Even after -1 the sub-options may differ from
    // before the call, so a caller cannot take it to mean that the settings are unchanged.
    return runModalDialog(destructiveOptionsTemplate, owner, optionsDialogProc);
}
