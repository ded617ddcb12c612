// The Render menu and the state it owns.
// LEAST: the light-source windows are not built: their items say so plainly and change
// nothing, and a new model starts in the wireframe.
#include "graphics/rendering/render_menu.h"
#include "graphics/rendering/greenhouse_covers.h"

#include "graphics/rendering/broken_mesh.h"
#include "graphics/rendering/cast_shadows.h"
#include "graphics/rendering/depth_cueing.h"
#include "graphics/rendering/gl_solids.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/model_line_redraws.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/scene_rendering.h"
#include "graphics/rendering/shading_options.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "model/project_setup.h"
#include "platform/interface_language.h"
#include "platform/menu_primitives.h"
#include "platform/menus.h"
#include "platform/product_variants.h"
#include "results/member_rendering_dialog.h"
#include "results/member_section_results.h"
#include "results/result_menus.h"
#include "results/result_windows.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "shell/menu_states.h"

#include <initializer_list>

namespace {

// The handle is read afresh at each call, so a menu replaced in menuHandles is picked up without
// further work here.
MenuRef renderMenu() { return menuHandles.render; }

void check(int16_t position, bool on) { checkMenuItemAt(renderMenu(), position, on); }
// True disables the item and false enables it, so callers pass the condition that rules the item
// out.
void grey(int16_t position, bool grey) {
    grey ? disableMenuItemAt(renderMenu(), position) : enableMenuItemAt(renderMenu(), position);
}

// The shading options item shares styleShaded with the shaded item, so the mapping is not one to
// one. Positions that choose no style give -1; selectRenderStyle does not store that value,
// because isStyleKept refuses the same positions first.
int16_t styleOfPosition(int16_t position) {
    switch (position) {
    case renderWireframeItem: return styleWireframe;
    case renderHiddenItem: return styleHiddenRemoved;
    case renderHiddenBackItem: return styleHiddenWithBack;
    case renderOutlineItem: return styleOutline;
    case renderShadedItem: case renderShadingOptionsItem: return styleShaded;
    case renderTransparencyItem: return styleTranslucent;
    case renderBrokenMeshItem: return styleBrokenMesh;
    default: return -1;
    }
}

// Tells whether choosing an item may also change renderStyle, or only draws its picture once.
// Display option 0 governs the hidden-line, outline and broken mesh pictures, option 1 the shaded
// and option 2 the translucent one; the wireframe needs no option, so there is always a style to
// fall back to.
bool isStyleKept(int16_t position) {
    switch (position) {
    case renderWireframeItem: return true;
    case renderHiddenItem: case renderHiddenBackItem: case renderOutlineItem: case renderBrokenMeshItem:
        return isDisplayOptionOn(0);
    case renderShadedItem: case renderShadingOptionsItem: return isDisplayOptionOn(1);
    case renderTransparencyItem: return isDisplayOptionOn(2);
    default: return false;
    }
}

// One position for each style, which act as a radio group. The shading options item is left out,
// so that a search for styleShaded ends at the shaded item and the tick goes there.
const int16_t stylePositions[] = {renderWireframeItem, renderHiddenItem, renderHiddenBackItem, renderOutlineItem,
                                  renderShadedItem,    renderTransparencyItem, renderBrokenMeshItem};

// Inverse of styleOfPosition over the list above. A style that no listed item stands for gives the
// wireframe item, so the result can always be ticked.
int16_t positionOfStyle(int16_t style) {
    for (int16_t position : stylePositions)
        if (styleOfPosition(position) == style) return position;
    return renderWireframeItem;
}

// Both images are drawn through OpenGL or in software.
bool shadedImageAvailable() { return true; }
bool translucentImageAvailable() { return true; }

// Expects the style to be settled already, and sets translucentOn before the render that depends
// on it.
void drawShaded(bool translucent) {
    translucentOn = translucent ? 1 : 0;
    if (translucent) {
        int16_t saved = toolState[wordPreviewOption];
        // Zeroed for the duration of this render only; the saved value goes back straight
        // afterwards, so the user's setting survives.
        toolState[wordPreviewOption] = 0;
        renderShadedView();
        toolState[wordPreviewOption] = saved;
        // Assigned after the render, so the translucent mode stands whatever mode the render
        // itself left behind.
        DisplayMode = displayTranslucent;
    } else {
        renderShadedView();
    }
}

// Common path of the style items: clear the member contour, set the translucent switch, try to
// keep the style, then draw. The state comes first because the redraws work from it.
// selectRenderStyle may decline, in which case renderStyle still holds the earlier style while the
// drawing goes ahead.
void styleCommand(int16_t position) {
    memberSectionContourShown = 0;
    // The translucent switch would keep back faces in the other pictures.
    translucentOn = position == renderTransparencyItem ? 1 : 0;
    selectRenderStyle(position);
    switch (position) {
    case renderWireframeItem: redrawModelView(); break;
    case renderHiddenItem: case renderHiddenBackItem: case renderOutlineItem: redrawGraphicView(0, false, true); break;
    case renderBrokenMeshItem:
        // Not kept as the rendering, the picture is still drawn once.
        if (renderStyle == styleBrokenMesh) redrawGraphicView(0, false, true);
        else redrawBrokenMeshView();
        break;
    case renderShadedItem: case renderShadingOptionsItem: drawShaded(false); break;
    case renderTransparencyItem: drawShaded(true); break;
    default: break;
    }
}

// Flips the flag and its tick together. Any nonzero value becomes 0 and 0 becomes 1; nothing is
// redrawn, so callers whose picture depends on the flag redraw afterwards.
void toggle(uint8_t& flag, int16_t position) {
    flag = !flag;
    check(position, flag != 0);
}

}  // namespace

