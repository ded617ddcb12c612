// Integration rules by family, with their stored decimal values: point-wise results
// are stored, listed and extrapolated by entry number, so the order is fixed.
#include "analysis/elements/integration_points.h"

#include "model/element_type_codes.h"

thread_local IntegrationPointTable integrationPointTable;

namespace {

// Gauss abscissae as stored (seven digits).
constexpr double gauss2 = 0.5773502;
constexpr double gauss3 = 0.7745967;
constexpr double third = 0.333333333333333;
constexpr double twoThirds = 0.666666666666667;
constexpr double sixth = 0.166666666666667;
// Triangle centre of the plate and shell bubble function (eight decimals).
constexpr double bubbleCentre = 0.33333333;

void setEntry(int16_t entry, double s, double t, double u) {
    integrationPointTable.naturalCoordinates[entry][0] = s;
    integrationPointTable.naturalCoordinates[entry][1] = t;
    integrationPointTable.naturalCoordinates[entry][2] = u;
}

void setPoint(int16_t entry, double s, double t, double u, double weight) {
    setEntry(entry, s, t, u);
    if (entry < integrationRuleRoom) integrationPointTable.weights[entry] = weight;
}

// Triangle rules write s and t; u keeps what it held.
void setTrianglePoint(int16_t entry, double s, double t, double weight) {
    integrationPointTable.naturalCoordinates[entry][0] = s;
    integrationPointTable.naturalCoordinates[entry][1] = t;
    integrationPointTable.weights[entry] = weight;
}

bool writeTriangleRule(int16_t points) {
    switch (points) {
    case 1: setTrianglePoint(0, third, third, 0.5); return true;
    case 3:
        setTrianglePoint(0, twoThirds, sixth, sixth);
        setTrianglePoint(1, sixth, twoThirds, sixth);
        setTrianglePoint(2, sixth, sixth, sixth);
        return true;
    case 7: {
        const double a = 0.0597158717, b = 0.4701420641, c = 0.7974269853, d = 0.1012865073;
        const double wb = 0.06619707635, wd = 0.06296959025;
        setTrianglePoint(0, third, third, 0.1125);
        setTrianglePoint(1, a, b, wb);
        setTrianglePoint(2, b, a, wb);
        setTrianglePoint(3, b, b, wb);
        setTrianglePoint(4, c, d, wd);
        setTrianglePoint(5, d, c, wd);
        setTrianglePoint(6, d, d, wd);
        return true;
    }
    default: return false;
    }
}

bool writeQuadRule(int16_t points, double u) {
    switch (points) {
    case 1: setPoint(0, 0, 0, u, 4.0); return true;
    case 4: {
        const double p[4][2] = {{-gauss2, -gauss2}, {gauss2, -gauss2}, {gauss2, gauss2}, {-gauss2, gauss2}};
        for (int16_t k = 0; k < 4; ++k) setPoint(k, p[k][0], p[k][1], u, 1.0);
        return true;
    }
    case 9: {
        const double b = gauss3;
        const double p[9][2] = {{-b, -b}, {0, -b}, {b, -b}, {b, 0}, {b, b}, {0, b}, {-b, b}, {-b, 0}, {0, 0}};
        const double corner = 0.308642, middle = 0.4938272, centre = 0.7901234;
        for (int16_t k = 0; k < 9; ++k)
            setPoint(k, p[k][0], p[k][1], u, k == 8 ? centre : (k % 2 == 0 ? corner : middle));
        return true;
    }
    case 16: {
        const double x[4] = {-0.8611363116, -0.3399810436, 0.3399810436, 0.8611363116};
        const double w[4] = {0.3478548451, 0.6521451549, 0.6521451549, 0.3478548451};
        for (int16_t j = 0; j < 4; ++j)
            for (int16_t i = 0; i < 4; ++i) setPoint(j * 4 + i, x[i], x[j], u, w[i] * w[j]);
        return true;
    }
    default: return false;
    }
}

void writeTetraPoints(int16_t first, const double (*p)[3], int16_t count, const double* weights) {
    for (int16_t k = 0; k < count; ++k) setPoint(first + k, p[k][0], p[k][1], p[k][2], weights[k]);
}

bool writeTetraRule(int16_t points) {
    const double a = 0.5854102, b = 0.1381966, c = sixth;
    const double four[4][3] = {{a, b, b}, {b, a, b}, {b, b, a}, {b, b, b}};
    const double five[5][3] = {{0.25, 0.25, 0.25}, {0.5, c, c}, {c, 0.5, c}, {c, c, 0.5}, {c, c, c}};
    switch (points) {
    case 1: setPoint(0, 0.25, 0.25, 0.25, 1.0 / 6.0); return true;
    case 4: {
        const double w[4] = {1.0 / 24, 1.0 / 24, 1.0 / 24, 1.0 / 24};
        writeTetraPoints(0, four, 4, w);
        return true;
    }
    case 5: {
        const double w[5] = {-2.0 / 15, 0.075, 0.075, 0.075, 0.075};
        writeTetraPoints(0, five, 5, w);
        return true;
    }
    case 9: {
        const double w4[4] = {1.0 / 48, 1.0 / 48, 1.0 / 48, 1.0 / 48};
        const double w5[5] = {-1.0 / 15, 0.0375, 0.0375, 0.0375, 0.0375};
        writeTetraPoints(0, four, 4, w4);
        writeTetraPoints(4, five, 5, w5);
        return true;
    }
    case 11: {
        // Keast's eleven-point rule of degree 4 on the tetrahedron of volume 1/6.
        const double p[11][3] = {
            {0.785714, 0.071429, 0.071429}, {0.071429, 0.785714, 0.071429}, {0.071429, 0.071429, 0.785714},
            {0.071429, 0.071429, 0.071429}, {0.399404, 0.399404, 0.100596}, {0.399404, 0.100596, 0.399404},
            {0.399404, 0.100596, 0.100596}, {0.100596, 0.399404, 0.399404}, {0.100596, 0.399404, 0.100596},
            {0.100596, 0.100596, 0.399404}, {0.25, 0.25, 0.25}};
        const double outer = 343.0 / 45000.0, inner = 56.0 / 2250.0, centre = -74.0 / 5625.0;
        const double w[11] = {outer, outer, outer, outer, inner, inner, inner, inner, inner, inner, centre};
        writeTetraPoints(0, p, 11, w);
        return true;
    }
    default: return false;
    }
}

void writeTriangleLayer(int16_t first, double u, double weight) {
    const double p[3][2] = {{twoThirds, sixth}, {sixth, twoThirds}, {sixth, sixth}};
    for (int16_t k = 0; k < 3; ++k) setPoint(first + k, p[k][0], p[k][1], u, weight);
}

bool writeWedgeRule(int16_t points) {
    switch (points) {
    case 1: setPoint(0, third, third, 0.0, 1.0); return true;
    case 2:
        setPoint(0, third, third, gauss2, 0.5);
        setPoint(1, third, third, -gauss2, 0.5);
        return true;
    case 3: writeTriangleLayer(0, 0.0, third); return true;
    case 6:
        writeTriangleLayer(0, gauss2, sixth);
        writeTriangleLayer(3, -gauss2, sixth);
        return true;
    case 9:
        writeTriangleLayer(0, -gauss3, 0.0925925925917);
        writeTriangleLayer(3, 0.0, 0.148148148147);
        writeTriangleLayer(6, gauss3, 0.0925925925917);
        return true;
    case 15: {
        double positions[20][3];
        getFamilyNodePositions(elementSolid, 15, positions);
        for (int16_t k = 0; k < 15; ++k) {
            bool midHeight = k >= 6 && k <= 8;
            setPoint(k, positions[k][0], positions[k][1], positions[k][2], midHeight ? 0.095238095199 : 0.0595238094994);
        }
        return true;
    }
    default: return false;
    }
}

bool writeHexaRule(int16_t points) {
    const double a = gauss2, b = gauss3;
    switch (points) {
    case 1: setPoint(0, 0, 0, 0, 8.0); return true;
    case 8: {
        const double p[8][3] = {{a, a, a},  {a, a, -a},  {a, -a, a},  {a, -a, -a},
                                {-a, a, a}, {-a, a, -a}, {-a, -a, a}, {-a, -a, -a}};
        for (int16_t k = 0; k < 8; ++k) setPoint(k, p[k][0], p[k][1], p[k][2], 1.0);
        return true;
    }
    case 27: {
        const double x[3] = {-b, 0.0, b};
        // By the number of coordinates that are not 0.
        const double w[4] = {0.70233196157015, 0.43895747598134, 0.27434842248834, 0.17146776405521};
        for (int16_t k = 0; k < 27; ++k) {
            int16_t i = k % 3, j = (k / 3) % 3, l = k / 9;
            int16_t outer = (i != 1) + (j != 1) + (l != 1);
            setPoint(k, x[i], x[j], x[l], w[outer]);
        }
        return true;
    }
    default: return false;
    }
}

bool writeLineRule(int16_t points) {
    switch (points) {
    case 1: setPoint(0, 0.0, 0.0, 0.0, 2.0); return true;
    case 2:
        setPoint(0, -gauss2, 0.0, 0.0, 1.0);
        setPoint(1, gauss2, 0.0, 0.0, 1.0);
        return true;
    case 3:
        setPoint(0, -gauss3, 0.0, 0.0, 0.55555555555);
        setPoint(1, 0.0, 0.0, 0.0, 0.88888888888);
        setPoint(2, gauss3, 0.0, 0.0, 0.55555555555);
        return true;
    default: return false;
    }
}

// A point count the family does not list leaves no stale points behind: its
// entries are cleared, with zero weights.
void clearRule(int16_t points) {
    for (int16_t k = 0; k < points && k < integrationRuleRoom; ++k) setPoint(k, 0.0, 0.0, 0.0, 0.0);
}

void writeNodes(int16_t first, int16_t elementType, int16_t nodeCount, bool withBubble) {
    double positions[20][3];
    int16_t count = getFamilyNodePositions(elementType, nodeCount, positions);
    for (int16_t k = 0; k < count && first + k < integrationTableEntries; ++k)
        setEntry(first + k, positions[k][0], positions[k][1], positions[k][2]);
    if (!withBubble || first + count >= integrationTableEntries) return;
    if (nodeCount == 3 || nodeCount == 6) setEntry(first + count, bubbleCentre, bubbleCentre, 0.0);
    else setEntry(first + count, 0.0, 0.0, 0.0);
}

// The common pattern of the fillers without the shell rule.
void fillByPattern(int16_t nodeCount, int16_t kind, int16_t positionsType, bool (*writeRule)(int16_t)) {
    int16_t rule = integrationPointTable.rulePointCount;
    bool bubble = false;
    if (kind == fillNodesOnly) {
        integrationPointTable.entryCount = nodeCount;
        writeNodes(0, positionsType, nodeCount, bubble);
        return;
    }
    if (!writeRule(rule)) clearRule(rule);
    integrationPointTable.entryCount = rule;
    if (kind != fillRuleValuesOnly && kind != fillRuleAndNodes) return;
    if (kind == fillRuleAndNodes) integrationPointTable.entryCount = rule + nodeCount;
    writeNodes(rule, positionsType, nodeCount, bubble);
}

bool writeTetraOrWedgeOrHexa(int16_t points, int16_t nodeCount) {
    switch (nodeCount) {
    case 4: case 10: return writeTetraRule(points);
    case 6: case 15: return writeWedgeRule(points);
    case 8: case 20: return writeHexaRule(points);
    default: return false;
    }
}

thread_local int16_t solidNodeCount;
bool writeSolidRule(int16_t points) { return writeTetraOrWedgeOrHexa(points, solidNodeCount); }

// Types without an integration family: the members and springs, barriers, joints and beam
// interfaces. The axisymmetric shell, a line element too, is integrated along its line.
bool isNoFamilyType(int16_t type) {
    return isCurveMemberType(type) || isSpringType(type) || isBarrierType(type) || type == elementJoint ||
           type == elementBeamInterface;
}

void evaluateEntries(int16_t kind, ShapeFunctionRecord* (*evaluate)(int16_t entry, int16_t kind)) {
    for (int16_t entry = 0; entry < integrationPointTable.entryCount && entry < integrationTableEntries; ++entry) evaluate(entry, kind);
}

thread_local int16_t evaluatedType, evaluatedNodeCount;

ShapeFunctionRecord* evaluateAtEntry(int16_t entry, int16_t kind) {
    return evaluateShapeFunctionsByType(evaluatedType, evaluatedNodeCount, integrationPointTable.naturalCoordinates[entry], kind,
                                        &integrationPointTable.shapeRecords[entry]);
}

}  // namespace

