// The property set tables of the model file: every field of a set, through the write
// buffer and the read window.
#pragma once

#include <cstdint>

struct PropertySet;

bool writePropertySetTable(PropertySet* const* table, int32_t count, int16_t family);
// Reads count sets into the records of the table, each checked against the analysis
// family and kind the table belongs to: sets that do not suit it are kept, logged, and
// the first of them is shown once.
// With report false the sets are only read: nothing is shown or logged (a skim of another
// model's sets).
bool readPropertySetTable(PropertySet** table, int32_t count, int16_t family, int16_t kind, bool report = true);
// Sets of truss, frame and embedded types read from files up to version 214 take the
// material codes of the current program.
void convertOldPropertyCodes(PropertySet* set);
// Whether the writer gives the set its section values (a truss or frame set with a section).
bool carriesSectionValues(const PropertySet* set);

// The material axes of solid, plate and shell sets (the outside stress solver's six
// values), only for the sets that carry some: the records name their table (0 first,
// 1 second field) and position. Reading refuses a record that names no set.
bool anyPropertySetHasMaterialAxes();
bool writeMaterialAxisSection();
bool readMaterialAxisSection();

// The directions of the Hertz spring sets of both tables, which the set record keeps for
// plain springs only: per set its table (0 first, 1 second field), position and
// direction. Reading refuses a record that names no Hertz set or no direction.
bool anyHertzSpringPropertySet();
bool writeHertzSpringDirectionSection();
bool readHertzSpringDirectionSection();

// The property layers behind the property sets: boundaries as surface mesh positions in
// volume models, else as curve positions; the set as its position in the first table.
bool writePropertyLayerSection();
// Makes count zeroed layers, for the section to fill; false when the data cannot hold them.
bool createPropertyLayerRecords(int32_t count);
bool readPropertyLayerSection();
// After the whole file is in: the layers mark their regions on the nodes.
void applyReadPropertyLayers();