// Each case settles flags and ticks before it redraws, except depth cueing, whose final state is
// known only after the drawing.
void handleRenderMenuCommand(int16_t position) {
    switch (position) {
    case renderWireframeItem: case renderHiddenItem: case renderHiddenBackItem: case renderOutlineItem:
        styleCommand(position);
        break;
    case renderShadedItem:
        // Marked before the image is drawn, so that this render already sees that the shadow is
        // out of date.
        if (shadowShown) shadowOutdated = 1;
        if (shadedImageAvailable()) styleCommand(position);
        break;
    case renderShadingOptionsItem:
        // Any answer but 1 leaves both the style and the picture as they were.
        if (showShadingOptionsDialog() == 1 && shadedImageAvailable()) styleCommand(position);
        break;
    case renderTransparencyItem:
        if (translucentImageAvailable()) styleCommand(position);
        break;
    case renderBrokenMeshItem:
        if (showBrokenMeshDialog()) styleCommand(position);
        break;
    case renderPerspectiveItem:
        toggle(ViewState.perspectiveOn, renderPerspectiveItem);
        // A shown shadow is marked outdated with the projection change, before the change is
        // applied.
        if (shadowShown) shadowOutdated = 1;
        applyPerspectiveChange();
        break;
    case renderStereoItem:
        // The pair is composed in true colour, so the item is always offered.
        toggle(stereoOn, renderStereoItem);
        redrawGraphicView(0, false, true);
        break;
    case renderDepthCuedItem:
        // The switch is on during the redraw and may be taken back after it. With
        // depthCuedImageKept at 0, a choice takes depthCuedOn from 0 to 1, draws the cued image
        // and returns it to 0, so the item ends unticked and the next choice draws a cued image
        // again.
        depthCuedOn = !depthCuedOn;
        redrawGraphicView(0, false, true);
        if (!DisplayOptions.depthCuedImageKept) depthCuedOn = 0;
        check(renderDepthCuedItem, depthCuedOn != 0);
        break;
    case renderBackgroundTitleItem: {
        // Model pictures and result pictures have separate title flags. The current DisplayMode
        // decides which one the single menu item switches, and refreshRenderMenuOnOpen makes the
        // same choice for the tick.
        bool modelMode = DisplayMode == displayWireframe || DisplayMode == displayHiddenLines ||
                         DisplayMode == displayOutline || DisplayMode == displayHiddenWithBack;
        uint8_t& flag = modelMode ? backgroundTitleShown : resultBackgroundTitleShown;
        toggle(flag, renderBackgroundTitleItem);
        if (!modelMode) followResultLogo();
        redrawGraphicView(-1, false, false);
        break;
    }
    case renderInstantUpdateItem: toggle(DisplayFlags[flagInstantUpdate], position); break;
    case renderSkipInvisibleItem:
        toggle(DisplayFlags[flagSkipInvisibleSurfaces], position);
        redrawGraphicView(0, false, true);
        break;
    case renderSkipCompatibilityItem:
        toggle(DisplayFlags[flagSkipCompatibilityCheck], position);
        redrawGraphicView(0, false, true);
        break;
    case renderUseOpenGlItem:
        setOpenGlOn(!openGlOn);
        redrawGraphicView(-1, false, true);
        break;
    case renderTrussFrameItem: {
        // Remembered so that the style follows only a real change. Going from 0 to 1 in a line
        // element model selects styleShaded, and going back selects the wireframe; closing the
        // dialog with the setting unchanged keeps whatever style was chosen.
        const uint8_t wasShaded = DisplayFlags[flagFrameMembersShaded];
        showTrussFrameRenderingDialog();
        const uint8_t shaded = DisplayFlags[flagFrameMembersShaded];
        if (shaded != wasShaded && isLineElementModel()) renderStyle = shaded ? styleShaded : styleWireframe;
        memberSectionMode = 0;
        memberSectionContourShown = 0;
        check(renderTrussFrameItem, shaded != 0);
        redrawGraphicView(0, false, true);
        break;
    }
    case renderEmbeddedBarItem:
        showEmbeddedBarRenderingDialog();
        // Shaded bars are the members' solids.
        if (embeddedBarRendering == 4) {
            DisplayFlags[flagFrameMembersShaded] = 1;
            renderStyle = styleShaded;
        }
        memberSectionMode = 0;
        memberSectionContourShown = 0;
        // The dialog can turn the frame members' shading on but a value other than 4 does not turn
        // it off, so the tick is taken from the flag and not from the bar rendering.
        check(renderTrussFrameItem, DisplayFlags[flagFrameMembersShaded] != 0);
        redrawGraphicView(0, false, true);
        break;
    case renderShadowItem:
        // The software renderer's shadows; the OpenGL views have none.
        toggle(shadowShown, renderShadowItem);
        redrawGraphicView(0, false, true);
        break;
    default: reportChosenItemNotAvailable(position); break;
    }
}

