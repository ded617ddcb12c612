// A fresh, empty model for the model tests (the program's fresh model with the tool
// settings at their defaults), and small builders of nodes, elements, meshes and curves
// entered into its tables.
#pragma once

#include <gtest/gtest.h>

#include "analysis/elements/line_elements.h"
#include "analysis/drivers/seepage_slope.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "geometry/geometry_editing.h"
#include "geometry/geometry_kernel.h"
#include "geometry/vector_math.h"
#include "model/analysis_kind.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"
#include "platform/product_variants.h"
#include "results/sections_isosurfaces.h"
#include "shell/fresh_model.h"

#include <initializer_list>
#include <vector>

class EmptyModel : public testing::Test {
protected:
    void SetUp() override {
        productVariant = variantStandard;
        modelTransmuted = 0;
        startFreshModel();
        stageTables.currentStageIndex = -1;
        stageWindowPresent = 0;
        CoincidenceTolerance = 0.001;
        identifyExistingNodes = 1;
        meshCommandFirstNode = 0;
        curveDivisionCount = 0;
        invalidElementTypeReported = 0;
        waterTable.waterTableDefined = 0;
    }
    void TearDown() override {
        productVariant = variantStandard;
        modelTransmuted = 0;
        // Before the fresh model: freeing an element reads its property set.
        for (Element* e : looseElements) destroyElementRecord(e);
        looseElements.clear();
        startFreshModel();
    }

    // An element that no mesh or curve owns: the fixture frees it when the test ends.
    Element* loose(Element* e) {
        looseElements.push_back(e);
        return e;
    }

    static Node* node(double x, double y, double z = 0) {
        double at[3] = {x, y, z};
        return addNodeAt(at);
    }
    static PropertySet* propertySet(int16_t elementType, int16_t material = 1, uint8_t porePressure = 0) {
        PropertySet* set = createPropertySet(elementType, material);
        set->drainageFlag = porePressure;
        return set;
    }
    static Element* element(std::initializer_list<Node*> nodes, PropertySet* set, int32_t dimension = 2) {
        Element* e = createElementRecord((int32_t)nodes.size(), dimension);
        int i = 0;
        for (Node* n : nodes) e->nodes[i++] = n;
        e->propertySet = set;
        return e;
    }
    // A surface mesh owning the elements, listing their nodes, entered in its table.
    static SurfaceMesh* surfaceWith(std::initializer_list<Element*> elements) {
        return surfaceWith(std::vector<Element*>(elements));
    }
    static SurfaceMesh* surfaceWith(const std::vector<Element*>& elements) {
        SurfaceMesh* surface = createSurfaceMeshRecord();
        std::vector<Node*> nodes;
        for (Element* e : elements)
            for (int i = 0; i < e->nodeCount; i++) {
                bool seen = false;
                for (Node* n : nodes) seen = seen || n == e->nodes[i];
                if (!seen) nodes.push_back(e->nodes[i]);
            }
        surface->elementCount = (int32_t)elements.size();
        surface->elements = allocateArray<Element*>(surface->elementCount);
        int i = 0;
        for (Element* e : elements) surface->elements[i++] = e;
        surface->nodeCount = (int32_t)nodes.size();
        surface->nodes = allocateArray<Node*>(surface->nodeCount);
        for (size_t k = 0; k < nodes.size(); k++) surface->nodes[k] = nodes[k];
        appendSurfaceMesh(surface);
        return surface;
    }
    // A curve through the nodes whose segments, of perSegment nodes each (2 linear, 3
    // quadratic), are line elements without a property: the edge of a continuum mesh.
    static Curve* edgeCurve(const std::vector<Node*>& nodes, int perSegment = 2) {
        Curve* curve = createCurveRecord();
        curve->kind = 1;
        curve->nodeCount = (int16_t)nodes.size();
        curve->nodes = allocateArray<Node*>(curve->nodeCount);
        for (size_t i = 0; i < nodes.size(); ++i) curve->nodes[i] = nodes[i];
        int segments = ((int)nodes.size() - 1) / (perSegment - 1);
        curve->lineElementCount = (int16_t)segments;
        curve->lineElements = allocateArray<Element*>(segments);
        for (int s = 0; s < segments; ++s) {
            Element* e = createElementRecord(perSegment, 1);
            for (int k = 0; k < perSegment; ++k) e->nodes[k] = nodes[s * (perSegment - 1) + k];
            curve->lineElements[s] = e;
        }
        appendCurve(curve);
        return curve;
    }
    // The element table as the analysis would build it.
    static void analyse(std::initializer_list<Element*> elements) {
        std::vector<Element*> list(elements);
        setElementTable(list.data(), (int32_t)list.size());
    }

private:
    std::vector<Element*> looseElements;
};
