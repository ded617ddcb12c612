// The Render menu: the render style, the display mode a command writes, the switches
// (perspective, stereo, depth cue, shadow, background title, drawing economies, OpenGL)
// and the menu's check marks and enabled states that mirror them.
#pragma once

#include <cstdint>

// Positions of menu 405 (separators counted).
enum RenderMenuPosition : int16_t {
    renderWireframeItem = 1, renderHiddenItem = 2, renderHiddenBackItem = 3, renderOutlineItem = 4,
    renderShadedItem = 5, renderShadingOptionsItem = 6, renderTransparencyItem = 7, renderBrokenMeshItem = 8,
    renderPerspectiveItem = 10, renderStereoItem = 11, renderDepthCuedItem = 12, renderShadowItem = 13,
    renderLightSourceItem = 15, renderTrussFrameItem = 16, renderEmbeddedBarItem = 17,
    renderBackgroundTitleItem = 18, renderInstantUpdateItem = 19, renderSkipInvisibleItem = 20,
    renderSkipCompatibilityItem = 21, renderUseOpenGlItem = 23
};

void handleRenderMenuCommand(int16_t position);
void handleLightSourceKindCommand(int16_t menu, int16_t position);
// Sets renderStyle and the exclusive check marks for a style item, when its keep switch allows.
void selectRenderStyle(int16_t position);
void setOpenGlOn(uint8_t flag);
// Positions of the greenhouse Graphic menu's renderings.
enum : int16_t { greenhouseWireframeItem = 1, greenhouseHiddenItem = 2, greenhouseTranslucentItem = 3,
                 greenhouseShadedFrameItem = 4, greenhouseShadedSurfaceItem = 5, greenhouseGroundPlaneItem = 8,
                 greenhouseShadowItem = 9, greenhouseConstructionItem = 11, greenhouseCameraViewItem = 14,
                 greenhouseDepthQueuingItem = 15, greenhouseLightDirectionItem = 18, greenhouseLightSourceItem = 19,
                 greenhouseSunshineAnalysisItem = 20, greenhouseLengthDirectionItem = 21, greenhouseDiagramOpenGlItem = 23 };
// The render style and the check mark of the chosen one of the five renderings; the line
// renderings grey "Light Source", "Light Source Direction" and "Sunshine Analysis" and put
// the light arrow away (true then: the caller closes an open light-source window), the
// shaded ones enable them.
bool checkGraphicMenuRenderItems(int16_t position);
// "Wireframe", "Hidden Removed" and "Hidden Removed(Translucent)": the frame in lines.
void showGreenhouseLineRendering(int16_t position);
// "Shaded Image(Frame)" and "Shaded Image(Surface)": the shaded picture, with the covers
// for the second; the check mark on the chosen one of the five renderings.
void showGreenhouseShadedImage(int16_t position);
// "Ground Plane" and "Shadow" of the greenhouse Graphic menu turn on and off with their marks.
void toggleGreenhouseGroundItem(int16_t position);
// "Light Source Direction": the light-direction arrow over the house, on and off.
void toggleGreenhouseLightArrow(int16_t position);
// "Depth Queuing color": the members darkened with their distance from the viewer.
void toggleGreenhouseDepthQueuing(int16_t position);
// "Apply OpenGL(Diagram)": on, "Light Source" reads "LightSource" and stays open to the
// shaded and contour pictures only; off, it reads "LightSource(Quadrivel)" and is open
// with "Light Source Direction" whatever is shown.
void toggleGreenhouseDiagramOpenGl(int16_t position);
// Defaults and check marks for a new or opened model.
void resetRenderMenuState();
void refreshRenderMenuOnOpen();
// After the View preferences changed: a render style whose image may no longer be kept
// goes back to the wireframe, with the check marks.
void syncRenderMenuWithDisplayOptions();
void switchPerspectiveOff();
void switchStereoOff();
void returnToWireframeView();
bool isSectionContourToolActive();