void handleLightSourceKindCommand(int16_t, int16_t position) { reportChosenItemNotAvailable(position); }

// Both shaded greenhouse items come here and differ only in whether the cover surfaces are shown.
// All state is set before the render at the end.
void showGreenhouseShadedImage(int16_t position) {
    coverSurfacesShown = position == greenhouseShadedSurfaceItem ? 1 : 0;
    if (shadowShown) shadowOutdated = 1;
    memberSectionContourShown = 0;
    translucentOn = 0;
    DisplayMode = displayShaded;
    hideContourScale();
    checkGraphicMenuRenderItems(position);
    renderShadedView();
}

// Sets renderStyle, the ticks and the availability of the light items for a greenhouse picture,
// without drawing. Returns true for a line picture and false for a shaded one. The translucent
// item takes styleHiddenWithBack here, and any position not named takes styleShaded.
bool checkGraphicMenuRenderItems(int16_t position) {
    const bool shaded = position == greenhouseShadedFrameItem || position == greenhouseShadedSurfaceItem;
    renderStyle = position == greenhouseWireframeItem ? styleWireframe
                  : position == greenhouseHiddenItem  ? styleHiddenRemoved
                  : position == greenhouseTranslucentItem ? styleHiddenWithBack
                                                          : styleShaded;
    // Treats the items from wireframe to shaded surface as one unbroken run of positions; an item
    // inserted between them would lose its tick at each choice.
    for (int16_t p = greenhouseWireframeItem; p <= greenhouseShadedSurfaceItem; ++p) check(p, p == position);
    // The sun lights only the shaded pictures.
    for (int16_t p : {greenhouseLightSourceItem, greenhouseLightDirectionItem, greenhouseSunshineAnalysisItem})
        grey(p, !shaded);
    if (!shaded) {
        // Switched off along with the greying, since a disabled item could no longer be used to
        // remove the arrow and the dome.
        glSolids.sunDomeShown = glSolids.lightDirectionShown = 0;
        check(greenhouseLightDirectionItem, false);
    }
    return !shaded;
}

