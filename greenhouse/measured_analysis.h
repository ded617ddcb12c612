// The analysis of a monitored house's measured displacements: each record's readings are
// prescribed at the eaves and ridge of the monitored rafters, a first solve with every
// other member nearly without stiffness spreads them along those rafters, and a second
// solve of the whole frame with the rafters held in that shape gives the member forces.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "attributes/records/boundary_sets.h"
#include "attributes/records/property_set_records.h"

struct Curve;
struct Node;

constexpr int16_t monitoringPointLimit = 15;

struct MeasuredAnalysis {
    uint8_t prepared = 0;                    // the links are redirected until the undo
    uint8_t firstRecord = 1;                 // no record applied since the preparation
    uint8_t lastSolveFailed = 0;
    int16_t pointCount = 0;                  // three a monitored rafter
    int16_t keptLoadSetCount = 0;
    Node* nodes[monitoringPointLimit] = {};  // in monitoring order
    uint8_t pointUsed[monitoringPointLimit] = {};
    BoundarySet pointRecords[monitoringPointLimit] = {};
    std::vector<Curve*> monitoredCurves;     // with their chained segments
    std::vector<std::pair<Node*, BoundarySet*>> keptLinks;        // the monitoring nodes' own links
    std::vector<std::pair<Curve*, PropertySet*>> keptCurveSets;   // the curves taking the flexible set
    std::vector<std::pair<Node*, BoundarySet*>> temporaryLinks;   // the second solve's held nodes
    std::vector<BoundarySet> temporaryRecords;
    PropertySet flexibleSet = {};            // the rafter's set with a millionth of its stiffness
};
MeasuredAnalysis& measuredAnalysis();
// A node's translations in the last solve's vectors; false when the solve has none for it.
bool solvedNodeTranslations(const Node* node, double out[3]);

// The rafters monitored, 0-based, in monitoring order (chosen, middle, mirror, then the
// first and the last with five) for the chosen rafter, the monitored count (3 or 5) and
// the house's rafter count.
std::vector<int16_t> monitoredRafters(int16_t auxRafter, int16_t monitoredCount, int16_t rafterCount);
// The preparation when an inspection starts: false (with the property notices) when the
// house cannot be analysed; the model is then untouched.
bool prepareMeasuredAnalysis(int16_t auxRafter, int16_t monitoredCount);
// Chooses the monitoring nodes and curves again (another chosen rafter).
void selectMonitoringNodes(int16_t auxRafter, int16_t monitoredCount);
// The monitoring nodes marked and numbered as the record numbers them, over the main view.
void drawMonitoringPointLabels();
// The measured values (points in monitoring order, millimetres) into the point records:
// a used point prescribed at its reading x 0.001, an unused one held at zero.
void loadMeasuredValues(const float values[][3]);
// The two solves; false (and the failure reported) when one failed.
bool solveMeasuredDisplacements();
// The model as it was before the preparation.
void undoMeasuredAnalysis();
