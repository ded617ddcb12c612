// "Import Mesh in Text Format" and "Save Mesh in Text Format".
// LEAST: the help dialogs describe their pictures in words; no bitmaps are drawn yet.
#include "exchange/text_mesh_dialogs.h"

#include <cstdio>
#include <string>

#include "exchange/text_mesh_model.h"
#include "model/model_file_commands.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/file_references.h"
#include "platform/program_hooks.h"
#include "platform/reporting.h"
#include "session/view_requests.h"

namespace {

MeshTextChoices choices;

enum : int16_t {
    volumeBox = 3, surfaceBox = 4, curveBox = 5, propertyBox = 6, ownRadio = 7, alternativeRadio = 8,
    selectedBox = 11, formatCombo = 12, limitAngleEdit = 14, orientationBox = 15, allBoundariesBox = 16,
    kindsHelpButton = 9, orderHelpButton = 10, limitAngleHelpButton = 13, boundariesHelpButton = 17,
};

// Items of the kinds help.
enum : int16_t {
    helpPicture = 3, helpKindsGroup = 4, helpVolumeBox = 5, helpSurfaceBox = 6, helpCurveBox = 7, helpPropertyBox = 8,
    helpOrderGroup = 9, helpLinearRadio = 10, helpQuadraticRadio = 11,
};

const DialogItemTemplate importItems[] = {
    {itemHeadline, itemStaticText, "Import Mesh in Text Format", 6, 4, 220, 12, 0},
    {20, itemGroupBox, "Importing data", 6, 18, 110, 64, 0},
    {kindsHelpButton, itemPushButton, "?", 100, 28, 12, 10, 0},
    {orderHelpButton, itemPushButton, "?", 228, 28, 12, 10, 0},
    {limitAngleHelpButton, itemPushButton, "?", 150, 88, 12, 12, 0},
    {boundariesHelpButton, itemPushButton, "?", 196, 117, 12, 12, 0},
    {volumeBox, itemCheckBox, "Volume mesh", 12, 30, 86, 10, 0},
    {surfaceBox, itemCheckBox, "Surface mesh", 12, 42, 96, 10, 0},
    {curveBox, itemCheckBox, "Curve (outline)", 12, 54, 96, 10, 0},
    {propertyBox, itemCheckBox, "Property", 12, 66, 96, 10, 0},
    {21, itemGroupBox, "Node Numbering", 122, 18, 120, 40, 0},
    {ownRadio, itemRadioButton, "Quadrivel convention", 128, 30, 98, 10, 0},
    {alternativeRadio, itemRadioButton, "Alternative convention", 128, 42, 98, 10, 0},
    {22, itemStaticText, "Bent angle >", 12, 90, 50, 10, 0},
    {limitAngleEdit, itemEdit, "", 64, 88, 40, 12, 0},
    {23, itemStaticText, "Degree", 108, 90, 40, 10, 0},
    {orientationBox, itemCheckBox, "Check the element orientation.", 12, 106, 180, 10, 0},
    {allBoundariesBox, itemCheckBox, "Include all boundary surfaces.", 12, 118, 180, 10, 0},
    {itemOk, itemDefaultButton, "Import", 70, 136, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 130, 136, 50, 14, 0},
};

const DialogItemTemplate exportItems[] = {
    {itemHeadline, itemStaticText, "Save Mesh in Text Format", 6, 4, 220, 12, 0},
    {20, itemGroupBox, "Saving data", 6, 18, 110, 64, 0},
    {kindsHelpButton, itemPushButton, "?", 100, 28, 12, 10, 0},
    {orderHelpButton, itemPushButton, "?", 228, 28, 12, 10, 0},
    {volumeBox, itemCheckBox, "Volume mesh", 12, 30, 86, 10, 0},
    {surfaceBox, itemCheckBox, "Surface mesh", 12, 42, 96, 10, 0},
    {curveBox, itemCheckBox, "Curve (outline)", 12, 54, 96, 10, 0},
    {propertyBox, itemCheckBox, "Property", 12, 66, 96, 10, 0},
    {21, itemGroupBox, "Node Numbering", 122, 18, 120, 40, 0},
    {ownRadio, itemRadioButton, "Quadrivel convention", 128, 30, 98, 10, 0},
    {alternativeRadio, itemRadioButton, "Alternative convention", 128, 42, 98, 10, 0},
    {selectedBox, itemCheckBox, "Save the selected objects only", 12, 90, 180, 10, 0},
    {22, itemStaticText, "Format", 12, 108, 40, 10, 0},
    {formatCombo, itemComboBox, "", 54, 106, 90, 120, 0},
    {itemOk, itemDefaultButton, "Save", 70, 136, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 130, 136, 50, 14, 0},
};

const DialogItemTemplate kindsHelpItems[] = {
    {itemHeadline, itemStaticText, "Data Type", 6, 4, 220, 12, 0},
    {helpKindsGroup, itemGroupBox, "Data type", 6, 18, 100, 64, 0},
    {helpVolumeBox, itemCheckBox, "Volume mesh", 12, 30, 90, 10, 0},
    {helpSurfaceBox, itemCheckBox, "Surface mesh", 12, 42, 90, 10, 0},
    {helpCurveBox, itemCheckBox, "Curve (outline)", 12, 54, 90, 10, 0},
    {helpPropertyBox, itemCheckBox, "Property", 12, 66, 90, 10, 0},
    {helpOrderGroup, itemGroupBox, "Element Order", 6, 18, 100, 40, itemStyleHidden},
    {helpLinearRadio, itemRadioButton, "Linear element", 12, 30, 90, 10, itemStyleHidden | itemStyleGroup},
    {helpQuadraticRadio, itemRadioButton, "Quadratic element", 12, 42, 90, 10, itemStyleHidden},
    {helpPicture, itemStaticText, "", 112, 18, 200, 110, itemStyleMultiline},
    {itemOk, itemDefaultButton, "Close", 130, 136, 50, 14, 0},
};

const DialogItemTemplate limitAngleHelpItems[] = {
    {itemHeadline, itemStaticText, "Meaning of Limit Angle for Surface Mesh Separation", 6, 4, 260, 12, 0},
    {2, itemStaticText,
     "Two surface patches meet at a bent angle. Where that angle is above the limit angle, the surface is "
     "separated into two surface meshes at that mesh boundary; where it is below, they stay one surface mesh.",
     6, 20, 260, 60, itemStyleMultiline},
    {itemOk, itemDefaultButton, "Close", 110, 86, 50, 14, 0},
};

const DialogItemTemplate boundariesHelpItems[] = {
    {itemHeadline, itemStaticText, "Include All Boundary Surfaces", 6, 4, 260, 12, 0},
    {2, itemStaticText,
     "The file must then contain all the boundary surface elements.\n"
     "Counts line: nodes, boundary surface elements, volume elements.\n"
     "A volume mesh is read with its six boundary surface meshes.",
     6, 20, 260, 60, itemStyleMultiline},
    {itemOk, itemDefaultButton, "Close", 110, 86, 50, 14, 0},
};

// The picture of the kinds help for its present choices.
int32_t helpPictureNumber() {
    if (choices.helpPage == 0) return choices.helpQuadratic ? 3056 : 3055;
    int32_t base = choices.helpProperty ? 3059 : 3051;
    if (choices.helpVolume && choices.helpSurface) return base;
    if (choices.helpVolume) return base + 1;
    if (choices.helpSurface) return base + 2;
    return base + 3;
}

// Words for the picture until the bitmaps are drawn.
std::string helpPictureText() {
    if (choices.helpPage == 0)
        return choices.helpQuadratic ? "Node numbering of the quadratic elements in both conventions."
                                     : "Node numbering of the linear elements in both conventions.";
    std::string text = "Example file:\nType code line\nCounts line\n";
    if (choices.helpVolume || choices.helpSurface) {
        text += "Node records\n";
        if (choices.helpSurface) text += "Surface element records";
        if (choices.helpVolume) text += std::string(choices.helpSurface ? "\n" : "") + "Volume element records";
    } else {
        text += "Point records\nCurve records";
    }
    if (choices.helpProperty) text += "\nwith the property number column";
    return text;
}

void showHelpChoices(WindowRef dialog) {
    setCheckBox(dialog, helpVolumeBox, choices.helpVolume != 0);
    setCheckBox(dialog, helpSurfaceBox, choices.helpSurface != 0);
    setCheckBox(dialog, helpCurveBox, choices.helpCurve != 0);
    setCheckBox(dialog, helpPropertyBox, choices.helpProperty != 0);
    checkRadioButton(dialog, helpLinearRadio, helpQuadraticRadio, choices.helpQuadratic ? helpQuadraticRadio : helpLinearRadio);
    setDialogItemText(dialog, helpPicture, helpPictureText().c_str());
}

intptr_t kindsHelpProc(WindowRef dialog, uint32_t message, uintptr_t, intptr_t parameter) {
    if (message == msgInitDialog) {
        choices.helpPage = parameter ? 1 : 0;
        choices.helpVolume = choices.volumeMeshKind;
        choices.helpSurface = choices.surfaceMeshKind;
        choices.helpCurve = choices.curveKind;
        choices.helpProperty = choices.propertyNumbers;
        choices.helpQuadratic = 1;
        if (choices.helpPage == 0) {
            for (int16_t item = helpKindsGroup; item <= helpPropertyBox; ++item) hideDialogItem(dialog, item);
            for (int16_t item = helpOrderGroup; item <= helpQuadraticRadio; ++item) showDialogItem(dialog, item);
            setDialogItemText(dialog, itemHeadline, "Element Order");
            setWindowTitle(dialog, "Element Order");
        } else {
            setWindowTitle(dialog, "Data Type");
        }
        setItemHeadlineFont(dialog, itemHeadline);
        showHelpChoices(dialog);
        return 1;
    }
    return 0;
}

intptr_t kindsHelpCommand(WindowRef dialog, int16_t control) {
    switch (control) {
    case itemOk:
    case itemCancel: endDialog(dialog, 1); return 1;
    case helpVolumeBox:
        choices.helpVolume = !choices.helpVolume;
        if (choices.helpVolume) choices.helpCurve = 0;
        break;
    case helpSurfaceBox:
        choices.helpSurface = !choices.helpSurface;
        if (choices.helpSurface) choices.helpCurve = 0;
        break;
    case helpCurveBox:
        choices.helpCurve = !choices.helpCurve;
        if (choices.helpCurve) choices.helpVolume = choices.helpSurface = 0;
        break;
    case helpPropertyBox: choices.helpProperty = !choices.helpProperty; break;
    case helpLinearRadio:
    case helpQuadraticRadio: choices.helpQuadratic = control == helpQuadraticRadio; break;
    default: return 1;
    }
    showHelpChoices(dialog);
    return 1;
}

intptr_t kindsHelpDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t parameter) {
    if (message == msgCommand) return kindsHelpCommand(dialog, (int16_t)(word & 0xffff));
    return kindsHelpProc(dialog, message, word, parameter);
}

