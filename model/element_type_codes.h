// Element type codes of property sets and the predicates that group them. The
// analysis kinds (structuralKind, fieldKind, activeAnalysisKind) are these same
// codes. The numbers are stored in model files and property libraries: never
// renumber them.
#pragma once

#include <cstdint>

typedef int16_t ElementTypeCode;

constexpr ElementTypeCode elementNone = -1;   // no element type: the placeholder set of unassigned elements
constexpr ElementTypeCode elementPlaneStress = 0;
constexpr ElementTypeCode elementPlaneStrain = 1;
constexpr ElementTypeCode elementAxisymmetric = 2;
constexpr ElementTypeCode elementPlate = 3;
constexpr ElementTypeCode elementShell = 4;
constexpr ElementTypeCode elementSolid = 5;
constexpr ElementTypeCode elementTruss2d = 6;
constexpr ElementTypeCode elementTruss3d = 7;
constexpr ElementTypeCode elementFrame2d = 8;
constexpr ElementTypeCode elementFrame3d = 9;
constexpr ElementTypeCode elementPlaneHeat = 10;
constexpr ElementTypeCode elementAxisymmetricHeat = 11;
constexpr ElementTypeCode elementVolumeHeat = 12;
constexpr ElementTypeCode elementPlaneSeepage = 13;
constexpr ElementTypeCode elementAxisymmetricSeepage = 14;
constexpr ElementTypeCode elementVolumeSeepage = 15;
constexpr ElementTypeCode elementSurfaceInterface = 16;
constexpr ElementTypeCode elementSlipBar = 17;
constexpr ElementTypeCode elementEmbeddedBar = 18;
constexpr ElementTypeCode elementEmbeddedFrame = 19;
constexpr ElementTypeCode elementAnchor = 20;
constexpr ElementTypeCode elementLineHeat = 21;
constexpr ElementTypeCode elementAxisymmetricShell = 22;
constexpr ElementTypeCode elementVolumeInterface = 23;
constexpr ElementTypeCode elementCutoff = 24;
constexpr ElementTypeCode elementLineInterface = 25;
constexpr ElementTypeCode elementSurfaceInterface3d = 26;
constexpr ElementTypeCode elementSpring = 27;
constexpr ElementTypeCode elementCutoff3d = 28;
constexpr ElementTypeCode elementImpermeable = 29;
constexpr ElementTypeCode elementSeepageInterface = 30;
constexpr ElementTypeCode elementSeepageLineInterface = 31;
constexpr ElementTypeCode elementSeepage3dInterface = 32;
constexpr ElementTypeCode elementSeepageSurfaceInterface = 33;
constexpr ElementTypeCode elementSlipFrame = 34;
constexpr ElementTypeCode elementJoint = 35;
constexpr ElementTypeCode elementBeamInterface = 36;
constexpr ElementTypeCode elementHertzSpring = 37;
constexpr ElementTypeCode elementLastNamed = elementHertzSpring;   // codes above have no display name
constexpr ElementTypeCode elementPlaneFluid = 51;
constexpr ElementTypeCode elementVolumeFluid = 52;
constexpr ElementTypeCode elementAnalysisType = 80;   // a set that stands for the project's analysis type
constexpr ElementTypeCode elementFrameType = 90;      // named "frame type element" in the log of incompatible sets

// ---- Analysis kinds: the codes that structuralKind, fieldKind and activeAnalysisKind take.
// The heat, seepage and fluid kinds are isHeatType, isSeepageContinuumType and isFluidType
// below.

// Plane stress to 3-D frame, and the axisymmetric shell.
constexpr bool isStructuralKindCode(ElementTypeCode k) {
    return (k >= elementPlaneStress && k <= elementFrame3d) || k == elementAxisymmetricShell;
}
// The structural kinds whose models are made of line elements: trusses, frames and the
// axisymmetric shell.
constexpr bool isLineElementKindCode(ElementTypeCode k) {
    return (k >= elementTruss2d && k <= elementFrame3d) || k == elementAxisymmetricShell;
}

// ---- Element types.

