// The records of the model: nodes, elements, curve segments, geometric points, seed
// points, surface and volume meshes and surface primitives, with their constructors
// and destructors. Every record is one zeroed memory block; a null link means none.
#pragma once

#include <cstdint>

struct BoundarySet;
struct FieldConditionSet;
struct DynamicMotionSet;
struct PropertySet;
struct ConnectivitySet;
struct LocalAxisSet;
struct ObjectLayer;
struct ModelPoint;
struct Node;
struct Element;
struct ElementRecordBlock;
struct Curve;
struct SurfaceMesh;
struct VolumeMesh;

struct Node {
    Node* workLink;                     // free links of copy operations, null at creation
    Node* workLink2;
    BoundarySet* boundarySet;
    BoundarySet** stageBoundarySets;    // one entry per stage, staged models only
    BoundarySet* boundaryUndoSlot;      // boundarySet before the last assignment, Clear or deletion
    FieldConditionSet* fieldSetA;       // first field-condition table
    FieldConditionSet* fieldSetB;       // second table
    FieldConditionSet** stageFieldSetsA;
    FieldConditionSet* fieldSetC;       // third table
    FieldConditionSet** stageFieldSetsC;
    DynamicMotionSet* dynamicMotionSet;
    double* resultRecord;               // one value per degree of freedom
    void* analysisLinks[2];
    void* stageResult;
    Node* replacedBy;                   // set when a mesh operation fuses this node into another
    void* spareLink;
    double coordinates[3];              // model coordinates
    double screenCoordinates[3];        // current position: x, y in pixels and depth
    double seepageValue;
    double* nodalLoads;                 // one double per degree of freedom
    double* workValues[2];
    Node* workNodes[2];
    double smoothedValue;               // nodal scalar of stress recovery
    void* workPointers[2];
    double workValue;
    double extraValue;                  // stored in the model file with the node
    double fieldValueSum;               // load conversion: factor-weighted sum of nodal temperatures, then their mean
    double fieldWeightSum;              // sum of the factors, then a copy of the mean
    void* insituLink;
    int32_t index;                      // position in the node table
    int32_t sectionDataHint;            // the section mesh's pointer to its data for the node, checked before use
    int32_t firstDof;                   // number of the node's first degree of freedom
    int32_t spareWord2;
    int32_t insituFlag;
    int32_t onEnclosingSurface;         // 1 on the nodes of the surface a volume mesher encloses
    int32_t dumpIndex;                  // the node's number in the mesh generator's point list
    int32_t numberedNodeIndex;          // among the nodes of line elements, -1 for none
    int16_t useCount;                   // users among meshes and curve segments; also a one-bit mark
    int16_t queryFlag;                  // set while the node carries nodal loads
    int16_t editMark;
    int16_t dofCount;
    int16_t clearedWord;
    int16_t layerNumber;
    uint8_t selected;
    uint8_t interfaceMark;
    uint8_t boundaryWindowMark;
    uint8_t loadMark;
    uint8_t meshMark;
    uint8_t dofFlag;
    uint8_t propertyMark;
    uint8_t excludedFromMerge;          // never returned by a coincidence search
    uint8_t selectionMark;
    uint8_t spareMark;
    uint8_t porePressureDof;            // the last DOF of the node is a pore pressure
    uint8_t midSideMark;                // load conversion: the node is a mid-side node of a quadratic element
    uint8_t massForceDone;              // load conversion: the node's mass force was added
    uint8_t coverSkipMark;              // greenhouse: the vinyl covers pass over the node
    uint8_t coverEdgeMark;              // greenhouse: a cover panel's edge along the house is drawn between two marked nodes
    // Load conversion: forces along the global axes (0-2), then moments about them (3-5);
    // plate analyses put the transverse force in 0 and the moments in 1 and 2, 2-D
    // analyses a moment in 2.
    double loadSlots[6];
    int16_t boundaryMark;               // the node lies on a region boundary
    uint8_t nodeMark;                   // mark set along curve chains
    int16_t stageMark;                  // 1 on the nodes of the stage a staged run is in
    uint8_t visibleMark;                // used by something shown and not hidden behind a shown element
    // Selection marks of the views.
    int16_t keptAtUndo;                 // 0: the last Undo deselected the node (Redo selects it)
    int16_t pickUsable;                 // 1: the node lies on a displayed object and may be picked
    int16_t faceMark;                   // scratch of the solid-element pick
    uint8_t shown;                      // the node's own shown switch (1 at creation)
    double sizeRatio;                   // wanted element size over the present spacing, from an error estimate
    double chainPosition;               // relative position along the chain that made the node, 0 to 1
    // Crack-tip quarter points: the other position, exchanged by Undo and Redo, and the
    // role (1 tip or front node, -1 moved mid-side node, 0 none).
    double savedPosition[3];
    int16_t crackTipRole;
};

