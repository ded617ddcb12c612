// Load sets: one named load condition (kind, direction, up to four values and, in
// dynamic structural analyses, a static, harmonic or transient description) with the
// model objects of one kind that carry it; their table, naming and step tables.
#pragma once

#include <cstdint>

#include "attributes/records/attribute_set_tables.h"

extern uint8_t itemTipSwitch;           // the item-tip switch of the Assign menu

void resetLoadSets();
// The load sets follow an exchange of two coordinate axes (rule 0 X-Y, 1 Y-Z, 2 Z-X: the
// direction words exchanged) or a reversed axis (rules 3, 4, 5: the sets along X, Y or Z
// and the hydrostatic set of that axis reversed). Every rule is its own inverse.
void convertLoadDirectionsForAxisRule(int16_t rule);
void resetLoadConditions();
void resetLocalAxes();
void toggleItemTip();

enum LoadKind : int16_t {
    loadNodalForce = 0, loadPointForce, loadUniform, loadLinear, loadParabolic, loadBilinear,
    loadUniformPart, loadLinearPart, loadNodalMoment, loadPointMoment, loadUniformMoment, loadBodyForce,
    loadHydrostaticX, loadHydrostaticY, loadHydrostaticZ, loadSelfStraining, loadThermal, loadCentrifugal
};
constexpr int16_t loadKindCount = 18;

enum LoadDirection : int16_t {
    loadDirectionX = 0, loadDirectionY, loadDirectionZ, loadNormalToCurve, loadTangentToCurve,
    loadNormalToSurface, loadSurfaceTangentX, loadSurfaceTangentY, loadSurfaceTangentZ, loadNoDirection
};

// The selection kinds of the views that a set's objects can be.
enum AssignedObjectKind : int16_t {
    loadObjectCurves = 1, loadObjectSurfaces = 2, loadObjectVolumes = 3, loadObjectNodes = 5,
    loadObjectEntities = 7, loadObjectLineElements = 11, loadObjectSurfaceElements = 12,
    loadObjectVolumeElements = 13
};

enum DynamicLoadState : int16_t { loadStatic = 0, loadHarmonic = 1, loadTransient = 2 };

// The values of a transient load at its step times.
struct LoadStepTable {
    int16_t stepCount;      // at least 1
    int16_t currentStep;    // the step shown in the window
    double* times;
    double (*rows)[4];
};

// The corners of a bilinear load; 1e29 marks an unset coordinate.
struct LoadCornerPoints {
    uint8_t defined[4];
    double points[4][3];
};

struct LoadSet {
    char name[64];
    double values[4];
    double fifthValue;                  // kept from files of the oldest versions
    double timeSeriesScale;
    double harmonicStart, harmonicEnd, harmonicDelay, harmonicFrequency;
    double harmonicAmplitudes[4];
    double pointLoadDirection[3];
    void** objects;                     // objectCount curves, surfaces, volumes, nodes, entities or elements
    int16_t* objectNumbers;             // greenhouse variant: the stored number of each object
    LoadCornerPoints* cornerPoints;     // kind 5 only
    LoadStepTable* stepTable;           // exactly when transient
    int32_t objectCount;
    int32_t savedObjectCount;           // before the last assignment or removal
    int32_t objectCapacity;             // room of the object arrays
    int16_t tableIndex;                 // position before the last reordering
    int16_t objectKind;                 // AssignedObjectKind
    int16_t loadKind;                   // LoadKind
    int16_t direction;                  // LoadDirection
    int16_t locationMode;               // kinds 1, 6, 7, 9: 1 ratios, 0 distances; kind 15: 0 force, 1 stress, 2 strain
    int16_t dynamicState;               // DynamicLoadState
    int16_t loadClass;                  // greenhouse variant: 1 dead, 2 wind, 3 snow, 4 ground, 5 extern
    int16_t stageIndex;                 // stage current at the last assignment
    int16_t* objectStageStates;         // per object: 0 not evaluated, 1 first applied now, -1 earlier
    uint8_t picked;                     // picked in the view
    uint8_t pickedBefore;               // picked until a click without Shift cleared the picks
    uint8_t inLoadPass;                 // takes part in the load pass being built
    uint8_t projectedArea;              // "Apply projected area"
    uint8_t keepInTable;
    uint8_t inLastAssignment;
    uint8_t editWithoutAsking;
    uint8_t arrowTowardObject;          // "Draw arrow toward object"
    uint8_t noTarget;                   // read from a file whose record named no target
    uint8_t* objectAppliedFlags;        // per object: applied in an earlier stage
};

// The table grows by this many slots (the table is attributeSetTables.loadSetTable).
constexpr int32_t loadSetTableStep = 1000;

// Appends a set at the count, defined like the current set (or by the defaults), named
// and added as a column to every load combination. Returns it; the current set stays.
LoadSet* appendLoadSet();
// Copies the definition of source into target, or the defaults when source is null.
void initLoadCondition(const LoadSet* source, LoadSet* target);
void nameLoadSet(LoadSet* set, int32_t number);
int16_t findLoadSetIndex(const LoadSet* set);
void ensureLoadSetCapacity();
void allocateStepTable(LoadSet* set);
void freeStepTable(LoadSet* set);
void copyStepTable(const LoadSet* source, LoadSet* target);
// values from the current step's row, and back.
void loadCurrentStepValues(LoadSet* set);
void storeCurrentStepValues(LoadSet* set);
void allocateCornerPoints(LoadSet* set);
// Appends an object with empty companion entries.
void appendLoadSetObject(LoadSet* set, void* object);
// Frees the sets parked behind the live ones (up to the first empty slot).
void freeParkedLoadSets();
// A set without objects gives back its object arrays.
void releaseUnusedObjectArrays(LoadSet* set);
// Frees every set, live and parked; the table is empty.
void clearLoadSets();
// The same under the name the model-file code uses.
void clearAllLoadSets();
// Frees every set, live and parked, and the table itself, leaving the combinations'
// columns alone: a second model's load sets go while the first model keeps its cases.
void freeLoadSetTable();
// Every set loses its objects (meshes were rebuilt, references went stale).
void clearLoadAssignments();
// The number of values a kind uses; lineObjects: curves or line elements are selected.
int16_t getLoadValueCount(int16_t loadKind, bool lineObjects);
