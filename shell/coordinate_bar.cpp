// The coordinate bar: what the current tool shows in the tool area, and the
// values typed there. The pictures are drawn by the bar from their texts.
#include "shell/mesh_transform_tools.h"
#include "shell/coordinate_bar.h"

#include "geometry/curve_drawing_feedback.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/working_planes.h"
#include "model/project_queries.h"
#include "results/clipping_plane.h"
#include "results/cross_planes.h"
#include "results/curve_plot.h"
#include "results/parallel_planes.h"
#include "platform/dialog_items.h"
#include "platform/dialog_validators.h"
#include "platform/keys_and_time.h"
#include "platform/tool_bar_controls.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "shell/command_dispatch.h"
#include "shell/coordinate_input.h"
#include "shell/object_numbers.h"
#include "shell/tool_bars.h"
#include "shell/tool_button_states.h"

#include <charconv>
#include <cstdio>
#include <string>

// Maps the current tool to a caption, a label, up to three value fields and a pointer to the
// numbers behind them, all held in coordinateBar. showToolInCoordinateBar chooses that set,
// refreshCoordinateBar puts it on screen, and writeCoordinateValues formats whatever the pointer
// refers to at that moment, so changed numbers need only a refresh. In the other direction,
// applyTypedCoordinate parses the fields and hands the result to the current command or tool. A
// caption of 0 means that no caption is settled, which makes the next tool display rebuild the
// set.
CoordinateBar coordinateBar = {0, 0, 0, nullptr, {0, 0}, captionEmpty, labelEmpty, 0};

// LEAST: the mesh transform tools, the section planes, the contour marks and the
// pierce line keep these values in their own subsystems once they are built.
double meshOffset[3] = {0, 0, 0}, meshRotationAngles[3] = {0, 0, 0}, meshScaleFactors[3] = {1, 1, 1};
// The bar points straight at this value while toolMarkContour is shown, so it has to keep its
// address; the same holds for the other value variables here.
double contourLevelValue = 0;
// Shown for toolParallelPlanes; the clipping tool has its own value in clipPlanePosition.
double sectionPlaneValue = 0;
double clipPlanePosition = 0;
double pierceLineRatios[2] = {0, 0};
// Nonzero labels the parallel-plane field with an axis letter, zero with labelR.
uint8_t planesSetByCoordinates = 1;
// Added to labelX to get the axis label, so it must stay within 0 to 2.
int16_t parallelPlaneAxis = 0;

namespace {

// Pairs a caption or label number with its text; a newline in the text separates the names of
// successive fields.
struct PictureText {
    int16_t bitmap;
    const char* text;
};

// Searched from the top, first match wins. Labels are listed in their plain form only;
// coordinateBarPictureText takes off the horizontal offset before searching. The order of the
// lines in a label must match the order of the value fields, because coordinateFieldName picks
// line i for field i.
const PictureText pictureTexts[] = {
    {captionEmpty, ""}, {captionCoordinates, "Coordinates"}, {captionGridOrigin, "Grid Origin"},
    {captionRotationAngle, "Rotation Angle"}, {captionScreenCenter, "Screen Center"},
    {captionMoveDistance, "Move Distance"}, {captionZoomFactor, "Zoom Factor"}, {captionSlicePlane, "Slice Plane"},
    {captionCrossPoint, "Cross Point"}, {captionPierceLine, "Pierce Line"}, {captionNodeNo, "Node No."},
    {captionElementNo, "Element No."}, {captionCurveNo, "Curve No."}, {captionSurfaceNo, "Surface No."},
    {captionVolumeNo, "Volume No."}, {captionParaPlane, "Para Plane"}, {captionContourLevel, "Contour Level"},
    {captionObjectAngle, "Object Angle"}, {captionObjectScale, "Object Scale"},
    {captionPrimitiveNo, "Primitive No."}, {captionCurveBoundNo, "Curve Bound No"},
    {labelEmpty, ""}, {labelXyz, "X\nY\nZ"}, {labelAngles, "\xce\xb8x\n\xce\xb8y\n\xce\xb8z"},
    {labelRatios, "rx\nry\nrz"}, {labelR1R2, "r1\nr2"}, {labelX, "X"}, {labelY, "Y"}, {labelZ, "Z"},
    {labelR, "R"}, {labelF, "f"}, {labelNo, "No"}, {labelDeltaXyz, "\xce\x94X\n\xce\x94Y\n\xce\x94Z"},
    {labelUvw, "U\nV\nW"}, {labelDeltaUvw, "\xce\x94U\n\xce\x94V\n\xce\x94W"},
};

// The section editor's canvas takes the bar's first two values while it is the current view.
bool sectionEditorIsCurrentView() { return toolState[wordCurrentTool] == toolSectionEditor; }

// Moves a label number to its horizontal twin when toolbarVariantFlag is set. The empty label has
// no twin and passes unchanged.
int16_t labelFor(int16_t single) {
    return (toolbarVariantFlag && single != labelEmpty) ? (int16_t)(single + horizontalLabelOffset) : single;
}

// Does nothing while there is no bar window, so callers need not check for one.
void setValueField(int16_t field, const char* text) {
    if (WindowRef bar = coordinateBarWindow()) setBarItemText(bar, field, text);
}

// The tools that read out a point: they share the Coordinates caption and react to the relative
// mode.
bool isGeometryCode(int16_t code) {
    return (code >= toolStraightLine && code <= toolTorus) || code == toolReshapeCurve || code == toolReshapeSurface ||
           code == toolPlanePointPick;
}

// The geometry tools' label: relative or absolute, in a working plane or the model's axes.
int16_t geometryLabel() {
    // A current user plane switches the letters to U, V, W; writeCoordinateValues makes the same
    // test before converting the numbers, so letters and numbers must change together.
    if (isUserPlaneCurrent()) return coordinateBar.coordinateModeRelative ? labelDeltaUvw : labelUvw;
    return coordinateBar.coordinateModeRelative ? labelDeltaXyz : labelXyz;
}

}  // namespace