// Attachment block of an anchor element (element type 20).
struct AnchorAttachment {
    Curve* curve;
    Element* hosts[2];
};

// Display record of an element: projected node coordinates, three doubles per node.
struct ElementDisplayCache {
    double* projected;
    double depth;
    double box[4];
    int32_t facing;
};

struct SeedPoint;

struct Element {
    Node** nodes;                       // nodeCount entries in the element's local order
    PropertySet* propertySet;
    PropertySet* secondFieldPropertySet;
    PropertySet** stagePropertySets;    // one entry per stage, staged models
    PropertySet** stageSecondFieldPropertySets;
    PropertySet* propertyUndoSlot;      // propertySet before the last assignment, put back by undo
    union {
        ConnectivitySet* connectivitySet;
        AnchorAttachment* anchorAttachment;   // for anchors the same field holds this block
    };
    FieldConditionSet* fieldSetA;
    FieldConditionSet* fieldSetB;       // second table: the initial conditions
    FieldConditionSet* fieldSetC;
    FieldConditionSet** stageFieldSetsA;
    LocalAxisSet* localAxisSet;
    double* resultRecord;
    void* resultLinks[2];
    void* spareLinks[2];
    ElementDisplayCache* displayCache;
    void* spareLink;
    ElementRecordBlock* recordBlock;    // the shared block holding the record and its node arrays; null: its own
    Element* parentElement;             // set on sub-elements of tapered members
    int32_t index;                      // position in the element table
    int32_t lineElementNumber;          // number among the line elements
    int32_t auxiliaryIndex;             // -1 none
    double scalar1;                     // stored in the model file
    union {
        double scalar2;
        SeedPoint** triangles;          // polygonal face elements: triangleCount x 3 surface points
    };
    double memberPositions[2];
    double* nodeValues;                 // one double per node, made by the constructor
    double* nodalPorePressures;
    double* nodeWorkValues;
    double* elementAngleWeights;        // one per node: share of the space around the node, for smoothing
    int16_t triangleCount;
    int16_t renderMark;
    int16_t shadingCode;
    int16_t colourIndex;
    int16_t markWord;
    int16_t generationMark;             // 1 on elements of a generation; the generators' scratch
    int16_t stageMark;                  // 1 on the elements of the stage a staged run is in
    int16_t orientationSign;
    int8_t nodeCount;
    int8_t shapeCode;
    int8_t elementOption;               // stored in the model file
    int8_t inPlaneAxisCode;             // quarter turns of a surface element's local x about its normal, -2 to 2
    uint8_t flagByte;
    uint8_t clearedFlags[2];
    uint8_t selected;
    uint8_t previouslySelected;
    uint8_t exteriorMark;               // 1 when the element may be rendered
    uint8_t embedded;
    uint8_t embeddedFrameHost;          // hosts an embedded frame: gains its rotations
    uint8_t skip;
    uint8_t destroyed;                  // removed by destructive modelling
    // Destructive heat runs: the time the element was first found above its durable
    // temperature; not above 1e-6 when none is recorded (memory only).
    double exceedanceStartTime;
    uint8_t deleteMark;
    uint8_t collectionMark;             // analysis element collection: 0 not collected, 1 collected, 2 kept
    int16_t integrationPointCount;      // points of the element's rule at the last recovery
    int16_t smoothingGroup;             // surface elements shaded smoothly together (the shaded views)
    uint8_t contourFlag;                // its values count for the contour range and are drawn
    uint8_t diagramReversed;            // its member diagram stands on the other side
    uint8_t diagramSignReversed;        // its diagram values are written with the other sign
};

