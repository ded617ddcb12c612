// The OpenGL redraws of the model: the wireframe model view, the hidden-line kinds
// and the shaded scene, each between the begin and end of one OpenGL frame.
#pragma once

#include <cstdint>

struct OffscreenImage;

// The wireframe model through OpenGL: the model passes drawn in model coordinates.
void drawModelViewWithOpenGl();
// kind 0 hidden lines with back, 1 hidden lines removed, 4 outline.
void renderModelWithOpenGl(int16_t kind, uint8_t rebuildFaces);
// The shaded (or translucent) image: lit faces and their overlays.
void renderSceneWithOpenGl(OffscreenImage* canvas, uint8_t force);
void redrawSceneWithOpenGl();
// The greenhouse scene: the full redraw builds the ground, shadow and cover lists again
// and copies the frame into the view's image; the quick one replays them as last built,
// ending by that copy or, without copyToImage, by a buffer swap.
void redrawGreenhouseSceneWithOpenGl();
void refreshGreenhouseSceneWithOpenGl(uint8_t copyToImage);
// The geometric surface primitives inside the open frame.
void drawSurfacePrimitivesGl(OffscreenImage* canvas);
// The greenhouse frame's erection as a run of scene frames, one a step of the construction
// order, each drawn at once after the last: the other members stand from the first frame.
// No frame for a house without numbered members.
void playConstructionSequence();
// "Ground Animation": the scene drawn 25 times over a ground that grows from the first
// frame's edge to the whole floor, its shadows cut at the moving edge.
void animateGroundSection();