// Gives the text for a caption or label number, or null for a number that is not in the table;
// callers that build a string from it have to test for that.
const char* coordinateBarPictureText(int16_t bitmap) {
    // Reverses labelFor: labelX + horizontalLabelOffset comes back as labelX and finds "X". The
    // threshold starts one above the shifted empty label, which labelFor never produces.
    int16_t single = bitmap >= labelEmpty + horizontalLabelOffset + 1 ? (int16_t)(bitmap - horizontalLabelOffset)
                                                                       : bitmap;
    for (const PictureText& p : pictureTexts)
        if (p.bitmap == single) return p.text;
    return nullptr;
}

// Sets the empty defaults that resetCoordinateBar later returns to. With a field count of 0, no
// value is written until a tool is shown.
void loadCoordinateBarBitmaps() {
    coordinateBar.defaultCoordinateCaption = captionEmpty;
    coordinateBar.defaultCoordinateLabel = labelEmpty;
    coordinateBar.coordinateCaption = captionEmpty;
    coordinateBar.coordinateLabel = labelEmpty;
    coordinateBar.coordinateFieldCount = 0;
}

// "%g" in the C locale: the bar's texts are read back by the field reader.
static void formatBarValue(double value, char* text) {
    *std::to_chars(text, text + 31, value, std::chars_format::general, 6).ptr = 0;
}

// Writes the current numbers into the shown fields without touching pictures or field visibility.
void writeCoordinateValues() {
    WindowRef bar = coordinateBarWindow();
    if (!bar || !coordinateBar.coordinateValues) return;
    // In number entry a first value of 0 stands for no object, so the fields are left empty
    // instead of showing 0. The test covers both fields: with 0 in the first, a second number is
    // hidden too.
    bool blank = coordinateBar.coordinateValues == coordinateBar.coordinateSingleValue &&
                 coordinateBar.coordinateSingleValue[0] == 0.0;
    // The drawing tools read out in the working plane when one is current.
    double shown[3] = {0, 0, 0};
    // The pointer's identity, not the tool, tells what kind of numbers these are.
    const double* values = coordinateBar.coordinateValues;
    bool cursor = values == DrawingTool.cursorCoordinates, difference = values == DrawingTool.storedDifference;
    if ((cursor || difference) && isUserPlaneCurrent()) {
        // Converted in a local copy, because the drawing tool's own coordinates must stay in model
        // axes.
        for (int k = 0; k < 3; ++k) shown[k] = values[k];
        // A cursor position converts as a point, a stored difference as a direction; swapping the
        // two would mix the plane's position into a relative readout.
        if (cursor) modelToCurrentPlane(shown);
        else modelToCurrentPlaneDirection(shown);
        values = shown;
    }
    for (int16_t i = 0; i < coordinateBar.coordinateFieldCount; ++i) {
        char text[32] = "";
        // Six significant digits: 0.1234567 appears as 0.123457, so a text read back from the
        // field may be less exact than the number behind it.
        if (!blank) formatBarValue(values[i], text);
        setBarItemText(bar, (int16_t)(firstValueField + i), text);
    }
}

