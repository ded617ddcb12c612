// Property sets referenced from files and meshes: set numbers, the stored numbering
// of material models, element type names, whether a set suits the analysis, removal
// of the property links of whole meshes, and the item function links of a set.
#pragma once

#include <cstdint>

struct PropertySet;
struct Element;
struct SurfaceMesh;
struct VolumeMesh;

// A set's number in files: its table position, -1 for none.
int16_t propertySetNumber(const PropertySet* set);
// -1 and 10000 give none; 10001-10004 the seepage interface sets; below count an entry
// of the first table (firstTable) or of the second-field table; any other number none.
PropertySet* propertySetFromNumber(int32_t number, int32_t count, bool firstTable);
// Material model codes 11-26 are numbered differently in the model file.
int16_t convertMaterialModelCode(int16_t code, bool toFile);
// Copies the type's name into text (room for 64); an unnamed code leaves text unchanged.
void elementTypeName(int16_t code, char* text);
// True when the set suits the analysis; a truss or frame set of the other dimension
// or kind is turned into its twin, and the answer is then false.
bool isPropertySetCompatible(PropertySet* set, int16_t analysisFamily, int16_t activeAnalysisKind);

void clearElementPropertyLink(Element* element);
// Every element of the mesh, then the line elements of its boundary curves.
void clearSurfacePropertyLinks(SurfaceMesh* surface);
// Every element of the volume mesh, then each of its surfaces.
void clearVolumePropertyLinks(VolumeMesh* volume);

// A link's count word above 2 is cut to 2: the link has room for two values.
void copyItemFunctionLinks(const PropertySet* source, PropertySet* target);
void resetItemFunctionLinks(PropertySet* set);
