// The concrete pedestals of the solid ground: with "Concrete pedestal" on, the hexahedra of
// the soil box around each underground member part, from the chosen top node down, become
// a volume of their own, bounded by face meshes that soil and pedestal share.
#pragma once

#include <cstdint>

// Runs after the box's cells are meshed and their shared faces merged: the soil volumes are
// the last soilVolumeCount of the volume table, referenceNodeCount the nodes of the
// reference underground part. The face meshes and then one volume per pedestal are appended
// to the tables; a circular pedestal's outer ring is pulled onto its circle. Returns the
// number of pedestal volumes made.
int32_t buildConcretePedestals(int32_t soilVolumeCount, int32_t referenceNodeCount);
