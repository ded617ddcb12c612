// The parameter fields of a property set, in their order in the record. A pair
// holds the first and the second parameter set; a single serves both.
#pragma once

#include <cstdint>

typedef double ParameterPair[2];

struct PropertyParameters {
    ParameterPair modulusX, modulusY, modulusZ;
    ParameterPair poissonXY, poissonYZ, poissonZX;
    ParameterPair shearModulusXY, shearModulusYZ, shearModulusZX;
    ParameterPair orthotropyAngle, orthotropyAngle2;
    ParameterPair unloadingFactor;
    ParameterPair unitWeight;
    ParameterPair thickness;
    ParameterPair sectionArea;
    ParameterPair inertiaY, inertiaZ, torsionalConstant;
    ParameterPair thermalExpansion;
    ParameterPair poreFactorA, poreFactorB;
    ParameterPair conductivityX, conductivityY, conductivityZ;   // conductivity or permeability
    ParameterPair gapWidth;
    ParameterPair specificHeat;
    ParameterPair yieldStress;            // also the cohesion
    ParameterPair tensileStrength, compressiveStrength, bondStrength, bondingPerimeter;
    ParameterPair hardening;
    ParameterPair frictionAngle, frictionCoefficient;
    ParameterPair earthPressureAtRest;
    ParameterPair stiffnessDamping, massDamping;
    ParameterPair maxCapillaryHead;
    ParameterPair volumeCompressibility;
    ParameterPair plasticModulus, plasticModulusY;
    double springValues[18];
    ParameterPair failureFactor, atmosphericPressure;
    ParameterPair geologicalStrengthIndex, rockCompressiveStrength, intactRockConstant, rockDisturbance;
    ParameterPair duncanChangK, duncanChangN, janbuKur;
    ParameterPair rotationalSpringX, rotationalSpringY, rotationalSpringZ;
    ParameterPair upperFailureFactor, failureParameter, stabilizedDeformationFactor;
    ParameterPair failureDeformationFactor, stabilizedPoisson, failurePoisson;
    ParameterPair shearStiffnessCoefficient, normalShearStiffnessCoefficient;
    ParameterPair slippingShearStiffnessCoefficient, neutralAxisDistance;
    ParameterPair bendingStiffnessParameter, outOfPlaneShearParameter;
    ParameterPair creepFactorAlpha, creepTimeFactorBeta, yieldingAxialForce, totalPlasticMoment;
    ParameterPair normalShearStiffnessCoefficient2, compressiveStrainLimit;
    ParameterPair specificStorage, voidRatio, specificWeight, moistureContent;
    ParameterPair saturatedWaterContent, residualWaterContent;
    ParameterPair seepageAngle;
    ParameterPair viscosity;
    ParameterPair waterBulkModulus, normalCompressionSlope, criticalStateVoidRatio;
    ParameterPair criticalStateFriction, swellingSlope;
    double rawValues[30];      // the value list itself, for plain-list materials
    double viscoplasticPower, fluidity;
    // Destructive heat runs: "Maximum durable temperature" and "Maximum sustaining time".
    ParameterPair durableTemperature, sustainingTime;
    // The geotechnical catalogue's values: a pair a place (items of a shared group take
    // one place), and the user-defined values, which have no second value set.
    ParameterPair geotechnicalPlaces[48];
    double geotechnicalUserValues[16];
};
