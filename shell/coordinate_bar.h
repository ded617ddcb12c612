// The coordinate bar of the tool area: the caption picture of the current tool
// (control 64), the picture of its value labels (control 65) and up to three
// value fields (61 to 63). Pictures are named by their bitmap numbers.
#pragma once

#include <cstdint>
#include <string>

struct CoordinateBar {
    int16_t coordinateCaption;     // caption bitmap shown, 0 none
    int16_t coordinateLabel;       // label bitmap shown, 0 none
    int16_t coordinateFieldCount;  // 0 to 3
    double* coordinateValues;      // one per field, in the owner's storage
    // The bar's own slot for tools that show one value; the selection tools keep
    // the object number in [0] and an element's own number in [1].
    double coordinateSingleValue[2];
    int16_t defaultCoordinateCaption, defaultCoordinateLabel;
    uint8_t coordinateModeRelative;
};
extern CoordinateBar coordinateBar;
// The selection tools' current object number: [0] the number, [1] an element's own number.
inline double* const currentObjectNumber = coordinateBar.coordinateSingleValue;

// Caption bitmaps.
enum CaptionBitmap : int16_t {
    captionEmpty = 800, captionCoordinates = 801, captionGridOrigin = 802, captionRotationAngle = 803,
    captionScreenCenter = 804, captionMoveDistance = 805, captionZoomFactor = 806, captionSlicePlane = 807,
    captionCrossPoint = 808, captionPierceLine = 809, captionNodeNo = 810, captionElementNo = 811,
    captionCurveNo = 812, captionSurfaceNo = 813, captionVolumeNo = 814, captionParaPlane = 815,
    captionContourLevel = 816, captionObjectAngle = 817, captionObjectScale = 818, captionPrimitiveNo = 819,
    captionCurveBoundNo = 820
};
// Label bitmaps of the single tool bar; the three-bar layout adds 20.
enum LabelBitmap : int16_t {
    labelEmpty = 850, labelXyz = 851, labelAngles = 852, labelRatios = 853, labelR1R2 = 854, labelX = 855,
    labelY = 856, labelZ = 857, labelR = 858, labelF = 859, labelNo = 860, labelDeltaXyz = 861, labelUvw = 862,
    labelDeltaUvw = 863
};
constexpr int16_t horizontalLabelOffset = 20;
// Control numbers of the bar.
constexpr int16_t firstValueField = 61, captionControl = 64, labelControl = 65;

// The text a caption or label bitmap shows ("\n" between the lines of a vertical strip).
const char* coordinateBarPictureText(int16_t bitmap);
// The name of value field i (0 to 2) of the bar and the Input box: its line of the label
// ("Y", "ΔX"), else the caption.
std::string coordinateFieldName(int16_t i);
// Sets the default caption and label with no fields.
void loadCoordinateBarBitmaps();

void refreshCoordinateBar();
// The Input box is open or the focus is in one of the bar's shown value fields: keys
// and values are the typing's.
bool isTypingCoordinates();
void refreshCoordinateValues();
void writeCoordinateValues();
void showPointInCoordinateBar(const double* point);
void showIntegerInField1(int32_t n);
void showIntegerInField2(int32_t n);
void resetCoordinateBar();
void toggleCoordinateMode();
// Caption, label, fields and values of a tool code; a caption already shown is not
// shown again (code 25 always is).
void showToolInCoordinateBar(int16_t code);
// The number of the only selected object (0 for none or many) in the bar's first field,
// while the bar shows a selection tool's number.
void showSelectedNumberInBar();
// A selection tool's click or typed number is done: the bar's numbers as it left them are
// the ones the view, active again, shows.
void keepSelectedNumbers();
// Keeps the numbers the bar shows now, as a newly chosen tool shows them.
void keepShownNumbers();
// The view active again with a selection tool current: the bar set up for the tool and
// filled from the numbers the tool's last press or typed number kept.
void showKeptNumbersInBar();
void refreshCoordinateValuesAndPads();
// Carries out the value typed into the field typedFieldIndex of the bar.
void applyTypedCoordinate();

// Values shown by tools whose owners keep them elsewhere.
extern double meshOffset[3], meshRotationAngles[3], meshScaleFactors[3];
extern double contourLevelValue;
extern double sectionPlaneValue;          // the parallel planes' coordinate or ratio
extern double clipPlanePosition;
extern double pierceLineRatios[2];
extern uint8_t planesSetByCoordinates;    // parallel and orthogonal planes set by coordinates, not ratios
extern int16_t parallelPlaneAxis;         // 0 x, 1 y, 2 z