// Brings the whole bar in line with coordinateBar: pictures, visible fields, then values, and last
// the input box.
void refreshCoordinateBar() {
    WindowRef bar = coordinateBarWindow();
    if (bar) {
        // A caption of 0 leaves the picture that is already there.
        if (coordinateBar.coordinateCaption)
            setBarPictureText(bar, captionControl, coordinateBarPictureText(coordinateBar.coordinateCaption));
        if (coordinateBar.coordinateLabel)
            setBarPictureText(bar, labelControl, coordinateBarPictureText(coordinateBar.coordinateLabel));
        // Goes through all three fields, not just the used ones, so fields left over from the
        // previous tool disappear: a count of 1 shows the first and hides the other two.
        for (int16_t i = 0; i < 3; ++i)
            showBarItem(bar, (int16_t)(firstValueField + i), i < coordinateBar.coordinateFieldCount);
    }
    writeCoordinateValues();
    refreshCoordinateInputBox();
}

// True while the input box is open or the focus is in a shown value field. With a count of 2,
// focus in the third field does not count.
bool isTypingCoordinates() {
    if (coordinateInputBox) return true;
    WindowRef bar = coordinateBarWindow();
    if (!bar) return false;
    int16_t focused = focusedBarItem(bar);
    return focused >= firstValueField && focused < firstValueField + coordinateBar.coordinateFieldCount;
}

void refreshCoordinateValues() {
    writeCoordinateValues();
    refreshCoordinateInputValues();
}

// Writes a point straight into the fields, as given and without conversion to the working plane.
// coordinateValues is not changed, so the next writeCoordinateValues replaces these texts.
void showPointInCoordinateBar(const double* point) {
    int16_t dims = getModelDimension();
    for (int16_t i = 0; i < dims && i < 3; ++i) {
        char text[32];
        formatBarValue(point[i], text);
        setValueField((int16_t)(firstValueField + i), text);
    }
}

static void showIntegerInField(int16_t field, int32_t n) {
    char text[32] = "";
    // A negative number empties the field.
    if (n >= 0) snprintf(text, sizeof text, "%d", (int)n);
    setValueField(field, text);
}

void showIntegerInField1(int32_t n) { showIntegerInField(firstValueField, n); }
void showIntegerInField2(int32_t n) { showIntegerInField((int16_t)(firstValueField + 1), n); }

void resetCoordinateBar() {
    // The section editor uses the bar's values itself, so the bar is left as it is.
    if (sectionEditorIsCurrentView()) return;
    coordinateBar.coordinateFieldCount = 0;
    coordinateBar.coordinateCaption = coordinateBar.defaultCoordinateCaption;
    coordinateBar.coordinateLabel = labelFor(coordinateBar.defaultCoordinateLabel);
    refreshCoordinateBar();
}

// Switches the geometry tools between absolute and relative readout; for other tools the mode
// stays as it is.
void toggleCoordinateMode() {
    int16_t tool = toolState[wordCurrentTool];
    // Settles the caption for the current tool first, since the test below relies on it.
    showToolInCoordinateBar(tool);
    if (isGeometryCode(tool) && coordinateBar.coordinateCaption == captionCoordinates)
        coordinateBar.coordinateModeRelative = coordinateBar.coordinateModeRelative ? 0 : 1;
    // Without this the second call would find the same caption and return early, keeping the old
    // label and value pointer.
    coordinateBar.coordinateCaption = 0;
    showToolInCoordinateBar(tool);
}

