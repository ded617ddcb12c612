// Property layers of a volume model mark the nodes of their regions: a column of three
// bricks along y, cut between its second and third rows of nodes by a horizontal square.
#include "tests/model/model_fixture.h"

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/property_layer_table.h"
#include "model/model_purge.h"

#include <vector>

namespace {

class LayerRegions : public EmptyModel {
protected:
    // rows[j]: the four nodes at y = j.
    std::vector<std::vector<Node*>> rows;

    void SetUp() override {
        EmptyModel::SetUp();
        analysisSettings.modelClass = modelVolume;
        for (int j = 0; j < 4; ++j) rows.push_back({node(0, j, 0), node(1, j, 0), node(1, j, 1), node(0, j, 1)});
        VolumeMesh* v = createVolumeMeshRecord();
        v->elementCount = 3;
        v->elements = allocateArray<Element*>(3);
        for (int j = 0; j < 3; ++j) {
            const std::vector<Node*>& a = rows[(size_t)j];
            const std::vector<Node*>& b = rows[(size_t)j + 1];
            v->elements[j] = element({a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3]}, nullptr, 3);
        }
        v->nodeCount = 16;
        v->nodes = allocateArray<Node*>(16);
        for (int k = 0; k < 16; ++k) v->nodes[k] = rows[(size_t)k / 4][(size_t)k % 4];
        appendVolumeMesh(v);
    }
    // A square at height y wider than the column, as one quadrilateral.
    static SurfaceMesh* plane(double y) {
        return surfaceWith({element({node(-1, y, -1), node(2, y, -1), node(2, y, 2), node(-1, y, 2)}, nullptr)});
    }
    static PropertyLayer* layer(uint8_t side, std::initializer_list<SurfaceMesh*> boundaries) {
        PropertyLayer* l = appendPropertyLayer();
        l->side = side;
        for (SurfaceMesh* s : boundaries) l->boundarySurfaces[l->boundaryCount++] = s;
        return l;
    }
    std::vector<int16_t> marksByRow() const {
        std::vector<int16_t> marks;
        for (const auto& row : rows) {
            for (const Node* n : row) EXPECT_EQ(n->layerNumber, row[0]->layerNumber);
            marks.push_back(row[0]->layerNumber);
        }
        return marks;
    }
};

TEST_F(LayerRegions, AHorizontalBoundaryMarksItsSideAndTheNodesJustAcross) {
    struct Case {
        const char* what;
        uint8_t side;
        std::vector<int16_t> marks;   // rows y = 0 to 3
    };
    const Case cases[] = {
        {"positive side: above", 1, {0, -1, 1, 1}},
        {"negative side: below", 0, {1, 1, -1, 0}},
    };
    SurfaceMesh* cut = plane(1.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearPropertyLayers();
        layer(c.side, {cut});
        markLayerRegions();
        EXPECT_EQ(marksByRow(), c.marks);
    }
    // A second layer below a boundary of its own: its crossing marks the row between the
    // two boundaries across, and the first layer's region runs over that mark.
    clearPropertyLayers();
    layer(1, {cut});
    layer(0, {plane(0.5)});
    markLayerRegions();
    EXPECT_EQ(marksByRow(), (std::vector<int16_t>{2, 1, 1, 1}));
    EXPECT_EQ(layerBoundaryFaceCode(2, -1), 20199);
}

TEST_F(LayerRegions, MarksStayWithoutLayersOrOutsideVolumeModels) {
    for (const auto& row : rows)
        for (Node* n : row) n->layerNumber = 7;
    markLayerRegions();
    EXPECT_EQ(marksByRow(), (std::vector<int16_t>{7, 7, 7, 7}));
    layer(1, {plane(1.5)});
    analysisSettings.modelClass = modelSurface;
    markLayerRegions();
    EXPECT_EQ(marksByRow(), (std::vector<int16_t>{7, 7, 7, 7}));
}

TEST_F(LayerRegions, ADestroyedBoundaryLeavesTheOthersInOrder) {
    SurfaceMesh* first = plane(0.5);
    SurfaceMesh* third = plane(2.5);
    SurfaceMesh* second = plane(1.5);   // last in its table, which the test closes
    PropertyLayer* l = layer(1, {first, second, third});
    destroySurfaceMeshWithLinks(second);
    modelTables.surfaceMeshTable[--modelTables.surfaceMeshCount] = nullptr;
    ASSERT_EQ(l->boundaryCount, 2);
    EXPECT_EQ(l->boundarySurfaces[0], first);
    EXPECT_EQ(l->boundarySurfaces[1], third);
}

}  // namespace
