// The greenhouse definition the frames are generated from: house sizes, rafter and purlin
// counts, the sections of rafters and purlins, and the unit costs of the materials.
#pragma once

#include <cstdint>

// A member section; a pipe (shape 15) keeps its diameter in the first two dimensions and
// its wall thickness in the third.
struct SectionSpec {
    int32_t shape;
    double dimensions[4];
};
constexpr int32_t pipeSectionShape = 15;

struct GreenhouseDefinition {
    int16_t rafterCount, sidePurlinsPerSide, archPurlinsPerSide;
    double rafterInterval, inputRafterInterval;
    double baseWidth, inputBaseWidth;
    double crestWidth, inputCrestWidth;
    double sideHeight, inputSideHeight;
    double crestHeight, inputCrestHeight;
    double roofArcRadius, inputRoofArcRadius;
    SectionSpec rafterSection, purlinSection;
};
extern GreenhouseDefinition greenhouseDefinition;
// How the frames stand on the ground: fixed, hinged, on ground springs or in a 3-D solid
// ground model.
enum GroundSupportKind : int16_t { groundFixed = 0, groundHinged = 1, groundSprings = 2, groundSolidModel = 3 };
extern int16_t groundSupportKind;
// How the solid ground is drawn: 0 hidden, 1 as a simple box, 2 as its mesh. The box
// comes with the solid ground support and goes with it.
enum GroundModelDisplay : int16_t { groundModelHidden = 0, groundModelSimple = 1, groundModelMesh = 2 };
extern int16_t groundModelDisplay;
// Set while values were given to the definition that applying its defaults must keep.
extern uint8_t greenhouseBusy;

// The simple arch house's defaults, in m and mm.
constexpr double defaultSimpleArchBaseWidth = 6.0;
// Unit costs: pipes (per kg), vinyl cover (per area), normal and disaster-resistant clamps.
extern double greenhouseUnitCosts[4];
enum : int16_t { unitCostPipes = 0, unitCostVinyl = 1, unitCostNormalClamp = 2, unitCostDisasterClamp = 3 };
// Unit weight of the steel of the members, kN/m3.
constexpr double steelUnitWeightKnPerCubicMetre = 78.5;

// The value lists of the "Main Frame Section" and "Purlin Section" choices (mm).
constexpr int16_t sectionChoiceCapacity = 20;
extern int16_t mainFrameSectionChoiceCount, purlinSectionChoiceCount;
extern SectionSpec mainFrameSectionChoices[sectionChoiceCapacity], purlinSectionChoices[sectionChoiceCapacity];

// The definition of a new simple arch house in m and mm, the default unit costs and the
// section lists.
void resetGreenhouseDefinition();
// Metres per unit of a frame or section unit code (0 m, 1 cm, 2 mm).
double metresPerLengthUnit(int16_t unit);