constexpr int32_t curveNameLength = 64;

struct Curve {
    char name[curveNameLength];
    ModelPoint* endPoints[2];           // start and end
    SeedPoint** seedPoints;
    Node** nodes;
    Element** lineElements;
    Element** attachedElements;
    BoundarySet* boundarySet;
    BoundarySet** stageBoundarySets;
    BoundarySet* boundaryUndoSlot;
    FieldConditionSet* fieldSetA;
    FieldConditionSet* fieldSetB;
    FieldConditionSet** stageFieldSetsA;
    FieldConditionSet* fieldSetC;
    FieldConditionSet** stageFieldSetsC;
    LocalAxisSet* localAxisSet;
    DynamicMotionSet* dynamicMotionSet;
    Curve* next;                        // next segment of the chain
    Curve* linkedCurve;
    void* workLinks[3];
    ObjectLayer* layer;
    PropertySet* propertySets[2];
    void* spareLink;
    int32_t index;
    int16_t kind;                       // curve kind (geometry/geometry_kinds.h)
    int16_t nodeCount;
    int16_t lineElementCount;
    int16_t spareCount;
    int16_t controlPointCount;
    int16_t spareCounts[2];
    int16_t seedPointCount;
    int16_t extraCount;
    int8_t attachedElementCount;        // -1 marks an edge generated by a surface primitive
    int8_t degree;
    double weights[2];
    double (*controlPoints)[3];
    double geometry[3][3];              // kind-specific vectors of the geometry kernel
    double geometryValues[3];
    uint8_t selected;
    uint8_t highlighted;
    uint8_t displayFlags[6];            // the last is stored as the curve's visibility
    uint8_t marked;
    uint8_t propertyFlags[2];
    uint8_t createdFlag;
    uint8_t inUse;                      // bounds a surface mesh or is paired with a partner curve
    uint8_t keepMark;
    uint8_t standalone;                 // made in a line-element model or cut from a split curve
    uint8_t waterTableMark;
    uint8_t onPrimitive;                // in a surface primitive's boundary list
    uint8_t discardMark;
    int16_t hitKind;                    // kind under which the last point-on-chain test found its point
    // Selection marks of the views.
    uint8_t keptAtUndo;                 // 0: the last Undo or a Shift-click deselected the curve
    uint8_t pickable;                   // 0: picking and window tests skip the curve
    uint8_t primitiveEdgeMark;          // 255 on the edge curves made for a surface primitive
    int32_t selectionOrder;             // order number of the last selection, -1 none
    uint8_t reserved;                   // kept in the object list's reservation
    uint8_t hideable;                   // "Enable Hiding" lets the Hide Objects commands hide it
    uint8_t followsParent;              // leaves a stage with the surface meshes it bounds
    uint8_t stageWorkMark;              // scratch mark of the stage lists and view marks
    // The chain this one was cut from, by its split serial (0 none): a serial outlives the
    // record it names, so the link stays sound after the old chain is destroyed.
    int32_t splitSerial;                // this chain's own serial once a cut kept a link to it
    int32_t splitFrom;
    // The size-based division: -1 a reference chain, 0 one to divide; the size it was divided for.
    int32_t divisionTag;
    double targetElementSize;
    ObjectLayer* effectiveLayer;        // the layer the display filters test; null: its own
    // Set by the cut of surface meshes: the curve made along the same cut line for the other
    // surface, and the surface this one belongs to.
    Curve* twinCurve;
    SurfaceMesh* ownerSurfaceMesh;
};

