// The "Contour Display" dialog that chooses the item, bands, colours and object of the
// contour view, and the "Contour Scale" dialog that edits the band boundaries.
#pragma once

#include <cstddef>
#include <cstdint>

// True on O.K.; Cancel puts the edited settings back.
bool openContourDisplayDialog();
// 1 closes with O.K., -1 with Cancel, 0 keeps the dialog open.
int32_t handleContourDisplayCommand(int16_t control, int16_t notification);
// "Plastic Zone Representation" (649): its dithering, brightness, dimming and zone definition.
intptr_t showPlasticZoneDialog();

// The scale list: the boundaries top first; up to 31 bands all of them, above 31
// eleven values, every tenth boundary.
extern double scaleList[101];
extern int16_t scaleListCount;
void fillScaleListFromLevels();
void takeLevelsFromScaleList();
void sortScaleListDescending();
void applyWhiteBandParity();
void recomputeScaleList();
// Runs the scale dialog over the current levels; true when the levels were replaced.
bool editContourScale();
// The scale dialog over the iso-surface levels (bands + 1 values, lowest first, over the
// item's range [low, high]) with the iso-surface's own scale options; true on O.K., the
// levels replaced. The contour's levels and options come back as they were.
bool editIsoSurfaceLevels(double* levels, int16_t bands, double low, double high);
// Puts the iso-surface's scale options in place of the contour's (true) and back (false).
void swapIsoSurfaceScaleOptions(bool toIsoSurface);
void resetIsoSurfaceScaleOptions();
// The scale file: the type code 9, the count, then the values top first. Reading
// refuses a file that is not whole and leaves the list as it was.
constexpr int contourScaleFileCode = 9;
bool saveContourScaleFile(const char* path);
bool readContourScaleFile(const char* path);
