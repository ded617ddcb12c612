// Writes the drawing fixture tests/data/model-files/drawing.mtr: a plane-stress model
// with two quadrilaterals and a triangle, a straight curve of two line elements, a
// spring and a two-element truss, every coordinate in 0..10 x 0..8 model units.
// Run: make_drawing_model <path>
#include "attributes/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "shell/fresh_model.h"
#include "shell/program_hooks.h"

#include <cstdio>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

Node* node(double x, double y) {
    double at[3] = {x, y, 0};
    return addNodeAt(at);
}

Element* element(std::initializer_list<Node*> nodes, PropertySet* set, int32_t dimension) {
    Element* e = createElementRecord((int32_t)nodes.size(), dimension);
    int i = 0;
    for (Node* n : nodes) e->nodes[i++] = n;
    e->propertySet = set;
    return e;
}

// A straight curve through the nodes, one line element between neighbours.
Curve* straightCurve(const std::vector<Node*>& nodes, PropertySet* set) {
    Curve* curve = createLineCurveBetween(nodes.front(), nodes.back());
    freeBlock(curve->nodes);
    curve->nodeCount = (int16_t)nodes.size();
    curve->nodes = allocateArray<Node*>(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) curve->nodes[i] = nodes[i];
    for (int16_t i = 0; i < curve->lineElementCount; ++i) destroyElementRecord(curve->lineElements[i]);
    freeBlock(curve->lineElements);
    curve->lineElementCount = (int16_t)(nodes.size() - 1);
    curve->lineElements = allocateArray<Element*>(nodes.size() - 1);
    for (size_t i = 0; i + 1 < nodes.size(); ++i) curve->lineElements[i] = element({nodes[i], nodes[i + 1]}, set, 1);
    appendCurve(curve);
    return curve;
}

void surfaceOf(const std::vector<Element*>& elements) {
    SurfaceMesh* surface = createSurfaceMeshRecord();
    std::vector<Node*> nodes;
    std::vector<std::pair<Node*, Node*>> edges;
    for (Element* e : elements)
        for (int i = 0; i < e->nodeCount; ++i) {
            Node* a = e->nodes[i];
            Node* b = e->nodes[(i + 1) % e->nodeCount];
            bool seen = false;
            for (Node* n : nodes) seen = seen || n == a;
            if (!seen) nodes.push_back(a);
            bool shared = false;
            for (auto& edge : edges) shared = shared || (edge.first == b && edge.second == a);
            if (!shared) edges.push_back({a, b});
        }
    surface->elementCount = (int32_t)elements.size();
    surface->elements = allocateArray<Element*>(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) surface->elements[i] = elements[i];
    surface->nodeCount = (int32_t)nodes.size();
    surface->nodes = allocateArray<Node*>(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) surface->nodes[i] = nodes[i];
    surface->edgeCount = (int32_t)edges.size();
    surface->edges = allocateArray<SurfaceEdge>(edges.size());
    for (size_t i = 0; i < edges.size(); ++i) surface->edges[i] = SurfaceEdge{{edges[i].first, edges[i].second}, -1};
    appendSurfaceMesh(surface);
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
    surfaceOf({element({a, b, f, e}, plate, 2), element({b, c, g, f}, plate, 2), element({c, d, g}, plate, 2)});
    straightCurve({node(0, 5), node(3, 5), node(6, 5)}, nullptr);
    straightCurve({d, node(10, 4)}, spring);
    straightCurve({node(0, 8), node(4, 8), node(8, 8)}, truss);

    snprintf(modelFileName, sizeof modelFileName, "%s", "drawing.mtr");
    if (!saveModelToPath(argv[1])) {
        fprintf(stderr, "make_drawing_model: %s could not be written\n", argv[1]);
        return 1;
    }
    return 0;
}
