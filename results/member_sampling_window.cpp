// "Diagram Info": the value of the shown member diagram at a position along a member (a
// line element, or a curve's chain of line elements), given by its length from the first
// node or its ratio to the member's length.
#include "results/member_diagrams.h"

#include "analysis/elements/line_elements.h"
#include "attributes/records/property_kinds.h"
#include "geometry/curve_chains.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/pick_candidates.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_queries.h"
#include "platform/dialog_items.h"
#include "platform/drawing_targets.h"
#include "platform/dialog_templates.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace {

constexpr uint16_t diagramInfoTemplate = 351;
enum DiagramInfoItem : int16_t {
    itemFirstNode = 6, itemLastNode = 7, itemNumber = 8, itemNumberCaption = 9, itemLength = 10, itemByLength = 11,
    itemLengthField = 12, itemByRatio = 13, itemRatioField = 14, itemOutOfRange = 16, itemDiagramName = 17,
    itemValue = 18, itemValueY = 19, itemValueZ = 20, itemFirstOverlap = 21, itemLastOverlap = 41, itemApplyNumber = 42
};
// Items 21 to 41: the curves overlapping at the picked spot, at most 21; with fewer than
// two, blanks and "None" in item 28.
constexpr int16_t overlapRoom = itemLastOverlap - itemFirstOverlap + 1, overlapNoneItem = 28;

const DialogItemTemplate diagramInfoItems[] = {
    {itemNumberCaption, itemStaticText, "Element No.", 6, 6, 50, 10, 0},
    {itemNumber, itemEdit, "", 58, 4, 40, 12, 0},
    {itemApplyNumber, itemPushButton, "<<", 100, 4, 18, 12, 0},
    {itemFirstNode, itemStaticText, "", 6, 20, 56, 10, 0},
    {itemLastNode, itemStaticText, "", 66, 20, 56, 10, 0},
    {itemLength, itemStaticText, "", 6, 32, 110, 10, 0},
    {itemByLength, itemRadioButton, "By length", 6, 44, 56, 12, itemStyleGroup},
    {itemLengthField, itemEdit, "", 64, 44, 54, 12, 0},
    {itemByRatio, itemRadioButton, "By ratio", 6, 58, 56, 12, 0},
    {itemRatioField, itemEdit, "", 64, 58, 54, 12, 0},
    {itemOutOfRange, itemStaticText, "Out of range", 6, 72, 110, 10, 0},
    {itemDiagramName, itemStaticText, "", 6, 84, 116, 10, 0},
    {itemValue, itemStaticText, "", 6, 96, 116, 10, 0},
    {itemValueY, itemStaticText, "", 6, 108, 116, 10, 0},
    {itemValueZ, itemStaticText, "", 6, 120, 116, 10, 0},
    {-1, itemStaticText, "Overlapped curves", 6, 134, 116, 10, 0},
#define OVERLAP(k) {(int16_t)(itemFirstOverlap + (k)), itemPushButton, "", 6 + 17 * ((k) % 7), 146 + 14 * ((k) / 7), 16, 12, 0}
    OVERLAP(0), OVERLAP(1), OVERLAP(2), OVERLAP(3), OVERLAP(4), OVERLAP(5), OVERLAP(6),
    OVERLAP(7), OVERLAP(8), OVERLAP(9), OVERLAP(10), OVERLAP(11), OVERLAP(12), OVERLAP(13),
    OVERLAP(14), OVERLAP(15), OVERLAP(16), OVERLAP(17), OVERLAP(18), OVERLAP(19), OVERLAP(20),
#undef OVERLAP
};
const DialogTemplate diagramInfoTemplates[] = {
    {diagramInfoTemplate, "Diagram Info", 126, 192, diagramInfoItems,
     (int32_t)(sizeof diagramInfoItems / sizeof diagramInfoItems[0]), nullptr},
};
DialogTemplateTable diagramInfoTemplateTable(diagramInfoTemplates, 1);

