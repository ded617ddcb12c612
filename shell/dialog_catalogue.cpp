// The catalogue of the shell's modal dialogs.
// LEAST: the subsystems that fill these dialogs run their own where they are built
// (the analysis options, for one); through the catalogue every dialog still says
// plainly that it is not available yet.
#include "shell/dialog_catalogue.h"


#include <cstdio>
#include "session/running_command.h"

namespace {

// Keeps one constant table that ties dialog template numbers to a headline, procedure name, owner
// window, pattern letters and folder, and answers lookups from it. The find call turns a template
// number into a row, while the count and index calls let a caller walk the whole table. The run
// call finds its row the same way, builds a sentence from the headline and hands that to the
// session's notice, so no window is opened here. Procedure names and patterns are plain text that
// nothing in these functions calls or parses. The table never changes, so the calls can come in
// any order.
const DialogCatalogueRow rows[] = {
    {{131, 160, 176}, "Project Setup", "projectSetupDialogProc", ownerFrame, "A+H", "model"},
    {{245}, "Project Setup", "flowProjectSetupDialogProc", ownerFrame, "A+H", "model"},
    {{132}, "Project Setup", "outsideSolverSetupDialogProc", ownerFrame, "A", "exchange"},
    {{139}, "Project Setup", "unsaturatedProjectSetupDialogProc", ownerFrame, "A", "exchange"},
    {{7001}, "Project Setup", "greenhouseSetupDialogProc", ownerFrame, "M+H", "greenhouse"},
    {{7002}, "New Project", "greenhouseNewProjectDialogProc", ownerFrame, "M+H", "greenhouse"},
    {{7060}, "Preliminary Design Worksheet", "preliminaryDesignDialogProc", ownerFrame, "A", "greenhouse"},
    {{135, 136}, "Stage Control Options", "stageControlOptionsDialogProc", ownerFrame, "A", "exchange"},
    {{430, 432, 435}, "Project Information", "projectInformationDialogProc", ownerView, "P", "graphics"},
    {{501}, "Grid Setting", "gridSettingDialogProc", ownerFrame, "C+H", "graphics"},
    {{801}, "Integration Scheme", "integrationSchemeDialogProc", ownerView, "B+H (cleared)", "attributes"},
    {{815}, "Analysis Options", "analysisOptionsDialogProc", ownerView, "A", "analysis"},
    {{133, 134, 137}, "ZEPH Analysis Options", "outsideSolverOptionsDialogProc", ownerView, "A+L", "exchange"},
    {{846}, "Multi-step View Range", "multiStepRangeDialogProc", ownerFrame, "C", "results"},
    {{864, 865}, "Analysis Output Items", "analysisOutputItemsDialogProc", ownerView, "A", "analysis"},
    {{866}, "Load Incremental Steps", "loadIncrementStepsDialogProc", ownerView, "A", "analysis"},
    {{518}, "Import Property Library", "importPropertyLibraryDialogProc", ownerFrame, "A", "attributes"},
    {{506}, "Other Weight", "otherWeightDialogProc", ownerFrame, "A", "geometry"},
    {{451}, "Broken Mesh Setting", "brokenMeshSettingDialogProc", ownerView, "B", "graphics"},
    {{612}, "Truss-Frame Rendering Options", "trussFrameRenderingDialogProc", ownerFrame, "A", "results"},
    {{615}, "Embedded Bar Rendering Options", "embeddedBarRenderingDialogProc", ownerFrame, "A", "results"},
    {{609}, "There are elements with only one node touching", "singleNodeTouchDialogProc", ownerView, "B0", "mesh"},
    {{606}, "Undo is not available for remeshing.", "remeshUndoWarningDialogProc", ownerView, "B0", "mesh"},
    {{607}, "Undo is not available for element deletion.", "deleteUndoWarningDialogProc", ownerView, "B0", "mesh"},
    {{503}, "Division Items", "divisionItemsDialogProc", ownerFrame, "K+H+R+E", "geometry"},
    {{505}, "Weight Items", "weightItemsDialogProc", ownerFrame, "K+H+R+E", "geometry"},
    {{548, 535, 537, 540}, "Heat Boundary Time Series", "timeSeriesDialogProc", ownerFrame, "B+L+H+E", "attributes"},
    {{546}, "Stress Relaxation Rate", "stressRelaxationDialogProc", ownerFrame, "B+L+H+E", "model"},
    {{542, 528, 529, 549}, "Water Content and Conductivity Function", "soilFunctionDialogProc", ownerFrame,
     "B+L+H+E+P1", "attributes"},
    {{519}, "van Genuchten Equation", "vanGenuchtenDialogProc", ownerFrame, "B", "attributes"},
    {{863, 867}, "Nonlinear Step Iteration Scheme", "stepIterationSchemeDialogProc", ownerFrame, "B+L+H+E", "analysis"},
    {{1202}, "In-situ Stress Field", "inSituStressDialogProc", ownerView, "B+L+E", "attributes"},
    {{527, 1527, 1528}, "Section Properties", "sectionPropertiesDialogProc", ownerFrame, "S+H", "attributes"},
    {{491, 492}, "Material Local Coord.", "materialLocalCoordDialogProc", ownerFrame, "B", "attributes"},
    {{650, 651}, "Contour Display", "contourDisplayDialogProc", ownerView, "B+H (cleared)", "results"},
    {{613, 614}, "Mesh or Outline Overlay", "overlayDialogProc", ownerContourDisplay, "B", "results"},
    {{649}, "Plastic Zone Representation", "plasticZoneDialogProc", ownerContourDisplay, "B", "results"},
    {{653}, "Iso-surface Display", "isoSurfaceDialogProc", ownerView, "B+H (cleared)", "results"},
    {{652}, "Vector Display", "vectorDisplayDialogProc", ownerView, "B+H (cleared)", "results"},
    {{654}, "Surface Plotting", "surfacePlottingDialogProc", ownerView, "B+H (cleared)", "results"},
    {{657}, "Deformed Shape Animation", "deformedShapeAnimationDialogProc", ownerView, "G", "results"},
    {{656}, "Phreatic Surface Display", "phreaticSurfaceDialogProc", ownerView, "B+H (cleared)", "analysis"},
    {{671}, "Setting Num. of Planes", "planeCountDialogProc", ownerFrame, "B", "graphics"},
    {{617}, "Custom Parallel Plane Setting", "parallelPlaneDialogProc", ownerFrame, "B+H (cleared)", "graphics"},
    {{508}, "Clipping Plane Setting", "clippingPlaneDialogProc", ownerFrame, "B+H (cleared)", "results"},
    {{628}, "Frames to Delete", "framesToDeleteDialogProc", ownerView, "A1", "results"},
    {{141, 151}, "Text Output Items", "lineOutputItemsDialogProc", ownerView, "B", "exchange"},
    {{142, 152}, "Text Output Items", "continuumOutputItemsDialogProc", ownerView, "B", "exchange"},
    {{143, 144, 153, 154}, "Text Output Items", "fieldOutputItemsDialogProc", ownerView, "B", "exchange"},
    {{148}, "Matrix Output Items", "matrixOutputItemsDialogProc", ownerView, "B", "exchange"},
    {{620}, "Image Placement Option", "imagePlacementDialogProc", ownerView, "B", "graphics"},
    {{841}, "Recording Options", "recordingOptionsDialogProc", ownerFrame, "A", "results"},
    {{855}, "Multi-step Selection", "multiStepSelectionDialogProc", ownerFrame, "A", "results"},
    {{608, 605}, "Mismatching Curve Ends", "curveEndsDialogProc", ownerFrame, "B", "mesh"},
    {{851}, "Nonlinear Step", "nonlinearStepDialogProc", ownerFrame, "V", "results"},
    {{852}, "Adaptive Cycle", "adaptiveCycleDialogProc", ownerFrame, "V", "results"},
    {{853}, "Dynamic Mode Selection", "dynamicModeDialogProc", ownerFrame, "V", "results"},
    {{811}, "Analysis Statistics", "analysisStatisticsDialogProc", ownerView, "I", "analysis"},
    {{862}, "Reference Temperature Setting", "referenceTemperatureDialogProc", ownerFrame, "A0", "analysis"},
    {{604}, "Volume Auto Mesh Options", "volumeAutoMeshDialogProc", ownerFrame, "B+R", "mesh"},
    {{161}, "Staged Model Export", "stagedModelExportDialogProc", ownerView, "C", "exchange"},
    {{162}, "Model Stage Import", "modelStageImportDialogProc", ownerFrame, "C+H", "exchange"},
    {{167}, "Append Solved Data", "appendSolvedDataDialogProc", ownerFrame, "Z", "exchange"},
};

// Taken from the size of the array itself, so a row added to or removed from the table changes the
// count without a second edit. This works because rows is a true array here; a pointer to it would
// give the wrong size.
constexpr int32_t rowCount = (int32_t)(sizeof rows / sizeof rows[0]);

// Tells whether a row covers a template, first by the numbers it lists and then by the one range
// that is not written out. Template 820 is in no list, yet it matches the row that starts with
// 815, because it lies between 815 and 836. That test looks at the first number of the row, so 815
// must stay in first place there.
bool listsTemplate(const DialogCatalogueRow& row, uint16_t templateNumber) {
    // All four places are compared, including the zeros that fill a shorter list. A template
    // number of 0 would therefore match any row with fewer than four templates, so the caller must
    // turn 0 away first.
    for (uint16_t t : row.templates)
        if (t == templateNumber) return true;
    // The analysis options run one template per analysis kind.
    return row.templates[0] == 815 && templateNumber >= 815 && templateNumber <= 836;
}

}  // namespace

