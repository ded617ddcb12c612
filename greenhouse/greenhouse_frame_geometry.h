// The frames of the house made from its definition: the member lists (one curve per frame,
// and the longitudinal curves along the house), the members meshed into nodes and line
// elements, their member-kind property sets, and the regeneration that rebuilds it all.
#pragma once

#include <cstdint>
#include <vector>

#include "attributes/records/property_set_records.h"

struct Curve;
struct Node;

// Member kinds of the frame builder (stored per curve through greenhouse_members). The
// walls of a house that is not single-span are arcs of the left roof kind.
enum : int16_t {
    memberLeftSide = 0, memberRightSide = 1, memberLeftRoof = 2, memberRightRoof = 3,
    memberLeftUnderground = 4, memberRightUnderground = 5,
    memberLeftSidePurlin = 6, memberRightSidePurlin = 7, memberLeftRoofPurlin = 8, memberRightRoofPurlin = 9,
    memberCrestPurlin = 10, memberLeftUndergroundPurlin = 11, memberRightUndergroundPurlin = 12,
    // The roof halves rising from an inner column line: to the crest of the span on its left
    // (that span's right half) and of the span on its right, and their purlins.
    memberInnerRightRoof = 15, memberInnerLeftRoof = 16, memberInnerRightRoofPurlin = 21, memberInnerLeftRoofPurlin = 22,
    // The columns, trusses and buttresses of a framed house.
    memberColumn = 25, memberUndergroundColumn = 26, memberColumnUndergroundPurlin = 27, memberUpperChord = 28,
    memberLowerChord = 29, memberTrussWeb = 30, memberCrossBar = 31, memberTrussVertical = 32, memberButtress = 33,
    memberTrussPurlin = 34,
    // The members the definition adds: front and back columns of a framed house, the ties,
    // risers and frame (lintel and posts) of an entrance, bracers and their ties, and the
    // additional columns inside a simple arch house.
    memberFrontBackColumn = 35, memberEntranceTie = 36, memberEntranceRiser = 37, memberEntranceFrame = 38,
    memberBracer = 39, memberAdditionalColumn = 40
};
bool isFrameMemberKind(int16_t kind);

// The first two member lists; the others follow the span count and the underground part
// (the ids of the build are in its record).
constexpr int16_t leftWallList = 0, leftRoofList = 1;
// Roles of the member lists, as tables name them; memberListOf gives the build's id.
enum MemberListRole : int16_t {
    leftWallRole = 0, leftRoofRole = 1, rightRoofRole = 2, rightWallRole = 3, leftUndergroundRole = 4,
    rightUndergroundRole = 5
};
// Two lists a span, the two walls and the two underground lists.
constexpr int16_t memberListCapacity = 2 * 40 + 4;
constexpr int16_t frameSpanCapacity = 40;

// The members a framed house adds under its roofs: per column line (boundary) or span, one
// entry per truss frame (the webs 2·panels per truss frame, the cross bars 8 per span);
// nullptr where the house has none.
struct FramedHouseMembers {
    int16_t trussFrameCount, windShieldPurlinCount;
    double trussInterval;
    std::vector<Curve*> columns[frameSpanCapacity + 1], undergroundColumns[frameSpanCapacity + 1];
    Curve* undergroundPurlins[frameSpanCapacity + 1];
    Curve* upperSideBeams[frameSpanCapacity + 1];
    Curve* lowerSideBeams[frameSpanCapacity + 1];
    std::vector<Curve*> upperChords[frameSpanCapacity], lowerChords[frameSpanCapacity], webs[frameSpanCapacity],
        verticals[frameSpanCapacity], crossBars[frameSpanCapacity];
    Curve* trussPurlins[frameSpanCapacity];
    std::vector<Curve*> buttresses[2];                // left, right wall; by truss frame, then member
};

// The members the definition adds one by one (entrance frames with the front and back
// columns, side bracers and their ties, additional columns inside the house) and their
// summed lengths by section: entrance lintels, entrance posts, bracers, columns above ground.
enum : int16_t { secondaryLintelLength = 0, secondaryPostLength = 1, secondaryBracerLength = 2, secondaryColumnLength = 3 };
// Places of an entrance's members in its slot's list; the eave ties only where the entrance
// reaches above the eave.
enum EntranceMemberPlace : int16_t {
    entranceLintel = 0, entranceLeftPost, entranceRightPost, entranceMiddleRiser, entranceLeftRiser, entranceRightRiser,
    entranceLeftWallTie, entranceRightWallTie, entranceLeftLowerTie, entranceRightLowerTie, entranceLeftEaveTie,
    entranceRightEaveTie, entranceMemberCapacity
};
struct SecondaryMembers {
    // Two slots an end wall per span (front wall first); a slot without entrance is empty.
    std::vector<std::vector<Curve*>> endWallSlots;
    std::vector<Curve*> frontBackColumns, bracers, additionalColumns, additionalUndergroundColumns;
    // The frames that carry bracers and columns, and the ties a span after its bracers.
    std::vector<int16_t> bracerFrames, additionalColumnFrames;
    int16_t bracerTieCount;
    double lengths[4];
};