struct DiagramProbe {
    WindowRef window = nullptr;
    Element* element = nullptr;   // the element sampled; in curve mode the one at the position
    Curve* curve = nullptr;       // curve mode: the chain sampled, null in element mode
    double memberLength = 0;
    double samplingLength = 0;
    double samplingRatio = 0.5;   // a new window samples the middle
    uint8_t byRatio = 0;
    uint8_t numberRefused = 0;    // the one notice of the run was given
    double values[3] = {0, 0, 0};
    int16_t valueCount = 0;
    Curve* overlapped[overlapRoom] = {};
    int16_t overlappedCount = 0;
    PixelPoint probePoint = {0, 0};   // where the overlapping curves are gathered
    double sampledX = -1;             // along the element sampled; below 0 none
};
DiagramProbe diagramProbe;

void setText(int16_t item, const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    setDialogItemText(diagramProbe.window, item, text);
}

bool isFrameOrTrussMember(const Element* element) {
    return element && isLineElementProperty(element, 1);
}

bool isNumberedMember(const Element* element) {
    const int32_t e = element ? element->lineElementNumber : -1;
    return numberedLineElements && e >= 0 && e < lineElementCount && numberedLineElements[e] == element;
}

double elementLength(const Element* element) {
    const double* a = element->nodes[0]->coordinates;
    const double* b = element->nodes[1]->coordinates;
    return std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
}

// The chain's line element holding the sampling length, with the distance along it into
// x: the first whose summed length reaches it (a length past the sum, by rounding, the
// last element's end). One element: the sampling ratio along it.
Element* elementAtSamplingLength(const Curve* chain, double* x) {
    int32_t count = 0;
    Element* last = nullptr;
    for (const Curve* s = chain; s; s = s->next)
        for (int16_t k = 0; s->lineElements && k < s->lineElementCount; ++k)
            if (s->lineElements[k] && s->lineElements[k]->nodeCount >= 2) ++count, last = s->lineElements[k];
    if (!last) return nullptr;
    if (count == 1) {
        *x = diagramProbe.samplingRatio * elementLength(last);
        return last;
    }
    double sum = 0;
    for (const Curve* s = chain; s; s = s->next)
        for (int16_t k = 0; s->lineElements && k < s->lineElementCount; ++k) {
            Element* e = s->lineElements[k];
            if (!e || e->nodeCount < 2) continue;
            const double length = elementLength(e);
            if (length <= 1e-15) continue;
            if (sum + length >= diagramProbe.samplingLength) {
                *x = std::max(0.0, diagramProbe.samplingLength - sum);
                return e;
            }
            sum += length;
        }
    *x = elementLength(last);
    return last;
}

// The curve's number: its table position + 1; 0 when it is not in the table.
int32_t curveNumberOf(const Curve* curve) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (modelTables.curveTable[c] == curve) return c + 1;
    return 0;
}

Element* firstLineElementOf(const Curve* curve) {
    return curve && curve->lineElements && curve->lineElementCount > 0 ? curve->lineElements[0] : nullptr;
}

// The diagram's value, or Dx, Dy (and Dz in space) of a displacement diagram, at the
// sampling length.
void evaluateAtSamplingPosition() {
    DiagramProbe& probe = diagramProbe;
    probe.valueCount = 0;
    for (int16_t item : {itemValue, itemValueY, itemValueZ}) setDialogItemText(probe.window, item, "");
    const int16_t kind = findLatestDiagramKind();
    double x = probe.samplingLength;
    if (probe.curve) {
        probe.element = elementAtSamplingLength(probe.curve, &x);
    }
    probe.sampledX = -1;
    if (kind < 0 || !isNumberedMember(probe.element)) return;
    const DiagramDescription d = describeDiagramKind(currentFrameResultMenuId(), kind);
    const int32_t e = probe.element->lineElementNumber;
    probe.sampledX = x;
    if (d.category == diagramDisplacement) {
        double vector[3] = {0, 0, 0}, length = 0;
        if (!computeMemberDeflection(e, x, vector, &length)) return;
        const bool space = getModelDimension() == 3;
        probe.valueCount = space ? 3 : 2;
        const char* formats[3] = {"Dx = %g", "Dy = %g", "Dz = %g"};
        const int16_t items[3] = {itemValue, itemValueY, itemValueZ};
        for (int16_t k = 0; k < probe.valueCount; ++k) {
            probe.values[k] = vector[k];
            setText(items[k], formats[k], vector[k]);
        }
        return;
    }
    probe.values[0] = computeMemberDiagramValue(e, d.component, x);
    probe.valueCount = 1;
    setText(itemValue, "Value = %g", probe.values[0]);
}

