// Writes the drawing fixture tests/data/model-files/drawing.mtr: a plane-stress model
// with two quadrilaterals and a triangle, a straight curve of two line elements, a
// spring and a two-element truss, every coordinate in 0..10 x 0..8 model units.
// Run: make_drawing_model <path>
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "shell/fresh_model.h"
#include "shell/program_hooks.h"
#include "tests/graphics/model_builders.h"

#include <cstdio>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

Node* node(double x, double y) {
    // Every fixture node lies in the plane z = 0.
    double at[3] = {x, y, 0};
    return addNodeAt(at);
}


// A straight curve through the nodes, one line element between neighbours.
Curve* straightCurve(const std::vector<Node*>& nodes, PropertySet* set) {
    // The new curve comes with a node array and line elements of its own; both are replaced below
    // so that the inner nodes of the list take part.
    Curve* curve = createLineCurveBetween(nodes.front(), nodes.back());
    // Only the array is freed; the two end nodes it held are put back by the loop.
    freeBlock(curve->nodes);
    curve->nodeCount = (int16_t)nodes.size();
    curve->nodes = allocateArray<Node*>(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) curve->nodes[i] = nodes[i];
    // The old elements are destroyed while the old count still stands, and before the array that
    // points to them is freed.
    for (int16_t i = 0; i < curve->lineElementCount; ++i) destroyElementRecord(curve->lineElements[i]);
    freeBlock(curve->lineElements);
    // One element fewer than nodes: three nodes at x = 0, 3 and 6 give the elements 0-3 and 3-6.
    curve->lineElementCount = (int16_t)(nodes.size() - 1);
    curve->lineElements = allocateArray<Element*>(nodes.size() - 1);
    for (size_t i = 0; i + 1 < nodes.size(); ++i) curve->lineElements[i] = elementOver({nodes[i], nodes[i + 1]}, set, 1);
    appendCurve(curve);
    return curve;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_drawing_model <path>\n");
        return 2;
    }
    installProgramHooks();
    startFreshModel();
    analysisSettings.structuralKind = elementPlaneStress;
    analysisSettings.fieldKind = kindNone;
    resolveAnalysisKind();
    PropertySet* plate = createPropertySet(elementPlaneStress, 1);
    PropertySet* spring = createPropertySet(elementSpring, 1);
    PropertySet* truss = createPropertySet(elementTruss2d, 1);

    Node* a = node(0, 0);
    Node* b = node(4, 0);
    Node* c = node(8, 0);
    Node* d = node(10, 0);
    Node* e = node(0, 3);
    Node* f = node(4, 3);
    Node* g = node(8, 3);
    // The shared sides b-f and c-g run in opposite directions in their two elements, which is how
    // surfaceOver recognises them: 4 + 4 + 3 sides become 9 edges over 7 nodes.
    surfaceOver({elementOver({a, b, f, e}, plate, 2), elementOver({b, c, g, f}, plate, 2), elementOver({c, d, g}, plate, 2)});
    // No property set here, so the two line elements carry none.
    straightCurve({node(0, 5), node(3, 5), node(6, 5)}, nullptr);
    // Starting at d ties the spring to the corner of the triangle.
    straightCurve({d, node(10, 4)}, spring);
    straightCurve({node(0, 8), node(4, 8), node(8, 8)}, truss);

    // The model name stays the same whatever path is given.
    snprintf(modelFileName, sizeof modelFileName, "%s", "drawing.mtr");
    if (!saveModelToPath(argv[1])) {
        fprintf(stderr, "make_drawing_model: %s could not be written\n", argv[1]);
        return 1;
    }
    return 0;
}
