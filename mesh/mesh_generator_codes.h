// Codes of the structured and layered mesh generators: the value of meshGeneratorCode
// while one runs, which the layered volume builder and the mapped grids read to place
// their nodes. Each generator sets its own before it fills the work lists.
#pragma once

#include <cstdint>

constexpr int16_t generatorTwoEdgeSurface = 0;   // also the code before any generator has run
constexpr int16_t generatorCurveExtrusion = 1, generatorFourEdgeSurface = 2, generatorThreeEdgeSurface = 3,
    generatorCurveRevolution = 4, generatorCurvePathSweep = 5, generatorSurfaceExtrusion = 7,
    generatorBoxEdgeVolume = 8, generatorTetraEdgeVolume = 9, generatorSurfaceRevolution = 10,
    generatorSurfacePathSweep = 11, generatorSurfaceTwist = 23, generatorCurveTwist = 24,
    generatorPrismEdgeVolume = 27, generatorBoundedExtrusion = 33, generatorEdgeSweep = 34;

// The generators whose cap is the seed moved along a direction: plain and bounded extrusion.
constexpr bool isExtrusionGenerator(int16_t code) {
    return code == generatorSurfaceExtrusion || code == generatorBoundedExtrusion;
}
// The generators that build volumes layer by layer from a seed surface.
constexpr bool isLayeredVolumeGenerator(int16_t code) {
    return isExtrusionGenerator(code) || code == generatorSurfaceRevolution || code == generatorSurfaceTwist ||
           code == generatorSurfacePathSweep || code == generatorEdgeSweep;
}