// The view drawn again, and with it the marks of the element sampled.
void evaluateAndMark() {
    evaluateAtSamplingPosition();
    if (!currentViewWindow) return;
    requestRedraw(viewRedrawGraphic, redrawKindCurrentDisplay);
    drawDiagramInfoMarks();
}

void showOutOfRange(bool shown) {
    if (shown) showDialogItem(diagramProbe.window, itemOutOfRange);
    else hideDialogItem(diagramProbe.window, itemOutOfRange);
}

void showSamplingChoice() {
    DiagramProbe& probe = diagramProbe;
    checkRadioButton(probe.window, itemByLength, itemByRatio, probe.byRatio ? itemByRatio : itemByLength);
    if (probe.byRatio) {
        disableDialogItem(probe.window, itemLengthField);
        enableDialogItem(probe.window, itemRatioField);
    } else {
        enableDialogItem(probe.window, itemLengthField);
        disableDialogItem(probe.window, itemRatioField);
    }
}

// The window point of a curve for the overlap pick: the middle of its middle line element.
PixelPoint middleOfCurve(const Curve* curve) {
    int32_t count = 0;
    for (const Curve* s = curve; s; s = s->next) count += s->lineElements ? s->lineElementCount : 0;
    int32_t k = count / 2;
    for (const Curve* s = curve; s; s = s->next) {
        const int32_t here = s->lineElements ? s->lineElementCount : 0;
        if (k < here) {
            const Element* e = s->lineElements[k];
            int32_t a[2], b[2];
            projectPointToWindow(e->nodes[0]->coordinates, a);
            projectPointToWindow(e->nodes[1]->coordinates, b);
            return PixelPoint{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
        }
        k -= here;
    }
    return diagramProbe.probePoint;
}

void showOverlappedCurves() {
    DiagramProbe& probe = diagramProbe;
    gatherCurveCandidates(probe.probePoint);
    probe.overlappedCount = 0;
    for (int16_t i = 0; i < PickCandidates.count && probe.overlappedCount < overlapRoom; ++i)
        probe.overlapped[probe.overlappedCount++] = PickCandidates.curves[i];
    const bool listed = probe.overlappedCount >= 2;
    for (int16_t k = 0; k < overlapRoom; ++k) {
        char text[16] = "";
        if (listed && k < probe.overlappedCount) {
            const Curve* c = probe.overlapped[k];
            std::snprintf(text, sizeof text, c == probe.curve ? "(%d)" : "%d", curveNumberOf(c));
        } else if (!listed && itemFirstOverlap + k == overlapNoneItem) {
            std::snprintf(text, sizeof text, "None");
        }
        setDialogItemText(probe.window, (int16_t)(itemFirstOverlap + k), text);
    }
    if (!listed) return;
    // The current curve alone stands selected among them.
    for (int16_t k = 0; k < probe.overlappedCount; ++k) probe.overlapped[k]->selected = 0;
    if (probe.curve) probe.curve->selected = 1;
}

void showDiagramInfo() {
    DiagramProbe& probe = diagramProbe;
    if (!probe.window) return;
    const Node *a = nullptr, *b = nullptr;
    int32_t number = 0;
    if (probe.curve) {
        if (!probe.curve->nodes || probe.curve->nodeCount < 1) return;
        a = probe.curve->nodes[0];
        b = getCurveChainLastNode(probe.curve);
        probe.memberLength = computeCurveChainNodeLength(probe.curve);
        number = curveNumberOf(probe.curve);
    } else {
        if (!probe.element || probe.element->nodeCount < 2) return;
        a = probe.element->nodes[0];
        b = probe.element->nodes[1];
        probe.memberLength = elementLength(probe.element);
        number = probe.element->lineElementNumber + 1;
    }
    if (!a || !b) return;
    messageSuppressionFlag = 1;
    setDialogItemText(probe.window, itemNumberCaption, probe.curve ? "Curve No." : "Element No.");
    setText(itemNumber, "%.0f", (double)number);
    char text[32];
    std::snprintf(text, sizeof text, "Node %d", a->index + 1);
    setDialogItemText(probe.window, itemFirstNode, text);
    std::snprintf(text, sizeof text, "Node %d", b->index + 1);
    setDialogItemText(probe.window, itemLastNode, text);
    showOutOfRange(probe.samplingRatio < 0 || probe.samplingRatio > 1);
    setText(itemLength, "L= %g", probe.memberLength);
    probe.samplingLength = probe.samplingRatio * probe.memberLength;
    setText(itemLengthField, "%g", probe.samplingLength);
    setText(itemRatioField, "%g", probe.samplingRatio);
    showSamplingChoice();
    const int16_t kind = findLatestDiagramKind();
    setDialogItemText(probe.window, itemDiagramName,
                      kind >= 0 ? describeDiagramKind(currentFrameResultMenuId(), kind).title : "");
    for (int16_t item = itemFirstOverlap; item <= itemLastOverlap; ++item)
        if (probe.curve) showDialogItem(probe.window, item);
        else hideDialogItem(probe.window, item);
    if (probe.curve) showOverlappedCurves();
    messageSuppressionFlag = 0;
    evaluateAndMark();
}

// The one selected line element; null for none or several.
Element* singleSelectedLineElement() {
    Element* found = nullptr;
    int32_t count = 0;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int16_t e = 0; s->lineElements && e < s->lineElementCount; ++e)
                if (s->lineElements[e] && s->lineElements[e]->selected && ++count == 1) found = s->lineElements[e];
    return count == 1 ? found : nullptr;
}