intptr_t plainHelpProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        setItemHeadlineFont(dialog, itemHeadline);
        raiseWindow(dialog);
        return 1;
    }
    if (message == msgCommand) {
        int16_t control = (int16_t)(word & 0xffff);
        if (control == itemOk || control == itemCancel) endDialog(dialog, 1);
        return 1;
    }
    return 0;
}

// The "?" buttons; false for any other control.
bool showHelpFor(WindowRef dialog, int16_t control) {
    switch (control) {
    case kindsHelpButton: runModalDialog(meshTextKindsHelpDialog, dialog, kindsHelpDialogProc, 1); return true;
    case orderHelpButton: runModalDialog(meshTextKindsHelpDialog, dialog, kindsHelpDialogProc, 0); return true;
    case limitAngleHelpButton: runModalDialog(limitAngleHelpDialog, dialog, plainHelpProc); return true;
    case boundariesHelpButton: runModalDialog(boundarySurfacesHelpDialog, dialog, plainHelpProc); return true;
    default: return false;
    }
}

void showKinds(WindowRef dialog) {
    setCheckBox(dialog, volumeBox, choices.volumeMeshKind != 0);
    setCheckBox(dialog, surfaceBox, choices.surfaceMeshKind != 0);
    setCheckBox(dialog, curveBox, choices.curveKind != 0);
    setCheckBox(dialog, propertyBox, choices.propertyNumbers != 0);
    if (getDialogItem(dialog, allBoundariesBox)) {
        if (choices.volumeMeshKind) enableDialogItem(dialog, allBoundariesBox);
        else disableDialogItem(dialog, allBoundariesBox);
        setCheckBox(dialog, allBoundariesBox, choices.includeAllBoundarySurfaces != 0);
    }
}