struct ModelPoint {
    ModelPoint* workLink;
    void* spare;
    double coordinates[3];
    int32_t inUse;                      // end point of a curve segment or surface primitive
    int32_t index;
};

// A division point of a curve segment or a surface point of a surface mesh.
struct SeedPoint {
    Node* node;
    double coordinates[3];
    double tangent[3];                  // unit tangent of the curve at a division point
    double reference[3];                // a direction the extrusion generators keep per point
    double chainPosition;               // relative position along the chain
    double workValues[2];
    int16_t gridIndices[2];             // column and row in a mapped mesher's facet grid
    // Within the element being reworked: the point's levels counted from two of its sides
    // (-1 before a sweep reaches it) and its natural coordinates; scratch.
    int16_t uvIndex[2];
    double naturalCoordinates[2];
};

// An edge of a surface mesh; two surfaces that meet along it may hold one record.
struct SurfaceEdge {
    Node* nodes[2];
    int32_t propertySetIndex;
    int16_t holders;                    // surface meshes that list the record; freed by the last
    uint8_t boundaryMark;               // both end nodes lie on the mesh boundary
    uint8_t pickMark;                   // marked by the edge pick of Edit > "Element Edge to Curve"
};

constexpr int32_t objectNameLength = 64;

struct SurfaceMesh {
    char name[objectNameLength];
    int16_t index;
    Element** elements;
    int32_t elementCount;
    SurfaceEdge** edges;                // records may be shared with other surface meshes
    int32_t edgeCount;
    Curve** curves;                     // boundary chains
    int16_t curveCount;
    Node** nodes;
    int32_t nodeCount;
    SeedPoint** facetPoints;
    int32_t facetPointCount;
    BoundarySet* boundarySet;
    BoundarySet** stageBoundarySets;
    BoundarySet* boundaryUndoSlot;
    FieldConditionSet* fieldSetA;
    FieldConditionSet* fieldSetB;
    FieldConditionSet** stageFieldSetsA;
    FieldConditionSet* fieldSetC;
    FieldConditionSet** stageFieldSetsC;
    SurfaceMesh* pairedSurface;
    VolumeMesh* owningVolume;
    ObjectLayer* layer;
    LocalAxisSet* localAxisSet;
    PropertySet* propertySets[2];
    uint8_t propertyFlags[2];
    int16_t renderFlag;
    int16_t shadingCode;
    int16_t styleWord;
    int16_t splitCode;
    int16_t workMark;
    int16_t useCount;
    uint8_t selected, visible, shown, followsParent, excluded, inVolume;
    uint8_t meshState[3];
    uint8_t previousSelected;           // the copy kept by the save-and-clear of the selection
    int16_t volumeUseCount;             // volume meshes that list the surface, for the filtered picks
    int32_t screenBox[4];               // max x, max y, min x, min y of the projected nodes
    uint8_t reserved;                   // kept in the object list's reservation
    uint8_t hideable;                   // "Enable Hiding" lets the Hide Objects commands hide it
    SurfaceMesh* twin;                  // an earlier surface with the same nodes, while faces merge
    int16_t commandCode;                // mesh command that generated the surface
    uint8_t isStandalone;               // 0: a face made as part of a volume
    uint8_t isWaterTable;
    ObjectLayer* effectiveLayer;        // the layer the display filters test; null: its own
};

// The kind code of the volume meshes that hold interface elements between two surfaces.
constexpr int16_t interfaceVolumeCode = 902;