Curve* singleSelectedCurve() {
    Curve* found = nullptr;
    int32_t count = 0;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (modelTables.curveTable[c] && modelTables.curveTable[c]->selected && ++count == 1) found = modelTables.curveTable[c];
    return count == 1 ? found : nullptr;
}

// One notice in the run, for curves and elements alike; the number shown is put back.
void refuseNumber() {
    DiagramProbe& probe = diagramProbe;
    if (probe.numberRefused) return;
    probe.numberRefused = 1;
    showNotice(probe.curve ? "Invalid curve number!" : "Invalid element number!");
    messageSuppressionFlag = 1;
    if (probe.curve) setText(itemNumber, "%.0f", (double)curveNumberOf(probe.curve));
    else if (probe.element) setText(itemNumber, "%.0f", (double)probe.element->lineElementNumber + 1);
    messageSuppressionFlag = 0;
}

intptr_t diagramInfoProcedure(WindowRef, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgClose) {
        leaveCurrentCommand(commandNone);
        return 1;
    }
    if (message == msgCommand) {
        handleDiagramInfoCommand(lowWordSigned((intptr_t)word));
        return 1;
    }
    return 0;
}

}  // namespace

namespace {

bool raiseDiagramInfo() {
    DiagramProbe& probe = diagramProbe;
    if (toolState[wordCurrentCommand] != commandOtherInfoWindow) {
        leaveCurrentCommand(commandOtherInfoWindow);
        setRunningCommand(commandOtherInfoWindow);
    }
    if (!probe.window) {
        probe.window = createPlacedDialog(diagramInfoTemplate, "Diagram Info", &anchorRightOfView,
                                          diagramInfoProcedure);
        if (!probe.window) {
            setRunningCommand(commandNone);
            return false;
        }
        probe.samplingRatio = 0.5;
    }
    raiseWindow(probe.window);
    probe.byRatio = 0;
    diagramDisplayOptions.diagramInfoOption = 1;
    return true;
}

}  // namespace

