// Element property set records and their two tables (the field being edited and the
// second field of coupled runs): creation with name and colour, parking, condensing
// and restoring, the element links, the stage-aware property queries of elements, and
// the embedded member records.
#pragma once

#include <cstdint>

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/property_parameters.h"
#include "attributes/records/soil_functions.h"

struct Element;

constexpr int32_t propertySetNameLength = 64;
constexpr int32_t namedValueLimit = 30;
constexpr int32_t sectionNameLength = 100;
constexpr int32_t itemFunctionLinkCount = 6;
constexpr int32_t relationPointLimit = 20;

// A temperature- or strain-dependent relation of a set's items.
struct PropertyRelation {
    int16_t pointCount;
    double points[relationPointLimit][2];
};

// A reinforcement bar of a section (the set's section part records, sectionParts).
struct ReinforcementBar {
    int16_t shape;        // 1 circular, other rectangular
    double size[2];       // diameter or width, height
    double stressRatio;   // the bar's stress over the section's at its place
    double centre[2];     // u, v, from the section's reference point
};

// The variation of an item with the vertical coordinate, the height or the depth.
// Its kind (words[0]): none, 1 + b d, 1 + b d + a d^2, or 1 + b d^a.
constexpr int16_t itemVariationConstant = 0, itemVariationLinear = 2, itemVariationQuadratic = 3,
    itemVariationPower = 4;
struct ItemFunctionLink {
    int16_t words[5];       // words[2]: values in use, at most 2
    double values[2];
};

// The direction of springs made from a set (its directionCode).
constexpr uint16_t springAlongNormal = 0, springAlongTangent = 1, springAlongX = 2, springAlongY = 3, springAlongZ = 4;

struct PropertySet {
    char name[propertySetNameLength];
    PropertySet* annexedSet;                    // slip bar or slip frame and its line-element set, both ways
    SoilFunctionRecord* conductivityFunction;   // seepage family only
    SoilFunctionRecord* waterContentFunction;   // seepage family only
    PropertyRelation relationCurves[3];
    void* freeformGeometry;                     // freeform section editor data
    void* freeformCompanion;
    void* sectionParts;                         // ReinforcementBar records, 48 bytes each
    ItemFunctionLink itemFunctionLinks[itemFunctionLinkCount];
    uint8_t colour[4];                          // red, green, blue; in houses the member colour code
    int16_t number;                             // table position at the last renumbering; 10001-10004 built in
    int16_t itemCount;                          // parameter rows of the page
    int16_t elementType;                        // ElementTypeCode; 80 a property layer
    int16_t materialModel;                      // MaterialModelCode; 30 a list of named values
    int16_t sectionMode;                        // 0 section values, 1 three names, 2 freeform
    int16_t sectionShape;                       // the chosen section; -1 none
    uint16_t directionCode;                     // springs: 0 normal, 1 tangent, 2 X, 3 Y, 4 Z
    int16_t relationKind;
    int16_t relationCount;
    int16_t sectionForceUnit, sectionLengthUnit;
    int16_t sectionPartCount;
    int16_t outlineCount;
    int16_t* outlineSizes;
    int16_t geometryCounts[2];
    int16_t linksInUse;                         // non-zero when an item function link carries data
    PropertyParameters parameters;              // every item's first (wet) and second (dry) value
    double materialLocalAxes[6];                // Xx, Xy, Xz, XAx, XAy, XAz for the outside stress solver
    double sectionValues[6];
    double seventhSectionValue;
    void* outlinePoints;
    double freeformSectionValues[2];
    double taperingFactors[4];                  // width left, height left, width right, height right
    void* outlineFlags;
    uint8_t keepFlag;                           // survives the next condensation
    uint8_t inUseFlag;                          // carried by some element (markPropertySetsInUse)
    uint8_t unassignedFlag;                     // no element carries the set
    uint8_t choiceFlag;                         // 1 isotropic (relative rigidity, no internal DOF), 0 not
    uint8_t dryValuesPresent;                   // the second value set has been entered or copied
    uint8_t sectionPartsSwitch;
    uint8_t outlineWithoutCurves;               // the loops came without the curves they were drawn with
    char* namedValueNames[namedValueLimit];     // owned copies; material 30
    char sectionNames[3][sectionNameLength];
    uint8_t optionFlagA;                        // "No bending stiffness", "Reduced integration", "By Table"
    // Option flag B: "Undrained", "Drained material", ...; for plane, axisymmetric and
    // solid sets also the pore-pressure byte (pore-pressure unknowns in consolidation).
    uint8_t drainageFlag;
};