// The kinds exclude each other as a file holds them: meshes, or a curve outline.
void toggleKind(WindowRef dialog, int16_t control) {
    if (control == volumeBox) {
        choices.volumeMeshKind = !choices.volumeMeshKind;
        if (choices.volumeMeshKind) choices.curveKind = 0;
        else choices.includeAllBoundarySurfaces = 0;
    } else if (control == surfaceBox) {
        choices.surfaceMeshKind = !choices.surfaceMeshKind;
        if (choices.surfaceMeshKind) choices.curveKind = 0;
    } else if (control == curveBox) {
        choices.curveKind = !choices.curveKind;
        if (choices.curveKind) choices.volumeMeshKind = choices.surfaceMeshKind = 0;
    } else if (control == propertyBox) {
        choices.propertyNumbers = !choices.propertyNumbers;
    }
    showKinds(dialog);
}

// Shared by both dialogs: 1 Import or Save, -1 Cancel, 0 stay open.
int16_t handleSharedCommand(WindowRef dialog, int16_t control) {
    if (showHelpFor(dialog, control)) return 0;
    switch (control) {
    case itemOk: return 1;
    case itemCancel: return -1;
    case volumeBox:
    case surfaceBox:
    case curveBox:
    case propertyBox: toggleKind(dialog, control); return 0;
    case ownRadio:
    case alternativeRadio:
        choices.nodeNumbering = control == ownRadio ? 1 : 0;
        checkRadioButton(dialog, ownRadio, alternativeRadio, control);
        return 0;
    default: return 0;
    }
}