// The style and ticks are set first, then one of three routes draws: the general redraw without
// OpenGL, the model redraw for the wireframe, or the greenhouse's own frame picture.
void showGreenhouseLineRendering(int16_t position) {
    memberSectionContourShown = 0;
    hideContourScale();
    checkGraphicMenuRenderItems(position);
    // Without OpenGL the greenhouse draws its line pictures itself, through the redraw.
    if (!isOpenGlDrawing()) {
        if (position != greenhouseWireframeItem)
            DisplayMode = position == greenhouseHiddenItem ? displayHiddenLines : displayHiddenWithBack;
        redrawGraphicView(0, false, true);
        return;
    }
    if (position == greenhouseWireframeItem) {
        redrawModelView();
        return;
    }
    DisplayMode = position == greenhouseHiddenItem ? displayHiddenLines : displayHiddenWithBack;
    // A true result ends the command; otherwise the model's line redraws supply the picture. The
    // argument is true for the translucent item and false for the hidden-line one.
    if (drawGreenhouseFramePictureGl(position != greenhouseHiddenItem)) return;
    if (position == greenhouseHiddenItem) redrawModelHiddenLine(true);
    else redrawModelHiddenLineDimmed(true);
}

// Serves two items: the shadow item switches the shadow, and any other position switches the
// ground plane. The shadow is marked outdated only when it has just been turned on.
void toggleGreenhouseGroundItem(int16_t position) {
    uint8_t& flag = position == greenhouseShadowItem ? shadowShown : groundPlaneShown;
    toggle(flag, position);
    if (position == greenhouseShadowItem && shadowShown) shadowOutdated = 1;
    redrawGraphicView(0, false, true);
}

void toggleGreenhouseLightArrow(int16_t position) {
    toggle(glSolids.lightDirectionShown, position);
    // The dome copies the arrow's new value, so the two are shown and hidden together.
    glSolids.sunDomeShown = glSolids.lightDirectionShown;
    redrawGraphicView(0, false, true);
}

void toggleGreenhouseDepthQueuing(int16_t position) {
    toggle(depthCueRange.queuingColorOn, position);
    redrawGraphicView(0, false, true);
}

void toggleGreenhouseDiagramOpenGl(int16_t position) {
    toggle(glSolids.diagramOpenGlOn, position);
    redrawGraphicView(-1, false, true);
    const bool on = glSolids.diagramOpenGlOn != 0;
    const char* name = on ? (greenhouseKoreanTexts ? "광원" : "LightSource")
                          : (greenhouseKoreanTexts ? "광원(Quadrivel)" : "LightSource(Quadrivel)");
    // This call takes the position less one, unlike the tick and grey helpers, which take the
    // position itself.
    setMenuEntryText(renderMenu(), greenhouseLightSourceItem - 1, name);
    // Evaluated after the redraw, so it tests the mode the redraw leaves. With the switch off the
    // light items are always offered; with it on they need the shaded style or a contour display.
    // For example, on with styleHiddenRemoved and no contours greys both and clears the arrow and
    // the dome.
    const bool lit = !on || renderStyle == styleShaded || DisplayMode == displayContours;
    for (int16_t p : {greenhouseLightSourceItem, greenhouseLightDirectionItem}) grey(p, !lit);
    if (!lit) {
        glSolids.sunDomeShown = glSolids.lightDirectionShown = 0;
        check(greenhouseLightDirectionItem, false);
    }
}

// Changes nothing, ticks included, in the greenhouse variant or when the display options do not
// keep this style. It does not draw; callers do that themselves.
void selectRenderStyle(int16_t position) {
    if (isGreenhouseVariant() || !isStyleKept(position)) return;
    renderStyle = styleOfPosition(position);
    int16_t chosen = positionOfStyle(renderStyle);
    for (int16_t p : stylePositions) check(p, p == chosen);
    if (position != renderHiddenItem) check(renderDepthCuedItem, false);
}