// Selects caption, label, field count and value source for a tool or command code, then refreshes
// the bar. An unknown code changes none of these and only refreshes.
void showToolInCoordinateBar(int16_t code) {
    if (sectionEditorIsCurrentView()) return;
    int16_t dims = getModelDimension();
    int16_t caption = 0, label = 0, fields = 0;
    double* values = nullptr;
    bool single = false;
    if (isGeometryCode(code)) {
        caption = captionCoordinates;
        fields = dims;
        label = geometryLabel();
        values = coordinateBar.coordinateModeRelative ? DrawingTool.storedDifference : DrawingTool.cursorCoordinates;
    } else {
        // The selection cases set only a caption; their null value pointer is what marks them as
        // number entry further down.
        switch (code) {
        case toolSelectNode: caption = captionNodeNo; break;
        case toolSelectCurve:
        case toolBaseCurvePick: caption = captionCurveNo; break;
        case toolSelectSurface: caption = captionPrimitiveNo; break;
        case toolSelectRegionBoundary: caption = captionCurveBoundNo; break;
        case toolSelectSurfaceMesh: caption = captionSurfaceNo; break;
        case toolSelectVolumeMesh: caption = captionVolumeNo; break;
        case toolSelectLineElement:
        case toolSelectSurfaceElement:
        case toolSelectVolumeElement: caption = captionElementNo; break;
        case toolMarkContour: caption = captionContourLevel; fields = 1; label = labelF; values = &contourLevelValue; break;
        case toolMoveMesh: caption = captionMoveDistance; fields = dims; label = labelXyz; values = meshOffset; break;
        case toolRotateMesh: caption = captionObjectAngle; fields = dims; label = labelAngles; values = meshRotationAngles; break;
        case toolResizeMesh: caption = captionObjectScale; fields = dims; label = labelRatios; values = meshScaleFactors; break;
        case toolParallelPlanes:
            caption = captionParaPlane;
            fields = 1;
            // Relies on labelX, labelY and labelZ being consecutive: axis 1 gives labelY.
            label = planesSetByCoordinates ? (int16_t)(labelX + parallelPlaneAxis) : (int16_t)labelR;
            values = &sectionPlaneValue;
            break;
        case toolOrthogonalPlanes:
            caption = captionCrossPoint;
            fields = dims;
            // Label and value source depend on the same flag, so positions are never shown under
            // ratio labels.
            label = CrossPlanes.crossPlaneInputByCoordinates ? labelXyz : labelRatios;
            values = CrossPlanes.crossPlaneInputByCoordinates ? CrossPlanes.crossPlanePositions : CrossPlanes.crossPlaneRatios;
            break;
        case toolClippingPlane:
            if (toolState[wordClipPlaneValueShown]) {
                caption = captionSlicePlane;
                fields = 1;
                label = labelX;
                values = &clipPlanePosition;
            } else {
                // The caption control keeps its picture; no field is shown.
                if (coordinateBar.coordinateCaption == 0 && coordinateBar.coordinateFieldCount == 0) return;
                // Reached only if something is still set; a repeated call returns above without
                // redrawing.
                coordinateBar.coordinateCaption = 0;
                coordinateBar.coordinateFieldCount = 0;
                refreshCoordinateBar();
                return;
            }
            break;
        case toolMoveGridPlane:
        case toolResizeGridPlane:
            caption = captionGridOrigin;
            fields = dims;
            label = geometryLabel();
            values = gridBox[2];
            break;
        case toolTrackball: caption = captionRotationAngle; fields = dims; label = labelAngles; values = ViewState.viewAngles; break;
        case toolZoomDial: caption = captionZoomFactor; fields = 1; label = labelF; values = &ViewState.zoom; break;
        // A command code, not a tool: applyTypedCoordinate recognises it through
        // wordCurrentCommand.
        case pierceLineCommand: caption = captionPierceLine; fields = 2; label = labelR1R2; values = pierceLineRatios; break;
        default: refreshCoordinateBar(); return;
        }
        // Number entry: the element tools get two fields, the others one, all backed by
        // coordinateSingleValue.
        if (caption && !values) {
            single = true;
            label = labelNo;
            fields = (code >= toolSelectLineElement && code <= toolSelectVolumeElement) ? 2 : 1;
            values = coordinateBar.coordinateSingleValue;
        }
    }
    // An unchanged caption means the bar is already set up, and returning keeps the number shown,
    // for instance between two element tools. The two plane tools are exempt because their label
    // and value source can change under the same caption.
    if (caption == coordinateBar.coordinateCaption && code != toolParallelPlanes && code != toolOrthogonalPlanes) return;
    // Zero makes the fields start out empty; it must come after the early return, or re-showing
    // the same tool would wipe the number.
    if (single) coordinateBar.coordinateSingleValue[0] = 0;
    coordinateBar.coordinateCaption = caption;
    coordinateBar.coordinateLabel = labelFor(label);
    coordinateBar.coordinateFieldCount = fields;
    // Stores the address, not a copy, so later changes by the tool appear at the next refresh.
    coordinateBar.coordinateValues = values;
    refreshCoordinateBar();
}

