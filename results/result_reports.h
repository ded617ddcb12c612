// The results text report: its options, the heading writers, the title block, the
// step blocks with their result tables, and the nodal and element-node tables.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

struct Element;
struct PropertySet;
struct Stage;

struct ReportStepSelection {
    int16_t mode;           // 0 all steps, 1 one step, 2 a range
    int16_t oneStep, first, last, interval;   // 0-based
};

struct ReportOptionsRecord {
    uint8_t reportInputData, reportSelectedObjectsOnly, reportNoHeading;
    uint8_t reportReactions, reportDisplacements, reportVelocities, reportAccelerations;
    uint8_t reportNormalStresses, reportNormalStrains, reportPrincipalStresses, reportPrincipalStrains;
    uint8_t reportPrincipalStressDirections, reportPrincipalStrainDirections;
    uint8_t reportEquivalentStresses, reportYieldFactors, reportEffectivePlasticStrains;
    uint8_t reportTemperatureOrHead;
    uint8_t reportFluxOrVelocity, reportFluxNorm, reportFluxDirection, reportGradient, reportGradientNorm;
    uint8_t reportFieldPorePressure, reportSettlement;
    uint8_t reportMemberForces, reportEmbeddedMemberForces;
    uint8_t reportStructuralPorePressure;   // "Pore pressure" of the structural dialog
    ReportStepSelection reportStepSelection;
};
extern ReportOptionsRecord ReportOptions;
extern FILE* reportStream;

// Write nothing while "No heading" is set.
void writeReportBlanks(int16_t count);
void writeReportNewlines(int16_t count);
void writeReportText(const char* text);
void writeReportTitleBlock();
// Writes the whole report into the file: first beside it, then in its place, so that
// a failure leaves no partial file. False (with a message) when it could not be written.
bool writeResultsTextReport(const char* path);
void writeStepResultSections(int32_t step);
// The short type name of an element by its set's type and its node count: "None" without
// a set, "" for a pair that has no name.
const char* getElementTypeName(const Element* element, const PropertySet* set);
// A line model whose kept solution no longer matches it: no solution is available, yet
// the solved values are still held in memory.
bool isKeptLineSolutionStale();
// A line model solved in memory: its reactions, displacements and member forces are held
// beside the members, not in the model file's result area.
bool isLineSolutionKeptInMemory();
void writeElementResultHeading(int16_t item, int16_t kind);
void writeElementNodeRows(int16_t mode, int16_t kind);
// The pre- and post-processor edition's rows: six values a node (eight for shells) in
// mode 0, sign-reversed except for shells' mode 0; never more than the item loaded holds.
void writeVariantElementNodeRows(int16_t mode, int16_t kind);
void writePrincipalDirectionTable(const char* title, int16_t directionCount);
// The member end forces of every line-element type present, one table a type (truss,
// 2-D frame, 3-D frame, axisymmetric shell), from the end forces in memory.
void writeMemberForceSections();
void writeMemberForceTable(int16_t type);
// The pre- and post-processor edition's table of one line-element type: its own titles
// and signs, no unit line.
void writeVariantMemberForceTable(int16_t type);
// The embedded bars' axial forces at both ends and their extremes, of the step loaded.
void writeEmbeddedBarForceTable(int32_t step);
// Whether the embedded members the report counts (the selected ones when the diagrams
// show only those) include bars: embedded frames alone get no table.
bool embeddedBarForcesReported();
struct EmbeddedBarForceRow {
    int32_t number;   // after the elements of the table
    double first, last, least, largest;
};
// The counted embedded bars' forces of the loaded step; none when the step keeps none.
std::vector<EmbeddedBarForceRow> readEmbeddedBarForceRows();
void writeNodalReactionTable();
// The loads of the report: the assigned loads converted to nodal forces again, their table
// by node, and every load set with its objects, magnitudes and direction.
void prepareReportNodalLoads();
void writeEquivalentNodalLoads();
void writeLoadConditionList();
// The 18-character kind label and the direction label that ends a load row (32 bytes).
void getLoadKindReportLabel(int16_t kind, char* text);
// Each load set's targets in table and list order, one call a listed row: the set, the
// curve and element numbers (0 for none) and the first and second node numbers.
struct LoadSet;
void forEachLoadConditionRow(const std::function<void(const LoadSet*, int32_t curve, int32_t element, int32_t node1, int32_t node2)>& row);
void getLoadDirectionReportLabel(int16_t kind, int16_t direction, char* text);
// "Input data": the model the results came from, once, after the title block: counts,
// nodes, elements, boundary, property and connectivity sets, the loads (unstaged
// models), dynamic motions.
void writeReportInputData();
// The property sets grouped by element type, material model and isotropy, each group
// under its own heading; the report's own marks, the sets' numbers are left alone.
void writePropertySetTables();
void writePropertySetGroupHeader(const PropertySet* set);
// The material model's report name and its two-character marker (32 bytes).
void getMaterialModelReportName(const PropertySet* set, char* text);
// A construction stage's elements that the stage before did not hold, and those it no
// longer holds, by their places in each stage's list.
void writeAddedRemovedElements(int16_t stage);
// A staged step's own input data: its size, boundary and property sets by node and
// element, then its equivalent nodal loads.
void writeStepInputData();
// The rows of the convection table: one per element side on a convective boundary
// curve (per face of a convective bounding surface in volume models), with the side's
// node numbers.
struct ConvectionBoundaryRow {
    double h;
    int element;
    std::vector<int> nodes;
};
std::vector<ConvectionBoundaryRow> convectionBoundaryRows();
void writeConvectionBoundaryRows();
void writeNodalDisplacementTable();
void writeNodalVelocityTable();
void writeNodalAccelerationTable();
void writeNodalTemperatureTable();
void writeNodalSettlementTable();
// Mode 0 flux (or velocity) components and norm, 1 components, 2 norm; 3 to 5 the same
// for the gradient.
void writeFluxGradientTable(int16_t mode);
void writeFlowDirectionTable();
void writePorePressureTable();
// The steps a report visits for a count of stored steps; an interval below 1 counts as 1.
int32_t collectReportSteps(int32_t count, int32_t* steps, int32_t capacity);

void resetReactionDisplay();

// Shared with the workbook export, which lists the same objects the same way.
struct Node;
// The analysis kind's name ("Structural Analysis (Plane Stress)"); empty for a kind without one.
const char* analysisKindName(int16_t kind);
// Nodes and elements numbered by their table position (printed plus one).
void numberReportRecords();
// "Selected objects only" and, while stages are reported, the current stage's objects.
bool isNodeReported(const Node* node);
bool isElementReported(const Element* element);
// Marks what the highlight shows as selected for "Selected objects only"; cleared after.
void markReportedObjects();
void clearReportedMarks();
// On: only the current stage's elements and their nodes are reported (marked anew each
// time it is turned on, after a stage is loaded); off: every object again.
void setReportingStages(bool on);
void markObjectsOfCurrentStage();
bool hasRestrainedDof(const Node* node);
// A set's number as printed (table position plus one); 0 for none.
struct BoundarySet;
struct FieldConditionSet;
struct ConnectivitySet;
int printedBoundarySetNumber(const BoundarySet* set);
int printedFieldSetNumber(const FieldConditionSet* set);
int printedPropertySetNumber(const PropertySet* set);
int printedConnectivitySetNumber(const ConnectivitySet* set);
// The node count summed over every element: the slots of element-node result items.
int32_t countElementNodeSlots();
// The result buffer filled from a line model's solution kept in memory: its reactions or
// its displacements at every node's degrees of freedom.
void loadKeptNodalValues(bool reactions);
