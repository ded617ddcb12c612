// Model layers: the pool of 30, deleting and its current layer, the shown and dimmed
// columns, the pass modes of the filter and the volumes and surfaces that keep their
// parts visible.
#include <gtest/gtest.h>

#include "graphics/views/display_filters.h"
#include "graphics/views/model_layers.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/views.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "tests/support/test_support.h"

#include <string>
#include <vector>

namespace {

// A volume bounded by one surface, which is bounded by a chain of two segments, and a
// curve of its own.
class Layers : public testing::Test {
protected:
    // The records live in the fixture itself, and the tables and arrays below only point at them.
    Curve segmentA{}, segmentB{}, loose{};
    SurfaceMesh surface{};
    VolumeMesh volume{};
    // Only the head of a chain stands in the table; segmentB is reached through segmentA.next.
    Curve* curves[2] = {&segmentA, &loose};
    Curve* boundary[1] = {&segmentA};
    SurfaceMesh* surfaces[1] = {&surface};
    SurfaceMesh* volumeFaces[1] = {&surface};
    VolumeMesh* volumes[1] = {&volume};
    ModelTables saved{};

    void SetUp() override {
        saved = modelTables;
        segmentA.next = &segmentB;
        // Every object starts with its own display flags on, so that a refusal in the tests comes
        // from its layer.
        for (Curve* c : {&segmentA, &segmentB, &loose}) c->displayFlags[0] = c->displayFlags[5] = 1;
        surface.visible = surface.shown = 1;
        volume.visible = volume.shown = 1;
        surface.curves = boundary;
        surface.curveCount = 1;
        volume.surfaces = volumeFaces;
        volume.surfaceCount = 1;
        modelTables.curveTable = curves;
        modelTables.curveCount = 2;
        modelTables.surfaceMeshTable = surfaces;
        modelTables.surfaceMeshCount = 1;
        modelTables.volumeMeshTable = volumes;
        modelTables.volumeMeshCount = 1;
        // The layer table is filled here, so objectLayerTable[0] can be read only from this point
        // on.
        initModelLayers();
        for (Curve* c : {&segmentA, &segmentB, &loose}) c->layer = objectLayerTable[0];
        surface.layer = objectLayerTable[0];
        volume.layer = objectLayerTable[0];
    }
    void TearDown() override {
        // The global tables let go of the fixture's members before these are destroyed.
        modelTables = saved;
        resetModelLayers();
        objectLayerTable = nullptr;
        objectLayerCount = 0;
        layerState = LayerState{2, 0, 0, nullptr, 0};
        layerFilterOn = 0;
    }
    static ObjectLayer* layer(int i) { return objectLayerTable[i]; }
    // ASSERT_TRUE needs a function returning void, and a failure ends this helper only, not the
    // test that called it.
    static void addLayers(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(addModelLayer());
    }
};

}  // namespace

TEST_F(Layers, ThirtyLayersFitAndTheThirtyFirstIsRefused) {
    AnsweredMessageBoxes boxes;
    EXPECT_EQ(objectLayerCount, 1);
    // With the base layer this makes 30, and the newest, at index 29, is the current one.
    addLayers(29);
    EXPECT_EQ(objectLayerCount, 30);
    EXPECT_EQ(layerState.currentLayer, layer(29));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_FALSE(addModelLayer());
    EXPECT_EQ(objectLayerCount, 30);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "No more layers can be defined.");
}