struct GreenhouseFrameLists {
    int16_t memberListCount;
    int16_t frameCount;                                // frames along the house
    int16_t frameListsPerFrame;                        // 4, or 6 with the underground part
    int16_t rightRoofList, rightWallList;
    int16_t leftUndergroundList, rightUndergroundList; // -1 without the underground part
    int16_t firstInnerList;                            // the roof halves of inner spans from here
    Curve** frameMembers[memberListCapacity];          // per list, one curve per frame
    int16_t frameMemberCounts[memberListCapacity];
    Curve** longitudinalMembers[memberListCapacity];   // per list, from the foot or eave upward
    int16_t longitudinalMemberCounts[memberListCapacity];
    // What the build worked out, for the later steps.
    uint8_t singleSpan;                                // the simple arch house of one span
    int16_t spanCount, sideDivisionCount, roofDivisionCount, effectiveButtressCount;
    double spanWidths[frameSpanCapacity], roofArcCentreOffsets[frameSpanCapacity],
        roofArcCentreHeights[frameSpanCapacity];
    double halfOuterWidth, halfCrestWidth, footprintWidth;
    double wallFeet[2][2], wallCentres[2][2];          // left, right: x and y of frame 0's walls
    double trussTopLevel, trussBottomLevel, trussTopWallX[2], undergroundPurlinDepth;
    Curve* crestPurlins[frameSpanCapacity];
    int16_t plannedFrameCurveCount, plannedLongitudinalCurveCount, plannedCurveCount;
    int32_t numberedMemberCount;                       // construction steps of numberRaftersAndPurlins
    int32_t firstClampCurve;                           // the clamp curves follow every member curve
    FramedHouseMembers framed;
    SecondaryMembers secondary;
};
extern GreenhouseFrameLists greenhouseFrames;
// The lists name only curves of the model: a model opened or made new by the general file
// commands leaves them naming curves that are gone, which nothing may then draw from.
bool greenhouseFramesInModel();

// Middle-node counts of the definition's members.
extern int16_t middleNodesOnSide, middleNodesOnRoof, middleNodesOnPurlin;

// The frame lines of one span; -1 where the span has no such line. A column is -1 where
// the span has no outer wall on that side: the interior column line of the boundary
// between spans (boundary s on the left of span s) stands there instead.
struct SpanFrameLines {
    int16_t leftColumn, rightColumn, leftRoof, rightRoof;
};
SpanFrameLines selectSpanFrameLines(int16_t span);
// The columns of a column line of a framed house, one per truss frame; null where there are none.
const std::vector<Curve*>* interiorColumnLine(int16_t boundary);
// The span of a member list and its side (0 left wall, 1 left roof, 2 right roof, 3 right
// wall); the span is kept within the house.
int16_t spanAndSideOfMemberList(int16_t list, int16_t* side);
// The odd column lines and spans of a double roof are its second roof unit, in every frame.
bool isDoubleRoofSecondUnit(int16_t unit, int16_t frame);
// Construction order: rafters frame by frame (the curves of one frame share their number),
// then subsidiary rafters, then purlins span by span and side by side. Curves without line
// elements keep their numbers; other members get -1.
void numberRaftersAndPurlins();
int16_t greenhouseSpanCount();

// The roof arc of a span of width w through its eave and crest: the centre's horizontal
// distance from the crest line (toward the eave) and its height.
void computeRoofArcCentre(double w, double* offset, double* height);
int16_t roofMiddleNodeCount();

// The member-kind property sets, in their fixed order ("Rafter" is set 1).
constexpr int16_t memberKindSetCount = 27;
enum : int16_t { rafterSetEntry = 0, subsidiaryRafterSetEntry = 1, purlinSetEntry = 2, eavePurlinSetEntry = 3, groundSetEntry = 25,
              portalHorizontalSetEntry = 4, portalVerticalSetEntry = 5, braceSetEntry = 6, columnSetEntry = 7,
              portalPostSetEntry = 8, frontBackColumnSetEntry = 19,
              firstClampSetEntry = 20, pedestalSetEntry = 26 };
extern PropertySet* memberKindSets[memberKindSetCount];
void createDefaultMemberPropertySets();
// Appends the default set of one member kind, named, and returns it.
PropertySet* createDefaultMemberKindSet(int16_t kind);
// The steel of the member kinds, kN and m.
constexpr double steelElasticModulusKnPerSquareMetre = 2.0e8, steelPoissonRatio = 0.3;
constexpr double steelAllowableStressKnPerSquareMetre = 215000.0, steelYieldStrengthKnPerSquareMetre = 295000.0;
// A pipe set's area, moments of inertia, torsional constant (twice the moment) and plastic
// moduli from its diameter and wall, in the frame unit; other shapes are left.
void computePipeSectionProperties(PropertySet* set);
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

