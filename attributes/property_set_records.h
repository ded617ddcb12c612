// Element property set records and their tables, the stage-aware property
// queries of elements, and the embedded member records.
#pragma once

#include <cstdint>

#include "attributes/property_parameters.h"

struct Element;

constexpr int32_t propertySetNameLength = 64;

struct PropertySet {
    char name[propertySetNameLength];
    int16_t index;                  // position in its table
    int16_t elementType;            // element type code
    int16_t materialModel;          // material model code
    int16_t number;                 // 10001-10004 for the built-in seepage interface sets
    int16_t sectionShape;           // shape code of the frame section; negative when the set has none
    int16_t valueCount;             // length of the set's value list
    uint8_t porePressure;           // carries a pore-pressure degree of freedom
    uint8_t isotropic;              // 1 isotropic, 0 orthotropic
    uint8_t drainageFlag;           // "Drained material" / "Undrained"
    uint8_t hasSecondSet;           // the set keeps a second parameter set
    PropertyParameters parameters;
};

// Property sets of the first field and of the second field of coupled runs.
extern PropertySet** propertySetTable;
extern int16_t propertySetCount;
extern int32_t propertySetCapacity;
extern PropertySet** secondFieldPropertySetTable;
extern int16_t secondFieldPropertySetCount;
extern int32_t secondFieldPropertySetCapacity;
constexpr int32_t propertySetTableStart = 100;

// The placeholder set (element type -1, material 1), given to elements without a set
// during a run, and the four built-in seepage interface sets (types 30 to 33, numbered
// 10001 to 10004).
extern PropertySet* const placeholderPropertySet;
extern PropertySet* builtInPropertySets[4];
// The set the property window shows and edits.
extern PropertySet* currentPropertySet;

// Creates the table heads and the built-in sets (start-up).
void initialisePropertySetTemplates();
// A new zero-filled set appended to the first (or second-field) table.
PropertySet* createPropertySet(bool secondField = false);
// Frees both tables' sets; the tables stay, empty.
void releasePropertySets();
// -1 and 10000 give none; 10001-10004 the built-in sets; below count a table entry.
PropertySet* lookupPropertySet(int32_t number, int32_t count, bool firstTable);

// The element's set in the current stage (its own set when unstaged); null for none.
PropertySet* getPropertySetInCurrentStage(const Element* element);
// The element's set regardless of stage: the selected set when a stage holds it,
// else the set of the latest stage that has one.
PropertySet* getPropertySetOfObject(const Element* element);

// Plate or shell sets whose material code is none of 2, 4, 6, 8, 10, 18, 20, 22.
bool isPlateShellOddMaterialVariant(const PropertySet* set);
bool isThinPlateOrShellProperty(const PropertySet* set);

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
