// The vinyl covers of the greenhouse: gable walls, side walls and roofs just outside the
// frame members, translucent and lit, compiled into display list 14.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

constexpr uint32_t coverDisplayList = 14;

// Set by "Shaded Image(Surface)" of the greenhouse Graphic menu, cleared by "Shaded Image(Frame)".
extern uint8_t coverSurfacesShown;
// The covers' colour and alpha.
extern float coverMaterialColor[4];
// The "Vinyl Cover" clipping: the covers shown only up to that many frames.
extern uint8_t coverClipOn;
extern int16_t coverClipFrameCount;

// count, or the smaller of count and the clipping's frame count while it is on.
int16_t clampToCoverFrames(int16_t count);
// The outward normal, in the frame's plane, of the segment from b to a.
void computeStripNormal(const double a[3], const double b[3], double out[3]);
// The vertex point pushed the offset along the normal away from the centre (first two
// coordinates); the reversed normal is set first.
void emitCoverVertex(const double point[3], const double normal[3], double offset, const double centre[2]);
// The gable's outline of a span at the first frame or the last, before the push-out: the
// points its wall and rim are drawn through.
std::vector<std::array<double, 3>> coverGableOutline(int16_t span, bool back);
// All covers in the current colour, inside an OpenGL frame with centred coordinates.
void drawCovers();
void buildCoverList();
// The greenhouse overlay of the cut views: list 14 as last built in this frame, then the
// members' line elements.
void drawGreenhouseMeshListsGl();
