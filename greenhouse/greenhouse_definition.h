// The greenhouse definition the frames are generated from: house sizes, rafter and purlin
// counts, the sections of rafters and purlins, and the unit costs of the materials.
#pragma once

#include <cstdint>
#include <vector>

// A member section; a pipe (shape 15) keeps its diameter in the first two dimensions and
// its wall thickness in the third.
struct SectionSpec {
    int32_t shape;
    double dimensions[4];
};
constexpr int32_t pipeSectionShape = 15;

// Room of the definition's per-span and per-kind arrays.
constexpr int16_t greenhouseSpanCapacity = 40;     // 20 spans, doubled for a double roof
constexpr int16_t buttressLevelCapacity = 3;
constexpr int16_t memberColourSlotCount = 14;
constexpr int16_t memberSectionCount = 19;         // the stored sections, in file order
enum : int16_t { rafterSectionRecord = 0, purlinSectionRecord = 2, eavePurlinSectionRecord = 3 };
constexpr int16_t analysisParameterCount = 30;

// The wind and snow factors of the loads; their group sizes are those of the file.
constexpr int16_t loadFactorGroupSizes[5] = {3, 6, 14, 6, 4};
struct GreenhouseLoadFactors {
    double windPressureConversionFactor, snowUnitWeight, standardRoofSlope;
    double windFactorsFlatter[6], windFactorsSteeper[6];
    double windForceCoefficientsHigh[14], windForceCoefficientsLow[14];
    double snowReductionFactors[6];
    double snowShapeFactors[4];
};

// A purlin the geometry tool moved, by its member list and place in it: where the builder
// stood it (x, y in the frames' plane) and where it was put. The edit holds while the
// builder would stand the purlin where it did; a house of other sizes or purlin counts
// has its purlins at their even places again.
struct EditedPurlinPlace {
    int16_t list, index;
    double even[2], placed[2];
};

struct GreenhouseDefinition {
    int16_t rafterCount, sidePurlinsPerSide, archPurlinsPerSide;
    double rafterInterval, inputRafterInterval;
    double baseWidth, inputBaseWidth;
    double crestWidth, inputCrestWidth;
    double sideHeight, inputSideHeight;
    double crestHeight, inputCrestHeight;
    double roofArcRadius, inputRoofArcRadius;
    SectionSpec rafterSection, purlinSection;
    // The further stored fields, in the frame dimension unit where a length.
    double houseLength, windShieldWidth;
    uint8_t isAutomaticShieldWidth, lengthFixed;
    int16_t subsidiaryRafterCount;
    std::vector<double> rafterIntervals;              // rafterCount entries, the first rafterCount - 1 used
    // 1 where the geometry tool gave a gap its own length: the frames stand on those
    // entries of rafterIntervals, on rafterInterval elsewhere (stored after the unit costs).
    std::vector<uint8_t> editedRafterGaps;
    // The purlins the geometry tool moved (stored after the edited gaps).
    std::vector<EditedPurlinPlace> editedPurlinPlaces;
    double columnPositions[greenhouseSpanCapacity + 2];   // entry 0 the shield width, then spanCount + 1 lines
    double trussTopSpace, trussHeight;                // -1 not set
    int16_t trussPanelCount;
    int16_t spanTrussPanelCounts[greenhouseSpanCapacity];
    uint8_t diagonalDirectionW, crossBeamOn, sideBeamOn, isHorizontalButtress;
    int16_t buttressCount;
    double buttressHeights[buttressLevelCapacity];
    int16_t additionalColumnCount, additionalColumnInterval;
    double additionalColumnL1, additionalColumnL2;
    uint8_t sideBracerOn, bracerCrossBar, retainGateColumns;
    int16_t bracerInterval, entranceKind;
    double bracerLength, bracerMedianHeight;
    double entranceWidth[2], entranceHeight[2];       // front, rear
    double groundElasticModulus, groundPoissonRatio, groundSpringValue, groundCohesion, groundFrictionAngle;
    double pullOutResistance, pedestalDiameter;
    int16_t groundModelDepthFactor, undergroundPurlinPosition;
    uint16_t pedestalTopPosition;
    uint8_t concretePedestalOn, pedestalCircular, undergroundRafterOn, undergroundPurlinOn;
    double clampCFactor, clampFypFactor;
    uint8_t fypFactorByDisplacement;
    int16_t undergroundRafterMiddleNodeCount, undergroundPurlinMiddleNodeCount;
    SectionSpec memberSections[memberSectionCount];   // records 0 and 2 are rafterSection, purlinSection
    int16_t memberColorCodes[memberColourSlotCount];
    int16_t vinylTransparencyIndex;
    uint8_t spareSettingFlag1, spareSettingFlag2, secondUnitSetsPresent;
    double reservedValue1, reservedValue2;
    double houseOrientation;
    GreenhouseLoadFactors loadFactors;
    double analysisParameters[analysisParameterCount];
    int16_t greenhouseLoadSetCount;
    // Generated-member data as the file held it (set numbers, clamps, direction vectors).
    std::vector<int16_t> curveSetNumbers, clampSetNumbers, clampDirections;
    std::vector<double> curveDirectionVectors;        // three per curve
    char modelTitle[256];
    int64_t modelCreatedTime, modelSavedTime;
    // Settings of the running program, not stored: "Instant Update" of the definition bar,
    // and the multi-span wind distribution (0 quarter division, 1 non-uniform).
    uint8_t instantUpdate, windLoadNonUniform;
    // Not stored either: how deep the underground extensions of the rafters reach, and
    // the concrete pedestal's material.
    double undergroundRafterDepth;
    double pedestalElasticModulus, pedestalPoissonRatio, pedestalUnitWeight;
    // How far the solid ground's box reaches around the house, also drawn as its depth
    // (0 while no box is built).
    double groundBoxMargin;
    // How the solid ground is drawn (GroundModelDisplay below).
    int16_t groundModelDisplay;
};
// The default wind and snow factors; the low-house force coefficients keep their values.
void resetGreenhouseLoadFactors(GreenhouseLoadFactors& factors);
// The stored section record k (file order) of the definition.
SectionSpec& storedMemberSection(GreenhouseDefinition& d, int16_t k);
extern GreenhouseDefinition greenhouseDefinition;
// How the frames stand on the ground: fixed, hinged, on ground springs or in a 3-D solid
// ground model.
enum GroundSupportKind : int16_t { groundFixed = 0, groundHinged = 1, groundSprings = 2, groundSolidModel = 3 };
extern int16_t groundSupportKind;
// How the solid ground is drawn (the definition's groundModelDisplay): 0 hidden, 1 as a
// simple box, 2 as its mesh. The box comes with the solid ground support and goes with it.
enum GroundModelDisplay : int16_t { groundModelHidden = 0, groundModelSimple = 1, groundModelMesh = 2 };
// Set while values were given to the definition that applying its defaults must keep.
extern uint8_t greenhouseBusy;

