// The deformed shape: nodal displacements of the current step, the automatic scale
// that fits every stored step, the nodes moved by the distortion factor, the deformed
// view with its caption and the way back to the undeformed coordinates.
#pragma once

#include <cstdint>
#include <string>

struct DeformedShapeSettingsRecord {
    int16_t deformedRendering;      // 1 wireframe, 2 shading, 3 transparent, 6 hidden line, 11 outline, 16 shading with mesh
    int16_t undeformedRendering;    // the same codes, 100 none
    int16_t deformedColor, undeformedColor;   // 1 black, 2 blue, 3 red, 4 gray
    uint8_t excludeRigidBody, keepOldImage, mixedImageMode;
    int16_t animationFrameCount;
    uint8_t showIncrement;
    double shownDistortionFactor;
};
extern DeformedShapeSettingsRecord DeformedShapeSettings;

// What the deformed shape shows: 0 the step's displacements, 1 the dynamic mode of the
// response window, 2 the animated mode of the Mode Shape Control.
extern int16_t deformedShapeSource;
// The node coordinates may differ from the kept undeformed ones.
extern uint8_t modelDeformed;
extern uint8_t displacementsStale;
// The diagonal of the box of every displacement vector and the origin; shown as "Max.".
extern double deformationMagnitude;
extern double rigidBodyDisplacement[3];
extern char deformedShapeCaption[64];

void resetDeformedShapeSettings();
// The pen of a colour code of the shapes: 1 black, 2 blue, 3 red, 4 silver; other codes select nothing.
void selectDeformedShapePen(int16_t colour);
// Automatic scale x fine factor x step factor.
double getDistortionFactor();
// The deformed shape of a line model stands in the view with its frame members on their
// elastic lines: the model's own member curves (straight between the moved nodes) are
// not drawn beside them.
bool areMembersOnElasticLines();
// The undeformed coordinates are kept in memory while the nodes may move.
void saveNodeCoordinates();
void restoreNodeCoordinates();
// Runs the work with every node at its own place and gives a shown deformed shape back
// after, for what must not see the shape the view moved the nodes to.
void withNodesAtTheirOwnPlaces(void (*work)());
// The translation components of every node for the current step (6000: all).
bool computeNodalDisplacements(int16_t component);
// The same from the step whose directory is loaded now, whichever it is.
bool takeLoadedStepDisplacements();
// The shown displacements from a vector over the DOF positions (a mode shape): factor x
// each node's translations, from its first DOF position on.
void takeDofVectorDisplacements(const double* values, int32_t count, double factor);
// The displacement of a node as last computed; zeros for a node without one.
void getNodeDisplacement(int32_t nodeIndex, double out[3]);
// The largest translation along the frame members of a line model on their elastic lines
// (without member loads) from the displacements and rotations last computed, each member
// sampled at the given number of equal parts; 0 for models without frame members.
double largestElasticLineMotion(int32_t parts);
// Over every stored step: the range of the translations, the automatic scale and the magnitude.
void prepareDeformedShape(int16_t component);
void accumulateDisplacementRange(double maximum[3], double minimum[3]);
void computeAutoDistortionScale(double maximum[3], double minimum[3]);
void displaceNodesToDeformedShape();
// The nodes moved by the shown displacements at the distortion factor for one picture
// (on, when flag asks and they do not stand displaced yet) and put back after it (off
// gives back only what on moved).
void applyDeformedShape(uint8_t flag, bool on);
void drawDeformedShapeView();
// The deformed shape drawn again with the displacements of the step now current, after
// the step changed; false when no deformed shape is shown or the step gives none.
bool refreshDeformedShapeView();
void restoreUndeformedShape();
void leaveDeformedShapeDisplay();
// The display mode the deformed shape was entered from comes back; its windows stay.
void returnToModeBeforeDeformedShape();
// The animation of the deformation growing from zero: the frames, each the deformed shape
// at i x factor / N over the undeformed shape, kept in memory, written into "Deform.ani"
// and played; the view, the grid and the coordinates are as before afterwards.
void recordDeformedShapeAnimation();
struct PlatformWindow;
// The dialog's preview: the wires of the undeformed (unless "None") and deformed shapes at
// the factor the dialog shows, fitted to its picture area.
void drawDeformedShapePreview(PlatformWindow* dialog);
// "Deform.ani" in the model's folder: the frames written through the animation writer and
// played at once; recording fails with the notice and the view is restored all the same.
std::string deformedShapeAnimationPath();
// The recorded frames into the file, every row of the view kept; false when nothing sound
// was written.
bool writeDeformedShapeAnimation(const char* path, int32_t width, int32_t height);
int32_t recordedDeformedShapeFrameCount();
double recordedDeformedShapeFrameFactor(int32_t frame);
// The frame's pixels (blue, green, red, unused), rows of rowBytes; null past the last frame.
const uint8_t* recordedDeformedShapeFrame(int32_t frame, int32_t* rowBytes);
// The "Deformed Shape" submenu: Display, Animate, Restore.
void runDeformedShapeCommand(int16_t position);
