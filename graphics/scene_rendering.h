// The shaded views of the model: the full render, the re-render from the kept faces,
// each with or without a line overlay, into the view image.
#pragma once

#include <cstdint>

struct OffscreenImage;

void initRenderFaceList();
void renderShadedView();
void renderShadedViewWithLineOverlay();
void rerenderShadedView();
void rerenderShadedViewWithLineOverlay();
// One render of the scene into a canvas.
void renderShadedScene(OffscreenImage* canvas);
void rerenderShadedScene(OffscreenImage* canvas);
