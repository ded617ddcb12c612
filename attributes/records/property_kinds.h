// Property kind predicates: what kind of element a property set, or an object
// carrying property links, describes. Object predicates take a stage flag: set,
// the set of the current stage; clear, the set of any stage.
#pragma once

#include <cstdint>

struct PropertySet;
struct Element;

// Set predicates: false for a missing set.
bool isAreaElementPropertySet(const PropertySet* set);
bool isVolumeElementPropertySet(const PropertySet* set);
bool isCurveElementPropertySet(const PropertySet* set);
bool isShellPropertySet(const PropertySet* set);
bool isTrussOrFramePropertySet(const PropertySet* set);
// A member the geotechnical edition imports records of: its space truss and frame sets and
// the plane ones a plane model's file is read with; elsewhere as isTrussOrFramePropertySet.
bool isImportedMemberPropertySet(const PropertySet* set);
bool isSectionedTrussOrFramePropertySet(const PropertySet* set);
bool is3dFramePropertySet(const PropertySet* set);
bool isTaperedPropertySet(const PropertySet* set);
bool isJointPropertySet(const PropertySet* set);
bool isBeamInterfacePropertySet(const PropertySet* set);
bool isAxisymmetricShellPropertySet(const PropertySet* set);
bool isInterfacePropertySet(const PropertySet* set);
bool isSurfaceInterfacePropertySet(const PropertySet* set);
bool isLineInterfacePropertySet(const PropertySet* set);
bool isSlipBarPropertySet(const PropertySet* set);
bool isEmbeddedPropertySet(const PropertySet* set);
bool testAnchorPropertySet(const PropertySet* set);
bool isCutoffPropertySet(const PropertySet* set);
bool isImpermeablePropertySet(const PropertySet* set);
bool isSpringPropertySet(const PropertySet* set);
bool isHertzSpringPropertySet(const PropertySet* set);
bool isConsolidationContinuumPropertySet(const PropertySet* set);
bool isCurveMemberPropertySet(const PropertySet* set);
// Element kinds the analysis preparation leaves out of its ordinary element list.
bool isExcludedFromAnalysisType(int16_t elementType);

// Object predicates.
bool isAreaElementProperty(const Element* object, uint8_t currentStage);
bool isShellProperty(const Element* object, uint8_t currentStage);
bool isLineElementProperty(const Element* object, uint8_t currentStage);
bool isFrameProperty(const Element* object, uint8_t currentStage);
bool isTaperedProperty(const Element* object);
bool isJointProperty(const Element* object, uint8_t currentStage);
bool isBeamInterfaceProperty(const Element* object, uint8_t currentStage);
bool isAxisymmetricShellProperty(const Element* object, uint8_t currentStage);
bool isInterfaceProperty(const Element* object, uint8_t currentStage);
bool isLineInterfaceProperty(const Element* object, uint8_t currentStage);
bool isSlipBarProperty(const Element* object, uint8_t currentStage);
bool isEmbeddedProperty(const Element* object, uint8_t currentStage);
bool isEmbeddedBarProperty(const Element* object, uint8_t currentStage);
bool isEmbeddedFrameProperty(const Element* object, uint8_t currentStage);
bool testAnchorProperty(const Element* object, uint8_t currentStage);
bool isCutoffProperty(const Element* object, uint8_t currentStage);
bool isImpermeableProperty(const Element* object, uint8_t currentStage);
bool isSpringProperty(const Element* object, uint8_t currentStage);
bool isHertzSpringProperty(const Element* object, uint8_t currentStage);
bool isExcludedFromAnalysisProperty(const Element* object, uint8_t currentStage);
bool isMemberSlipOrEmbeddedProperty(const Element* object, uint8_t currentStage);
bool isInterfaceOrSlipBarProperty(const Element* object, uint8_t currentStage);
bool isSpecialElementProperty(const Element* object, uint8_t currentStage);
// True for an object without a set or with the placeholder set.
bool isUnassignedProperty(const Element* object, uint8_t currentStage);
bool isBarrierOrUnassignedProperty(const Element* object, uint8_t currentStage);