// Puts the selected object's number in the bar, but only while the bar is in number entry;
// otherwise another tool's values are on display.
void showSelectedNumberInBar() {
    if (coordinateBar.coordinateValues != coordinateBar.coordinateSingleValue) return;
    coordinateBar.coordinateSingleValue[0] = selectionState.selectedNumber;
    refreshCoordinateValues();
}

// Keeps the number from the selection itself, with the bar's second number; keepShownNumbers takes
// both from the bar.
void keepSelectedNumbers() {
    selectionState.keptNumbers[0] = (int32_t)selectionState.selectedNumber;
    selectionState.keptNumbers[1] = (int32_t)coordinateBar.coordinateSingleValue[1];
}

void keepShownNumbers() {
    if (coordinateBar.coordinateValues != coordinateBar.coordinateSingleValue) return;
    selectionState.keptNumbers[0] = (int32_t)coordinateBar.coordinateSingleValue[0];
    selectionState.keptNumbers[1] = (int32_t)coordinateBar.coordinateSingleValue[1];
}

// Brings the kept numbers back for the selection tools and toolBaseCurvePick; other tools return
// with the bar untouched.
void showKeptNumbersInBar() {
    int16_t tool = toolState[wordCurrentTool];
    bool elements = tool >= toolSelectLineElement && tool <= toolSelectVolumeElement;
    if (!(tool >= toolSelectNode && tool <= toolSelectVolumeElement) && tool != toolBaseCurvePick) return;
    showToolInCoordinateBar(tool);
    // showToolInCoordinateBar can return without switching to number entry, so the source is
    // checked before anything is written.
    if (coordinateBar.coordinateValues != coordinateBar.coordinateSingleValue) return;
    coordinateBar.coordinateSingleValue[0] = selectionState.keptNumbers[0];
    // Only the element tools have a second field.
    if (elements) coordinateBar.coordinateSingleValue[1] = selectionState.keptNumbers[1];
    refreshCoordinateValues();
}

void refreshCoordinateValuesAndPads() {
    refreshCoordinateValues();
    redrawNavigationPads();
}

// Names a field for a notice by taking line i of the label: with "X\nY\nZ" and i = 1 the loop
// removes "X\n" and the name is "Y". A label with fewer lines gives its last one, so "No" names
// both number fields. An empty label falls back to the caption, then to "Input".
std::string coordinateFieldName(int16_t i) {
    const char* label = coordinateBarPictureText(coordinateBar.coordinateLabel);
    std::string lines = label ? label : "";
    for (int16_t k = 0; k < i && lines.find('\n') != std::string::npos; ++k) lines.erase(0, lines.find('\n') + 1);
    std::string name = lines.substr(0, lines.find('\n'));
    if (!name.empty()) return name;
    const char* caption = coordinateBarPictureText(coordinateBar.coordinateCaption);
    return caption && *caption ? caption : "Input";
}

namespace {

// The value typed in field i; an empty field beeps, a text that is no number is named in
// a notice. Either way nothing is picked.
bool readTypedField(WindowRef bar, int16_t i, double* value) {
    char text[64];
    if (!bar || getBarItemText(bar, (int16_t)(firstValueField + i), text, sizeof text) < 0) return false;
    // Parsing comes first; the text is looked at again only to choose between the beep and the
    // notice.
    if (parseRealField(text, value)) return true;
    if (!*text) beepWarning();
    else reportRefusedNumber(coordinateFieldName(i).c_str(), text);
    return false;
}

// Every shown field read as the drawing tool's next point.
void applyTypedPoint() {
    WindowRef bar = coordinateBarWindow();
    double typed[3] = {0, 0, 0};
    for (int16_t i = 0; i < coordinateBar.coordinateFieldCount && i < 3; ++i)
        if (!readTypedField(bar, i, &typed[i])) return;
    // Reached only when each shown field held a number. In a flat model the third coordinate stays
    // 0.
    pickTypedPoint(typed);
    refreshCoordinateValues();
}

}  // namespace

