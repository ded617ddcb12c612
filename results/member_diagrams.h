// Member diagrams and frame results: which diagram kinds are shown, the values of
// member forces along the members, the automatic scales and the drawing pass.
#pragma once

#include <cstdint>
#include "platform/window_system.h"

extern int16_t frameWorkMode;      // work mode of the frame: 1 modelling, 3 member diagrams shown, 10 greenhouse
extern uint8_t memberProbeShownA;       // values of the member-diagram probe are on the screen
extern uint8_t memberProbeShownB;
extern uint8_t memberProbeShownC;
extern WindowRef frameSectionPanel;     // the "Frame Section" panel, null when closed

constexpr int16_t diagramKindCount = 20;
// Shown kinds: order >= 0, a larger order switched on later; -1 hidden.
struct DiagramDisplayOrder {
    int16_t order[diagramKindCount];
    int16_t previousOrder[diagramKindCount];
    int16_t latestCategory;
};
extern DiagramDisplayOrder diagramDisplayOrder;
// Side multipliers of force and moment diagrams.
struct DiagramSideSign {
    int16_t force, moment, bondStress;
};
extern DiagramSideSign diagramSideSign;

enum DiagramCategory : int16_t {
    diagramNone = -1, diagramAxialValue = 0, diagramForce = 1, diagramMoment = 2, diagramReaction = 3,
    diagramDisplacement = 4, diagramBondStress = 6
};
// The result menu of the current model's members (613 truss, 614 plane frame, 615
// space frame), 0 when none.
int16_t currentFrameResultMenuId();
struct DiagramDescription {
    const char* title;
    int16_t category;
    int16_t component;   // member end component: plane frames 0 N, 1 V, 2 M
};
DiagramDescription describeDiagramKind(int16_t menu, int16_t kind);

// Values along a solved member (lineElementNumber e) at distance x from its first
// node: plane frames 0 axial force (tension positive), 1 shear, 2 bending moment
// (sagging positive); trusses 0. Loads at x count from its right side when right is set.
double computeMemberDiagramValue(int32_t e, int16_t component, double x, bool right = true);
// Sample positions along a member: every step, the ends, concentrated loads and the
// zero-shear points (moment extremes). Returns the count written (at most capacity).
int32_t sampleMemberPositions(int32_t e, double step, double* positions, int32_t capacity);

// Automatic scale of a diagram kind: 0.15 x the largest edge of the members' bounding
// box over the largest ordinate; -1 when nothing to scale.
double computeAutomaticDiagramScale(int16_t component);
// The user's factor on the automatic scales: 2^((position - 6000) / 1000) of the
// scale trackbar.
extern double diagramFineFactor;
double trackbarScaleFactor(int32_t position);

// A value written beside a diagram.
struct DiagramValueLabel {
    int32_t x, y;
    double value;
};
extern DiagramValueLabel* diagramValueLabels;
extern int32_t diagramValueLabelCount;
// The ordinate endpoints drawn at each member's ends in the last pass, in pixels:
// per member and kind [end][x, y].
int32_t lastDiagramEndPixel(int32_t e, int16_t kind, int end, int axis);

// The drawing pass of the shown kinds into the current drawing target.
void drawMemberDiagramPass();
bool anyDiagramShown();

void initMemberDiagramDefaults();
void initMemberRendering();
void resetInfluenceLines();
void clearShownDiagrams();
// A line-element model, or line members (embedded bars included) on the curves.
bool modelHasMemberElements();
void resetDisplayScaleFactors();
void resetInfluenceLinePanel();
void resetFrameSectionDisplay();
void resetMemberDiagramDisplay();
void trackMemberProbeShiftCtrl();
void trackMemberProbeCtrl();
void trackMemberProbeAlt();
void endMemberProbeA();
void endMemberProbeB();
void trackFrameSectionPanel();
