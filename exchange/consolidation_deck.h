// The input decks of the outside consolidation solvers, "morven3d.dat" (3-D) and
// "morven.dat" (2-D), written from a plain description of the model: a header, the material table, and one block per stage
// (its header, on the first stage the nodes, then the element, boundary, drainage and
// load records). Every record after the first line starts with a line end and a blank,
// or "E" on the last record of its group; the file ends without a line end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr const char* consolidation3dDeckFileName = "morven3d.dat";
constexpr const char* consolidation2dDeckFileName = "morven.dat";

struct ConsolidationMaterial {
    std::string modelCode;               // four columns, "   1" ...; empty: the record stays bare
    std::vector<std::vector<double>> lines;   // the values line by line; NaN leaves its field blank
};

struct ConsolidationElementRecord {
    int32_t number = 0;
    int32_t slots[8] = {};   // node numbers; 0 an empty slot
    int32_t property = 0;
    double initialHead = 0, unitWeight = 0;
};

struct ConsolidationBoundaryRecord {
    int32_t node = 0;
    uint8_t restrained[3] = {};
    double values[3] = {};
};

struct ConsolidationDrainageRecord {
    int32_t element = 0;
    int32_t code = 0;
    double value = 0;
};

struct ConsolidationLoadRecord {
    bool nodal = false;     // a node's forces, else an element's body force
    int32_t number = 0;     // node or element number
    double components[3] = {};
};

struct ConsolidationStage {
    int32_t elementChange = 0, boundaryChange = 0, drainageChange = 0, loadFlag = 0, listFlag = 0;
    double timeIncrement = 0;
    int32_t timeDivision = 0, consolidationStageValue = 0, stressField = 0;
    std::vector<ConsolidationElementRecord> elements;   // 2-D: removals after, numbers negated
    std::vector<ConsolidationBoundaryRecord> boundaries;
    std::vector<ConsolidationDrainageRecord> drainage;
    std::vector<ConsolidationLoadRecord> loads;   // body forces first, then the nodes
};

struct ConsolidationDeckInput {
    bool twoDimensional = false;
    std::string title;   // the model's file name; its extension is left off
    int32_t consolidationOff = 0, materialModel = 0, totalStressOff = 0, optimizeNodeNumbers = 0,
            youngsModulusInput = 0;
    double creepingLengthCutoff = 0;
    int32_t outputSwitchesOff[4] = {};
    double waterUnitWeight = 0, initialWaterLevel = 0;
    // 2-D only.
    int32_t unitSystem = 0, analysisSpace = 0, solutionStage = 0, newMaterialDataForReanalysis = 0,
            lYieldingCriterion = 0, reanalysisFileCount = 0, outputFileCount = 0;
    // The sets' records, numbered from 1 (2-D: from 2, after the fixed interface record).
    std::vector<ConsolidationMaterial> materials;
    std::vector<std::vector<double>> nodes;   // three coordinates each (2-D: two)
    std::vector<ConsolidationStage> stages;
};

// The 3-D or, by the input's flag, the 2-D deck.
std::string formatConsolidationDeck(const ConsolidationDeckInput& input);
