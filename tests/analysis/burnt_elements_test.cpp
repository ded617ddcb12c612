// The destruction criterion of destructive heat runs, step by step over a run's times:
// no duration destroys at the first hotter step, a duration of 10 with steps of 4 at
// t = 16, exactly the durable temperature survives, the chosen criterion and temperature
// point are honoured, and a run's start forgets the times an earlier run recorded.
#include <gtest/gtest.h>

#include "analysis/drivers/burnt_elements.h"
#include "model/destruction_settings_dialog.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_file_commands.h"
#include "tests/model/model_fixture.h"
#include "tests/support/test_support.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class BurntElements : public EmptyModel {
protected:
    // One plane heat triangle of the given durable temperature and sustaining time.
    // inSurface: a surface mesh owns it, else the fixture frees it.
    Element* triangle(double durable, double sustaining, bool inSurface = false) {
        PropertySet* set = propertySet(elementPlaneHeat);
        set->parameters.durableTemperature[0] = durable;
        set->parameters.sustainingTime[0] = sustaining;
        Node* a = node(0, 0);
        Node* b = node(1, 0);
        Node* c = node(0, 1);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
        Element* e = element({a, b, c}, set);
        if (inSurface) surfaceWith({e});
        else loose(e);
        setElementTable(&e, 1);
        return e;
    }
    static void useOptions(int16_t criterion, int16_t method, uint8_t boundaryReshaping, int16_t point) {
        ModelSummarySettings& m = modelFileState.modelSummarySettings;
        m.destructiveCriterion = criterion;
        m.destructiveMode = method;
        m.destructiveThirdOption = boundaryReshaping;
        m.destructiveStepOption = point;
        m.destructiveChoice = 0;
    }
};

TEST_F(BurntElements, TheElementGoesAtTheStepTheCriterionGives) {
    struct Case {
        const char* what;
        int16_t criterion;
        double sustaining;
        std::vector<double> temperatures;   // the element's at t = 4, 8, 12, ...
        double destroyedAt;                 // 0: survives every step
    };
    const Case cases[] = {
        {"no duration: the first hotter step", burnByDuration, 0.0, {100, 600, 600}, 8.0},
        {"duration 10, steps of 4", burnByDuration, 10.0, {600, 600, 600, 600, 600}, 16.0},
        {"exactly the durable temperature", burnByDuration, 0.0, {500, 500, 500}, 0.0},
        {"a duration reached exactly", burnByDuration, 8.0, {600, 600, 600}, 12.0},
        {"a start kept while it cools", burnByDuration, 10.0, {600, 100, 100, 600}, 16.0},
        {"temperature alone ignores the duration", burnByTemperature, 10.0, {100, 600}, 8.0},
        {"the yielding criterion holds the duration", burnByDurationAndYielding, 10.0, {600, 600, 600, 600}, 16.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useOptions(c.criterion, destructionByElimination, 0, burnAtCentroid);
        Element* e = triangle(500.0, c.sustaining);
        clearDestructionFlags();
        double destroyedAt = 0.0;
        for (size_t k = 0; k < c.temperatures.size(); ++k) {
            double t = 4.0 * (k + 1);
            std::vector<double> values(modelTables.nodeCount, c.temperatures[k]);
            bool now = applyDestructionCriterion(t, values.data());
            EXPECT_EQ(now, e->destroyed && destroyedAt == 0.0) << "t = " << t;
            if (now) destroyedAt = t;
        }
        EXPECT_EQ(destroyedAt, c.destroyedAt);
        setElementTable(nullptr, 0);
    }
}

TEST_F(BurntElements, TheMethodChoosesWhereTheElementTemperatureIsTaken) {
    struct Case {
        int16_t method;
        uint8_t boundaryReshaping;
        int16_t point;
        bool destroyed;   // nodes at 100, 300 and 500 against a durable 250
    };
    const Case cases[] = {
        {destructionByElimination, 0, burnAtCentroid, true},
        {destructionByElimination, 0, burnAtHottestNode, true},
        {destructionByElimination, 0, burnAtCoolestNode, false},
        {destructionByElimination, 1, burnAtCentroid, false},   // boundary reshaping: the coolest node
        {destructionByReshaping, 0, burnAtCoolestNode, true},   // reshaping: the hottest node
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << " reshaping " << (int)c.boundaryReshaping
                                        << " point " << c.point);
        useOptions(burnByTemperature, c.method, c.boundaryReshaping, c.point);
        Element* e = triangle(250.0, 0.0);
        clearDestructionFlags();
        std::vector<double> values(modelTables.nodeCount, 0.0);
        for (int k = 0; k < 3; ++k) values[e->nodes[k]->index] = 100.0 + 200.0 * k;
        applyDestructionCriterion(4.0, values.data());
        EXPECT_EQ(e->destroyed != 0, c.destroyed);
        setElementTable(nullptr, 0);
    }
}