// Searches from the top and returns the first row that covers the number, so if two rows listed
// the same template the lower one would never be found. The pointer leads into the constant table:
// it stays valid for the whole run and must not be freed.
const DialogCatalogueRow* findDialogCatalogueRow(uint16_t templateNumber) {
    // Without this test 0 would find the first row, whose three templates 131, 160 and 176 leave a
    // zero in the fourth place.
    if (templateNumber == 0) return nullptr;
    // Walks the rows by reference, which matters because the address of the row is returned; a
    // copy made by the loop would be gone after the return.
    for (const DialogCatalogueRow& row : rows)
        if (listsTemplate(row, templateNumber)) return &row;
    // Reached for a number such as 837, which is just past the analysis range and is listed in no
    // row. Callers must test for null before they read the row.
    return nullptr;
}

// The upper bound for dialogCatalogueRow: valid indexes run from 0 to this count less one.
int32_t dialogCatalogueRowCount() { return rowCount; }

// Gives null for a negative index or one equal to the count or above, so a loop may also run until
// the first null. The index is the place in the table and has no relation to a template number.
const DialogCatalogueRow* dialogCatalogueRow(int32_t index) {
    return index >= 0 && index < rowCount ? &rows[index] : nullptr;
}

// Gives 0 on both paths, for an unknown template and for one that was reported, so the result does
// not tell the caller which of the two happened.
intptr_t runCatalogueDialog(uint16_t templateNumber) {
    const DialogCatalogueRow* row = findDialogCatalogueRow(templateNumber);
    // An unknown template ends here without a notice, since there is no headline to name in it.
    if (!row) return 0;
    // The fixed words take 13 characters and the end mark one, which leaves room for a headline of
    // 114. snprintf cuts a longer one and still ends the text properly.
    char what[128];
    snprintf(what, sizeof what, "The \"%s\" dialog", row->headline);
    reportCommandNotAvailable(what);
    return 0;
}
