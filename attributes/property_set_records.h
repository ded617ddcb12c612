// Element property set records and their tables, the property lookups of elements
// (stage-aware), the property kind predicates that the degree-of-freedom tables need,
// and the embedded member records.
#pragma once

#include <cstdint>

struct Element;

constexpr int32_t propertySetNameLength = 64;
constexpr int32_t propertyParameterCount = 30;

struct PropertySet {
    char name[propertySetNameLength];
    int16_t index;
    int16_t parameterCount;
    int16_t elementType;            // element type code
    int16_t materialModel;          // material model code
    int16_t number;                 // 10001-10004 for the built-in seepage interface sets
    uint8_t porePressure;           // carries a pore-pressure degree of freedom
    double parameters[propertyParameterCount];
};

// Property sets of the first field and of the second field of coupled runs.
extern PropertySet** propertySetTable;
extern int16_t propertySetCount;
extern int32_t propertySetCapacity;
extern PropertySet** secondFieldPropertySetTable;
extern int16_t secondFieldPropertySetCount;
extern int32_t secondFieldPropertySetCapacity;
constexpr int32_t propertySetTableStart = 100;

// The placeholder set (element type -1, material 1 after every kind change) and the four
// built-in seepage interface sets (types 30 to 33, numbered 10001 to 10004).
extern PropertySet* placeholderPropertySet;
extern PropertySet* builtInPropertySets[4];
// The set being assigned or edited.
extern PropertySet* currentPropertySet;

// Creates the table heads, the placeholder and the built-in sets (start-up).
void initialisePropertySetTemplates();
// A new zero-filled set appended to the first (or second-field) table.
PropertySet* createPropertySet(bool secondField = false);
// Frees both tables' sets; the tables stay, empty.
void releasePropertySets();
// -1 and 10000 give none; 10001-10004 the built-in sets; below count a table entry.
PropertySet* lookupPropertySet(int32_t number, int32_t count, bool firstTable);

// The element's set in any stage: the current stage's when set, else the last one found.
PropertySet* getPropertySetOfObject(const Element* element);
// The element's set in the current stage: with no current stage, the current property
// set when one of the stages holds it, else the last one found.
PropertySet* getPropertySetInCurrentStage(const Element* element);

// Plate or shell sets whose material code is none of 2, 4, 6, 8, 10, 18, 20, 22.
bool isPlateShellOddMaterialVariant(const PropertySet* set);
// stageFlag: judge by the current stage's set, else by the set in any stage.
bool isEmbeddedFrameProperty(const Element* element, bool stageFlag);
// No set, the placeholder, or a cutoff or impermeable type (24, 28, 29); false in
// line-element models.
bool isBarrierOrUnassignedProperty(const Element* element, bool stageFlag);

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
