// The aid of the "Auto Mesh(Volume)" panel that helps gather a closed set of surface
// meshes: counts, a reservation, the open boundary curves of the selection and the
// display filter it imposes while on.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

struct Curve;
struct SurfaceMesh;

enum : int16_t { reservedShown = 0, reservedOnly = 1, reservedHidden = 2 };

struct SurfaceAidFlags {
    uint8_t reserved = 0, marked = 0, adjacent = 0;
    uint8_t savedShown = 1;
};

struct SelectionAidState {
    uint8_t aidOn = 0, selectedOnly = 0, markGaps = 0, adjacent = 0;
    int16_t reservedMode = reservedShown;
    int32_t fullWidth = 0, fullHeight = 0, foldedHeight = 0;
    std::map<const SurfaceMesh*, SurfaceAidFlags> surfaces;
    std::vector<Curve*> gapCurves;   // boundary curves of the selection left open
};
SelectionAidState& selectionAid();

// Back to off with no reservation (each time the panel opens).
void resetSelectionAid();
SurfaceAidFlags& aidFlags(const SurfaceMesh* surface);
// Switching the aid: on, reserved surfaces leave the selection; off, they join it again
// and every surface is shown as before.
void switchSelectionAid(bool on);
void reserveSelectedSurfaces();
void excludeMarkedFromReservation();
void clearSurfaceReservation();
void markUnclosedSurfaceGaps();
// Sets each surface's shown flag by the aid's options; nothing while the aid is off.
void applySelectionAidFilter();
bool isSurfacePickableForAid(const SurfaceMesh* surface);
// A click while the aid is on, on the surface hit (null: empty space). Without Shift every
// selected and marked flag is cleared first. A surface that is not reserved, or is
// selected, or borders the gap while that option is on, is selected (Shift: toggled); a
// reserved one is marked for exclusion instead (Shift: the mark toggled).
void applySelectionAidClick(SurfaceMesh* hit, bool shift);
struct SelectionAidCounts { int32_t selected = 0, reserved = 0, marked = 0; };
SelectionAidCounts countSelectionAid();
// Selected and reserved surfaces, in table order: what the command meshes while the aid is on.
void collectAidSurfacesForCommand();
