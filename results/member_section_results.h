// Member-section results: one chosen member component (a force, moment, stress or
// displacement) known all along the truss and frame members, the list of components
// offered per analysis kind, and the probe of the "Mark contour" tool that reads the
// component at the member section under the pointer.
// The forces and moments come from the members' sampled value curves; shear stresses
// (V Q / (I b), falling to 0 at the outline) need the first moments of a section shape
// and read 0 on members without one.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct Element;
struct PropertySet;
struct RenderFace;

// Component codes, as stored in the contour options.
enum MemberComponentCode : int16_t {
    componentAxialForce = 0, componentShearY = 1, componentShearZ = 2, componentBendingMoment = 3,
    componentTorsionMoment = 4, componentMomentY = 5, componentMomentZ = 6, componentAxialStress = 7,
    componentShearStressXY = 8, componentShearStressXZ = 9, componentBendingStress = 10,
    componentTorsionStress = 11, componentBendingStressY = 12, componentBendingStressZ = 13,
    componentCombinedStress = 14, componentSpaceCombinedStress = 15, componentDisplacementX = 16,
    componentDisplacementY = 17, componentDisplacementZ = 18, componentDisplacementNorm = 19
};
constexpr int16_t memberComponentCount = 20, memberComponentListRoom = 17;

extern uint8_t memberSectionMode;         // member-section results are shown
extern uint8_t sectionContourHintShown;   // the double-click hint was shown for this model
extern int16_t currentMemberComponent;    // MemberComponentCode
extern int16_t memberComponentChoice;     // 1-based position in the list of the analysis kind
extern uint8_t sectionSelectedMembers;    // the contour dialog's object: 0 every member, 1 the selected ones

// The components offered for the active analysis kind, in their order; for kinds above
// 9 nothing is written (names and count keep what they had).
void listMemberComponentNames(const char* names[memberComponentListRoom], int16_t* count);
// currentMemberComponent from memberComponentChoice by the list of the analysis kind.
void setMemberComponentFromChoice();
// The item name of currentMemberComponent; null outside 0-19.
const char* getMemberComponentName();

// The value of currentMemberComponent at the section point (u, v, s) of a line element:
// u and v from the section's centroid along its axes, s from 0 at node i to 1 at node j.
// On a tapered member u and v come scaled by the taper; the section's constants are those
// of its start, grown by the width and height factors at s.
// Every value enters the running extremes and becomes the last value.
double evaluateMemberSectionValue(const Element* element, const double point[3]);
// The largest and smallest value evaluated since the last reset (-1e29 and 1e29 then),
// whether any was, the last value and its section point (u, v). The member contour's
// caption shows the extremes.
struct SectionReadings {
    double sectionValueMax, sectionValueMin;
    uint8_t sectionExtremesValid;
    double lastSectionValue;
    double lastSectionPoint[2];
};
extern SectionReadings sectionReadings;
void resetSectionExtremes();
// After a drawing that reset them: extremes that nothing entered read 0.
void keepSectionExtremesOfDrawing();
// The value of currentMemberComponent at the point of a member solid's triangle with the
// area coordinates: the section points of its corners interpolated. 0 for a triangle
// whose corners carry no section point.
double evaluateSectionResultInTriangle(const RenderFace* face, const double weights[3]);
// While the "Frame Section" panel is open: it shows the section of the triangle's member
// at the interpolated position.
void updateFrameSectionPanelAtPoint(const RenderFace* face, const double weights[3]);
// Opens the "Frame Section" panel on the section of the triangle's member at the point.
void openFrameSectionPanelInTriangle(const RenderFace* face, const double weights[3]);
// The width and height factors of a tapered member's section at s (1, 1 for other sets).
void computeTaperFactors(const Element* element, const PropertySet* set, double s, double* w, double* h);
// The index of the set's first reinforcement bar that holds the section point p, bars
// placed from the reference point and turned by the section's orientation; -1 for none.
int16_t findReinforcementAt(const PropertySet* set, const double p[2], const double reference[2]);

// The member section read by the last probe: its element (null when the pick missed
// every member), position along it and value.
struct MemberSectionProbe {
    const Element* element;
    double position;
    double value;
};
extern MemberSectionProbe memberSectionProbe;
// The line element under a view pixel and the position along it of the pixel's foot on
// the drawn member; false off every member.
bool findMemberSectionAtPixel(PixelPoint p, const Element** element, double* position);
// The press of "Mark contour" while member-section results are shown: reads the
// component at the member under the pointer while the button is held.
void probeMemberSectionWithMouse();
// The frame result menus' "Contour...": the Contour Display dialog over the member
// components (Cancel leaves everything as it was), then solves when needed, turns
// member-section results on and makes "Mark contour" current; false on Cancel or
// when there is no solution.
bool openSectionContourCommand();
// The component chosen from the tool's menu (1-based position of the list); a shear
// stress without a freeform-section member is refused with a notice and the component stays. While member-section
// results are shown the legend follows the component.
void chooseMemberComponent(int16_t position);

// The range of currentMemberComponent over the counted members: the line elements of
// the current stage (with "Range Scale Based On Visible Parts" those of displayed
// curves and chains), with "Show the diagrams on the selected members only" and
// "Determine the optimum for selected members only" both on the selected ones (or those
// of selected members). Forces, moments, the axial stress and displacements over the
// sample positions of each member; bending stresses at the outline's extreme fibres,
// both signs; combined stresses at every outline point, from 0. Both 0 when nothing
// counts.
void computeMemberComponentRange(double* max, double* min);
extern double memberComponentRangeMax, memberComponentRangeMin;
// The preparation of the shown component: its range, the contour levels from it
// (withLevels) and the item name the legend's caption writes; false outside
// member-section mode.
bool openMemberSectionResults(bool withLevels);
// Prepares and draws the members with the legend of the component: the levels, and the
// caption with the drawn values' "Max.=" and "Min.=" beside it.
bool showMemberSectionContours();
// "Set Contour Scale" of the dialog in member-section mode: the component of the item
// chosen there solved and prepared, its range and levels made for the scale dialog; the
// component itself stays until O.K., whose contour keeps the levels the dialog set. False
// with a notice for a refused component or an unstable structure.
bool prepareMemberSectionScale();
// The contour view while member-section results are shown: the range and levels again,
// then each member's solid banded by the component at its section points; freshExtremes
// starts the running extremes afresh with the values drawn.
void drawMemberSectionContourView(bool freshExtremes);
// Whether the widest truss or frame section (its shape's larger side, or twice the
// diameter of the circle of its area without a shape) is drawn less than 5 pixels wide.
bool hasThinMemberSections();
