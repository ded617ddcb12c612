// Contours, vectors and the frame animation player: the contour settings, the band
// boundaries and number formats, the contour values of the current step and the
// contour view.
#pragma once

#include <cstddef>
#include <cstdint>

extern uint8_t framePlayerRunning;      // the frame animation player is playing

constexpr int16_t contourLevelRoom = 101;
constexpr int16_t greenhouseContourAll = 1, greenhouseContourSoilGround = 2, greenhouseContourPedestal = 3;

// How results are shown as contours; the colour maps and the scale dialog read it.
struct ContourSettingsRecord {
    int16_t colorScheme;        // 0 "Rainbow", 1 "Soft", 2 "Hard", 3 "Strong", 4 "Gray", 5 "Blue", 6 "Red",
                                // 7 "Blue-green", 8 "Red-yellow"
    uint8_t whiteMiddle;        // the middle band is white
    uint8_t whiteBandPreference;  // the white-middle choice kept while a one-hue scheme (4-8) is shown
    uint8_t reverseScaleBand;   // "Reverse Scale Band"
    int16_t vectorColorOption;  // colours of the vector display, 0 to 6
    // Items numbered from 1 in the result item catalogue.
    int16_t currentItem, contourItem, surfacePlotItem, isoSurfaceItem, vectorItem, isoSurfaceObjectChoice;
    int16_t bandCount;          // 5, 10, 20, 30 (11, 21, 31 with the white middle), 100 "Max"
    int16_t isoSurfaceBandCount;  // kept in the contour option file
    uint8_t withShading;
    uint8_t reverseSign;        // every computed value is negated
    int16_t contourObject;      // 0 all, 1 selected, 2 clipping plane, 3 cross planes, 4 parallel planes
    int16_t contourAlgorithm;   // 0 quad tree, 1 polygon, 2 z-buffer
    int16_t elementTypeFilter;  // 100 all elements
    // The greenhouse edition's contour scope, by its "3D Data" item: 1 all, 2 the soil
    // ground, 3 the concrete pedestal.
    int16_t greenhouseContourDomain;
    uint8_t rangeOnVisibleParts;
    // Plate and shell runs: the other skin's values on faces seen from below; shells drawn
    // with their thickness.
    uint8_t skinInsideOut, thicknessAsVolume;
    // How the boundary surfaces are drawn while a plane object is contoured: 4 contour,
    // 1 mesh, 2 opaque, 3 transparency, 11 outline, 0 none.
    int16_t boundaryRendering;
    // "Dim Above Water Level" and by how many percent.
    uint8_t dimAboveWaterLevel;
    double waterDimPercent;
    // The plastic zone over the contours (the effective switch, and the user's choice kept
    // while the indication does not apply); how the zone is defined (0 yield factor >= 1,
    // 1 plastic strain, 2 both), dithered (0 none, 1 fine, 2 coarse), lit (0 darker,
    // 1 brighter) and dimmed in percent.
    uint8_t indicatePlasticZone, plasticZoneWanted;
    int16_t plasticZoneDefinition, plasticZoneDithering, plasticZoneBrightness;
    double plasticZoneDimPercent;
    int16_t meshOverlay;        // contourMeshOverlay... codes, drawn over the bands
    int16_t borderOverlay;      // contourBorder... codes, drawn on the band borders
    int16_t overlayChoice;      // the code edited while an overlay dialog is open
    // Volume models: the plane objects' planes and the box around the model shown with
    // their contours.
    uint8_t showSectionPlanes, showSurroundingCube;
    int16_t antiAliasing;       // line models only: 1 off, 4 on
    // Scale options.
    int16_t numberFormat;
    uint8_t alignmentOn, truncationOn, weightedSpacingOn, symmetryOn, whiteScaleBackground;
    double alignmentValue, truncationValue, weightTop, weightBottom, symmetryValue;
    uint8_t fixedMaxOn, fixedMinOn;
    double fixedMaxValue, fixedMinValue;
    // The last saved scale.
    uint8_t useLastScale;
    double lastScaleMax, lastScaleMin;
    double lastScaleLevels[contourLevelRoom];
};
extern ContourSettingsRecord ContourSettings;
// Plate and shell analyses, and solids while only their shell elements are contoured.
bool isShellContourKind();
// For a bending stress or membrane force item (mapShellResultItem): the element-node
// values loaded, stored moments M or membrane stresses s, become 6 M / t^2 or t s by
// each plate or shell element's thickness; other elements keep theirs.
void scalePlateItemValues(int32_t count);