// The property set tables are fields of attributeSetTables.
constexpr int32_t propertySetTableStart = 100;

// The scratch set (element type -1, material 1), given to elements without a set
// during a run; the marker of sets removed by a stage; the four built-in seepage
// interface sets (types 30 to 33, numbered 10001 to 10004).
extern PropertySet* const placeholderPropertySet;
extern PropertySet* const stageRemovedMarkerSet;
extern PropertySet* seepageInterfaceSets[4];
// The set the property window shows and assigns; null only while the table is empty.
extern PropertySet* currentPropertySet;
// The current set before the last assignment command, made current again by an undo.
extern PropertySet* savedCurrentPropertySet;
// 16 preset colours of new sets: red, green, blue.
extern uint16_t propertySetPalette[16][3];

// Start-up: the table heads and the built-in sets.
void initialisePropertySetTemplates();
void resetPropertySetTableSlots();

PropertySet* allocatePropertySet();
// Frees a set with what it owns; null is ignored. Links to it are not touched.
void freePropertySet(PropertySet* set);
// Appends a set of the type and material (0: the default material), named, coloured
// and initialised from the current set; returns it (the last set of the table).
PropertySet* createPropertySet(int16_t elementType, int16_t materialModel);
PropertySet* createSecondFieldPropertySet(int16_t elementType, int16_t materialModel);
void growPropertySetTable();
void growSecondFieldPropertySetTable();
// Free the parked records and clear every element link that still points at one.
void freeParkedPropertySets();
void freeParkedSecondFieldPropertySets();
// Position in the first table, -1 for none.
int16_t indexOfPropertySet(const PropertySet* set);
// Renumbers the sets and parks those whose keepFlag is clear and that no element
// links, in its own or any per-stage slot of either field.
void condensePropertySetTable();
// Takes parked sets back in the order of their numbers; true when the count changed.
bool restorePropertySetTableOrder();
// Deletes every set of the first table and every property link of the model.
void clearAllPropertySets();
// Frees both tables' sets, live and parked (closing the model); elements keep their links.
void releasePropertySets();
void resetAllMaterialModelsToLinear();

// Which sets elements carry.
bool elementCarriesPropertySet(const PropertySet* set, const Element* element);
bool isCurrentPropertySetAssigned();
void updateCurrentSetUnassignedFlag();
void markPropertySetsInUse();
void saveElementPropertyLinks();
void restoreElementPropertyLinks();
// True for a cutoff or seepage interface set in the slot during a coupled field pass.
bool isProtectedSeepageSet(PropertySet* const* slot);

// Queries of an element's set (null element: null).
// The element's set in the current stage (its own set when unstaged).
PropertySet* getPropertySetInCurrentStage(const Element* element);
PropertySet* getSecondFieldPropertySetInCurrentStage(const Element* element);
// Regardless of stage: the selected set when a stage holds it, else the latest stage's.
PropertySet* getPropertySetOfObject(const Element* element);
PropertySet* getFirstStagePropertySet(const Element* element);
PropertySet* getPropertySetInPreviousStage(const Element* element);
bool arePropertySetsEquivalent(PropertySet* a, PropertySet* b);
// Exchanges the structural and second-field links, stage arrays and tables; twice restores.
void swapFieldPropertyTables();

// The ":Thick" material codes of plates and shells: 2, 4, 6, 8, 10, 18, 20, 22, 24.
bool isThickPlateShellMaterial(int16_t material);
// Plate or shell sets whose material code is not a ":Thick" one: the thin plates and shells.
bool isPlateShellOddMaterialVariant(const PropertySet* set);
bool isThinPlateOrShellProperty(const PropertySet* set);
// The element type a set stands for: its own, or the analysis type for code 80.
int16_t getEffectiveElementType(const PropertySet* set);

// Embedded bars and frames: a property set and the host elements it runs through.
struct EmbeddedMemberRecord {
    PropertySet* propertySet;
    int32_t hostCount;
    Element** hosts;
    int32_t barElementCount;
    Element** barElements;
};
extern EmbeddedMemberRecord** embeddedMemberTable;
extern int32_t embeddedMemberCount;
extern uint8_t embeddedMembersPresent;

// Appends a record (owned by the table) for the set with copies of the lists.
EmbeddedMemberRecord* addEmbeddedMember(PropertySet* set, Element* const* hosts, int32_t hostCount,
                                        Element* const* barElements, int32_t barElementCount);
// All embedded-member data are discarded when the element is a host or a bar element.
void discardEmbeddedBarsOfElement(const Element* element);
void discardAllEmbeddedMembers();