// Stores the flag as 0 or 1 and brings the dependent items into line: depth cueing and shadows are
// greyed while OpenGL is on. The caller redraws.
void setOpenGlOn(uint8_t flag) {
    openGlOn = flag ? 1 : 0;
    if (isGreenhouseVariant()) return;
    check(renderUseOpenGlItem, openGlOn != 0);
    grey(renderDepthCuedItem, openGlOn != 0);
    grey(renderShadowItem, openGlOn != 0);
    check(renderShadowItem, shadowShown != 0);
}

// Puts the state back first and then makes the menu match. The greenhouse variant gets the state
// but leaves before the ticks, as its Render menu uses item positions of its own.
void resetRenderMenuState() {
    resetCastShadows();
    // Until the hidden-line renderer exists every model starts in the wireframe.
    renderStyle = styleWireframe;
    coverSurfacesShown = 0;
    DisplayFlags[flagFrameMembersShaded] = 0;
    embeddedBarRendering = 1;
    DisplayFlags[flagThickShellsShown] = 0;
    DisplayFlags[flagFastRedraw] = 0;
    DisplayFlags[flagInstantUpdate] = 1;
    DisplayFlags[flagSkipInvisibleSurfaces] = 1;
    DisplayFlags[flagSkipCompatibilityCheck] = 0;
    if (isGreenhouseVariant()) return;
    // Clearing comes before the ticks that the state calls for, so a position that appears in both
    // ends with the tick its state demands.
    for (int16_t p : {1, 2, 3, 4, 5, 8, 7, 12}) check(p, false);
    check(renderTrussFrameItem, DisplayFlags[flagFrameMembersShaded] != 0);
    check(renderInstantUpdateItem, true);
    check(renderSkipInvisibleItem, true);
    check(renderSkipCompatibilityItem, false);
    // openGlOn and stereoOn are not assigned in this function; their present values are only shown
    // in the menu.
    check(renderUseOpenGlItem, openGlOn != 0);
    check(positionOfStyle(renderStyle), true);
    check(renderStereoItem, stereoOn != 0);
    grey(renderDepthCuedItem, openGlOn != 0);
    grey(renderShadowItem, openGlOn != 0);
    check(renderShadowItem, shadowShown != 0);
}

// DisplayMode can change without a menu command, so the title tick is worked out again each time
// the menu opens.
void refreshRenderMenuOnOpen() {
    if (isGreenhouseVariant()) return;
    bool modelMode = DisplayMode == displayWireframe || DisplayMode == displayHiddenLines ||
                     DisplayMode == displayOutline || DisplayMode == displayHiddenWithBack;
    check(renderBackgroundTitleItem, (modelMode ? backgroundTitleShown : resultBackgroundTitleShown) != 0);
    grey(renderDepthCuedItem, openGlOn != 0);
    grey(renderShadowItem, openGlOn != 0);
}

// Drops a style that the display options no longer keep. With styleTranslucent current and option
// 2 turned off, the transparency item loses its tick and the wireframe becomes the style. The
// picture on screen is not redrawn here.
void syncRenderMenuWithDisplayOptions() {
    bool kept = true;
    switch (renderStyle) {
    case styleHiddenRemoved: case styleHiddenWithBack: case styleOutline: case styleBrokenMesh:
        kept = isDisplayOptionOn(0);
        break;
    case styleShaded: kept = isDisplayOptionOn(1); break;
    case styleTranslucent: kept = isDisplayOptionOn(2); break;
    default: break;
    }
    if (kept) return;
    // Has to come before the assignment below, because the item to untick is found from the old
    // style.
    check(positionOfStyle(renderStyle), false);
    renderStyle = styleWireframe;
    check(renderWireframeItem, true);
}

// Clears the switch and its tick only; applying the new projection is left to the caller.
void switchPerspectiveOff() {
    ViewState.perspectiveOn = 0;
    check(renderPerspectiveItem, false);
}

void switchStereoOff() {
    if (isGreenhouseVariant()) return;
    stereoOn = 0;
    check(renderStereoItem, false);
}

// The wireframe style needs no display option, so selecting it here is refused only in the
// greenhouse variant, where the redraw alone takes effect.
void returnToWireframeView() {
    redrawModelView();
    selectRenderStyle(renderWireframeItem);
}

bool isSectionContourToolActive() { return false; }
