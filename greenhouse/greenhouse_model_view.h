// The greenhouse's model picture without OpenGL: the frame members drawn as lines, each
// hidden where the house's cover surfaces lie in front of it, then the surface primitives
// and the clamp or attribute overlays.
#pragma once

#include <cstdint>

struct RenderFace;

// The whole picture; the display mode is the hidden-line one after it. depthFlag false
// draws the member pass from behind.
void redrawGreenhouseModelView(uint8_t depthFlag);
// The member pass: every line element of every curve (and its chained segments), drawn
// against the cover faces by the hidden-line kind lineMode. Node depths are as before.
void drawGreenhouseMembersHiddenLine(uint8_t depthFlag, int16_t lineMode);
struct OffscreenImage;
// The shaded picture: the members as solids of their sections; with the cover shown
// ("Shaded Image(Surface)") the house's cover surfaces over them, translucent.
void renderGreenhouseModelShaded(OffscreenImage* canvas);
// The floor's faces take the floor's own shading class, every other face none.
constexpr int16_t floorShadingCode = 32730;
void getFloorFaceShadingCode(const RenderFace* face, int16_t* outCode, int16_t* outSecondCode);
// The screen positions of the nodes of the surfaces after the covers (the floor's).
void projectFloorSurfaceNodes();
// Hands the picture to the general redraw; the start-up does it once.
void installGreenhouseModelView();
