// The end faces of members of a freeform section, painted pixel by pixel into the software
// shaded picture before its faces are rasterised: a depth buffer over the screen the faces
// cover, which the faces' pixel shaders ask so that a face behind a section face leaves it.
// The faces themselves are sampled by results/, reached through the hook below.
#pragma once

#include <cstdint>
#include <vector>

struct Element;

// Active while at least one member of a freeform section is drawn; nothing is allocated
// otherwise. depths holds one column after another, size[1] values each; a larger depth is
// nearer to the viewer, -1e29 where no face was drawn.
struct MemberSectionDepthBuffer {
    bool active = false;
    int32_t origin[2] = {0, 0};
    int32_t size[2] = {0, 0};   // columns, rows
    std::vector<float> depths;
};
const MemberSectionDepthBuffer& memberSectionDepthBuffer();
// The buffer over the screen box low to high (whole pixels), cut to the picture being drawn.
void reserveMemberSectionDepthBuffer(const double low[2], const double high[2]);
void freeMemberSectionDepthBuffer();
// False while the buffer is not active or the pixel lies outside it; true when a section
// face drawn there is nearer than depth.
bool isPixelBehindMemberSection(int32_t x, int32_t y, double depth);
// True where a section face was drawn.
bool isMemberSectionPixel(int32_t x, int32_t y);
// A sample of a section face: true, and the depth kept, when the pixel is in the buffer and
// nothing nearer was drawn there.
bool depositMemberSectionDepth(int32_t x, int32_t y, double depth);
// Paints a section face's pixel by the element's shading code: 32760 and 32764 the colour
// group value in the object colours, 32762 the result band value in its own colour, 32763,
// 32765 and 32766 lit; -32767 leaves it, any other code too, with a notice once in the program's run.
// level is the shade level of the face's light; the depth cue is the one last computed.
void shadeMemberSectionPixel(int32_t x, int32_t y, const Element* element, double level, double value);

// renderKind 0 for the shaded model, else a result picture; factor the pass's raster
// against the window (1, or the anti-aliasing factor).
struct MemberSectionFaceHooks {
    void (*drawFaces)(int16_t renderKind, int16_t factor);
};
// Installs the hooks (null for none); answers the ones installed before.
const MemberSectionFaceHooks* installMemberSectionFaceHooks(const MemberSectionFaceHooks* hooks);
// The shaded picture whose member solids left their freeform end faces out turns this on
// around its rasterising, and off after it.
void setMemberSectionFacesPass(bool on);
// The rasterisers' call before they paint their faces: the hook's drawing while the pass
// is on, else nothing.
void drawMemberSectionFaces(int16_t renderKind, int16_t factor);
