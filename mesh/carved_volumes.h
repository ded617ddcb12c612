// Tetrahedral volume meshes carved by surface meshes, open or closed: the targets' bounding
// surfaces and the tools are cut where they cross, the target's pieces are gathered with the
// tool pieces inside it into closed shells, and each shell is meshed anew as a volume of its own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct SurfaceMesh;
struct VolumeMesh;

struct VolumeCarving {
    int32_t result = 0;                  // 1 carved, 0 no tool crosses a target, -1 refused or failed
    std::vector<SurfaceMesh*> toolPieces;   // after a carving: what is left of the tools, in the model
};

// Linear targets and triangle tools. Each target a tool crosses is replaced by the volumes
// of its shells, which keep the target's property set; a tool piece inside a target bounds
// the volumes on either side of it. With dropOutsidePieces the tool pieces the cut made that
// bound no new volume leave the model. On a refusal or a failure, with its notice, the model
// is as it was (but for interior boundary curves and surfaces of the targets, dropped first).
// madeBeforeTargetsLeave, when given, is told the new volumes and the tool pieces before the
// targets leave the model and any compaction runs (so that nodes only the targets list are
// still there).
VolumeCarving carveVolumesBySurfaces(const std::vector<VolumeMesh*>& targets, const std::vector<SurfaceMesh*>& tools,
                                     bool dropOutsidePieces,
                                     const std::function<void(const std::vector<VolumeMesh*>&, const std::vector<SurfaceMesh*>&)>&
                                         madeBeforeTargetsLeave = {});

// The winding number of the closed triangles about the point: about 1 inside, 0 outside.
double windingNumberAbout(const std::vector<std::array<std::array<double, 3>, 3>>& triangles, const double* x);