// The simple arch house's defaults, in m and mm.
constexpr double defaultSimpleArchBaseWidth = 6.0;
// Unit costs: pipes (per kg), vinyl cover (per area), normal and disaster-resistant clamps.
extern double greenhouseUnitCosts[4];
enum : int16_t { unitCostPipes = 0, unitCostVinyl = 1, unitCostNormalClamp = 2, unitCostDisasterClamp = 3 };
void setDefaultUnitCosts();   // 2000, 3000, 50 and 360
// The unit costs' block of the house file: 30 reals, the four costs then zeros.
constexpr int16_t unitCostBlockCount = 30;
void writeUnitCosts(double block[unitCostBlockCount]);
void readUnitCosts(const double block[unitCostBlockCount]);
// Unit weight of the steel of the members, kN/m3.
constexpr double steelUnitWeightKnPerCubicMetre = 78.5;

// The value lists of the "Main Frame Section" and "Purlin Section" choices, in the house's
// section unit (mm until a house of another unit converts them).
constexpr int16_t sectionChoiceCapacity = 20;
extern int16_t mainFrameSectionChoiceCount, purlinSectionChoiceCount;
extern SectionSpec mainFrameSectionChoices[sectionChoiceCapacity], purlinSectionChoices[sectionChoiceCapacity];

// The definition of a new simple arch house in m and mm, the default unit costs and the
// section lists.
void resetGreenhouseDefinition();
// Every gap at rafterInterval again, none kept as edited.
void fillRafterIntervals(GreenhouseDefinition& d);
// Gap i (after frame i) keeps its entry of rafterIntervals through every rebuild.
void markEditedRafterGap(GreenhouseDefinition& d, int16_t gap);
bool hasEditedRafterGaps(const GreenhouseDefinition& d);
// Purlin index of member list `list` put at `placed`; `even` is where the builder stood it.
void markEditedPurlinPlace(GreenhouseDefinition& d, int16_t list, int16_t index, const double even[2],
                           const double placed[2]);
// The edit of that purlin, or none.
const EditedPurlinPlace* editedPurlinPlace(const GreenhouseDefinition& d, int16_t list, int16_t index);
// Where the builder stands a purlin whose even place is (x, y): the edited place while the
// even one is still that of the edit.
void placeEditedPurlin(const GreenhouseDefinition& d, int16_t list, int16_t index, double* x, double* y);
// The z of frame i: i x rafterInterval, each edited gap before it counted at its own length.
double rafterStation(const GreenhouseDefinition& d, int16_t frame);
// Metres per unit of a frame or section unit code (0 m, 1 cm, 2 mm).
double metresPerLengthUnit(int16_t unit);
// The section unit the catalogue's pipes are kept in.
constexpr int16_t defaultSectionLengthUnit = 2;
// The source's shape and first three dimensions times the factor into the destination,
// whose fourth dimension stays.
void scaleSectionSpec(const SectionSpec& source, SectionSpec& destination, double factor);
// Entry k of the section choices as kept, in millimetres.
SectionSpec sectionChoiceInMillimetres(int16_t k);
// Both section choice lists anew from the catalogue's pipes, in the given section unit.
void convertSectionChoicesToUnit(int16_t sectionUnit);
