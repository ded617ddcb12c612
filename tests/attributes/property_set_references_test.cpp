/*
 * Tests how property set references become file numbers and codes and come back, how a set is
 * matched to the analysis, and how links to sets are cleared and copied. The tests build their
 * records with the helpers of the shared AttributeModel fixture and then call the functions
 * directly. Matching is more than a query: it may rewrite the element type of the set passed in,
 * so the tests check the record as well as the result.
 */
#include <gtest/gtest.h>

#include "attributes/records/property_set_references.h"
#include "model/element_type_codes.h"
#include "tests/attributes/attribute_model.h"

#include <string>

namespace {

class PropertySetReferences : public AttributeModel {};

TEST_F(PropertySetReferences, MaterialCodesRoundTripThroughTheFile) {
    // Indexed by code - 11. The row holds each number from 11 to 26 once, which is what makes the
    // way back unique: 14 is stored as 26, and 26 read back gives 14.
    const int16_t inFile[16] = {21, 22, 23, 26, 19, 20, 11, 12, 13, 14, 15, 16, 17, 18, 24, 25};
    for (int16_t code = 11; code <= 26; ++code) EXPECT_EQ(convertMaterialModelCode(code, true), inFile[code - 11]);
    // The range runs past both ends of the table, so codes outside 11 to 26 must survive the round
    // trip too.
    for (int16_t code = 0; code <= 40; ++code)
        EXPECT_EQ(convertMaterialModelCode(convertMaterialModelCode(code, true), false), code) << code;
    EXPECT_EQ(convertMaterialModelCode(5, true), 5);
    EXPECT_EQ(convertMaterialModelCode(30, false), 30);
}

TEST_F(PropertySetReferences, SetNumbersInFiles) {
    PropertySet* a = createPropertySet(1, 1);
    PropertySet* b = createPropertySet(1, 1);
    PropertySet* heat = createSecondFieldPropertySet(10, 1);
    b->number = 1;
    EXPECT_EQ(propertySetNumber(b), 1);
    EXPECT_EQ(propertySetNumber(nullptr), -1);
    // The arguments are the number, the count to check it against and the table: true takes the
    // first table, false that of the second field. Both hold a set at 0, so the flag alone decides
    // between a and heat.
    EXPECT_EQ(propertySetFromNumber(0, 2, true), a);
    EXPECT_EQ(propertySetFromNumber(1, 2, true), b);
    EXPECT_EQ(propertySetFromNumber(0, 1, false), heat);
    EXPECT_EQ(propertySetFromNumber(2, 2, true), nullptr);   // at the count: none
    EXPECT_EQ(propertySetFromNumber(-1, 2, true), nullptr);
    EXPECT_EQ(propertySetFromNumber(10000, 2, true), nullptr);
    EXPECT_EQ(propertySetFromNumber(-7, 2, true), nullptr);
    // Numbers above 10000 stand for the built-in seepage interface sets: 10003 is index 2, while
    // 10000 itself gives none.
    EXPECT_EQ(propertySetFromNumber(10003, 0, true), seepageInterfaceSets[2]);   // whatever the count
    EXPECT_EQ(seepageInterfaceSets[2]->elementType, elementSeepage3dInterface);
    EXPECT_EQ(propertySetNumber(seepageInterfaceSets[2]), 10003);
}

TEST_F(PropertySetReferences, CompatibilityWithTheAnalysis) {
    // A kind of -1 means that the model has no such part. typeAfter differs from type only where a
    // truss or frame type meets another member kind: type 8 in kind 6 becomes 6, yet the call
    // still returns false.
    struct Case {
        int16_t structuralKind, fieldKind;
        int16_t type;
        bool compatible;
        int16_t typeAfter;
    };
    const Case cases[] = {
        {1, -1, 0, true, 0},  {5, -1, 1, false, 1},   {3, -1, 3, true, 3},   {4, -1, 4, true, 4},
        {1, -1, 4, false, 4}, {6, -1, 6, true, 6},    {7, -1, 6, false, 7},  {6, -1, 7, false, 6},
        {8, -1, 8, true, 8},  {9, -1, 8, false, 9},   {6, -1, 8, false, 6},  {7, -1, 9, false, 7},
        {-1, 13, 6, false, 6}, {-1, 12, 12, true, 12}, {-1, 12, 10, false, 10}, {1, -1, 17, true, 17},
        {-1, 13, 17, false, 17}, {2, -1, 22, true, 22}, {1, -1, 22, false, 22}, {5, -1, 23, true, 23},
        {-1, 15, 32, true, 32}, {1, -1, 31, false, 31}, {-1, 13, 27, true, 27}, {1, -1, 27, true, 27},
        {22, -1, 22, true, 22},
    };
    for (const Case& c : cases) {
        useAnalysis(c.structuralKind, c.fieldKind);
        // A fresh record for each case, since the call may change elementType.
        PropertySet set{};
        set.elementType = c.type;
        EXPECT_EQ(isPropertySetCompatible(&set, analysisSettings.analysisFamily, analysisSettings.activeAnalysisKind),
                  c.compatible)
            << c.type << " in kind " << analysisSettings.activeAnalysisKind;
        EXPECT_EQ(set.elementType, c.typeAfter) << c.type;
    }
    // The log names the type read and the type it became.
    char read[64] = "", became[64] = "";
    elementTypeName(7, read);
    elementTypeName(6, became);
    EXPECT_EQ(std::string(read), "3D truss element");
    EXPECT_EQ(std::string(became), "2D truss element");
    // A type without a name leaves the buffer untouched, so a caller has to fill it beforehand.
    char unchanged[64] = "kept";
    elementTypeName(50, unchanged);
    EXPECT_STREQ(unchanged, "kept");
    elementTypeName(90, unchanged);
    EXPECT_STREQ(unchanged, "frame type element");
}

TEST_F(PropertySetReferences, ClearingAVolumeClearsItsSurfacesAndTheirCurves) {
    analysisSettings.staged = 1;
    PropertySet* set = createPropertySet(5, 1);
    Node* a = node(0, 0);
    Node* b = node(1, 0);
    Element* face = element({a, b, node(0, 1)}, set);
    SurfaceMesh* surface = surfaceWith({face});
    Curve* edge = createLineCurveBetween(a, b);
    appendCurve(edge);
    edge->lineElements[0]->propertySet = set;
    surface->curves = allocateArray<Curve*>(1);
    surface->curves[0] = edge;
    surface->curveCount = 1;
    VolumeMesh* volume = createVolumeMeshRecord();
    appendVolumeMesh(volume);
    volume->elementCount = 1;
    volume->elements = allocateArray<Element*>(1);
    volume->elements[0] = element({a, b, node(0, 1), node(0, 0, 1)}, set, 3);
    volume->elements[0]->stagePropertySets = allocateArray<PropertySet*>(2);
    volume->surfaceCount = 1;
    volume->surfaces = allocateArray<SurfaceMesh*>(1);
    volume->surfaces[0] = surface;
    // Only the volume is passed. The face is reached through volume->surfaces and the edge through
    // surface->curves, so both lists must be filled before this call.
    clearVolumePropertyLinks(volume);
    EXPECT_EQ(volume->elements[0]->propertySet, nullptr);
    EXPECT_EQ(volume->elements[0]->stagePropertySets, nullptr);
    EXPECT_EQ(face->propertySet, nullptr);
    EXPECT_EQ(edge->lineElements[0]->propertySet, nullptr);
}

TEST_F(PropertySetReferences, ItemFunctionLinksHoldAtMostTwoValues) {
    PropertySet* source = createPropertySet(1, 1);
    PropertySet* target = createPropertySet(1, 1);
    for (int k = 0; k < itemFunctionLinkCount; ++k) {
        ItemFunctionLink& link = source->itemFunctionLinks[k];
        // Values differ from link to link, so a copy that mixes up links or words shows.
        for (int w = 0; w < 5; ++w) link.words[w] = (int16_t)(10 * k + w);
        link.words[2] = (int16_t)(k % 4);   // 0 to 3 values in use
        link.values[0] = k + 0.5, link.values[1] = k + 0.25;
    }
    copyItemFunctionLinks(source, target);
    for (int k = 0; k < itemFunctionLinkCount; ++k) {
        const ItemFunctionLink& link = target->itemFunctionLinks[k];
        // words[2] counts the values in use and is cut to 2: link 3 asks for 3 and gets 2. Link 4
        // has count 0, so its 4.5 and 4.25 arrive as zeros.
        int16_t used = (int16_t)(k % 4 > 2 ? 2 : k % 4);
        EXPECT_EQ(link.words[2], used) << k;
        EXPECT_EQ(link.words[4], 10 * k + 4);
        EXPECT_EQ(link.values[0], used >= 1 ? k + 0.5 : 0.0);
        EXPECT_EQ(link.values[1], used >= 2 ? k + 0.25 : 0.0);
    }
    target->linksInUse = 1;
    resetItemFunctionLinks(target);
    EXPECT_EQ(target->linksInUse, 0);
    // Link 5 had count 5 % 4 = 1, word 54 and value 5.5 before the reset.
    EXPECT_EQ(target->itemFunctionLinks[5].words[2], 1);   // the count word stays
    EXPECT_EQ(target->itemFunctionLinks[5].words[4], 0);
    EXPECT_EQ(target->itemFunctionLinks[5].values[0], 0.0);
}

}  // namespace