constexpr bool isTrussType(ElementTypeCode t) { return t == elementTruss2d || t == elementTruss3d; }
constexpr bool isFrameType(ElementTypeCode t) { return t == elementFrame2d || t == elementFrame3d; }
// The 2-D and 3-D trusses and frames, whatever the product variant.
constexpr bool isTrussOrFrameType(ElementTypeCode t) { return isTrussType(t) || isFrameType(t); }
// The space truss or frame a plane one stands for; other types as they are. The geotechnical
// edition's members are space ones, which reading a plane model's file turns to plane.
constexpr ElementTypeCode spaceMemberTypeOf(ElementTypeCode t) {
    return t == elementTruss2d ? elementTruss3d : t == elementFrame2d ? elementFrame3d : t;
}
constexpr bool isPlateOrShellType(ElementTypeCode t) { return t == elementPlate || t == elementShell; }
// Plane stress, plane strain and axisymmetric continua.
constexpr bool isPlaneContinuumType(ElementTypeCode t) {
    return t == elementPlaneStress || t == elementPlaneStrain || t == elementAxisymmetric;
}
// The continua that carry stresses of their own: plane, axisymmetric and 3-D solid.
constexpr bool isContinuumType(ElementTypeCode t) { return isPlaneContinuumType(t) || t == elementSolid; }
// Plane strain, axisymmetric and 3-D solid: the continua without a thickness of their own,
// which are also the continua of consolidation analyses.
constexpr bool isThicknessFreeContinuumType(ElementTypeCode t) {
    return t == elementPlaneStrain || t == elementAxisymmetric || t == elementSolid;
}
// Elements over a surface: plane continua, plate, shell, plane and axisymmetric heat and seepage.
constexpr bool isAreaElementType(ElementTypeCode t) {
    return isPlaneContinuumType(t) || isPlateOrShellType(t) || t == elementPlaneHeat ||
           t == elementAxisymmetricHeat || t == elementPlaneSeepage || t == elementAxisymmetricSeepage;
}
// Elements over a volume: 3-D solid, volume heat and volume seepage.
constexpr bool isVolumeElementType(ElementTypeCode t) {
    return t == elementSolid || t == elementVolumeHeat || t == elementVolumeSeepage;
}
// As isVolumeElementType, with the volume fluid: the types integrated over a solid shape.
constexpr bool isVolumeElementOrFluidType(ElementTypeCode t) {
    return isVolumeElementType(t) || t == elementVolumeFluid;
}
// Plane, axisymmetric and volume heat, and line heat: the heat kinds.
constexpr bool isHeatType(ElementTypeCode t) {
    return (t >= elementPlaneHeat && t <= elementVolumeHeat) || t == elementLineHeat;
}
// Plane, axisymmetric and volume seepage: the seepage kinds.
constexpr bool isSeepageContinuumType(ElementTypeCode t) {
    return t >= elementPlaneSeepage && t <= elementVolumeSeepage;
}
// The plane and volume fluids: the fluid kinds.
constexpr bool isFluidType(ElementTypeCode t) { return t == elementPlaneFluid || t == elementVolumeFluid; }
// The seepage interfaces: plain, along lines, of volume models and on surfaces.
constexpr bool isSeepageInterfaceType(ElementTypeCode t) {
    return t >= elementSeepageInterface && t <= elementSeepageSurfaceInterface;
}
// Seepage interfaces of plane models (plain and along lines) and of volume models (3-D and
// on surfaces).
constexpr bool isPlaneSeepageInterfaceType(ElementTypeCode t) {
    return t == elementSeepageInterface || t == elementSeepageLineInterface;
}
constexpr bool isVolumeSeepageInterfaceType(ElementTypeCode t) {
    return t == elementSeepage3dInterface || t == elementSeepageSurfaceInterface;
}
// Two-dimensional heat and seepage: plane and axisymmetric continua, and the seepage
// interfaces of plane models.
constexpr bool isTwoDimensionalFieldType(ElementTypeCode t) {
    return t == elementPlaneHeat || t == elementAxisymmetricHeat || t == elementPlaneSeepage ||
           t == elementAxisymmetricSeepage || isPlaneSeepageInterfaceType(t);
}
// Interfaces along curves of plane models: the surface interface and the line interface.
constexpr bool isCurveInterfaceType(ElementTypeCode t) {
    return t == elementSurfaceInterface || t == elementLineInterface;
}
// Interfaces with two faces of a volume model: the volume and 3-D surface interfaces.
constexpr bool isFacedInterfaceType(ElementTypeCode t) {
    return t == elementVolumeInterface || t == elementSurfaceInterface3d;
}
// The interfaces between continuum elements: along curves and with two faces.
constexpr bool isContinuumInterfaceType(ElementTypeCode t) {
    return isCurveInterfaceType(t) || isFacedInterfaceType(t);
}
// The interfaces between continuum elements, joints and beam interfaces; not the cutoffs
// nor the seepage interfaces.
constexpr bool isInterfaceType(ElementTypeCode t) {
    return isContinuumInterfaceType(t) || t == elementJoint || t == elementBeamInterface;
}
constexpr bool isSlipType(ElementTypeCode t) { return t == elementSlipBar || t == elementSlipFrame; }
constexpr bool isEmbeddedType(ElementTypeCode t) { return t == elementEmbeddedBar || t == elementEmbeddedFrame; }
constexpr bool isCutoffType(ElementTypeCode t) { return t == elementCutoff || t == elementCutoff3d; }
// The barriers of seepage models: cutoffs and impermeable elements.
constexpr bool isBarrierType(ElementTypeCode t) { return isCutoffType(t) || t == elementImpermeable; }
// The spring and the Hertz spring.
constexpr bool isSpringType(ElementTypeCode t) { return t == elementSpring || t == elementHertzSpring; }
// Members along curves: trusses, frames, slip bars and frames, embedded bars and frames, anchors.
constexpr bool isCurveMemberType(ElementTypeCode t) {
    return isTrussOrFrameType(t) || isSlipType(t) || isEmbeddedType(t) || t == elementAnchor;
}
// The line elements: curve members, springs and the axisymmetric shell. They have no
// continuum shape functions, so nothing is extrapolated to or averaged at their nodes.
constexpr bool isLineElementType(ElementTypeCode t) {
    return isCurveMemberType(t) || isSpringType(t) || t == elementAxisymmetricShell;
}
// Elements assigned along curves: trusses, frames, slip bars, embedded members, anchors,
// line heat, the axisymmetric shell and the springs; not the slip frame.
constexpr bool isCurveElementType(ElementTypeCode t) {
    return isTrussOrFrameType(t) || t == elementSlipBar || isEmbeddedType(t) || t == elementAnchor ||
           t == elementLineHeat || t == elementAxisymmetricShell || isSpringType(t);
}

// The frame type of a model dimension (2 or 3): what an embedded frame is read as.
constexpr ElementTypeCode frameTypeOfDimension(int16_t dimension) {
    return dimension == 2 ? elementFrame2d : elementFrame3d;
}
