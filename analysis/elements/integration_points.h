// The one integration-point table: the rule of the element in hand (natural
// coordinates and weights), optionally followed by the element's nodes, with the
// shape functions evaluated at every entry. It always describes the last fill.
#pragma once

#include <cstdint>

#include "analysis/elements/shape_functions.h"

constexpr int16_t integrationTableEntries = 60;
constexpr int16_t integrationRuleRoom = 27;

struct IntegrationPointTable {
    int16_t rulePointCount;     // set by the caller before a fill
    int16_t entryCount;         // valid entries after a fill
    double naturalCoordinates[integrationTableEntries][3];
    double weights[integrationRuleRoom];
    ShapeFunctionRecord shapeRecords[integrationTableEntries];
};

// One per thread: worker threads compute element matrices and stresses side by side.
extern thread_local IntegrationPointTable integrationPointTable;

// Fill kinds: 0 rule points; 1 rule points, nodes written behind them but not
// counted, values only; 2 rule points then nodes; 3 the nodes only.
enum TableFillKind : int16_t { fillRulePoints = 0, fillRuleValuesOnly = 1, fillRuleAndNodes = 2, fillNodesOnly = 3 };

// Fills the rule by element type and evaluates the shape family at every entry.
void fillIntegrationPointShapeTable(int16_t nodeCount, int16_t elementType, int16_t kind);
// The rule alone, without shape records.
void fillIntegrationRule(int16_t nodeCount, int16_t elementType, int16_t kind);
// 1, 4, 3 or 9 points for 3, 4, 6 or 8 nodes, plane family of element type 10.
void fillDefaultPlaneIntegrationTable(int16_t nodeCount);
void fillPlaneIntegrationRule(int16_t nodeCount, int16_t elementType, int16_t kind);
void fillSolidIntegrationRule(int16_t nodeCount, int16_t kind);
void fillLineIntegrationRule(int16_t nodeCount, int16_t kind);
void fillInterfaceIntegrationRule(int16_t nodeCount, int16_t kind);
// Natural coordinates of the nodes of a family by element type and node count; the
// count written, 0 when the type has no such family.
int16_t getFamilyNodePositions(int16_t elementType, int16_t nodeCount, double positions[][3]);
