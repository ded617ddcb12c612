// The input decks of the outside stress solvers, "zeph3d.dat" (3-D) and "zeph.dat" (2-D),
// written from a plain description of the model: fixed-column cards of the options, the
// materials by class, the nodes, the elements by class, the water load and each stage's
// changes. The 2-D deck leaves out the classes its solver has no cards for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr const char* stress3dDeckFileName = "zeph3d.dat";
constexpr const char* stress2dDeckFileName = "zeph.dat";

// The material classes of the deck, in the order their cards come.
constexpr int16_t stressMaterialSolid = 0, stressMaterialAnisotropic = 1, stressMaterialRod = 2,
    stressMaterialBar = 3, stressMaterialPlate = 4, stressMaterialJoint1 = 5, stressMaterialJoint2 = 6;
constexpr int16_t stressMaterialClassCount = 7;

// The material model codes the solid cards know.
constexpr int16_t stressLinearElastic = 1, stressDuncanChang = 3, stressModifiedMohrCoulomb = 5,
    stressModifiedMohrCoulombShear = 7, stressDruckerPrager = 9;

struct StressDeckMaterial {
    std::string name;
    int16_t materialClass = stressMaterialSolid;
    int16_t code = stressLinearElastic;
    bool isotropic = true;
    // E is the modulus of elasticity or the deformation modulus; c the cohesion or the
    // shear strength, as the material code gives them.
    double modulus = 0, poisson = 0, cohesion = 0, friction = 0, unitWeight = 0, earthPressure = 0;
    double failureFactor = 0, hardening = 0, tensileStrength = 0;
    double janbuK = 0, janbuN = 0, janbuKur = 0, tangentD = 0, tangentG = 0, tangentF = 0;
    double upperFailureFactor = 0, failureParameter = 0, stabilizedDeformation = 0, stabilizedPoisson = 0,
           failureDeformation = 0, failurePoisson = 0;
    double modulusX = 0, modulusY = 0, modulusZ = 0, poissonXY = 0, poissonYZ = 0, poissonZX = 0, shearModulusYX = 0;
    double localAxes[6] = {};
    double sectionArea = 0, shearModulus = 0, inertiaZ = 0, inertiaY = 0, torsionalConstant = 0;
    double thickness = 0, bendingStiffness = 0, neutralAxisDistance = 0, outOfPlaneShear = 0;
    double shearStiffness = 0, normalShearStiffness = 0, shearStrength = 0, slippingShearStiffness = 0;
};

// Element classes as stress_stage_file.h numbers them (hexahedron 0 ... 8-node joint 9).
struct StressDeckElement {
    int16_t elementClass = 0;
    std::vector<int32_t> nodes;   // node numbers, 1-based, in the element's order
    int32_t material = 1;         // the set's number, 1-based
    double orientation[3] = {};   // bars only
    bool hasReleases = false;     // bars: a connectivity set is assigned
    bool released[2] = {};        // bars: end 1, end 2 pinned
};

struct StressDeckNode {
    double coordinates[3] = {};
    uint8_t fixity[6] = {};
};

struct StressDeckLoadedNode {
    int32_t node = 0;
    double forces[6] = {};       // three forces, three moments
    uint8_t prescribed[6] = {};  // the degree of freedom takes its prescribed value
    double values[6] = {};
    bool hasBoundary = false;    // 2-D: the node has a boundary set in the stage
};

struct StressDeckGroup {
    int32_t setNumber = 0;            // CHANGE1: the property set's number
    std::vector<int32_t> members;     // element numbers (CHANGE1) or node numbers (BOUND1)
    std::vector<uint8_t> digits;      // BOUND1: six restraint digits per listed node
};

struct StressDeckStage {
    int32_t loadSteps = 1;
    bool stressField = false;
    int32_t listOption = 0;   // three digits, hundreds first
    double relaxationRate = 0;
    double stageFactorA = 0, stageFactorB = 0, stageFactorC = 1;   // 2-D
    int32_t stageCountD = 10;                                       // 2-D
    std::vector<int32_t> added, excavated;
    std::vector<StressDeckLoadedNode> loads;
    std::vector<StressDeckGroup> changes, bounds;
};

struct StressDeckInput {
    std::string title;   // the model's file name; its extension is left off
    int32_t listOutputFlag = 0, solutionStage = 0, automaticConstraintOff = 0, modelType = 0, unitSystem = 0;
    double stiffnessCutoff = 0;
    int32_t safetyFactorFormula = 0, nonlinearSolution = 0;   // 2-D
    double atmosphericPressure = 0;                           // 2-D
    std::vector<StressDeckMaterial> materials;
    std::vector<StressDeckNode> nodes;
    std::vector<StressDeckElement> elements;   // in the analysis element table's order
    double initialWaterLevel = 0, waterUnitWeight = 0;
    std::vector<StressDeckStage> stages;
};

// Whether the solid cards carry this material model (linear elastic, Duncan-Chang, the
// two modified Mohr-Coulomb forms, Drucker-Prager).
bool hasStressSolidCard(int16_t code);
// The deck text with "\n" line ends; false with the reason when a solid set's material
// model has no card (its label alone would run into the next card).
bool formatStress3dDeck(const StressDeckInput& input, std::string& deck, std::string& refusal);
// The 2-D deck: x and y of the nodes, beams, quadrilaterals (a triangle with a blank
// fourth node) and joints only; the same refusal.
bool formatStress2dDeck(const StressDeckInput& input, std::string& deck, std::string& refusal);