TEST_F(Layers, DeletingMovesItsObjectsToTheBaseAndTheNextLayerBecomesCurrent) {
    AnsweredMessageBoxes boxes;
    addLayers(4);
    // The records are held by pointer because deleting shifts their places in the table.
    ObjectLayer* third = layer(2);
    ObjectLayer* fourth = layer(3);
    ObjectLayer* fifth = layer(4);
    loose.layer = third;
    volume.layer = third;
    // The surface sits on the layer after the deleted one, to show that objects of other layers
    // keep theirs.
    surface.layer = fourth;
    // The argument is an index from 0, so 2 picks the third layer.
    selectCurrentLayer(2);
    ASSERT_TRUE(deleteCurrentLayer());
    EXPECT_EQ(objectLayerCount, 4);
    EXPECT_EQ(layerState.currentLayer, fourth);   // the former layer 4 is now layer 3
    EXPECT_EQ(layer(2), fourth);
    EXPECT_EQ(layer(3), fifth);
    // Index 4 is now past the count of 4, yet the slot still holds the deleted record.
    EXPECT_EQ(layer(4), third);                   // kept for reuse
    EXPECT_EQ(loose.layer, layer(0));
    EXPECT_EQ(volume.layer, layer(0));
    EXPECT_EQ(surface.layer, fourth);
    // The last layer gives way to the one before it; a new layer reuses the freed record.
    selectCurrentLayer(3);
    // Index 3 is the last of the four, the record fifth. The add that follows hands back this
    // record, freed last, and not third, freed before it.
    ASSERT_TRUE(deleteCurrentLayer());
    EXPECT_EQ(layerState.currentLayer, fourth);
    ASSERT_TRUE(addModelLayer());
    EXPECT_EQ(layerState.currentLayer, fifth);
    EXPECT_EQ(fifth->state, layerShown);
    // The base layer stays.
    selectCurrentLayer(0);
    EXPECT_FALSE(deleteCurrentLayer());
    // One deleted and one added leave the count at 4, and the refused deletion does not change it.
    EXPECT_EQ(objectLayerCount, 4);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "The base layer cannot be deleted.");
}

// Neither column is a plain on/off switch. The shown column hides a shown layer and shows a hidden
// or dimmed one; the dimmed column hides a dimmed layer and dims a shown or hidden one. So a
// dimmed layer goes to shown by the first and to hidden by the second.
TEST_F(Layers, TheShownAndDimmedColumnsSwitchTheState) {
    addLayers(1);
    struct Case {
        int16_t before;
        bool shownColumn;
        int16_t after;
    } cases[] = {{layerShown, true, layerHidden},   {layerHidden, true, layerShown},
                 {layerDimmed, true, layerShown},   {layerDimmed, false, layerHidden},
                 {layerShown, false, layerDimmed},  {layerHidden, false, layerDimmed}};
    for (const Case& c : cases) {
        // Each case sets its own starting state, so the order of the cases does not matter.
        layer(1)->state = c.before;
        c.shownColumn ? toggleLayerShown(1) : toggleLayerDimmed(1);
        EXPECT_EQ(layer(1)->state, c.after) << c.before << (c.shownColumn ? " shown" : " dimmed");
    }
}

TEST_F(Layers, EachPassModeLetsItsStatesThrough) {
    // Mode 1 passes shown layers, 2 shown and dimmed ones, -1 dimmed ones alone. hideDimmed then
    // takes the dimmed ones out, which turns mode 2 into mode 1 and leaves nothing for mode -1. A
    // hidden layer passes in none of the cases.
    struct Case {
        int16_t mode;
        uint8_t hideDimmed;
        bool shown, dimmed, hidden;
    } cases[] = {{1, 0, true, false, false},  {2, 0, true, true, false}, {2, 1, true, false, false},
                 {-1, 0, false, true, false}, {-1, 1, false, false, false}};
    addLayers(2);
    layer(0)->state = layerShown;
    layer(1)->state = layerDimmed;
    layer(2)->state = layerHidden;
    // The filter must be on for the modes to count; the end of the test shows that without it even
    // a hidden layer passes.
    layerFilterOn = 1;
    for (const Case& c : cases) {
        layerState.layerPassMode = c.mode;
        layerState.hideDimmed = c.hideDimmed;
        EXPECT_EQ(passesLayerFilter(layer(0)), c.shown) << c.mode << "/" << int(c.hideDimmed);
        EXPECT_EQ(passesLayerFilter(layer(1)), c.dimmed) << c.mode << "/" << int(c.hideDimmed);
        EXPECT_EQ(passesLayerFilter(layer(2)), c.hidden) << c.mode << "/" << int(c.hideDimmed);
    }
    // With the layer display off every layer passes; an object without one takes the current layer.
    layerState.layerPassMode = 2;
    layerState.hideDimmed = 0;
    // Layer 2 is the hidden one, so the null layer is refused by way of the current layer.
    selectCurrentLayer(2);
    EXPECT_FALSE(passesLayerFilter(nullptr));
    layerFilterOn = 0;
    EXPECT_TRUE(passesLayerFilter(layer(2)));
}