void openDiagramInfoOnCurve(Curve* curve, const PixelPoint* at) {
    if (!curve || !isFrameOrTrussMember(firstLineElementOf(curve)) || !raiseDiagramInfo()) return;
    diagramProbe.probePoint = at ? *at : middleOfCurve(curve);
    diagramProbe.curve = curve;
    diagramProbe.element = nullptr;
    showDiagramInfo();
}

void openDiagramInfoWindow(Element* element) {
    if (!isFrameOrTrussMember(element) || !raiseDiagramInfo()) return;
    diagramProbe.curve = nullptr;
    diagramProbe.element = element;
    showDiagramInfo();
}

bool followPickInDiagramInfo(int16_t tool, bool doubleClick, bool attributeWindowActive) {
    const bool curves = tool == toolSelectCurve;
    if ((!isElementSelectionTool(tool) && !curves) || !isMemberDiagramActive()) return false;
    if (!(doubleClick && !attributeWindowActive) && !diagramProbe.window) return false;
    if (curves) {
        Curve* curve = singleSelectedCurve();
        if (!curve || !isFrameOrTrussMember(firstLineElementOf(curve))) return diagramProbe.window != nullptr;
        const PixelPoint at = pickState.lastCursorPoint;
        openDiagramInfoOnCurve(curve, &at);
        return true;
    }
    Element* element = singleSelectedLineElement();
    if (!isFrameOrTrussMember(element)) return diagramProbe.window != nullptr;
    openDiagramInfoWindow(element);
    return true;
}

WindowRef diagramInfoWindow() { return diagramProbe.window; }

void handleDiagramInfoCommand(int16_t control) {
    DiagramProbe& probe = diagramProbe;
    if (messageSuppressionFlag || !probe.window) return;
    double typed = 0;
    switch (control) {
    case itemByLength: case itemByRatio:
        probe.byRatio = control == itemByRatio;
        showSamplingChoice();
        break;
    case itemLengthField:
        if (!getDialogItemReal(probe.window, control, &typed)) break;
        // Out of range: the mark shows and nothing changes.
        if (!(typed >= 0 && typed <= probe.memberLength)) {
            showOutOfRange(true);
            break;
        }
        probe.samplingLength = typed;
        probe.samplingRatio = probe.memberLength > 0 ? typed / probe.memberLength : 0;
        showOutOfRange(false);
        messageSuppressionFlag = 1;
        setText(itemRatioField, "%g", probe.samplingRatio);
        messageSuppressionFlag = 0;
        evaluateAndMark();
        break;
    case itemRatioField:
        if (!getDialogItemReal(probe.window, control, &typed)) break;
        if (!(typed >= 0 && typed <= 1)) {
            showOutOfRange(true);
            break;
        }
        probe.samplingRatio = typed;
        probe.samplingLength = typed * probe.memberLength;
        showOutOfRange(false);
        messageSuppressionFlag = 1;
        setText(itemLengthField, "%g", probe.samplingLength);
        messageSuppressionFlag = 0;
        evaluateAndMark();
        break;
    case itemFirstOverlap: case itemFirstOverlap + 1: case itemFirstOverlap + 2: case itemFirstOverlap + 3:
    case itemFirstOverlap + 4: case itemFirstOverlap + 5: case itemFirstOverlap + 6: case itemFirstOverlap + 7:
    case itemFirstOverlap + 8: case itemFirstOverlap + 9: case itemFirstOverlap + 10: case itemFirstOverlap + 11:
    case itemFirstOverlap + 12: case itemFirstOverlap + 13: case itemFirstOverlap + 14: case itemFirstOverlap + 15:
    case itemFirstOverlap + 16: case itemFirstOverlap + 17: case itemFirstOverlap + 18: case itemFirstOverlap + 19:
    case itemLastOverlap: {
        const int16_t k = (int16_t)(control - itemFirstOverlap);
        if (!probe.curve || probe.overlappedCount < 2 || k >= probe.overlappedCount) break;
        probe.curve = probe.overlapped[k];
        showDiagramInfo();
        requestRedraw(viewRedrawGraphic, redrawKindCurrentDisplay);
        break;
    }
    case itemApplyNumber: {
        double number = 0;
        const int32_t n = getDialogItemReal(probe.window, itemNumber, &number) ? (int32_t)std::lround(number) : 0;
        if (probe.curve) {
            Curve* curve = n >= 1 && n <= modelTables.curveCount ? modelTables.curveTable[n - 1] : nullptr;
            if (!curve) {
                refuseNumber();
                break;
            }
            // A curve without members changes nothing.
            if (!isFrameOrTrussMember(firstLineElementOf(curve))) break;
            probe.curve->selected = 0;
            curve->selected = 1;
            probe.curve = curve;
            probe.probePoint = middleOfCurve(curve);
            showDiagramInfo();
            requestRedraw(viewRedrawGraphic, redrawKindCurrentDisplay);
            break;
        }
        Element* element = n >= 1 && n <= lineElementCount && numberedLineElements ? numberedLineElements[n - 1] : nullptr;
        if (!isFrameOrTrussMember(element)) {
            refuseNumber();
            break;
        }
        if (probe.element) probe.element->selected = 0;
        element->selected = 1;
        probe.element = element;
        showDiagramInfo();
        requestRedraw(viewRedrawGraphic, redrawKindCurrentDisplay);
        break;
    }
    default: break;
    }
}