// The id of a member list role in the current build (-1 where it has none).
int16_t memberListOf(int16_t role);
// Frames get underground extensions: single-span houses with the underground rafter on.
bool isUndergroundRafterExtended();

// The wall arc of a specified shield: centre at foot level, so that the wall rises
// vertically from the foot and passes through the eave. Points are (x, y).
void computeWallArcCentre(const double foot[2], const double eave[2], double centre[2]);
// The wall arc of an automatic shield, from the centre of the roof arc beside it: the
// centre moves along the line eave - roof centre to foot level, the foot to the arc there
// (its distance from the eave rounded up to the next tenth), then the centre to where it
// is as far from the new foot as from the eave. Wall and roof so share their tangent.
void fitWallArcToRoofCentre(double foot[2], const double eave[2], double centre[2]);
void recentreWallArc(const double foot[2], const double eave[2], double centre[2]);
// Heights of the side purlins on a wall with slant buttresses; false (and nothing
// written) for a combination of buttress and purlin counts without a table.
bool computeButtressPurlinHeights(int16_t buttresses, int16_t purlins, const double buttressHeights[3],
                                  double sideHeight, double heights[4]);

// Empties the model and builds the frames of the definition: the walls, the roof halves of
// every span with their purlins (the valley purlin shared by the two halves that rise from
// it) and the underground part.
// A framed house also gets its columns, trusses, truss purlins, side beams, underground
// columns and the buttresses of its walls (buildMultiSpanFrameAdditions).
void buildGreenhouseFrameGeometry();
void buildMultiSpanFrameAdditions();
// The x of a frame curve's point at height h above its start.
double arcXAtHeight(const Curve* curve, double h);
void generateGreenhouseMembers();
// The entrance frames with the front and back columns, the bracers and the additional
// columns of the definition as straight member curves, and their summed lengths.
void buildSecondaryMemberGeometry();
// Those members meshed, one line element each, and their ends joined into the members they
// rest on.
void generateSecondaryMembers();
// The member primitives the added members are built from: a straight member between two
// places (its points shared with any there); members meshed with their two ends as nodes,
// shared by place; a member's node put into a target member between the two target nodes
// it lies between along the axis (0 x, 1 y), or left where the target already has it; and
// a member's node given another.
Curve* createMemberLine(const double a[3], const double b[3], int16_t kind, int16_t index);
void meshMembersAtTheirEnds(const std::vector<Curve*>& members);
void joinMemberToCurve(Curve* target, Curve* member, int16_t nodeIndex, int16_t axis);
void replaceMemberNode(Curve* member, int16_t nodeIndex, Node* node);
void insertMemberMiddleNodes(Curve* curve, int16_t count);
// The k-th of n places evenly between a and b: along a line, or at the curve's radius along
// an arc (angle steps about its centre).
void middleNodePlace(const Curve* curve, const double* a, const double* b, int16_t k, int16_t n, double at[3]);
void assignRafterPropertySets();
void assignPurlinPropertySets();
// The entrance, bracer and column members get their sets (ties "PortalH", risers "PortalV",
// lintel and posts "PortalPost"), and those sets their sections from the definition's
// records (the post half again the lintel, as are the front and back columns).
void assignSecondaryMemberSections();
// The definition's rafter and purlin sections into their member-kind sets, the members kept.
void copyDefinitionSectionsToMemberKindSets();
// The member-kind sets of the columns, trusses, side beams, truss purlins and buttresses of
// a framed house, with their sections.
void assignMultiSpanTrussPropertySets();
// A change of the frame or section unit keeps the house its size: the definition's
// dimensions, the member sections and the member steel are given in the new units.
void convertHouseUnits(int16_t fromFrame, int16_t toFrame, int16_t fromSection, int16_t toSection);
// The member kinds' steel and sections alone, as convertHouseUnits converts them: the
// sets' and the definition's, but for its rafter and purlin sections.
void convertMemberKindSetUnits(int16_t fromFrame, int16_t toFrame, int16_t fromSection, int16_t toSection);
// Modes: 0 to 2 a full rebuild, 3 the new-model path, 4 for analysis only (no redraw).
// The house made anew from its definition; members with sets of their own keep them.
void regenerateGreenhouseModel(int16_t mode);
// The view fitted to the house, unless mode is 3, and the model regenerated in that mode.
void resetGreenhouseModel(int16_t mode);
// The house's property sets as values, kept while the model tables, which own them, are
// emptied; none when the table does not hold the member kinds at their places.
struct KeptHouseSets {
    std::vector<PropertySet> sets;
};
KeptHouseSets keepHouseSets();
// After the tables were emptied: the member kinds made again with their kept material and
// section, and the further sets behind them as they were, at their places.
void restoreHouseSets(const KeptHouseSets& kept);