int16_t getFamilyNodePositions(int16_t type, int16_t nodeCount, double positions[][3]) {
    auto put = [&](int16_t k, double s, double t, double u) {
        positions[k][0] = s, positions[k][1] = t, positions[k][2] = u;
    };
    bool solid = isVolumeElementOrFluidType(type);
    bool line = isCurveInterfaceType(type) || type == elementAxisymmetricShell;
    if (line) {
        if (nodeCount == 2) {
            put(0, -1, 0, 0), put(1, 1, 0, 0);
            return 2;
        }
        if (nodeCount == 3) {
            put(0, -1, 0, 0), put(1, 0, 0, 0), put(2, 1, 0, 0);
            return 3;
        }
        return 0;
    }
    const double tri3[3][2] = {{1, 0}, {0, 1}, {0, 0}};
    const double tri6[6][2] = {{1, 0}, {0.5, 0.5}, {0, 1}, {0, 0.5}, {0, 0}, {0.5, 0}};
    const double quad4[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const double quad8[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    auto putFace = [&](int16_t first, const double (*face)[2], int16_t count, double u) {
        for (int16_t k = 0; k < count; ++k) put(first + k, face[k][0], face[k][1], u);
    };
    if (isFacedInterfaceType(type) || isVolumeSeepageInterfaceType(type)) {
        // Two faces of the paired family: u = -1, then u = +1.
        int16_t half = nodeCount / 2;
        const double (*face)[2] = half == 3 ? tri3 : half == 4 ? quad4 : half == 6 ? tri6 : half == 8 ? quad8 : nullptr;
        if (!face || nodeCount % 2) return 0;
        putFace(0, face, half, -1.0);
        putFace(half, face, half, 1.0);
        return nodeCount;
    }
    if (solid) {
        switch (nodeCount) {
        case 4: put(0, 1, 0, 0), put(1, 0, 1, 0), put(2, 0, 0, 1), put(3, 0, 0, 0); return 4;
        case 6: putFace(0, tri3, 3, -1), putFace(3, tri3, 3, 1); return 6;
        case 8: putFace(0, quad4, 4, -1), putFace(4, quad4, 4, 1); return 8;
        case 10: {
            const double p[10][3] = {{1, 0, 0},     {0.5, 0.5, 0}, {0, 1, 0},   {0, 0.5, 0.5}, {0, 0, 1},
                                     {0.5, 0, 0.5}, {0.5, 0, 0},   {0, 0.5, 0}, {0, 0, 0.5},   {0, 0, 0}};
            for (int16_t k = 0; k < 10; ++k) put(k, p[k][0], p[k][1], p[k][2]);
            return 10;
        }
        case 15: putFace(0, tri6, 6, -1), putFace(6, tri3, 3, 0), putFace(9, tri6, 6, 1); return 15;
        case 20: putFace(0, quad8, 8, -1), putFace(8, quad4, 4, 0), putFace(12, quad8, 8, 1); return 20;
        default: return 0;
        }
    }
    switch (nodeCount) {
    case 3: putFace(0, tri3, 3, 0); return 3;
    case 4: putFace(0, quad4, 4, 0); return 4;
    case 6: putFace(0, tri6, 6, 0); return 6;
    case 8: putFace(0, quad8, 8, 0); return 8;
    default: return 0;
    }
}

void fillPlaneIntegrationRule(int16_t nodeCount, int16_t elementType, int16_t kind) {
    int16_t rule = integrationPointTable.rulePointCount;
    bool bubble = bubbleOption == 1;
    if (kind == fillNodesOnly) {
        integrationPointTable.entryCount = nodeCount;
        writeNodes(0, elementPlaneStress, nodeCount, bubble);
        return;
    }
    bool triangle = nodeCount == 3 || nodeCount == 6;
    bool written = triangle ? writeTriangleRule(rule) : writeQuadRule(rule, 0.0);
    if (!written) clearRule(rule);
    integrationPointTable.entryCount = rule;
    bool shell = elementType == elementShell;
    if (kind != fillRuleValuesOnly && kind != fillRuleAndNodes && !shell) return;
    // Shells always carry their nodes, and the bubble centre, behind the rule points.
    if (kind == fillRuleAndNodes) integrationPointTable.entryCount = rule + nodeCount;
    if (shell) integrationPointTable.entryCount = rule + nodeCount + bubbleOption;
    writeNodes(rule, elementPlaneStress, nodeCount, bubble);
}

void fillSolidIntegrationRule(int16_t nodeCount, int16_t kind) {
    solidNodeCount = nodeCount;
    fillByPattern(nodeCount, kind, elementSolid, writeSolidRule);
}

void fillLineIntegrationRule(int16_t nodeCount, int16_t kind) {
    fillByPattern(nodeCount, kind, elementAxisymmetricShell, writeLineRule);
}

void fillInterfaceIntegrationRule(int16_t nodeCount, int16_t kind) {
    int16_t rule = integrationPointTable.rulePointCount;
    if (kind == fillNodesOnly) {
        integrationPointTable.entryCount = nodeCount;
        writeNodes(0, elementVolumeInterface, nodeCount, false);
        return;
    }
    int16_t half = nodeCount / 2;
    bool triangle = half == 3 || half == 6;
    bool written = triangle ? writeTriangleRule(rule) : writeQuadRule(rule, 0.0);
    if (!written) clearRule(rule);
    for (int16_t k = 0; k < rule && k < integrationRuleRoom; ++k) integrationPointTable.naturalCoordinates[k][2] = 0.0;
    integrationPointTable.entryCount = rule;
    if (kind != fillRuleValuesOnly && kind != fillRuleAndNodes) return;
    if (kind == fillRuleAndNodes) integrationPointTable.entryCount = rule + nodeCount;
    writeNodes(rule, elementVolumeInterface, nodeCount, false);
}

void fillIntegrationRule(int16_t nodeCount, int16_t type, int16_t kind) {
    if (isVolumeElementType(type)) fillSolidIntegrationRule(nodeCount, kind);
    else if (isCurveInterfaceType(type) || type == elementAxisymmetricShell) fillLineIntegrationRule(nodeCount, kind);
    else if (isFacedInterfaceType(type)) fillInterfaceIntegrationRule(nodeCount, kind);
    else if (isNoFamilyType(type)) return;
    else fillPlaneIntegrationRule(nodeCount, type, kind);
}

void fillIntegrationPointShapeTable(int16_t nodeCount, int16_t type, int16_t kind) {
    if (isVolumeElementOrFluidType(type)) {
        fillSolidIntegrationRule(nodeCount, kind);
        evaluatedType = elementSolid, evaluatedNodeCount = nodeCount;
    } else if (isCurveInterfaceType(type) || isPlaneSeepageInterfaceType(type)) {
        fillLineIntegrationRule(nodeCount, kind);
        evaluatedType = elementSurfaceInterface, evaluatedNodeCount = nodeCount;
    } else if (type == elementAxisymmetricShell) {
        fillLineIntegrationRule(nodeCount, kind);
        return;   // the element evaluates its own functions
    } else if (isFacedInterfaceType(type) || isVolumeSeepageInterfaceType(type)) {
        fillInterfaceIntegrationRule(nodeCount, kind);
        evaluatedType = elementPlaneStress, evaluatedNodeCount = nodeCount / 2;
    } else if (isNoFamilyType(type)) {
        return;
    } else {
        fillPlaneIntegrationRule(nodeCount, type, kind);
        evaluatedType = type, evaluatedNodeCount = nodeCount;
    }
    evaluateEntries(kind, evaluateAtEntry);
}

void fillDefaultPlaneIntegrationTable(int16_t nodeCount) {
    switch (nodeCount) {
    case 3: integrationPointTable.rulePointCount = 1; break;
    case 4: integrationPointTable.rulePointCount = 4; break;
    case 6: integrationPointTable.rulePointCount = 3; break;
    case 8: integrationPointTable.rulePointCount = 9; break;
    default: break;
    }
    fillPlaneIntegrationRule(nodeCount, 10, fillRulePoints);
    evaluatedType = 10, evaluatedNodeCount = nodeCount;
    evaluateEntries(fillRulePoints, evaluateAtEntry);
}