void initShared(WindowRef dialog) {
    choices.nodeNumbering = 1;
    showKinds(dialog);
    checkRadioButton(dialog, ownRadio, alternativeRadio, ownRadio);
    setItemHeadlineFont(dialog, itemHeadline);
}

intptr_t importProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        initShared(dialog);
        setDialogItemReal(dialog, limitAngleEdit, choices.limitAngle);
        setCheckBox(dialog, orientationBox, choices.checkOrientation != 0);
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t control = (int16_t)(word & 0xffff);
    if (control == limitAngleEdit) {
        double angle = 0;
        if (getDialogItemReal(dialog, limitAngleEdit, &angle) && angle > -1e29 && angle < 1e29) choices.limitAngle = angle;
        return 1;
    }
    if (control == orientationBox) {
        choices.checkOrientation = !choices.checkOrientation;
        setCheckBox(dialog, orientationBox, choices.checkOrientation != 0);
        return 1;
    }
    if (control == allBoundariesBox) {
        choices.includeAllBoundarySurfaces = !choices.includeAllBoundarySurfaces;
        setCheckBox(dialog, allBoundariesBox, choices.includeAllBoundarySurfaces != 0);
        return 1;
    }
    int16_t end = handleSharedCommand(dialog, control);
    if (end != 0) endDialog(dialog, end);
    return 1;
}

intptr_t exportProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        initShared(dialog);
        choices.numberFormatIndex = 2;
        WindowRef combo = getDialogItem(dialog, formatCombo);
        clearControlStrings(combo);
        for (int16_t i = 0; i < textNumberFormatCount; ++i) addControlString(combo, textNumberFormatLabel(i));
        setControlSelection(combo, choices.numberFormatIndex);
        choices.selectedOnly = 0;
        setCheckBox(dialog, selectedBox, false);
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t control = (int16_t)(word & 0xffff);
    if (control == selectedBox) {
        choices.selectedOnly = !choices.selectedOnly;
        setCheckBox(dialog, selectedBox, choices.selectedOnly != 0);
        return 1;
    }
    if (control == formatCombo) {
        int32_t entry = getControlSelection(getDialogItem(dialog, formatCombo));
        if (entry >= 0 && entry < textNumberFormatCount) choices.numberFormatIndex = (int16_t)entry;
        return 1;
    }
    int16_t end = handleSharedCommand(dialog, control);
    if (end != 0) endDialog(dialog, end);
    return 1;
}