// Lines over the contour bands: the element edges (mesh) or the model's outline, and
// the borders between bands; brighter and darker take the band colour under the line.
constexpr int16_t contourMeshOverlayNone = 0, contourMeshBlack = 1, contourMeshWhite = 2, contourMeshBrighter = 3,
                  contourMeshDarker = 4, contourOutlineBlack = 5, contourOutlineWhite = 6, contourOutlineBrighter = 7,
                  contourOutlineDarker = 8;
constexpr int16_t contourBorderNone = 0, contourBorderBlack = 1, contourBorderWhite = 2, contourBorderBrighter = 3,
                  contourBorderDarker = 4;
// The number format code of contour and diagram values (the settings' numberFormat):
// 1-5 fixed with 1 to 5 decimals, 6-9 exponent with 1 to 4 decimals, 10 "%11.4E", 11 "%g".
extern int16_t& contourNumberFormat;

// The band boundaries of the current contour, lowest first.
struct ContourLevelsRecord {
    double valueMin, valueMax;
    double levels[contourLevelRoom];
    double levelTolerance;
};
extern ContourLevelsRecord ContourLevels;

// Fills levels[0..bandCount] from the range top valueMax and bottom valueMin with the
// scale options; sets the tolerance and may switch a fixed format to an exponent one.
void computeContourLevels(double valueMax, double valueMin, double* levels, int16_t bandCount);
bool applyLastContourScale();
void copyLastScaleToLevels();
void adjustNumberFormatToMagnitude(double largestMagnitude);
// The value in the contour number format; no text for an unknown code.
void formatContourNumber(double value, char* text, size_t capacity = 32);
int drawContourNumber(int16_t x, int16_t y, double value);
int drawOutlinedContourNumber(int16_t x, int16_t y, double value);
void resetContourScaleOptions();
void resetContourSettings();

// The name and unit of the item shown, for the captions.
extern char contourItemName[64];
extern char contourItemUnit[32];
extern uint8_t valuesPrepared;
// Reads the current item's values of the current step into the result buffer and
// makes the range and levels; false leaves the display as it was.
bool prepareContourValues();
bool computeContourItemValues(int32_t* count, bool makeLevels);
void computeContourValueRange(int32_t count);
void markContourVisibleElements();
bool isUnfilteredContourRange();
// The loaded step's stored extremes of the current item (which 1) into the range, negated
// and swapped under "Reverse Sign"; false when the item keeps none (derived items, plates
// and shells) or which is not 1.
bool loadStoredItemRange(int16_t which);
// The values of the last preparation, as the result buffer held them.
extern double* contourValues;
extern int32_t contourValueCount;
// Where the prepared values stand (nodes or element nodes), as they were read: later reads
// of other items change the reader's own notion.
extern int32_t contourValueLocation;
// The prepared values hold both skins of plates and shells, the second after the first.
extern uint8_t contourValuesHaveTwoSkins;

// The plastic-data flag of the current result step (the low byte of its catalogue entry);
// the plastic zone is drawn only while it is set.
extern uint8_t stepHasPlasticData;
// Takes the flag from the catalogue of the kind the analysis browses; an analysis without
// steps, or a step index below 0 or past the catalogue, leaves it.
void loadStepPlasticFlag();

// Shows the contours of the chosen item after the dialog; redraws the contour view.
void showContourDisplay();
int16_t drawContourView(bool fullRedraw);
// The contour drawn again from the values of the step or load cases now current, after
// either changed; false when no contour is shown or its values cannot be had.
bool refreshContourView();

void initFramePlayer();
void resetResultItemSelection();
void resetVectorDisplay();
// The vector view (display mode 10): Postpro > "Vector..." runs the dialog and shows the
// arrows of the chosen item; drawn again at every redraw and step change while shown.
void runVectorCommand();
bool drawVectorView();
// False when no vector view is shown.
bool refreshVectorView();
void resetContourDisplayState();
void stepFramePlayer();
