// The frames of the house made from its definition: the member lists (one curve per frame,
// and the longitudinal curves along the house), the members meshed into nodes and line
// elements, their member-kind property sets, and the regeneration that rebuilds it all.
#pragma once

#include <cstdint>

struct Curve;
struct PropertySet;

// Member kinds of the frame builder (stored per curve through greenhouse_members).
enum : int16_t {
    memberLeftSide = 0, memberRightSide = 1, memberLeftRoof = 2, memberRightRoof = 3,
    memberLeftSidePurlin = 6, memberRightSidePurlin = 7, memberLeftRoofPurlin = 8, memberRightRoofPurlin = 9,
    memberCrestPurlin = 10
};

// Member list ids of a single-span house.
constexpr int16_t leftWallList = 0, leftRoofList = 1, rightRoofList = 2, rightWallList = 3;
constexpr int16_t memberListCapacity = 8;

struct GreenhouseFrameLists {
    int16_t memberListCount;
    int16_t frameCount;                                // frames along the house
    Curve** frameMembers[memberListCapacity];          // per list, one curve per frame
    int16_t frameMemberCounts[memberListCapacity];
    Curve** longitudinalMembers[memberListCapacity];   // per list, from the foot or eave upward
    int16_t longitudinalMemberCounts[memberListCapacity];
};
extern GreenhouseFrameLists greenhouseFrames;
// The lists name only curves of the model: a model opened or made new by the general file
// commands leaves them naming curves that are gone, which nothing may then draw from.
bool greenhouseFramesInModel();

// Middle-node counts of the definition's members.
extern int16_t middleNodesOnSide, middleNodesOnRoof, middleNodesOnPurlin;

// The frame lines of one span; -1 where the span has no such line.
struct SpanFrameLines {
    int16_t leftColumn, rightColumn, leftRoof, rightRoof;
};
SpanFrameLines selectSpanFrameLines(int16_t span);
int16_t greenhouseSpanCount();

// The roof arc of a span of width w through its eave and crest: the centre's horizontal
// distance from the crest line (toward the eave) and its height.
void computeRoofArcCentre(double w, double* offset, double* height);
int16_t roofMiddleNodeCount();

// The member-kind property sets, in their fixed order ("Rafter" is set 1).
constexpr int16_t memberKindSetCount = 27;
enum : int16_t { rafterSetEntry = 0, purlinSetEntry = 2, groundSetEntry = 25 };
extern PropertySet* memberKindSets[memberKindSetCount];
void createDefaultMemberPropertySets();
// Appends the default set of one member kind, named, and returns it.
PropertySet* createDefaultMemberKindSet(int16_t kind);
// Each member-kind set is in the property-set table at its fixed position.
bool memberKindSetsInTable();
// Names the member-kind sets still in the table in the interface language.
void nameMemberKindSets();
// Section radii in model length units: of a member curve (its first line element's set,
// the rafter's without one), the largest of the frame's member kinds, and the larger of
// the rafter and the purlin (the covers sit that far outside the members).
double getCurveSectionRadius(const Curve* curve);
// The first four section dimensions of the same set, in model length units.
void getCurveSectionDimensions(const Curve* curve, double dimensions[4]);
double getFrameCoverOffset();
double getRoofCoverOffset();

// Empties the model and builds the frames of the definition (a single span of the simple
// arch; LEAST: framed and multi-span houses are not generated).
void buildGreenhouseFrameGeometry();
void generateGreenhouseMembers();
void assignRafterPropertySets();
void assignPurlinPropertySets();
// Modes: 0 to 2 a full rebuild, 3 the new-model path, 4 for analysis only (no redraw).
void regenerateGreenhouseModel(int16_t mode);
// The view fitted to the house, unless mode is 3, and the model regenerated in that mode.
void resetGreenhouseModel(int16_t mode);