struct VolumeMesh {
    char name[objectNameLength];
    int16_t index;
    SurfaceMesh** surfaces;
    int16_t surfaceCount;
    Element** elements;
    int32_t elementCount;
    Node** nodes;
    int32_t nodeCount;
    FieldConditionSet* fieldSetA;
    FieldConditionSet* fieldSetB;
    FieldConditionSet** stageFieldSetsA;
    FieldConditionSet* fieldSetC;
    FieldConditionSet** stageFieldSetsC;
    ObjectLayer* layer;
    LocalAxisSet* localAxisSet;
    int16_t colourWord;
    int16_t kindCode;                   // 902: interface volume between two surfaces
    int16_t workMark;
    uint8_t selected, visible, shown;
    uint8_t previousSelected;
    int32_t screenBox[4];
    uint8_t reserved;                   // kept in the object list's reservation
    uint8_t hideable;                   // "Enable Hiding" lets the Hide Objects commands hide it
    int16_t commandCode;                // mesh command that generated the volume
    int16_t state;
    double orientation[3][3];
};

// A geometric surface: free-form patch (81, 85-87), sphere (82), cylinder or cone (83),
// torus (84) or flat plane (90).
struct SurfacePrimitive {
    ModelPoint* firstPoint;
    ModelPoint* secondPoint;
    void* nextSegment;                  // always null
    Curve** boundaryCurves;
    int16_t kind;
    int16_t meshNodeCount;
    int16_t boundaryCurveCount;
    int16_t controlPointCount;
    int16_t pointsInU;
    int16_t pointsInV;
    uint8_t degreeU;
    uint8_t degreeV;
    double (*controlPoints)[3];
    double axis[3];
    double furtherVectors[2][3];
    double radius1;
    double radius2;
    double height;
    uint8_t selected;
    uint8_t shownFlags[4];
    uint8_t deselectionMark;
    uint8_t keptAtUndo;                 // 0: the last Undo or a Shift-click deselected it
    uint8_t pickable;
    uint8_t hideable;                   // "Enable Hiding" lets the Hide Objects commands hide it
};

// Shape codes of createElementRecord.
int8_t shapeCodeOf(int32_t nodeCount, int32_t dimension);

// Constructors.
Node* createNodeRecord();
// nodeCount nodes, shape code from the dimension (1 line, 0 or 2 surface, 3 solid);
// per-stage property arrays in staged models.
Element* createElementRecord(int32_t nodeCount, int32_t dimension);
// count such records in one block with their node and node-value arrays (a generator's
// many elements at once); each is destroyed as any other, the block with the last one.
void createElementRecords(Element** records, int32_t count, int32_t nodeCount, int32_t dimension);
Curve* createCurveRecord();
SeedPoint* createPointRecord();
SurfaceEdge* createSurfaceEdgeRecord(Node* first, Node* second);
ModelPoint* createModelPointRecord();
SurfaceMesh* createSurfaceMeshRecord();
VolumeMesh* createVolumeMeshRecord();
SurfacePrimitive* createSurfacePrimitiveRecord();
void allocateFacetTriangleTable(Element* element);

// Control points of a curve (three doubles each).
constexpr int32_t controlPointLimit = 1000;
void allocateCurveControlPoints(Curve* curve);
void resizeCurveControlPoints(Curve* curve, int32_t count);
void setCurveControlPointCount(Curve* curve, int32_t count);
// The warning above the control-point limit is shown once per run; tests reset it.
extern uint8_t controlPointLimitWarned;

// Destructors: each frees the record with the arrays it owns (never the records it
// only refers to). Null is ignored.
void destroyCurveRecord(Curve* curve);
void destroySurfaceMeshRecord(SurfaceMesh* surface);
void destroyVolumeMeshRecord(VolumeMesh* volume);
void destroySurfacePrimitiveRecord(SurfacePrimitive* primitive);
void destroyElementRecord(Element* element);
void freeElementRecord(Element* element);
void freeNodeRecord(Node* node);