// LEAST: the value entry of the view aids takes typed values for the selection tools
// (the typed number selects the object) and the curve drawing tools (the typed point is
// picked); for the other tools it says plainly that typed values are not taken yet.
void applyTypedCoordinate() {
    // The pierce line is tested by command ahead of the tool tests, since it can be running
    // whichever tool is current.
    int16_t tool = toolState[wordCurrentTool];
    if (toolState[wordCurrentCommand] == pierceLineCommand) {
        // Both ratios, or the line stays.
        double ratios[2];
        for (int16_t i = 0; i < 2; ++i)
            if (!readTypedField(coordinateBarWindow(), i, &ratios[i])) return;
        applyTypedReferenceRatios(ratios);
        return;
    }
    if (tool == toolClippingPlane) {
        double value;
        if (readTypedField(coordinateBarWindow(), 0, &value)) applyClipPlaneOffset(value);
        return;
    }
    // The caption must match as well, so that the fields read really hold the origin.
    if ((tool == toolMoveGridPlane || tool == toolResizeGridPlane) && coordinateBar.coordinateCaption == captionGridOrigin) {
        // A flat model's bar has no third field: the origin keeps its elevation.
        double values[3] = {gridBox[2][0], gridBox[2][1], gridBox[2][2]};
        WindowRef bar = coordinateBarWindow();
        for (int16_t i = 0; i < coordinateBar.coordinateFieldCount && i < 3; ++i)
            if (!readTypedField(bar, i, &values[i])) return;
        moveGridOriginToPoint(values);
        // The fields point at the grid origin, so this shows where it ended up.
        refreshCoordinateValues();
        return;
    }
    if (tool == toolParallelPlanes) {
        double value;
        if (readTypedField(coordinateBarWindow(), 0, &value)) applyTypedPlanePosition(value);
        return;
    }
    if (tool == toolOrthogonalPlanes) {
        // All three fields, or nothing moves.
        double values[3];
        WindowRef bar = coordinateBarWindow();
        for (int16_t i = 0; i < 3; ++i)
            if (!readTypedField(bar, i, &values[i])) return;
        applyCrossPlaneInput(values);
        return;
    }
    if (isMeshTransformTool(tool)) {
        // All shown fields, or nothing moves.
        double* values = tool == toolMoveMesh ? meshOffset : tool == toolRotateMesh ? meshRotationAngles : meshScaleFactors;
        double typed[3];
        WindowRef bar = coordinateBarWindow();
        const int16_t count = coordinateBar.coordinateFieldCount < 3 ? coordinateBar.coordinateFieldCount : (int16_t)3;
        for (int16_t i = 0; i < count; ++i)
            if (!readTypedField(bar, i, &typed[i])) return;
        // Copied only after each field has parsed, so an error in the last one leaves the old
        // values whole. With two fields the third value is kept, for example a scale of 1.
        for (int16_t i = 0; i < count; ++i) values[i] = typed[i];
        applyTypedMeshTransform(tool);
        return;
    }
    // Narrower than isGeometryCode, which runs on to toolTorus: tools past toolRectangle show
    // coordinates but end at the notice below.
    bool drawing = (tool >= toolStraightLine && tool <= toolRectangle) || tool == toolPlanePointPick ||
                   tool == toolReshapeCurve || tool == toolReshapeSurface;
    if (drawing && coordinateBar.coordinateCaption == captionCoordinates) {
        applyTypedPoint();
        return;
    }
    bool selection = (tool >= toolSelectNode && tool <= toolSelectVolumeElement) || tool == toolBaseCurvePick;
    if (!selection) {
        reportCommandNotAvailable("A typed value for this tool");
        return;
    }
    double value;
    // Reads only the field in which Return was pressed, so an empty or invalid neighbour does not
    // get in the way.
    if (!readTypedField(coordinateBarWindow(), typedFieldIndex, &value)) return;
    // Stored before selecting, so the bar's number already agrees with the one being selected. The
    // cast drops a fraction: 12.7 selects 12.
    coordinateBar.coordinateSingleValue[typedFieldIndex] = value;
    selectObjectByNumber((int32_t)value);
}
