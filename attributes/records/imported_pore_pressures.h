// The pore pressures another solved model of the same mesh hands to this one as the
// initial state of a seepage run ("Imported Pore Pressure"), and their listing.
#pragma once

// The Open dialog of model files, then the element-node pore pressures of the chosen
// file's stored step, one per node of every mesh element; true when they were taken
// over (and flagged as the initial state). A staged model without its stage window, a
// file without pore pressures or with another count says so and keeps what was held.
bool importPorePressuresFromModel();
// The same import into a stress model's water-table record: replaced only when the
// chosen file's pore pressures fit (a cancelled or refused choice keeps it), then the pore pressures and, asked for, the per-element
// gradients of total head, component by component. A record holding pore pressures
// afterwards is the success; a missing or misfitting gradient block is told and leaves
// the pore pressures imported.
struct WaterTableDefinition;
void importSeepagePorePressures(WaterTableDefinition& record, bool withGradients);
// The Save dialog ("PorePressure.txt" proposed), then the imported pore pressures of
// each mesh element a line; false when cancelled or nothing could be written. Given a
// stress model's water-table record, its imported pore pressures are listed, then each
// element's imported gradient of total head.
bool savePorePressureListing(const WaterTableDefinition* record = nullptr);
