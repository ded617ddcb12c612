// Setting the open model aside while another model file is read: the model tables and
// the state of the model file are exchanged with a stored image, so that a read that
// fails can put the open model back exactly as it was.
#pragma once

// Moves the open model into the image and leaves empty tables for the reader.
void setAsideOpenModel();
// After a failed read: frees what the reader built and puts the set-aside model back.
void restoreSetAsideModel();
// After a successful read: frees the set-aside model.
void releaseSetAsideModel();
// Frees the records the reader built into the tables (nodes, elements, points, curves,
// surface primitives, surface and volume meshes, boundary and property sets) without
// touching anything else of the program.
void discardModelBeingRead();

struct ModelTables;
struct AttributeSetTables;
// A model part read beside the open model: the open model goes aside whole and the reader
// fills empty units; afterwards the open model comes back, with the part's model and set
// tables handed to the caller (the rest of the part is freed), or without them.
void holdOpenModelForPart();
void returnOpenModelWithPart(ModelTables* partTables, AttributeSetTables* partSets);
void returnOpenModelDiscardingPart();
