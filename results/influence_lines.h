// Influence lines of a plane frame: a unit load stands at every station of every
// member in turn (one load case each, solved together), and the chosen quantity at the
// picked section or node is read from each case.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window_system.h"

struct Element;
struct Node;

enum InfluenceQuantity : int16_t {
    influenceAxialForce = 1,
    influenceShearForce,
    influenceBendingMoment,
    influenceReactionRx,
    influenceReactionRy,
    influenceReactionMoment,
    influenceDeflection
};
constexpr int16_t influenceQuantityCount = 7;
constexpr int16_t influenceSegmentLimit = 200;

// The line of one element: the value at each drawn point (the section's jump gives two
// points at one ratio) and its area (trapezoids, times the element length).
struct InfluencePoint {
    double ratio;
    double value;
};
struct InfluenceElementLine {
    Element* element;
    std::vector<InfluencePoint> points;
    double area;
};
struct InfluenceLineSettings {
    uint8_t panelOpen;              // the influence-line command is running
    int16_t quantity;               // InfluenceQuantity
    int16_t unitForceComponent;     // UnitLoadComponent
    int16_t segmentCount;           // 2 .. influenceSegmentLimit per element
    int32_t previousCaseCount;
    double scaleFactors[influenceQuantityCount];
    double sectionPosition;         // as typed or picked (ratio or distance by measure); -1 none
    double sectionRatio;
    Element* pickedElement;
    Node* pickedNode;
    double baseScales[3];           // force, moment, deflection
    uint8_t measure;                // 0 ratio to element length, 1 distance
    uint8_t showArea;
    WindowRef panel;                // the panel, null while closed
    std::vector<InfluenceElementLine> lines;   // of the last computation, drawn by the view
};
extern InfluenceLineSettings influenceLineSettings;

void initInfluenceLineSettings();
void resetInfluenceScaleFactors();
bool isReactionQuantity(int16_t quantity);

// The unit-load stations of an element (ratios, increasing): k / n for k = 0..n, and
// on the picked element the section ratio before the first k / n not below it;
// sectionIndex its place, -1 on the other elements.
std::vector<double> computeInfluenceStations(const Element* element, int16_t segments, int32_t* sectionIndex);
// Cases of a run: (segments + 1) per element, one more for a section; 32-bit.
int32_t countInfluenceCases(int32_t segments, int32_t elements, bool withSection);

// The local deflection (along local y) at ratio r of a member of length L with end
// deflections w0, w1 and end slopes s0, s1, by its end releases; a truss is straight.
double computeSectionDeflection(double L, double w0, double s0, double w1, double s1, uint8_t releaseStart,
                                uint8_t releaseEnd, bool truss, double r);
// The deflection at x of a member with its ends held (clamped, or pinned where
// released) under a unit force at a, both along the force; EI its bending stiffness.
double heldMemberPointLoadDeflection(double L, double EI, double a, double x, uint8_t releaseStart, uint8_t releaseEnd);

// Solves the unit-load cases of the settings and reads the quantity from them; empty
// without a pick (a node for the reactions, a section otherwise) or a solution. The
// signs: a downward unit load, tension, the left part's upward resultant, sagging
// moments, upward reactions, deflection along the unit load.
std::vector<InfluenceElementLine> computeInfluenceLine();

// The longest truss or frame member of the model and the largest L^3 / (48 E Iz) of its
// frame members (a unit load's mid-span deflection), for the base scales.
void measureInfluenceMembers(double* longest, double* unitDeflection);

// The panel of the plane-frame result menu's "Influence Line".
void openInfluenceLinePanel();
// Solves and redraws after a change of the settings; nothing while the panel is closed.
void recomputeInfluenceLine();
// The command's exit: the node and element tools keep the panel; anything else closes it
// and leaves the model unsolved, its results being a unit load's.
void leaveInfluenceLineCommand(int16_t newCode);
// Force, moment and deflection base scales of the model.
void computeInfluenceBaseScales();
// Model units of ordinate per unit of the current quantity.
double influenceDrawingScale();