TEST_F(BurntElements, ARunsStartForgetsTheTimesOfTheRunBefore) {
    useOptions(burnByDuration, destructionByElimination, 0, burnAtCentroid);
    Element* e = triangle(500.0, 10.0);
    std::vector<double> hot(modelTables.nodeCount, 600.0);
    clearDestructionFlags();
    EXPECT_FALSE(applyDestructionCriterion(4.0, hot.data()));
    EXPECT_DOUBLE_EQ(e->exceedanceStartTime, 4.0);
    // The next run starts at t = 4 again: without the reset the element would go at t = 8.
    clearDestructionFlags();
    EXPECT_EQ(e->exceedanceStartTime, 0.0);
    EXPECT_FALSE(applyDestructionCriterion(4.0, hot.data()));
    EXPECT_FALSE(applyDestructionCriterion(8.0, hot.data()));
    EXPECT_FALSE(applyDestructionCriterion(12.0, hot.data()));
    EXPECT_TRUE(applyDestructionCriterion(16.0, hot.data()));
    setElementTable(nullptr, 0);
}

// The durable temperature and sustaining time of a heat set travel with the model.
TEST_F(BurntElements, MaterialLimitsAreKeptInTheModelFile) {
    analysisSettings.structuralKind = kindNone;
    analysisSettings.fieldKind = elementPlaneHeat;
    analysisSettings.transient = analysisSettings.destructive = 1;
    resolveAnalysisKind();
    triangle(480.0, 12.5, true);
    std::string path = testSettingsFolder() + "/burnt-limits.mtr";
    ASSERT_TRUE(saveModelToPath(path.c_str()));
    startFreshModel();
    ASSERT_TRUE(readModelFile(path.c_str()));
    ASSERT_GE(attributeSetTables.propertySetCount, 1);
    const PropertySet* set = attributeSetTables.propertySetTable[0];
    EXPECT_DOUBLE_EQ(set->parameters.durableTemperature[0], 480.0);
    EXPECT_DOUBLE_EQ(set->parameters.sustainingTime[0], 12.5);
    analysisSettings.destructive = 0;
}

// The stored method word is method + 10 sub + 100 boundary reshaping, sub 0 overall, 1
// partial, 2 overall with reshaping, 3 partial with reshaping; a method of 0 reads as
// elimination. The word is found in a saved file by the marks around it and rewritten.
TEST_F(BurntElements, TheStoredMethodWordReadsAsItsMethodRemeshingAndBoundaryReshaping) {
    analysisSettings.structuralKind = kindNone;
    analysisSettings.fieldKind = elementPlaneHeat;
    analysisSettings.transient = analysisSettings.destructive = 1;
    resolveAnalysisKind();
    triangle(480.0, 12.5, true);
    useOptions(3, 7, 1, 4);
    modelFileState.modelSummarySettings.destructiveChoice = 9;   // 7 + 90 + 100 = 197
    const std::string path = testSettingsFolder() + "/burnt-method-word.mtr";
    ASSERT_TRUE(saveModelToPath(path.c_str()));
    std::string bytes = readWholeFile(path);
    const int32_t marks[3] = {3, 197, 4};
    size_t at = std::string::npos;
    for (size_t k = 0; k + 12 <= bytes.size(); k += 4)
        if (std::memcmp(bytes.data() + k, marks, 12) == 0) at = k + 4;
    ASSERT_NE(at, std::string::npos);
    struct Case {
        int32_t word;
        int16_t method;
        bool overall, withReshaping, boundaryReshaping;
    };
    const Case cases[] = {
        {3, destructionByRegeneration, true, false, false},   {13, destructionByRegeneration, false, false, false},
        {23, destructionByRegeneration, true, true, false},   {33, destructionByRegeneration, false, true, false},
        {123, destructionByRegeneration, true, true, true},   {1, destructionByReshaping, true, false, false},
        {102, destructionByElimination, true, false, true},  {0, destructionByElimination, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        std::memcpy(&bytes[at], &c.word, 4);
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        startFreshModel();
        ASSERT_TRUE(readModelFile(path.c_str()));
        const ModelSummarySettings& m = modelFileState.modelSummarySettings;
        EXPECT_EQ(m.destructiveMode, c.method);
        EXPECT_EQ(m.destructiveCriterion, 3);
        EXPECT_EQ(m.destructiveStepOption, 4);
        EXPECT_EQ(isOverallRegeneration(m.destructiveChoice), c.overall);
        EXPECT_EQ(isRegenerationWithReshaping(m.destructiveChoice), c.withReshaping);
        EXPECT_EQ(m.destructiveThirdOption != 0, c.boundaryReshaping);
    }
    analysisSettings.destructive = 0;
}

}  // namespace