void closeDiagramInfoWindow() {
    DiagramProbe& probe = diagramProbe;
    if (!probe.window) return;
    WindowRef closing = probe.window;
    probe.window = nullptr;
    probe.element = nullptr;
    probe.curve = nullptr;
    closeWindowQuietly(closing);
    finishCommandExit();
}

int16_t diagramInfoValues(double values[3]) {
    for (int k = 0; k < 3; ++k) values[k] = diagramProbe.values[k];
    return diagramProbe.window ? diagramProbe.valueCount : 0;
}

bool stepOverlappedCurve(bool up) {
    DiagramProbe& probe = diagramProbe;
    if (!probe.window || !probe.curve || probe.overlappedCount < 2) return false;
    int16_t at = -1;
    for (int16_t k = 0; k < probe.overlappedCount; ++k)
        if (probe.overlapped[k] == probe.curve) at = k;
    if (at < 0) return false;
    const int16_t n = probe.overlappedCount;
    probe.curve = probe.overlapped[(at + (up ? n - 1 : 1)) % n];
    showDiagramInfo();
    requestRedraw(viewRedrawGraphic, redrawKindCurrentDisplay);
    return true;
}

const Curve* diagramInfoCurve() { return diagramProbe.window ? diagramProbe.curve : nullptr; }

void drawDiagramInfoMarks() {
    const DiagramProbe& probe = diagramProbe;
    if (!probe.window || !currentViewWindow || !probe.element || probe.element->nodeCount < 2) return;
    beginWindowDrawing(currentViewWindow, 0);
    selectRedPen();
    for (int k = 0; k < 2; ++k) {
        int32_t at[2];
        projectPointToWindow(probe.element->nodes[k]->coordinates, at);
        drawPointMarker(PixelPoint{at[0], at[1]}, markerCircle);
    }
    // The sampled place: a line from the member to the diagram there.
    const double length = elementLength(probe.element);
    int32_t axis[2], tip[2];
    const int16_t kind = findLatestDiagramKind();
    if (probe.sampledX >= 0 && length > 0 && isNumberedMember(probe.element) &&
        drawnDiagramPointAt(kind, probe.element->lineElementNumber, probe.sampledX / length, axis, tip)) {
        selectForegroundPen();
        moveToPoint(axis[0], axis[1]);
        lineToPoint(tip[0], tip[1]);
    }
    selectForegroundPenAndBrush();
    endWindowDrawing();
}