const DialogTemplate templates[] = {
    {meshTextImportDialog, "Import Mesh in Text Format", 250, 156, importItems,
     (int32_t)(sizeof importItems / sizeof importItems[0]), importProc},
    {meshTextExportDialog, "Save Mesh in Text Format", 250, 156, exportItems,
     (int32_t)(sizeof exportItems / sizeof exportItems[0]), exportProc},
    {meshTextKindsHelpDialog, "Data Type", 320, 156, kindsHelpItems,
     (int32_t)(sizeof kindsHelpItems / sizeof kindsHelpItems[0]), kindsHelpDialogProc},
    {limitAngleHelpDialog, "Meaning of Limit Angle for Surface Mesh Separation", 272, 106, limitAngleHelpItems,
     (int32_t)(sizeof limitAngleHelpItems / sizeof limitAngleHelpItems[0]), plainHelpProc},
    {boundarySurfacesHelpDialog, "Include All Boundary Surfaces", 272, 106, boundariesHelpItems,
     (int32_t)(sizeof boundariesHelpItems / sizeof boundariesHelpItems[0]), plainHelpProc},
};
DialogTemplateTable meshTextTemplates(templates, 5);

TextMeshLayout layoutOfChoices() {
    TextMeshLayout layout;
    layout.volumes = choices.volumeMeshKind != 0;
    layout.surfaces = choices.surfaceMeshKind != 0;
    layout.curves = choices.curveKind != 0;
    layout.propertyNumbers = choices.propertyNumbers != 0;
    layout.ownNumbering = choices.nodeNumbering != 0;
    layout.numberFormat = choices.numberFormatIndex;
    return layout;
}

WindowRef frameOwner() { return programHooks.frameWindow ? programHooks.frameWindow() : WindowRef{}; }

const char textFilter[] = "Mesh Data in Text (*.txt)\0*.txt\0All files (*.*)\0*.*\0";

}  // namespace

const MeshTextChoices& meshTextChoices() { return choices; }

int32_t meshTextHelpPicture() { return helpPictureNumber(); }

bool showMeshTextImportDialog() {
    choices.curveKind = 0;
    choices.surfaceMeshKind = choices.volumeMeshKind = 1;
    choices.propertyNumbers = 0;
    if (runModalDialog(meshTextImportDialog, currentViewWindow, importProc) != 1) return false;
    std::string path = chooseFilePath(false, frameOwner(), textFilter, "txt", "", 0);
    if (path.empty()) return false;
    TextMeshImportChoices read;
    read.layout = layoutOfChoices();
    read.limitAngle = choices.limitAngle;
    read.checkOrientation = choices.checkOrientation != 0;
    read.includeAllBoundarySurfaces = choices.includeAllBoundarySurfaces != 0;
    return importTextMeshFile(path.c_str(), read, true);
}

bool showMeshTextExportDialog() {
    choices.volumeMeshKind = choices.surfaceMeshKind = choices.curveKind = 0;
    if (modelTables.volumeMeshCount > 0) choices.volumeMeshKind = choices.surfaceMeshKind = 1;
    else if (modelTables.surfaceMeshCount > 0) choices.surfaceMeshKind = 1;
    else if (modelTables.curveCount > 0) choices.curveKind = 1;
    else {
        reportNotice("No mesh data to save.");
        return false;
    }
    if (runModalDialog(meshTextExportDialog, currentViewWindow, exportProc) != 1) return false;
    // The model's name up to its first dot, or "untitled".
    std::string base = modelFileName[0] ? std::string(modelFileName) : std::string("untitled");
    base = base.substr(0, base.find('.'));
    std::string offered = base + (choices.curveKind ? "_Curve.txt" : "_Mesh.txt");
    std::string path = chooseFilePath(true, frameOwner(), textFilter, "txt", offered.c_str(), 0);
    if (path.empty()) return false;
    return exportModelTextFile(path.c_str(), layoutOfChoices(), choices.selectedOnly != 0);
}
