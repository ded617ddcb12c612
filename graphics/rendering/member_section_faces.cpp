// The member section faces' depth buffer and pixel colours, and the hook to their drawing.
#include "graphics/rendering/member_section_faces.h"

#include "graphics/rendering/band_polygons.h"
#include "graphics/rendering/colour_maps.h"
#include "graphics/rendering/depth_cueing.h"
#include "graphics/rendering/face_rasteriser.h"
#include "graphics/rendering/lit_colours.h"
#include "graphics/rendering/scene_rendering.h"
#include "graphics/rendering/shading_codes.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "platform/drawing_primitives.h"
#include "platform/reporting.h"
#include "session/tool_state.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps a depth buffer for the section faces and colours their pixels. Reserving cuts the faces'
// box to the window and fills it with the empty depth; deposits then keep the nearest sample of
// each pixel, and the two queries read the result until the buffer is freed. All of them find
// their cell through cellOf, so an inactive or empty buffer simply answers false. The drawing
// itself is reached through an installed hook, which runs only while the pass is on. Everything
// shares the one state object below.
struct MemberSectionFaceState {
    MemberSectionDepthBuffer buffer;
    const MemberSectionFaceHooks* hooks = nullptr;
    bool passOn = false;
    bool undefinedCodeTold = false;   // once in the program's run
};
MemberSectionFaceState state;

// Empty cells hold exactly this float, so a strict comparison with it tells a drawn pixel from an
// empty one.
constexpr float noDepth = -1e29f;

int32_t cellOf(int32_t x, int32_t y) {
    const MemberSectionDepthBuffer& b = state.buffer;
    const int32_t c = x - b.origin[0], r = y - b.origin[1];
    if (!b.active || c < 0 || r < 0 || c >= b.size[0] || r >= b.size[1]) return -1;
    // Columns lie one after another: with origin (10, 20) and size (5, 4), pixel (12, 21) is
    // column 2, row 1, and so cell 2 * 4 + 1 = 9.
    return c * b.size[1] + r;
}

}  // namespace

const MemberSectionDepthBuffer& memberSectionDepthBuffer() { return state.buffer; }

void reserveMemberSectionDepthBuffer(const double low[2], const double high[2]) {
    MemberSectionDepthBuffer& b = state.buffer;
    b = MemberSectionDepthBuffer{};
    b.active = true;
    // The pixels of the picture being drawn only: a section zoomed far past the window
    // needs no depths beyond it.
    const PixelRect& r = ViewState.windowRect;
    const double window[2][2] = {{(double)r.left, (double)r.top}, {(double)r.right - 1, (double)r.bottom - 1}};
    double from[2], to[2];
    for (int k = 0; k < 2; ++k) {
        from[k] = std::max(low[k], window[0][k]);
        to[k] = std::min(high[k], window[1][k]);
    }
    // Written as a negated test so that a NaN bound also ends here. The buffer stays active with
    // size 0, and every pixel then counts as outside it.
    if (!(to[0] >= from[0] && to[1] >= from[1])) return;
    for (int k = 0; k < 2; ++k) {
        b.origin[k] = (int32_t)std::trunc(from[k]);
        // The 2 covers both end pixels whatever the fractions: from 10.6 to 12.5 gives trunc(3.9)
        // = 3 columns, 10 to 12. Whole bounds get one column to spare.
        b.size[k] = (int32_t)std::trunc(to[k] - from[k] + 2.0);
    }
    // The sizes are widened before they are multiplied, so the product is not limited to 32 bits.
    b.depths.assign((size_t)b.size[0] * (size_t)b.size[1], noDepth);
}

void freeMemberSectionDepthBuffer() {
    if (state.buffer.active) state.buffer = MemberSectionDepthBuffer{};
}

bool isPixelBehindMemberSection(int32_t x, int32_t y, double depth) {
    const int32_t at = cellOf(x, y);
    return at >= 0 && state.buffer.depths[(size_t)at] > depth;
}

bool isMemberSectionPixel(int32_t x, int32_t y) {
    const int32_t at = cellOf(x, y);
    return at >= 0 && state.buffer.depths[(size_t)at] > noDepth;
}

bool depositMemberSectionDepth(int32_t x, int32_t y, double depth) {
    const int32_t at = cellOf(x, y);
    if (at < 0) return false;
    float& kept = state.buffer.depths[(size_t)at];
    // An equal depth is refused, so the first of two coinciding samples stays; a NaN depth is
    // refused as well.
    if (!(kept < depth)) return false;
    kept = (float)depth;
    return true;
}

void shadeMemberSectionPixel(int32_t x, int32_t y, const Element* element, double level, double value) {
    const int16_t code = element ? element->shadingCode : shadingNoSurface;
    uint8_t rgb[4] = {255, 255, 255, 0};
    switch (code) {
    case shadingModelColour:
    case shadingModelAlone: {
        int16_t colour = (int16_t)std::trunc(value);
        // Group numbers wrap round the object colours: with 12 colours, 27 becomes 3. Special
        // indices such as 32750 lie above the limit and pass unchanged, and the count test
        // prevents a division by zero.
        if (colour < 20000 && objectColorCount > 0) colour = (int16_t)(colour % objectColorCount);
        // The captured mesh or outline colours the face where it has a line, as it does
        // the model's faces.
        const int16_t overlay = antiAliasMagnification <= 1 && !isBlackLineOverlayOnPlanarModel() &&
                                        isLineOverlayPixelSet(x, y)
                                    ? toolState[wordRenderKind]
                                    : (int16_t)0;
        // Without a captured line the style is 0; on one, the current render kind is passed as the
        // style, with role 0 in both cases.
        shadeColorIndex(colour, lightFactorOfShade(level), 0.0, overlay, 0, rgb);
        break;
    }
    case shadingResultFull:
    case shadingResultNeverClipped:
    case shadingResultAlone:
    case shadingResultLitSecond: {
        uint8_t plain[3];
        resultBandRgb((int16_t)std::trunc(value), plain);
        // At full intensity the band's own colour, as the unlit bands are filled.
        if (code == shadingResultFull) std::copy(plain, plain + 3, rgb);
        else shadeRgbColour(plain, lightFactorOfShade(level), rgb);
        break;
    }
    case shadingNotPainted: return;
    default:
        if (!state.undefinedCodeTold) reportNotice("Surface code not defined");
        state.undefinedCodeTold = true;
        return;
    }
    // A thin member keeps the darker pixel of its shaded picture, as its bands do.
    if (keepDarkerPixel(x, y, rgbColor(rgb[0], rgb[1], rgb[2]))) {
        paintKeptPixel(x, y);
        return;
    }
    setPixelRgb(x, y, rgb[0], rgb[1], rgb[2]);
}

const MemberSectionFaceHooks* installMemberSectionFaceHooks(const MemberSectionFaceHooks* hooks) {
    const MemberSectionFaceHooks* before = state.hooks;
    // Only the pointer is kept, so the hooks must outlive their installation. The caller can put
    // back the earlier ones from the returned pointer.
    state.hooks = hooks;
    return before;
}

void setMemberSectionFacesPass(bool on) { state.passOn = on; }

void drawMemberSectionFaces(int16_t renderKind, int16_t factor) {
    if (state.passOn && state.hooks && state.hooks->drawFaces) state.hooks->drawFaces(renderKind, factor);
}
