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