TEST_F(Layers, AShownVolumeKeepsItsHiddenSurfaceAndItsCurvesDrawn) {
    addLayers(2);
    ObjectLayer* base = layer(0);
    ObjectLayer* hidden = layer(1);
    ObjectLayer* dimmed = layer(2);
    hidden->state = layerHidden;
    dimmed->state = layerDimmed;
    // The volume is still on the shown base layer from SetUp, while the surface and its curves are
    // hidden by their own layers.
    surface.layer = hidden;
    segmentA.layer = segmentB.layer = hidden;
    // This curve bounds no surface, so nothing lifts it and it stays hidden.
    loose.layer = hidden;
    layerState.layersShown = 1;
    // Fills in effectiveLayer and has to run again after each change of a layer, as the display
    // checks further down rely on its result.
    applyLayerVisibility();
    EXPECT_EQ(surface.effectiveLayer, base);
    // The lift passes from the volume to its surface, on to the boundary curve and along the chain
    // to its second segment.
    EXPECT_EQ(segmentB.effectiveLayer, base);
    EXPECT_TRUE(isSurfaceMeshDisplayed(&surface));
    EXPECT_TRUE(passesCurveDisplayFilter(&segmentB));
    EXPECT_FALSE(passesCurveDisplayFilter(&loose));
    // A dimmed volume lifts a hidden surface to dimmed, not a shown one down.
    volume.layer = dimmed;
    applyLayerVisibility();
    // The surface had the base layer as its effective layer after the first pass; that it now
    // drops to dimmed shows that each pass starts from the object's own layer, not from the last
    // result.
    EXPECT_EQ(surface.effectiveLayer, dimmed);
    EXPECT_EQ(segmentA.effectiveLayer, dimmed);
    surface.layer = base;
    applyLayerVisibility();
    EXPECT_EQ(surface.effectiveLayer, base);
    // A hidden volume is not drawn and lifts nothing.
    volume.layer = hidden;
    // The surface was moved to the base layer above, so it has to be hidden again to show that the
    // volume no longer lifts it.
    surface.layer = hidden;
    applyLayerVisibility();
    EXPECT_FALSE(isVolumeMeshDisplayed(&volume));
    EXPECT_FALSE(isSurfaceMeshDisplayed(&surface));
}

TEST_F(Layers, AssigningFollowsTheSelectionKind) {
    AnsweredMessageBoxes boxes;
    // The added layer becomes current, so it is the one assigned without being selected first.
    addLayers(1);
    ObjectLayer* second = layer(1);
    // Only the volume is marked; the surface and both segments receive the layer through it.
    volume.selected = 1;
    pickState.highlightKind = highlightVolumeMeshes;
    ASSERT_TRUE(assignCurrentLayerToSelection());
    EXPECT_EQ(volume.layer, second);
    EXPECT_EQ(surface.layer, second);
    EXPECT_EQ(segmentB.layer, second);   // the chain's later segment too
    EXPECT_EQ(loose.layer, layer(0));
    struct Refusal {
        int16_t kind;
        const char* text;
    } refusals[] = {{highlightNodes, "Layer cannot be assigned to nodes."},
                    {highlightElements, "Layer cannot be assigned to individual elements."},
                    {highlightSolidElements, "Layer cannot be assigned to individual elements."},
                    {highlightSurfacePrimitives, "Layer cannot be assigned to surface primitives."}};
    // A selected curve still on the base layer would show it if a refused kind assigned the layer
    // after all.
    loose.selected = 1;
    for (const Refusal& r : refusals) {
        pickState.highlightKind = r.kind;
        EXPECT_FALSE(assignCurrentLayerToSelection());
        ASSERT_FALSE(boxes.boxes().empty());
        // The boxes pile up over the loop, so the latest one belongs to this refusal.
        EXPECT_EQ(boxes.boxes().back().text, r.text);
        EXPECT_EQ(volume.layer, second);
        EXPECT_EQ(loose.layer, layer(0));
    }
    // TearDown does not restore pickState, so the kind is cleared here for the tests that follow.
    pickState.highlightKind = 0;
}
