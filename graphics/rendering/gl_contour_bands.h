// Contour bands in OpenGL frames: each render face cut along its whole colour positions
// into band polygons in model space, drawn without depth writes over a depth pass of
// the faces so that coplanar bands never fight in the depth buffer.
#pragma once

#include <cstdint>
#include <vector>

struct RenderFace;

// A triangle (count 3) or quadrilateral (4) in the colour of band c.
void drawColourIndexPolygon(int16_t band, const double (*corners)[3], int32_t count);
// Line styles: 0 none, 1 and 5 black, 2 and 6 white, 3 and 7 brighter, 4 and 8 darker
// (the last three blended with what lies under the line), -1 and above 8 the current colour.
void drawStyledLine(const double* a, const double* b, int16_t style);
// The edges whose silhouette byte is set.
void drawTriangleEdges(const RenderFace* face, int16_t style);
// The bands, then the band lines (at most 50) and the marked edges in their styles
// (drawRenderFacesGl draws the lines of all faces after all the bands).
// Lit, the bands take the light factor of the face's shade level.
void drawContourBandedTriangle(const RenderFace* face, int16_t bandLineStyle = 0, int16_t edgeLineStyle = 0,
                               bool lit = false);
// The face in the base face pen, a normal per corner.
void drawPenColouredTriangle(const RenderFace* face);
// The banded faces of a frame as arrays: the faces' triangles for the depth pass, the
// band triangles with a colour per corner. A frame of the same faces draws them again
// without banding each face, two draws in place of one a band polygon.
struct KeptBandedFaces {
    std::vector<float> depth, bands, colours;
    uint64_t key = 0;
    bool held = false;
};
// Every face, inside an open frame, depth tested; lit, each face's bands take the light
// factor of its shade level (its intensity). A face whose shading code is the model
// colour's has no result and is drawn in the face pen. With `clearFirst` the frame's
// picture and depth are cleared before.
// With `keep`, unlit faces without lines, all with results, are banded into it under the
// key and drawn from it; other faces are drawn one by one and leave it not held.
void drawRenderFacesGl(RenderFace** faces, int32_t count, bool lit = false, int16_t bandLineStyle = 0,
                       int16_t edgeLineStyle = 0, bool clearFirst = false, KeptBandedFaces* keep = nullptr,
                       uint64_t key = 0);
bool keptBandedFacesHold(const KeptBandedFaces& kept, uint64_t key);
struct KeptSplitFaces;
// Inside an open frame, cleared first as drawRenderFacesGl clears it. With `maskInAlpha`
// the depth pass draws those split faces (of the same faces) with their tones into the
// frame's alpha, white where nothing is drawn; the colour writes then leave the alpha
// alone until the frame's caller puts them back.
void drawKeptBandedFaces(const KeptBandedFaces& kept, bool clearFirst = false,
                         const KeptSplitFaces* maskInAlpha = nullptr);
// The display list of the banded faces a section plane's contour draws around its cut.
constexpr uint32_t sectionFaceDisplayList = 2;
// Deletes the list and compiles drawRenderFacesGl of the faces into it.
void compileSectionFacesList(RenderFace** faces, int32_t count, bool lit = false, int16_t bandLineStyle = 0,
                             int16_t edgeLineStyle = 0, bool clearFirst = false);
// Two-tone faces keyed by their colour positions: white where the key is at most 0, grey
// (0.5) above, the line between them at the key's zero. The frame is cleared white first.
void drawFaceSplitAtZero(const RenderFace* face);
void drawFacesSplitAtZero(RenderFace* const* faces, int32_t count);
// The split faces kept as arrays under a key, drawn again as drawFacesSplitAtZero draws
// them: a run of draws in place of one a face.
struct KeptSplitFaces {
    struct Run {
        int16_t kind;
        int32_t first, count;
    };
    std::vector<float> vertices, colours;
    std::vector<Run> runs;
    uint64_t key = 0;
    bool held = false;
};
void keepFacesSplitAtZero(RenderFace* const* faces, int32_t count, KeptSplitFaces& kept, uint64_t key);
bool keptSplitFacesHold(const KeptSplitFaces& kept, uint64_t key);
void drawKeptFacesSplitAtZero(const KeptSplitFaces& kept);
