// The defining line of the sweep panels and its line step.
#include "mesh/defining_line.h"

#include "geometry/curve_lifecycle.h"
#include "geometry/geometry_kinds.h"
#include "geometry/usage_marks.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_object_lists.h"
#include "platform/reporting.h"
#include "session/tool_state.h"

int16_t lineInputMode = lineInputDraw;
double extrusionDirectionPoints[2][3] = {{0, 0, 0}, {0, 0, 1}};
uint8_t lastLineAvailable = 0;
int16_t axisLineModeMemory = lineInputDraw;
Curve* pickedLineCurve = nullptr;
int32_t lineStepCurveCount = 0;
uint8_t definingLineInUse = 0;

namespace {
bool drawingLine = false;
bool inLineStep = false;
// Points made since the line step started are the drawn line's own.
int32_t lineStepPointCount = 0;

bool isOneStraightLine(const Curve* curve) { return curve && curve->kind == curveStraightLine && !curve->next; }

Curve* firstSelectedCurve() {
    Curve* first = nullptr;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (curve->selected == 1 && (!first || curve->selectionOrder < first->selectionOrder)) first = curve;
    }
    return first;
}
}  // namespace

void startDefiningLinePick() {
    restartDefiningLineStep();
    inLineStep = true;
    drawingLine = lineInputMode == lineInputDraw;
    selectTool(drawingLine ? toolStraightLine : toolSelectCurve);
}

bool isDefiningLineBeingDrawn() { return drawingLine; }

void endDefiningLineStep() { drawingLine = inLineStep = false; }

bool takeDefiningLine(const char* refusal) {
    pickedLineCurve = nullptr;
    if (lineInputMode == lineInputDraw) {
        // The newest curve drawn in this step; an unfinished line leaves the count alone.
        if (modelTables.curveCount > lineStepCurveCount) {
            Curve* drawn = modelTables.curveTable[modelTables.curveCount - 1];
            if (isOneStraightLine(drawn)) pickedLineCurve = drawn;
        }
        return pickedLineCurve != nullptr;
    }
    Curve* picked = firstSelectedCurve();
    if (!picked) return false;
    if (!isOneStraightLine(picked)) {
        reportNotice(refusal);
        return false;
    }
    pickedLineCurve = picked;
    return true;
}

void storeDefiningLinePoints() {
    if (!pickedLineCurve) return;
    for (int e = 0; e < 2; ++e)
        for (int k = 0; k < 3; ++k) extrusionDirectionPoints[e][k] = pickedLineCurve->endPoints[e]->coordinates[k];
}

void forgetStoredDefiningLine() { lastLineAvailable = 0; }

void discardTemporaryLine() {
    bool removed = false;
    for (int32_t c = modelTables.curveCount - 1; c >= lineStepCurveCount && c >= 0; --c) {
        Curve* curve = modelTables.curveTable[c];
        if (curve == pickedLineCurve) pickedLineCurve = nullptr;
        destroyCurveInTable(curve);
        removed = true;
    }
    if (!removed) return;
    purgeDeletedCurvesFromStages();
    // Only the points the line brought go; points the user placed before stay.
    markUsedModelPoints();
    for (int32_t i = modelTables.pointCount - 1; i >= lineStepPointCount && i >= 0; --i)
        if (modelTables.pointTable[i]->inUse == 0) deletePointAt(i);
}

void restartDefiningLineStep() {
    lineStepCurveCount = modelTables.curveCount;
    lineStepPointCount = modelTables.pointCount;
    pickedLineCurve = nullptr;
}

bool definingLineOverlay(double ends[2][3]) {
    if (!definingLineInUse) return false;
    if (lineInputMode == lineInputLast) {
        if (!lastLineAvailable) return false;
        for (int e = 0; e < 2; ++e)
            for (int k = 0; k < 3; ++k) ends[e][k] = extrusionDirectionPoints[e][k];
        return true;
    }
    if (!inLineStep || !pickedLineCurve) return false;
    for (int e = 0; e < 2; ++e)
        for (int k = 0; k < 3; ++k) ends[e][k] = pickedLineCurve->endPoints[e]->coordinates[k];
    return true;
}
