// The contour view's faces, drawn by the software renderer: every element flagged for
// the contour is split into triangles about its centre and each pixel takes the band
// colour of the value interpolated over its triangle.
// The "Polygon" and "Z-Buffer" choices paint the same triangles through those passes.
// With OpenGL the faces are banded in an OpenGL frame.
// The mesh, outline and band-border overlays are drawn over the software passes; OpenGL
// draws them as the marked element edges and the band lines of its faces.
// With "With Shading" the bands of surface and volume models are lit, each triangle by
// the shade level of its view normal; a plane model's faces all face the viewer and are
// drawn unlit, as the OpenGL frames draw them.
// A view change of an OpenGL contour redraws the faces kept from its last full frame.
// With the clipping plane the half toward the viewer is taken away, the cut is banded and
// the rest drawn in the clipping menu's boundary style.
// Over a contour of node values the embedded bars take their hosts' colours.
// LEAST: elements as faces; OpenGL frames without the tint or the embedded bars; no
// parallel planes; no depth order between overlapping faces in the quad-tree pass.
#include "graphics/rendering/contour_rendering.h"

#include "graphics/rendering/band_polygons.h"
#include "graphics/rendering/colour_maps.h"
#include "graphics/rendering/element_drawing.h"
#include "graphics/rendering/line_element_symbols.h"
#include "graphics/views/parallel_plane_set.h"
#include "graphics/views/view_box.h"
#include "graphics/rendering/gl_contour_bands.h"
#include "graphics/rendering/gl_frame.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/model_line_redraws.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_projection.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/scene_rendering.h"
#include "graphics/rendering/shading_codes.h"
#include "graphics/rendering/thick_shell_surfaces.h"
#include "graphics/rendering/result_overlay_masks.h"
#include "graphics/rendering/stereo_pairs.h"
#include "graphics/rendering/stock_pens.h"
#include "platform/memory_blocks.h"
#include "graphics/rendering/zbuffer_rendering.h"
#include <GL/gl.h>
#include "attributes/records/embedded_bars.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "geometry/frames_and_projections.h"
#include "geometry/vector_math.h"
#include "graphics/rendering/face_rasteriser.h"
#include "graphics/rendering/face_shading.h"
#include "graphics/rendering/depth_cueing.h"
#include "graphics/rendering/lit_colours.h"
#include "graphics/rendering/member_section_faces.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "model/project_setup.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "graphics/rendering/section_caps.h"
#include "results/contours_animation.h"
#include "results/clipping_plane.h"
#include "results/cross_planes.h"
#include "results/section_mesh.h"
#include "session/tool_state.h"

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <map>
#include <set>
#include <unordered_map>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A node's place in the node table, or -1 for a node the table does not hold (an element
// centre, a cut point, a copy): per-frame lookups index arrays by it instead of hashing.
int32_t nodeTablePlace(const Node* node) {
    const int32_t i = node->index;
    return i >= 0 && i < modelTables.nodeCount && modelTables.nodeTable[i] == node ? i : -1;
}

struct Corner {
    double x, y, value;
    double model[3] = {0, 0, 0};   // the model point, where a pick needs it
    double depth = 0.0;            // the screen depth, where a member section face may be nearer
};

// The value interpolated at (px, py) when the point lies in the triangle (its edges too).
bool valueInTriangle(const Corner& a, const Corner& b, const Corner& c, double px, double py, double* value) {
    double det = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (std::fabs(det) < 1e-12) return false;
    double wb = ((px - a.x) * (c.y - a.y) - (c.x - a.x) * (py - a.y)) / det;
    double wc = ((b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y)) / det;
    double wa = 1 - wb - wc;
    const double eps = -1e-9;
    if (wa < eps || wb < eps || wc < eps) return false;
    *value = wa * a.value + wb * b.value + wc * c.value;
    return true;
}

// A member's section face drawn nearer keeps its pixel.
bool isBehindSectionFace(const Corner& a, const Corner& b, const Corner& c, int32_t x, int32_t y) {
    const Corner da{a.x, a.y, a.depth}, db{b.x, b.y, b.depth}, dc{c.x, c.y, c.depth};
    double depth;
    return valueInTriangle(da, db, dc, x, y, &depth) && isPixelBehindMemberSection(x, y, depth);
}

// light below 0: the bands in their own colours.
void fillTriangle(const Corner& a, const Corner& b, const Corner& c, const double* levels, int16_t n,
                  const std::array<uint8_t, 3>* colours, double light) {
    const bool sectionFaces = memberSectionDepthBuffer().active;
    int32_t x0 = (int32_t)std::floor(std::min({a.x, b.x, c.x})), x1 = (int32_t)std::ceil(std::max({a.x, b.x, c.x}));
    int32_t y0 = (int32_t)std::floor(std::min({a.y, b.y, c.y})), y1 = (int32_t)std::ceil(std::max({a.y, b.y, c.y}));
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) {
            // Sampled at the pixel's own position, as the quad tree and the z-buffer sample.
            double v;
            if (!valueInTriangle(a, b, c, x, y, &v)) continue;
            if (sectionFaces && isBehindSectionFace(a, b, c, x, y)) continue;
            const std::array<uint8_t, 3>& rgb = colours[contourBandOfValue(v, levels, n)];
            uint8_t lit[4] = {rgb[0], rgb[1], rgb[2], 0};
            if (light >= 0.0) shadeRgbColour(rgb.data(), light, lit);
            if (keepDarkerPixel(x, y, rgbColor(lit[0], lit[1], lit[2]))) {
                paintKeptPixel(x, y);
                continue;
            }
            setPixelRgb(x, y, lit[0], lit[1], lit[2]);
        }
}

// Each face's intensity becomes the shade level of its model-space normal seen in the
// view, over the light range of all the faces (or of the lights, without "Optimum").
void shadeContourFaces(std::vector<RenderFace*>& faces) {
    if (faces.empty()) return;
    for (RenderFace* f : faces) {
        double u[3], v[3];
        for (int k = 0; k < 3; ++k) {
            u[k] = f->vertices[1]->coordinates[k] - f->vertices[0]->coordinates[k];
            v[k] = f->vertices[2]->coordinates[k] - f->vertices[0]->coordinates[k];
        }
        computeCrossProduct(u, v, f->normal);
        normalizeVector3(f->normal);
    }
    transformFaceNormalsToView(faces.data(), (int32_t)faces.size());
    std::vector<AuxiliaryVertex> records(faces.size());
    std::vector<AuxiliaryVertex*> pointers(faces.size());
    for (size_t i = 0; i < faces.size(); ++i) {
        records[i] = AuxiliaryVertex{};
        std::copy(faces[i]->viewNormal, faces[i]->viewNormal + 3, records[i].viewNormal);
        turnNormalTowardsViewer(records[i].viewNormal);
        std::copy(records[i].viewNormal, records[i].viewNormal + 3, faces[i]->shadingNormal);
        pointers[i] = &records[i];
    }
    computeVertexLightIntensities(pointers.data(), (int32_t)pointers.size());
    for (size_t i = 0; i < faces.size(); ++i) faces[i]->intensity = computeVertexShadeLevel(&records[i]);
}

// Node values are kept in the order of the nodes that carry them.
std::unordered_map<const Node*, int32_t> contourNodeSlots() {
    std::unordered_map<const Node*, int32_t> nodeSlot;
    nodeSlot.reserve((size_t)modelTables.nodeCount);
    for (int32_t i = 0, k = 0; i < modelTables.nodeCount; ++i)
        if (nodeHasLoadedValue(modelTables.nodeTable[i])) nodeSlot[modelTables.nodeTable[i]] = k++;
    return nodeSlot;
}

// One polygon the contour bands: a contoured plane or shell element, or in a solid model
// a face element of an outer surface over the contoured brick it closes. Values kept per
// element node are read from the owner's values; place[k] is face node k in the owner.
struct ContourPatch {
    const Element* element;
    const Element* owner;
    int32_t first;
    std::array<int8_t, 8> place;
    std::array<int32_t, 8> shift{};   // moves a corner's value to the other skin
    const SurfaceMesh* surface = nullptr;   // a solid's outer surface the face belongs to
};

// A solid's face turned away from the viewer, told by its normal oriented away from the
// centre of the brick it closes; a parallel view only.
bool facesAwayFromViewer(const ContourPatch& patch) {
    const Element* face = patch.element;
    if (face == patch.owner || ViewState.perspectiveOn) return false;
    double normal[3] = {0, 0, 0}, out[3] = {0, 0, 0};
    for (int32_t k = 0; k < face->nodeCount; ++k) {
        const double* a = face->nodes[k]->coordinates;
        const double* b = face->nodes[(k + 1) % face->nodeCount]->coordinates;
        normal[0] += (a[1] - b[1]) * (a[2] + b[2]);
        normal[1] += (a[2] - b[2]) * (a[0] + b[0]);
        normal[2] += (a[0] - b[0]) * (a[1] + b[1]);
        for (int m = 0; m < 3; ++m) out[m] += a[m] / face->nodeCount;
    }
    for (int32_t k = 0; k < patch.owner->nodeCount; ++k)
        for (int m = 0; m < 3; ++m) out[m] -= patch.owner->nodes[k]->coordinates[m] / patch.owner->nodeCount;
    double sense = 0, facing = 0;
    for (int m = 0; m < 3; ++m) sense += normal[m] * out[m], facing += normal[m] * ViewState.orientation[m][2];
    return sense * facing < 0;
}

// The third component of the element's normal in view space (its nodes' turning sense).
double viewNormalZ(const Element* e) {
    double normal[3] = {0, 0, 0};
    for (int32_t k = 0; k < e->nodeCount; ++k) {
        const double* a = e->nodes[k]->coordinates;
        const double* b = e->nodes[(k + 1) % e->nodeCount]->coordinates;
        normal[0] += (a[1] - b[1]) * (a[2] + b[2]);
        normal[1] += (a[2] - b[2]) * (a[0] + b[0]);
        normal[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    double z = 0;
    for (int m = 0; m < 3; ++m) z += normal[m] * ViewState.orientation[m][2];
    return z;
}

// Plates and shells under a two-skin item show the second skin on the side that faces
// the viewer, the first on the other; "Display Skin Surface Inside Out" swaps them.
bool hasTwoSkins(const Element* e, int32_t slots) {
    if (!contourValuesHaveTwoSkins || !isShellContourKind() || contourValueLocation != resultAtElementNodes ||
        contourValueCount < 2 * slots)
        return false;
    const PropertySet* set = getPropertySetInCurrentStage(e);
    return set && isPlateOrShellType(set->elementType);
}

bool showsSecondSkin(const Element* e, int32_t slots) {
    if (!hasTwoSkins(e, slots)) return false;
    double z = viewNormalZ(e);
    return ContourSettings.skinInsideOut ? z < 0 : z >= 0;
}

// Shells shown with their thickness: their offset faces and walls carry the bands in
// place of the mid-surface, each corner with its source node's value; the face on the
// side of the normal shows the skin that side shows without thickness, the other face
// the other skin, and a wall each at its own face's corners.
void thickShellPatches(const std::vector<int32_t>& firsts, int32_t slots, std::vector<ContourPatch>& patches,
                       std::unordered_map<const Element*, int32_t>& sources) {
    std::unordered_map<const Element*, int32_t> index;
    for (int32_t i = 0; i < modelTables.elementCount; ++i) index[modelTables.elementTable[i]] = i;
    std::unordered_map<const Node*, const Node*> sourceNode;
    for (int32_t n = 0; n < thickShellNodeCount(); ++n) sourceNode[thickShellNodeAt(n)->node] = thickShellNodeAt(n)->source;
    for (int32_t k = 0; k < thickShellSurfaceCount(); ++k) {
        const SurfaceMesh* surface = thickShellSurfaceAt(k)->surface;
        for (int32_t f = 0; f < surface->elementCount; ++f) {
            const Element* face = surface->elements[f];
            int16_t code = 0;
            const Element* source = thickShellSourceElement(face, &code);
            auto at = source ? index.find(source) : index.end();
            if (at == index.end() || !source->contourFlag || face->nodeCount < 3) continue;
            sources[source] = at->second;
            ContourPatch patch{face, source, firsts[(size_t)at->second], {}};
            bool found = true;
            for (int32_t j = 0; j < face->nodeCount && found; ++j) {
                auto known = sourceNode.find(face->nodes[j]);
                const Node* from = known == sourceNode.end() ? nullptr : known->second;
                Node* const* begin = source->nodes;
                Node* const* end = begin + source->nodeCount;
                Node* const* place = std::find(begin, end, const_cast<Node*>(from));
                found = from && place != end;
                patch.place[(size_t)j] = (int8_t)(place - begin);
            }
            if (!found) continue;
            if (hasTwoSkins(source, slots)) {
                const int32_t outer = ContourSettings.skinInsideOut ? 0 : slots, inner = slots - outer;
                for (int32_t j = 0; j < face->nodeCount; ++j) {
                    // A wall runs from two nodes of the front face to their partners behind.
                    bool front = code == thickShellFront || (code == thickShellWall && j < 2);
                    patch.shift[(size_t)j] = front ? outer : inner;
                }
            }
            patches.push_back(patch);
        }
    }
}

// A fingerprint of everything a solid's patches are found from: each element of the table
// with its flag and nodes, each surface with its shown flag and each face with its outer
// mark and nodes. Reading them all costs a small part of finding the patches again, and an
// edit of the mesh, however made, changes what is read: a record freed and made again at
// the same place with the same nodes gives the same patches.
uint64_t volumePatchFingerprint() {
    uint64_t digest = 1469598103934665603ull;
    auto mix = [&digest](uint64_t word) { digest = (digest ^ word) * 1099511628211ull; };
    mix((uint64_t)(uintptr_t)modelTables.elementTable);
    mix((uint64_t)modelTables.elementCount);
    // Each element's words make a digest of their own, mixed into the whole: the elements'
    // chains run side by side, and the records are asked for ahead of their turn, since
    // every frame reads them all.
    constexpr int32_t ahead = 8;
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        if (i + ahead < modelTables.elementCount) __builtin_prefetch(&modelTables.elementTable[i + ahead]->contourFlag);
        const Element* e = modelTables.elementTable[i];
        uint64_t own = 1469598103934665603ull;
        auto mixOwn = [&own](uint64_t word) { own = (own ^ word) * 1099511628211ull; };
        mixOwn((uint64_t)(uintptr_t)e);
        mixOwn((uint64_t)e->contourFlag << 8 | (uint64_t)(uint8_t)e->nodeCount);
        for (int32_t k = 0; k < e->nodeCount; ++k) mixOwn((uint64_t)(uintptr_t)e->nodes[k]);
        mix(own);
    }
    mix((uint64_t)modelTables.surfaceMeshCount);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        mix((uint64_t)(uintptr_t)surface);
        mix((uint64_t)(uint16_t)surface->renderFlag << 32 | (uint64_t)(uint32_t)surface->elementCount);
        for (int32_t f = 0; f < surface->elementCount; ++f) {
            const Element* face = surface->elements[f];
            mix((uint64_t)(uintptr_t)face);
            mix((uint64_t)face->exteriorMark << 8 | (uint64_t)(uint8_t)face->nodeCount);
            for (int32_t k = 0; k < face->nodeCount; ++k) mix((uint64_t)(uintptr_t)face->nodes[k]);
        }
    }
    return digest;
}

// A solid's patches, kept from the frame that found them while their fingerprint holds.
struct KeptVolumePatches {
    bool held = false;
    uint64_t fingerprint = 0;
    std::vector<ContourPatch> patches;
    // Any other model's patches, found afresh at each call and held to the next one.
    std::vector<ContourPatch> found;
};
KeptVolumePatches keptVolumePatches;

std::vector<ContourPatch> findVolumePatches(const std::vector<int32_t>& firsts);

// Each element's first slot among the element nodes of the table.
std::vector<int32_t> firstElementNodeSlots(int32_t* slots) {
    std::vector<int32_t> firsts((size_t)modelTables.elementCount);
    *slots = 0;
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        firsts[(size_t)i] = *slots;
        *slots += modelTables.elementTable[i]->nodeCount;
    }
    return firsts;
}

// What an open drawing pass has worked out once for all its pictures: the model, its
// results and the patches stand still while it is open, and its end forgets them.
struct ContourDrawingPassRecord {
    int32_t depth = 0;
    // A solid's patches, found or checked at the pass's first call.
    bool patchesChecked = false;
    // The digests of the patches and of the nodes, with the place of what they were worked
    // from: a call that finds another table or other patches works them again.
    bool nodesHeld = false;
    const ContourPatch* patchesAt = nullptr;
    size_t patchCount = 0;
    Node** nodeTable = nullptr;
    int32_t nodeCount = 0;
    uint64_t patchDigest = 0, nodeDigest = 0, loadedDigest = 0;
};
ContourDrawingPassRecord contourDrawingPass;

// The patches as held until the next call: a caller that reads them only takes no copy.
const std::vector<ContourPatch>& heldContourPatches() {
    std::vector<ContourPatch>& patches = keptVolumePatches.found;
    patches.clear();
    int32_t slots = 0;
    if (analysisSettings.modelClass == modelVolume) {
        ContourDrawingPassRecord& pass = contourDrawingPass;
        if (pass.depth > 0 && pass.patchesChecked && keptVolumePatches.held) return keptVolumePatches.patches;
        pass.patchesChecked = pass.depth > 0;
        markExteriorVolumeSurfaces();
        const uint64_t fingerprint = volumePatchFingerprint();
        KeptVolumePatches& kept = keptVolumePatches;
        if (!kept.held || kept.fingerprint != fingerprint) {
            kept.patches = findVolumePatches(firstElementNodeSlots(&slots));
            kept.fingerprint = fingerprint;
            kept.held = true;
        }
        return kept.patches;
    }
    const std::vector<int32_t> firsts = firstElementNodeSlots(&slots);
    std::unordered_map<const Element*, int32_t> thick;
    if (DisplayFlags[flagThickShellsShown]) thickShellPatches(firsts, slots, patches, thick);
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        const Element* e = modelTables.elementTable[i];
        if (!e->contourFlag || e->nodeCount < 3 || thick.count(e)) continue;
        ContourPatch patch{e, e, firsts[(size_t)i] + (showsSecondSkin(e, slots) ? slots : 0), {}};
        for (int8_t k = 0; k < 8; ++k) patch.place[(size_t)k] = k;
        patches.push_back(patch);
    }
    return patches;
}

std::vector<ContourPatch> contourPatches() { return heldContourPatches(); }

std::vector<ContourPatch> findVolumePatches(const std::vector<int32_t>& firsts) {
    std::vector<ContourPatch> patches;
    // The bricks' own node rings are no polygons: the outer surfaces carry the bands.
    // The bricks at each table node, in table order, as one array cut into runs; a node
    // the table does not hold keeps its list by a hash.
    std::vector<int32_t> runStart((size_t)modelTables.nodeCount + 1, 0), bricksAt;
    std::unordered_map<const Node*, std::vector<int32_t>> bricksAtOthers;
    // (node place, brick) of every brick corner in the table, read once.
    std::vector<std::pair<int32_t, int32_t>> corners;
    corners.reserve((size_t)modelTables.elementCount * 8);
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        const Element* e = modelTables.elementTable[i];
        if (!e->contourFlag || e->nodeCount < 4) continue;
        for (int32_t k = 0; k < e->nodeCount; ++k) {
            const int32_t place = nodeTablePlace(e->nodes[k]);
            if (place < 0) {
                bricksAtOthers[e->nodes[k]].push_back(i);
                continue;
            }
            ++runStart[(size_t)place + 1];
            corners.emplace_back(place, i);
        }
    }
    for (size_t j = 1; j < runStart.size(); ++j) runStart[j] += runStart[j - 1];
    bricksAt.resize(corners.size());
    {
        std::vector<int32_t> next(runStart.begin(), runStart.end() - 1);
        for (const auto& [place, brick] : corners) bricksAt[(size_t)next[(size_t)place]++] = brick;
    }
    auto bricksAtNode = [&](const Node* node, const int32_t** first, const int32_t** last) {
        const int32_t place = nodeTablePlace(node);
        if (place >= 0) {
            *first = bricksAt.data() + runStart[(size_t)place];
            *last = bricksAt.data() + runStart[(size_t)place + 1];
            return;
        }
        auto found = bricksAtOthers.find(node);
        *first = *last = nullptr;
        if (found != bricksAtOthers.end()) *first = found->second.data(), *last = *first + found->second.size();
    };
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (surface->renderFlag <= 0) continue;
        for (int32_t f = 0; f < surface->elementCount; ++f) {
            const Element* face = surface->elements[f];
            if (face->nodeCount < 3 || face->nodeCount > 8 || !face->exteriorMark) continue;
            const int32_t *first = nullptr, *last = nullptr;
            bricksAtNode(face->nodes[0], &first, &last);
            for (const int32_t* candidate = first; candidate != last; ++candidate) {
                const int32_t i = *candidate;
                const Element* brick = modelTables.elementTable[i];
                ContourPatch patch{face, brick, firsts[(size_t)i], {}};
                bool closes = true;
                for (int32_t k = 0; k < face->nodeCount && closes; ++k) {
                    Node* const* end = brick->nodes + brick->nodeCount;
                    Node* const* begin = brick->nodes;
                    Node* const* at = std::find(begin, end, face->nodes[k]);
                    closes = at != end;
                    patch.place[(size_t)k] = (int8_t)(at - begin);
                }
                if (!closes) continue;
                patch.surface = surface;
                patches.push_back(patch);
                break;
            }
        }
    }
    return patches;
}

// The element's corners on the screen with their values; first is the element's first
// value when values are kept per element node.
void contourRing(const ContourPatch& patch, const std::unordered_map<const Node*, int32_t>& nodeSlot,
                 bool atNodes, std::vector<Corner>& ring, const double* values = nullptr, int32_t count = 0) {
    if (!values) values = contourValues, count = contourValueCount;
    ring.clear();
    const Element* e = patch.element;
    for (int32_t k = 0; k < e->nodeCount; ++k) {
        const Node* node = e->nodes[k];
        // The owner's node: the same one, unless the corner stands in for it (an offset face).
        auto slot = nodeSlot.find(patch.owner->nodes[patch.place[(size_t)k]]);
        int32_t at = atNodes ? (slot == nodeSlot.end() ? -1 : slot->second)
                             : patch.first + patch.place[(size_t)k] + patch.shift[(size_t)k];
        double v = at >= 0 && at < count ? values[at] : 0.0;
        ring.push_back({node->screenCoordinates[0], node->screenCoordinates[1], v,
                        {node->coordinates[0], node->coordinates[1], node->coordinates[2]}});
    }
}

// The value at the element's centre: the mean of the corners, with the mid-side nodes
// of eight-node quadrilaterals weighed as their shape functions do there.
double centreValue(const std::vector<Corner>& ring, int8_t nodeCount) {
    double corners = 0, mids = 0;
    if (nodeCount == 8) {
        for (int k = 0; k < 8; ++k) (k % 2 == 0 ? corners : mids) += ring[(size_t)k].value;
        return -0.25 * corners + 0.5 * mids;
    }
    for (const Corner& c : ring) corners += c.value;
    return corners / (double)ring.size();
}

Corner ringCentre(const std::vector<Corner>& ring, int8_t nodeCount) {
    Corner centre{0, 0, centreValue(ring, nodeCount)};
    for (const Corner& c : ring) {
        centre.x += c.x / (double)ring.size(), centre.y += c.y / (double)ring.size();
        for (int k = 0; k < 3; ++k) centre.model[k] += c.model[k] / (double)ring.size();
    }
    return centre;
}

// ---- Overlays: element edges, the outline and band borders over the bands --------

struct Segment {
    const Node* nodes[2];
    Corner ends[2];
};

void overlayColour(int16_t code, const std::array<uint8_t, 3>& band, uint8_t rgb[3]) {
    for (int ch = 0; ch < 3; ++ch) {
        uint8_t c = band[(size_t)ch];
        switch (code) {
        case 1: rgb[ch] = 0; break;
        case 2: rgb[ch] = 255; break;
        case 3: rgb[ch] = (uint8_t)(c + (255 - c) / 2); break;
        default: rgb[ch] = (uint8_t)(c / 2); break;
        }
    }
}

// A line whose colour follows the band of the value interpolated along it.
void drawOverlaySegment(const Corner& a, const Corner& b, int16_t code, const double* levels, int16_t n,
                        const std::array<uint8_t, 3>* colours) {
    double dx = b.x - a.x, dy = b.y - a.y;
    int32_t steps = std::max(1, (int32_t)std::ceil(std::max(std::fabs(dx), std::fabs(dy))));
    for (int32_t i = 0; i <= steps; ++i) {
        double t = (double)i / steps;
        uint8_t rgb[3];
        overlayColour(code, colours[contourBandOfValue(a.value + t * (b.value - a.value), levels, n)], rgb);
        setPixelRgb((int32_t)std::lround(a.x + t * dx), (int32_t)std::lround(a.y + t * dy), rgb[0], rgb[1], rgb[2]);
    }
}

// Mesh codes 1-4 draw every element edge, outline codes 5-8 only the edges of one element.
void drawMeshOverlay(const std::vector<Segment>& segments, int16_t code, const double* levels, int16_t n,
                     const std::array<uint8_t, 3>* colours) {
    bool outline = code >= contourOutlineBlack;
    std::unordered_map<const Node*, std::unordered_map<const Node*, int32_t>> uses;
    if (outline)
        for (const Segment& g : segments) ++uses[std::min(g.nodes[0], g.nodes[1])][std::max(g.nodes[0], g.nodes[1])];
    int16_t colourCode = (int16_t)(outline ? code - 4 : code);
    for (const Segment& g : segments) {
        if (outline && uses[std::min(g.nodes[0], g.nodes[1])][std::max(g.nodes[0], g.nodes[1])] > 1) continue;
        drawOverlaySegment(g.ends[0], g.ends[1], colourCode, levels, n, colours);
    }
}

// The captured mesh or outline over the banded picture: each of its line pixels that falls
// on a face takes the overlay's colour rule over the colour painted there.
void paintCapturedOverlayOverBands(int16_t code) {
    const PixelRect& r = ViewState.windowRect;
    const ColorRef white = rgbColor(255, 255, 255);
    const int16_t colourCode = (int16_t)(code >= contourOutlineBlack ? code - 4 : code);
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) {
            if (!isLineOverlayPixelSet(x, y)) continue;
            ColorRef under = getPixelColor(ViewCanvas.dc, x, y);
            if (under == white) continue;
            const std::array<uint8_t, 3> band = {(uint8_t)(under & 255), (uint8_t)((under >> 8) & 255),
                                                 (uint8_t)((under >> 16) & 255)};
            uint8_t rgb[3];
            overlayColour(colourCode, band, rgb);
            setPixelRgb(x, y, rgb[0], rgb[1], rgb[2]);
        }
}

// The band of every pixel the triangles cover, sampled as the quad tree samples; a pixel
// whose right or lower neighbour lies in another band is a border pixel.
void drawBorderOverlay(const std::vector<std::array<Corner, 3>>& triangles, int16_t code, const double* levels,
                       int16_t n, const std::array<uint8_t, 3>* colours) {
    const PixelRect& r = ViewState.windowRect;
    int32_t width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return;
    std::vector<int16_t> band((size_t)width * (size_t)height, -1);
    for (const std::array<Corner, 3>& t : triangles) {
        const Corner &a = t[0], &b = t[1], &c = t[2];
        double det = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        if (std::fabs(det) < 1e-12) continue;
        int32_t x0 = std::max(r.left, (int32_t)std::floor(std::min({a.x, b.x, c.x})));
        int32_t x1 = std::min(r.right - 1, (int32_t)std::ceil(std::max({a.x, b.x, c.x})));
        int32_t y0 = std::max(r.top, (int32_t)std::floor(std::min({a.y, b.y, c.y})));
        int32_t y1 = std::min(r.bottom - 1, (int32_t)std::ceil(std::max({a.y, b.y, c.y})));
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) {
                double wb = ((x - a.x) * (c.y - a.y) - (c.x - a.x) * (y - a.y)) / det;
                double wc = ((b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y)) / det;
                double wa = 1 - wb - wc;
                if (wa < -1e-9 || wb < -1e-9 || wc < -1e-9) continue;
                band[(size_t)(y - r.top) * (size_t)width + (size_t)(x - r.left)] =
                    contourBandOfValue(wa * a.value + wb * b.value + wc * c.value, levels, n);
            }
    }
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            int16_t k = band[(size_t)y * (size_t)width + (size_t)x];
            if (k < 0) continue;
            int16_t right = x + 1 < width ? band[(size_t)y * (size_t)width + (size_t)x + 1] : -1;
            int16_t below = y + 1 < height ? band[(size_t)(y + 1) * (size_t)width + (size_t)x] : -1;
            if ((right < 0 || right == k) && (below < 0 || below == k)) continue;
            uint8_t rgb[3];
            overlayColour(code, colours[k], rgb);
            setPixelRgb(x + r.left, y + r.top, rgb[0], rgb[1], rgb[2]);
        }
}

}  // namespace

bool isPlasticDitherPixel(int32_t x, int32_t y) {
    switch (ContourSettings.plasticZoneDithering) {
    case 1: return (x + y) % 2 != 0;
    case 2: return (x / 2 + y / 2) % 2 != 0;
    default: return true;
    }
}

double zoneMaskTintAt(int32_t x, int32_t y) {
    const ContourSettingsRecord& s = ContourSettings;
    double tint = isZoneMaskPixel(waterLevelMask, x, y) ? s.waterDimPercent * 0.01 : 0.0;
    double plastic = isZoneMaskPixel(plasticZoneMask, x, y) ? s.plasticZoneDimPercent * 0.01 : 0.0;
    if (plastic > 1e-6 && isPlasticDitherPixel(x, y)) tint += s.plasticZoneBrightness == 1 ? plastic * 0.6 : -plastic;
    return tint;
}

bool isNearWhitePixel(const float* rgb) { return rgb[0] > 0.9999f && rgb[1] > 0.9999f && rgb[2] > 0.9999f; }

namespace {

// The tint of a zone: above 0 a fade towards white by it, below 0 a darkening to its size.
double zoneTintFactor(int16_t variant) {
    const ContourSettingsRecord& s = ContourSettings;
    if (variant == 0) return s.waterDimPercent * 0.01;
    double p = s.plasticZoneDimPercent * 0.01;
    return s.plasticZoneBrightness == 1 ? 0.6 * p : -p;
}

void tintPixel(double c, float* v) {
    if (isNearWhitePixel(v)) return;
    const double d = 1 - c;
    for (int k = 0; k < 3; ++k) v[k] = c > 0 ? (float)std::min(1.0, v[k] * d + c) : (float)(v[k] * -c);
}

}  // namespace

void tintImageAgainstReference(int16_t variant, float* image, const float* reference, int32_t width, int32_t height,
                               int32_t viewHeight) {
    if (OutputTarget == outputToPrinter || !image || !reference) return;
    const double c = zoneTintFactor(variant);
    if (std::fabs(c) <= 1e-5) return;
    for (int32_t i = 0; i < height; ++i)
        for (int32_t j = 0; j < width; ++j) {
            size_t at = ((size_t)width * (size_t)i + (size_t)j) * 3;
            if (!isNearWhitePixel(reference + at)) continue;
            // The dithering is laid over the view image, whose rows run from the top.
            if (variant == 1 && !isPlasticDitherPixel(j, viewHeight - 1 - i)) continue;
            tintPixel(c, image + at);
        }
}

namespace {

// Copies of faces over copies of their nodes, the copies in model coordinates: each
// frame centres them on its own origin.
struct KeptFaces {
    std::vector<Node> nodes;
    std::vector<RenderFace> records;
    std::vector<RenderFace*> faces;
    uint64_t generation = 0;   // new with every keeping: the key of a view change's arrays
    uint64_t inputKey = 0;     // what the faces were made from, where keyed is set
    bool keyed = false;
};

// A digest of the words a picture is drawn from.
struct FrameKey {
    uint64_t digest = 1469598103934665603ull;
    void mix(uint64_t word) { digest = (digest ^ word) * 1099511628211ull; }
    void mixDouble(double x) {
        uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        mix(bits);
    }
    void mixPointer(const void* p) { mix((uint64_t)(uintptr_t)p); }
};

// The frame's centring: the arrays hold the coordinates as they were drawn.
void mixViewCentre(FrameKey& key) {
    key.mix(coordinatesCentred);
    for (int k = 0; k < 3; ++k) key.mixDouble(ViewState.viewOrigin[k]);
}

// The band colours the faces are drawn in and the line styles over them.
void mixBandColours(FrameKey& key, int16_t bandCount) {
    key.mix((uint64_t)(uint16_t)bandCount);
    for (int16_t b = 0; b < std::max<int16_t>(1, bandCount); ++b) {
        uint8_t rgb[3];
        resultBandRgb(b, rgb);
        key.mix((uint64_t)rgb[0] << 16 | (uint64_t)rgb[1] << 8 | rgb[2]);
    }
}

bool allFacesHaveResults(RenderFace* const* faces, int32_t count) {
    for (int32_t f = 0; f < count; ++f)
        if (getFaceShadingCode(faces[f]) == shadingModelColour) return false;
    return true;
}

void keepFaces(RenderFace* const* faces, int32_t count, KeptFaces& kept) {
    ++kept.generation;
    kept.keyed = false;
    // The copy of each vertex: table nodes by their place, the others by a hash.
    std::vector<int32_t> copyOfTableNode((size_t)modelTables.nodeCount, -1);
    std::unordered_map<const Node*, int32_t> copyOfOther;
    std::vector<int32_t> copyAt((size_t)count * 3);
    kept.nodes.clear();
    for (int32_t f = 0; f < count; ++f)
        for (int j = 0; j < 3; ++j) {
            const Node* v = faces[f]->vertices[j];
            const int32_t place = nodeTablePlace(v);
            int32_t& copy = place >= 0 ? copyOfTableNode[(size_t)place] : copyOfOther.emplace(v, -1).first->second;
            if (copy < 0) {
                copy = (int32_t)kept.nodes.size();
                kept.nodes.push_back(*v);
                if (coordinatesCentred)
                    for (int k = 0; k < 3; ++k) kept.nodes.back().coordinates[k] += ViewState.viewOrigin[k];
            }
            copyAt[(size_t)f * 3 + (size_t)j] = copy;
        }
    kept.records.clear();
    kept.records.reserve((size_t)count);
    for (int32_t f = 0; f < count; ++f) {
        RenderFace copy = *faces[f];
        for (int j = 0; j < 3; ++j) copy.vertices[j] = &kept.nodes[(size_t)copyAt[(size_t)f * 3 + (size_t)j]];
        copy.element = nullptr;
        copy.surface = nullptr;
        for (int j = 0; j < 3; ++j) copy.neighbours[j] = nullptr, copy.edges[j] = nullptr, copy.auxiliaryVertices[j] = nullptr;
        kept.records.push_back(copy);
    }
    kept.faces.clear();
    kept.faces.reserve(kept.records.size());
    for (RenderFace& r : kept.records) kept.faces.push_back(&r);
}

// Centres kept nodes on the open frame's origin for the life of the object; their model
// coordinates come back exactly.
class CentredKeptNodes {
public:
    explicit CentredKeptNodes(std::vector<Node>& nodes) : nodes_(nodes) {
        if (!coordinatesCentred) return;
        kept_.reserve(nodes_.size());
        for (Node& n : nodes_) {
            kept_.push_back({n.coordinates[0], n.coordinates[1], n.coordinates[2]});
            for (int k = 0; k < 3; ++k) n.coordinates[k] -= ViewState.viewOrigin[k];
        }
    }
    ~CentredKeptNodes() {
        for (size_t i = 0; i < kept_.size(); ++i) std::copy(kept_[i].begin(), kept_[i].end(), nodes_[i].coordinates);
    }
    CentredKeptNodes(const CentredKeptNodes&) = delete;
    CentredKeptNodes& operator=(const CentredKeptNodes&) = delete;

private:
    std::vector<Node>& nodes_;
    std::vector<std::array<double, 3>> kept_;
};

// Records made for one picture at addresses that hold while more are added; the blocks
// stay for the next picture, which makes as many again.
template <typename T>
struct MadeRecords {
    static constexpr size_t blockSize = 1024;
    std::vector<std::unique_ptr<T[]>> blocks;
    size_t used = 0;
    T& add(const T& value) {
        if (used == blocks.size() * blockSize) blocks.push_back(std::make_unique<T[]>(blockSize));
        T& record = blocks[used / blockSize][used % blockSize];
        record = value;
        ++used;
        return record;
    }
    template <typename F>
    void forEach(F f) {
        for (size_t i = 0; i < used; ++i) f(blocks[i / blockSize][i % blockSize]);
    }
    void clear() { used = 0; }
};

// The faces and points the cuts make; they live until the picture is drawn.
struct CrossPlaneCut {
    MadeRecords<Node> points;
    MadeRecords<RenderFace> records;
    bool inUse = false;
};

// The faces of the last full OpenGL frame: a view change redraws them without the values
// or the model being read again.
struct SavedResultFrame : KeptFaces {
    int16_t bandCount = 0;
    bool lit = false;
    bool allWithResults = false;   // no face in the face pen: all are drawn in band colours
    // The banded faces of the last full frame and of the last view change, as arrays.
    KeptBandedFaces banded, bandedViewChange;
    // The clipping plane's cut of the contoured volumes, model coordinates and values,
    // each triangle as the section mesh made it: a frame that only turns the view (or
    // changes the bands or the boundary style) draws it again without cutting.
    struct KeptSection {
        uint64_t inputKey = 0;
        bool held = false;
        std::vector<std::array<SectionPoint, 3>> triangles;
    } clipSection;
    // The cuts' records of the picture being drawn.
    CrossPlaneCut cut;
};
SavedResultFrame savedResultFrame;

void saveResultFrame(RenderFace** faces, int32_t count, int16_t bandCount, bool lit) {
    keepFaces(faces, count, savedResultFrame);
    savedResultFrame.bandCount = bandCount;
    savedResultFrame.lit = lit;
    savedResultFrame.allWithResults = allFacesHaveResults(faces, count);
}

// What a full frame's faces and their bands are made from, where no cut, light or second
// skin takes part: the patches, the values and how they are read, the node coordinates
// (a deformed shape moves them), the levels and colours and the overlays.
// The digests of the patches and of the nodes a contour key is made from. The nodes'
// loaded flags get a digest of their own, worked where `withLoaded` is set.
void contourShapeDigests(const std::vector<ContourPatch>& patches, bool withLoaded, uint64_t* patchDigest,
                         uint64_t* nodeDigest, uint64_t* loadedDigest) {
    FrameKey shape;
    shape.mix(patches.size());
    for (const ContourPatch& patch : patches) {
        shape.mixPointer(patch.element);
        shape.mixPointer(patch.owner);
        shape.mixPointer(patch.surface);
        shape.mix((uint64_t)(uint32_t)patch.first << 8 | (uint64_t)(uint8_t)patch.element->nodeCount);
        for (int32_t k = 0; k < patch.element->nodeCount && k < 8; ++k) {
            shape.mixPointer(patch.element->nodes[k]);
            shape.mix((uint64_t)(uint8_t)patch.place[(size_t)k] << 32 | (uint64_t)(uint32_t)patch.shift[(size_t)k]);
        }
    }
    *patchDigest = shape.digest;
    // Each node's words make a key of their own, mixed into the whole, so that the nodes'
    // chains run side by side; the records are asked for ahead of their turn. The loaded
    // flags go 64 to a word.
    FrameKey nodes, loaded;
    uint64_t flags = 0;
    constexpr int32_t ahead = 8;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        if (i + ahead < modelTables.nodeCount) {
            // The count of degrees of freedom lies a cache line beyond the coordinates.
            const Node* later = modelTables.nodeTable[i + ahead];
            __builtin_prefetch(later->coordinates);
            if (withLoaded) __builtin_prefetch(&later->dofCount);
        }
        const Node* node = modelTables.nodeTable[i];
        FrameKey own;
        own.mixPointer(node);
        for (int k = 0; k < 3; ++k) own.mixDouble(node->coordinates[k]);
        nodes.mix(own.digest);
        if (withLoaded) {
            flags |= (uint64_t)nodeHasLoadedValue(node) << (i & 63);
            if ((i & 63) == 63 || i + 1 == modelTables.nodeCount) {
                loaded.mix(flags);
                flags = 0;
            }
        }
    }
    *nodeDigest = nodes.digest;
    *loadedDigest = withLoaded ? loaded.digest : 0;
}

// What a full frame's faces and their bands are made from, where no cut, light or second
// skin takes part: the patches, the values and how they are read, the node coordinates
// (a deformed shape moves them), the levels and colours and the overlays. Inside a drawing
// pass the patches and nodes are digested once for all its pictures.
uint64_t contourInputKey(const std::vector<ContourPatch>& patches, const double* values, int32_t count,
                         bool atNodes) {
    FrameKey key;
    key.mix((uint64_t)analysisSettings.modelClass);
    key.mix(atNodes);
    key.mix((uint64_t)(uint32_t)count);
    for (int32_t i = 0; values && i < count; ++i) key.mixDouble(values[i]);
    uint64_t patchDigest = 0, nodeDigest = 0, loadedDigest = 0;
    ContourDrawingPassRecord& pass = contourDrawingPass;
    if (pass.depth > 0) {
        if (!pass.nodesHeld || pass.patchesAt != patches.data() || pass.patchCount != patches.size() ||
            pass.nodeTable != modelTables.nodeTable || pass.nodeCount != modelTables.nodeCount) {
            contourShapeDigests(patches, true, &pass.patchDigest, &pass.nodeDigest, &pass.loadedDigest);
            pass.nodesHeld = true;
            pass.patchesAt = patches.data();
            pass.patchCount = patches.size();
            pass.nodeTable = modelTables.nodeTable;
            pass.nodeCount = modelTables.nodeCount;
        }
        patchDigest = pass.patchDigest;
        nodeDigest = pass.nodeDigest;
        loadedDigest = pass.loadedDigest;
    } else {
        contourShapeDigests(patches, atNodes, &patchDigest, &nodeDigest, &loadedDigest);
    }
    key.mix(patchDigest);
    key.mixPointer(modelTables.nodeTable);
    key.mix((uint64_t)modelTables.nodeCount);
    key.mix(nodeDigest);
    if (atNodes) key.mix(loadedDigest);
    key.mix(nodesDeformed);
    mixViewCentre(key);
    return key.digest;
}

// The keyed faces of each zone mask's last OpenGL picture (water level, plastic zone):
// the fast frame draws its reference images from them in the new view.
struct ZoneMaskFaces : KeptFaces {
    // The split faces of the last full frame and of the last view change, as arrays.
    KeptSplitFaces split, splitViewChange;
    // The mask's slot holds the picture of these faces in this view while its block is this
    // one: a full frame of the same view then reads it from there instead of drawing it.
    uint64_t pictureKey = 0;
    const uint8_t* pictureBlock = nullptr;
};
ZoneMaskFaces zoneMaskFaces[2];

// A zone mask's faces split at zero into the open frame. The same faces about the same
// centre draw the same split: the arrays of the last one.
const KeptSplitFaces& zoneMaskSplitInView(ZoneMaskFaces& kept) {
    FrameKey key;
    key.mix(kept.generation);
    mixViewCentre(key);
    KeptSplitFaces& split = kept.splitViewChange;
    if (!keptSplitFacesHold(split, key.digest)) {
        CentredKeptNodes centred(kept.nodes);
        keepFacesSplitAtZero(kept.faces.data(), (int32_t)kept.faces.size(), split, key.digest);
    }
    return split;
}
void drawZoneMaskSplit(ZoneMaskFaces& kept) { drawKeptFacesSplitAtZero(zoneMaskSplitInView(kept)); }

// A zone mask's faces split at zero in a frame of their own, read back into the view image.
void drawZoneMaskFacesGl(ZoneMaskFaces& kept) {
    const int16_t keptTarget = OutputTarget;
    OutputTarget = outputToBitmap;
    beginViewDrawing(&ViewCanvas, true);
    beginGlFrame(1, 0);
    drawZoneMaskSplit(kept);
    endGlFrame(nullptr, glFrameCopy);
    endViewDrawing(&ViewCanvas);
    OutputTarget = keptTarget;
}

// A mask slot of four bytes a pixel, rows top down, as the view image leaves it.
void noteFourByteMaskLayout(int32_t rowBytes, int32_t height) {
    capturedRowBytes = rowBytes;
    capturedBytesPerPixel = 4;
    maskPixelLayout.zoneWhite = true;
    maskPixelLayout.bytesPerPixel = 4;
    maskPixelLayout.bytesPerRow = rowBytes;
    maskPixelLayout.byteCount = rowBytes * height;
}

// The kept split faces drawn in the open frame and read straight into `slot`, laid out as
// the view image the mask's own frame would leave: rows top down, B, G, R and an opaque
// fourth byte. The frame's buffers are left as the split drew them.
void drawZoneMaskFacesInFrame(ZoneMaskFaces& kept, uint8_t** slot) {
    drawZoneMaskSplit(kept);
    releaseZoneMask(slot);
    const int32_t width = glView.viewportWidth, height = glView.viewportHeight;
    if (width <= 0 || height <= 0) return;
    glFinish();
    uint8_t* pixels = readBackColourBytes();
    if (!pixels) return;
    const int32_t rowBytes = width * 4;
    *slot = allocateArray<uint8_t>((size_t)rowBytes * height);
    for (int32_t l = 0; l < height; ++l) {
        const uint8_t* from = pixels + (size_t)rowBytes * l;
        uint8_t* row = *slot + (size_t)(height - l - 1) * rowBytes;
        for (int32_t j = 0; j < rowBytes; j += 4) {
            row[j] = from[j];
            row[j + 1] = from[j + 1];
            row[j + 2] = from[j + 2];
            row[j + 3] = 0xff;
        }
    }
    freeBlock(pixels);
    noteFourByteMaskLayout(rowBytes, height);
}

// The frame's picture read back and tinted where the zone masks hold: each tinted pixel
// is worked as tintImageAgainstReference works it on the floats read back, so that the
// picture is the same without a float image or reference images.
uint8_t* tintResultPixels(uint8_t* pixels);
uint8_t* readBackTintedResultPixels() {
    glFinish();
    return tintResultPixels(readBackColourBytes());
}

// The mask's slot made from the frame's alpha, which drawKeptFacesSplitAtZero drew it in
// (its tone in every byte of the picture it draws in colour): the picture the mask's own
// read-back leaves there.
void captureZoneMaskFromAlpha(const uint8_t* pixels, uint8_t** slot) {
    releaseZoneMask(slot);
    const int32_t width = glView.viewportWidth, height = glView.viewportHeight;
    if (!pixels || width <= 0 || height <= 0) return;
    const int32_t rowBytes = width * 4;
    *slot = allocateArray<uint8_t>((size_t)rowBytes * height);
    for (int32_t l = 0; l < height; ++l) {
        const uint8_t* from = pixels + (size_t)rowBytes * l;
        uint8_t* row = *slot + (size_t)(height - l - 1) * rowBytes;
        for (int32_t j = 0; j < rowBytes; j += 4) {
            const uint8_t tone = from[j + 3];
            row[j] = row[j + 1] = row[j + 2] = tone;
            row[j + 3] = 0xff;
        }
    }
    noteFourByteMaskLayout(rowBytes, height);
}

// The frame's picture tinted where the zone masks hold, water level first.
uint8_t* tintResultPixels(uint8_t* pixels) {
    if (!pixels || (!waterLevelMask && !plasticZoneMask) || maskPixelLayout.bytesPerRow <= 0) return pixels;
    if (OutputTarget == outputToPrinter) return pixels;
    const int32_t viewHeight = maskPixelLayout.byteCount / maskPixelLayout.bytesPerRow;
    const int32_t width = glView.viewportWidth, height = std::min(glView.viewportHeight, viewHeight);
    const double water = zoneTintFactor(0), plastic = zoneTintFactor(1);
    const bool byWater = waterLevelMask && std::fabs(water) > 1e-5;
    const bool byPlastic = plasticZoneMask && std::fabs(plastic) > 1e-5;
    if (width <= 0 || height <= 0 || (!byWater && !byPlastic)) return pixels;
    // One zone's tint of a pixel is each byte's own, bar a white pixel, which stays: the bytes
    // it gives are tabled once. Pixels in both zones are worked on their floats.
    auto tintTable = [](double c, uint8_t* table) {
        for (int b = 0; b < 256; ++b) {
            float v[3] = {readBackByteAsFloat((uint8_t)b), 0.0f, 0.0f};
            tintPixel(c, v);
            table[b] = viewImageByte(v[0]);
        }
    };
    uint8_t waterBytes[256], plasticBytes[256];
    tintTable(water, waterBytes);
    tintTable(plastic, plasticBytes);
    const MaskPixelLayout& m = maskPixelLayout;
    // The mask's zone test, as isZoneMaskPixel makes it, on a row already found.
    auto inZone = [&m](const uint8_t* mask, int32_t rowOffset, int32_t x) {
        if (x * m.bytesPerPixel >= m.bytesPerRow) return false;
        const int32_t offset = x * m.bytesPerPixel + rowOffset;
        if (offset + 3 > m.byteCount) return false;
        const uint8_t* q = mask + offset;
        if (m.zoneWhite) return q[0] == 255 && q[1] == 255 && q[2] == 255;
        const uint8_t rgb[3] = {q[2], q[1], q[0]};
        return isBackgroundColor(rgb);
    };
    for (int32_t i = 0; i < height; ++i) {
        const int32_t y = viewHeight - 1 - i;
        const int32_t rowOffset = y * m.bytesPerRow;
        uint8_t* px = pixels + (size_t)width * (size_t)i * 4;
        for (int32_t j = 0; j < width; ++j, px += 4) {
            const bool w = byWater && inZone(waterLevelMask, rowOffset, j);
            const bool p = byPlastic && inZone(plasticZoneMask, rowOffset, j) && isPlasticDitherPixel(j, y);
            if (!w && !p) continue;
            if (w != p) {
                if (px[0] == 255 && px[1] == 255 && px[2] == 255) continue;
                const uint8_t* table = w ? waterBytes : plasticBytes;
                for (int k = 0; k < 3; ++k) px[k] = table[px[k]];
                continue;
            }
            float v[3] = {readBackByteAsFloat(px[2]), readBackByteAsFloat(px[1]), readBackByteAsFloat(px[0])};
            tintPixel(water, v);
            tintPixel(plastic, v);
            for (int k = 0; k < 3; ++k) px[2 - k] = viewImageByte(v[k]);
        }
    }
    return pixels;
}

// What the mask's picture shows besides its faces: the view the frame draws it in. Zero,
// never kept, in perspective, whose frame takes its depths from more than the nodes.
uint64_t zoneMaskPictureKey(uint64_t inputKey) {
    if (ViewState.perspectiveOn || cameraOn) return 0;
    FrameKey key;
    key.mix(inputKey);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) key.mixDouble(ViewState.scaledView[r][c]);
    for (int k = 0; k < 2; ++k) key.mixDouble(ViewState.panOffset[k]);
    const PixelRect& w = ViewState.windowRect;
    key.mix((uint64_t)(uint32_t)w.left << 32 | (uint32_t)w.top);
    key.mix((uint64_t)(uint32_t)w.right << 32 | (uint32_t)w.bottom);
    BitmapRef canvas = getOffscreenBitmap(&ViewCanvas);
    key.mix(canvas ? (uint64_t)(uint32_t)getBitmapWidth(canvas) << 32 | (uint32_t)getBitmapHeight(canvas) : 0);
    key.mix(isLightBackground());
    // The frame's depth slab: the nodes' part follows from their coordinates and the view
    // centre, which the input key holds, and the view keyed above; the rest is read here.
    key.mix((uint64_t)(uint16_t)analysisSetup.CoordinateCount);
    double lowest = 1e300, highest = -1e300;
    takeParallelDepthsBesideNodes(&lowest, &highest);
    key.mixDouble(lowest);
    key.mixDouble(highest);
    return key.digest == 0 ? 1 : key.digest;
}

// The OpenGL twin of the zone image: the contoured faces, keyed by their values, split at
// zero in the frame (white where at most 0, grey above) and read back into the view
// image; the depth buffer keeps only the nearest face at each pixel.
// False where `slot` already holds the picture these values would draw in this view: the
// view image is then left as it was. Otherwise the picture is drawn into the view image.
bool paintZoneMaskImageGl(const double* values, int32_t count, bool atNodes, int16_t zone, uint8_t** slot = nullptr) {
    const std::vector<ContourPatch>& patches = heldContourPatches();
    // The split of unchanged values over unchanged faces is drawn from the last one's arrays.
    const bool keptZone = zone == 0 || zone == 1;
    uint64_t inputKey = 0;
    if (keptZone) {
        inputKey = contourInputKey(patches, values, count, atNodes);
        ZoneMaskFaces& kept = zoneMaskFaces[zone];
        const uint64_t pictureKey = slot ? zoneMaskPictureKey(inputKey) : 0;
        if (pictureKey && kept.keyed && kept.inputKey == inputKey && kept.pictureKey == pictureKey && *slot &&
            *slot == kept.pictureBlock && !kept.faces.empty())
            return false;
        kept.pictureKey = pictureKey;
        kept.pictureBlock = nullptr;
    }
    if (redrawRouteObserver) redrawRouteObserver("paintZoneMaskImageGl");
    projectAllNodesToScreen();
    if (keptZone) {
        ZoneMaskFaces& kept = zoneMaskFaces[zone];
        const KeptSplitFaces& split = kept.split;
        if (kept.keyed && kept.inputKey == inputKey && !kept.faces.empty() && keptSplitFacesHold(split, inputKey)) {
            const int16_t keptTarget = OutputTarget;
            OutputTarget = outputToBitmap;
            beginViewDrawing(&ViewCanvas, true);
            beginGlFrame(1, 0);
            drawKeptFacesSplitAtZero(split);
            endGlFrame(nullptr, glFrameCopy);
            endViewDrawing(&ViewCanvas);
            OutputTarget = keptTarget;
            return true;
        }
    }
    std::unordered_map<const Node*, int32_t> nodeSlot = contourNodeSlots();
    struct Fan {
        const Element* element;
        std::vector<Corner> ring;
    };
    std::vector<Fan> fans;
    size_t triangles = 0, centreCount = 0;
    for (const ContourPatch& patch : patches) {
        fans.push_back({patch.element, {}});
        contourRing(patch, nodeSlot, atNodes, fans.back().ring, values, count);
        bool plain = patch.element->nodeCount == 3;
        triangles += plain ? 1 : (size_t)patch.element->nodeCount;
        centreCount += plain ? 0 : 1;
    }
    const int16_t keptTarget = OutputTarget;
    OutputTarget = outputToBitmap;
    beginViewDrawing(&ViewCanvas, true);
    beginGlFrame(1, 0);
    // The element centres are made once the frame has centred the node coordinates.
    std::vector<Node> centres(centreCount);
    std::vector<RenderFace> records(triangles);
    std::vector<RenderFace*> faces;
    faces.reserve(triangles);
    auto addFace = [&](Node* a, double va, Node* b, double vb, Node* c, double vc) {
        RenderFace& f = records[faces.size()];
        f = RenderFace{};
        Node* corner[3] = {a, b, c};
        const double key[3] = {va, vb, vc};
        for (int j = 0; j < 3; ++j) {
            f.vertices[j] = corner[j];
            f.vertexLevels[j] = key[j];
        }
        faces.push_back(&f);
    };
    size_t centreAt = 0;
    for (const Fan& fan : fans) {
        const Element* e = fan.element;
        const std::vector<Corner>& ring = fan.ring;
        if (e->nodeCount == 3) {
            addFace(e->nodes[0], ring[0].value, e->nodes[1], ring[1].value, e->nodes[2], ring[2].value);
            continue;
        }
        Node& middle = centres[centreAt++];
        for (int32_t k = 0; k < e->nodeCount; ++k)
            for (int m = 0; m < 3; ++m) middle.coordinates[m] += e->nodes[k]->coordinates[m] / e->nodeCount;
        double centre = centreValue(ring, e->nodeCount);
        for (size_t k = 0; k < ring.size(); ++k) {
            size_t next = (k + 1) % ring.size();
            addFace(&middle, centre, e->nodes[k], ring[k].value, e->nodes[next], ring[next].value);
        }
    }
    if (keptZone) {
        keepFacesSplitAtZero(faces.data(), (int32_t)faces.size(), zoneMaskFaces[zone].split, inputKey);
        drawKeptFacesSplitAtZero(zoneMaskFaces[zone].split);
    } else {
        drawFacesSplitAtZero(faces.data(), (int32_t)faces.size());
    }
    if (keptZone) {
        const uint64_t pictureKey = zoneMaskFaces[zone].pictureKey;
        keepFaces(faces.data(), (int32_t)faces.size(), zoneMaskFaces[zone]);
        zoneMaskFaces[zone].inputKey = inputKey;
        zoneMaskFaces[zone].keyed = true;
        zoneMaskFaces[zone].pictureKey = pictureKey;
    }
    endGlFrame(nullptr, glFrameCopy);
    endViewDrawing(&ViewCanvas);
    OutputTarget = keptTarget;
    return true;
}

}  // namespace

ContourDrawingPass::ContourDrawingPass() { ++contourDrawingPass.depth; }

ContourDrawingPass::~ContourDrawingPass() {
    if (--contourDrawingPass.depth == 0) contourDrawingPass = ContourDrawingPassRecord{};
}

bool paintAndCaptureZoneMask(const double* values, int32_t count, bool atNodes, int16_t zone, uint8_t** slot) {
    if (isOpenGlDrawing() && !isGlFrameOpen() && (zone == 0 || zone == 1)) {
        ZoneMaskFaces& kept = zoneMaskFaces[zone];
        if (!paintZoneMaskImageGl(values, count, atNodes, zone, slot)) return true;
        captureZoneMask(slot, true);
        kept.pictureBlock = kept.pictureKey ? *slot : nullptr;
        return true;
    }
    bool zoneWhite = paintZoneMaskImage(values, count, atNodes, zone);
    captureZoneMask(slot, zoneWhite);
    return zoneWhite;
}

bool paintZoneMaskImage(const double* values, int32_t count, bool atNodes, int16_t zone) {
    if (isOpenGlDrawing() && !isGlFrameOpen()) {
        paintZoneMaskImageGl(values, count, atNodes, zone);
        return true;
    }
    if (zone == 0 || zone == 1) zoneMaskFaces[zone] = ZoneMaskFaces{};
    projectAllNodesToScreen();
    // Drawn into the view image only: the window never shows a mask.
    const int16_t keptTarget = OutputTarget;
    OutputTarget = outputToBitmap;
    beginViewDrawing(&ViewCanvas, true);
    const uint8_t zoneTone = isLightBackground() ? 255 : 0;
    std::unordered_map<const Node*, int32_t> nodeSlot = contourNodeSlots();
    std::vector<ContourPatch> patches = contourPatches();
    patches.erase(std::remove_if(patches.begin(), patches.end(), facesAwayFromViewer), patches.end());
    struct Piece {
        std::array<Corner, 3> corners;
        double depth;
    };
    std::vector<Piece> pieces;
    std::vector<Corner> ring;
    for (const ContourPatch& patch : patches) {
        const Element* e = patch.element;
        contourRing(patch, nodeSlot, atNodes, ring, values, count);
        double depth = 0;
        for (int32_t k = 0; k < e->nodeCount; ++k) depth += e->nodes[k]->screenCoordinates[2] / e->nodeCount;
        if (e->nodeCount == 3) {
            pieces.push_back({{ring[0], ring[1], ring[2]}, depth});
            continue;
        }
        Corner centre = ringCentre(ring, e->nodeCount);
        for (size_t k = 0; k < ring.size(); ++k) pieces.push_back({{centre, ring[k], ring[(k + 1) % ring.size()]}, depth});
    }
    // Far to near, so that the zone of a near face wins over what lies behind it.
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.depth < b.depth; });
    for (const Piece& piece : pieces) {
        const Corner &a = piece.corners[0], &b = piece.corners[1], &c = piece.corners[2];
        int32_t x0 = (int32_t)std::floor(std::min({a.x, b.x, c.x})), x1 = (int32_t)std::ceil(std::max({a.x, b.x, c.x}));
        int32_t y0 = (int32_t)std::floor(std::min({a.y, b.y, c.y})), y1 = (int32_t)std::ceil(std::max({a.y, b.y, c.y}));
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) {
                double v;
                if (!valueInTriangle(a, b, c, x, y, &v)) continue;
                uint8_t g = v <= 0.0 ? zoneTone : (uint8_t)100;
                setPixelRgb(x, y, g, g, g);
            }
    }
    endViewDrawing(&ViewCanvas);
    OutputTarget = keptTarget;
    return false;
}

int32_t contourValuesAtNode(const Node* node, double* out, int32_t capacity) {
    std::unordered_map<const Node*, int32_t> nodeSlot = contourNodeSlots();
    bool atNodes = contourValueLocation == resultAtNodes;
    int32_t found = 0, running = 0;
    std::vector<Corner> ring;
    for (int32_t i = 0; i < modelTables.elementCount && found < capacity; ++i) {
        const Element* e = modelTables.elementTable[i];
        ContourPatch own{e, e, running, {}};
        for (int8_t k = 0; k < 8; ++k) own.place[(size_t)k] = k;
        running += e->nodeCount;
        if (!e->contourFlag || e->nodeCount < 3 || e->nodeCount > 8) continue;
        contourRing(own, nodeSlot, atNodes, ring);
        for (int32_t k = 0; k < e->nodeCount && found < capacity; ++k) {
            if (e->nodes[k] != node) continue;
            double v = ring[(size_t)k].value;
            bool known = false;
            for (int32_t j = 0; j < found; ++j) known = known || std::fabs(out[j] - v) < 1e-15;
            if (!known) out[found++] = v;
        }
    }
    return found;
}

int16_t contourBandOfValue(double value, const double* levels, int16_t n) {
    for (int16_t k = n - 1; k > 0; --k)
        if (value >= levels[k]) return k;
    return 0;
}

void contourBandColour(int16_t k, int16_t n, uint8_t rgb[3]) {
    loadContourStops(n);
    int32_t stops = contourStopCount;
    double s[3];
    if (stops == n) {
        int32_t at = ContourSettings.reverseScaleBand ? n - 1 - k : k;
        for (int ch = 0; ch < 3; ++ch) s[ch] = contourStops[at][ch];
    } else {
        // Band counts without a table of their own run along the ten-band colours.
        loadContourStops(10);
        double t = n > 1 ? (double)k / (n - 1) : 0.0;
        if (ContourSettings.reverseScaleBand) t = 1 - t;
        double f = t * 9;
        int32_t i = std::min(8, (int32_t)f);
        double u = f - i;
        for (int ch = 0; ch < 3; ++ch) s[ch] = (1 - u) * contourStops[i][ch] + u * contourStops[i + 1][ch];
    }
    for (int ch = 0; ch < 3; ++ch) rgb[ch] = (uint8_t)((int32_t)s[ch] >> 8);
}

namespace {

// The OpenGL line styles of the overlays chosen in the Contour Display dialog: the band
// borders as band lines, the mesh or outline as the marked element edges.
int16_t bandLineStyle() {
    int16_t b = ContourSettings.borderOverlay;
    return b >= contourBorderBlack && b <= contourBorderDarker ? b : (int16_t)0;
}
int16_t edgeLineStyle() {
    int16_t m = ContourSettings.meshOverlay;
    return m >= contourMeshBlack && m <= contourOutlineDarker ? m : (int16_t)0;
}

// The lines over a cross-plane contour: the box round the model in blue and the shown
// planes' outlines in red, as the display dialog's "Show Surrounding Cube" and "Show Clip
// Plane/Cross Plane" ask; in model coordinates.
struct FrameLine {
    double ends[2][3];
    uint8_t rgb[3];
};

}  // namespace

bool crossPlanesCutContour() {
    return (displayedObjectScope == 3 || ContourSettings.contourObject == 3) && analysisSettings.modelClass == modelVolume;
}

namespace {

// The clipping plane's cut takes the same box, and its quadrilateral in red, while its tool
// is off: the tool draws both itself on the window.
void addClipPlaneFrameLines(std::vector<FrameLine>& lines) {
    if (!ContourSettings.showSectionPlanes) return;
    for (int c = 0; c < 4; ++c) {
        FrameLine line{{}, {255, 0, 0}};
        for (int m = 0; m < 3; ++m) line.ends[0][m] = clipPlaneCorners[c][m], line.ends[1][m] = clipPlaneCorners[(c + 1) % 4][m];
        lines.push_back(line);
    }
}

std::vector<FrameLine> crossPlaneFrameLines() {
    std::vector<FrameLine> lines;
    const ContourSettingsRecord& s = ContourSettings;
    const bool clipFrame = !crossPlanesCutContour() && clipPlaneCutsContour() &&
                           toolState[wordCurrentTool] != toolClippingPlane;
    if (!crossPlanesCutContour() && !clipFrame) return lines;
    const double (*box)[3] = modelExtents;
    if (s.showSurroundingCube)
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 4; ++c) {
                int a = (k + 1) % 3, b = (k + 2) % 3;
                FrameLine line{{}, {0, 0, 255}};
                for (double* end : line.ends) end[a] = box[c & 1][a], end[b] = box[(c >> 1) & 1][b];
                line.ends[0][k] = box[0][k];
                line.ends[1][k] = box[1][k];
                lines.push_back(line);
            }
    if (clipFrame) addClipPlaneFrameLines(lines);
    if (!s.showSectionPlanes || clipFrame) return lines;
    for (int16_t k = 0; k < 3; ++k) {
        if (!isCrossPlaneShown(k)) continue;
        int a = (k + 1) % 3, b = (k + 2) % 3;
        double corner[4][3];
        for (int c = 0; c < 4; ++c) {
            corner[c][k] = CrossPlanes.crossPlanePositions[k];
            corner[c][a] = box[c == 1 || c == 2][a];
            corner[c][b] = box[c >= 2][b];
        }
        for (int c = 0; c < 4; ++c) {
            FrameLine line{{}, {255, 0, 0}};
            for (int m = 0; m < 3; ++m) line.ends[0][m] = corner[c][m], line.ends[1][m] = corner[(c + 1) % 4][m];
            lines.push_back(line);
        }
    }
    return lines;
}

// The screen depth of the nearest face at each pixel of the view, larger nearer the viewer.
struct FaceDepths {
    PixelRect rect{};
    int32_t width = 0, height = 0;
    std::vector<double> depth;
    double at(int32_t x, int32_t y) const {
        if (x < rect.left || y < rect.top || x >= rect.left + width || y >= rect.top + height) return -1e300;
        return depth[(size_t)(y - rect.top) * (size_t)width + (size_t)(x - rect.left)];
    }
};

FaceDepths depthsOfFaces(const std::vector<RenderFace*>& faces) {
    FaceDepths d;
    d.rect = ViewState.windowRect;
    d.width = std::max(0, d.rect.right - d.rect.left);
    d.height = std::max(0, d.rect.bottom - d.rect.top);
    d.depth.assign((size_t)d.width * (size_t)d.height, -1e300);
    for (const RenderFace* f : faces) {
        Corner c[3];
        for (int j = 0; j < 3; ++j)
            c[j] = Corner{f->vertices[j]->screenCoordinates[0], f->vertices[j]->screenCoordinates[1],
                          f->vertices[j]->screenCoordinates[2]};
        int32_t x0 = std::max(d.rect.left, (int32_t)std::floor(std::min({c[0].x, c[1].x, c[2].x})));
        int32_t x1 = std::min(d.rect.left + d.width - 1, (int32_t)std::ceil(std::max({c[0].x, c[1].x, c[2].x})));
        int32_t y0 = std::max(d.rect.top, (int32_t)std::floor(std::min({c[0].y, c[1].y, c[2].y})));
        int32_t y1 = std::min(d.rect.top + d.height - 1, (int32_t)std::ceil(std::max({c[0].y, c[1].y, c[2].y})));
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) {
                double z;
                if (!valueInTriangle(c[0], c[1], c[2], x, y, &z)) continue;
                double& kept = d.depth[(size_t)(y - d.rect.top) * (size_t)d.width + (size_t)(x - d.rect.left)];
                kept = std::max(kept, z);
            }
    }
    return d;
}

// On the view image, over everything the contour drew; with depths, only where no face
// lies nearer (a line on a face is seen: two pixels of depth are allowed).
void drawFrameLines(const std::vector<FrameLine>& lines, const FaceDepths* depths = nullptr) {
    for (const FrameLine& line : lines) {
        double p[3], q[3];
        projectPointToScreen(line.ends[0], p, 3);
        projectPointToScreen(line.ends[1], q, 3);
        int32_t a[2], b[2];
        projectPointToWindow(line.ends[0], a);
        projectPointToWindow(line.ends[1], b);
        double dx = b[0] - a[0], dy = b[1] - a[1];
        int32_t steps = std::max(1, (int32_t)std::ceil(std::max(std::fabs(dx), std::fabs(dy))));
        for (int32_t i = 0; i <= steps; ++i) {
            double t = (double)i / steps;
            int32_t x = (int32_t)std::lround(a[0] + t * dx), y = (int32_t)std::lround(a[1] + t * dy);
            if (depths && p[2] + t * (q[2] - p[2]) < depths->at(x, y) - 2.0) continue;
            setPixelRgb(x, y, line.rgb[0], line.rgb[1], line.rgb[2]);
        }
    }
}

// Inside the OpenGL frame, unlit and in front of the faces as in the software picture.
void drawFrameLinesGl(const std::vector<FrameLine>& lines, bool depthTested = false) {
    if (lines.empty()) return;
    GLboolean lighting = glIsEnabled(GL_LIGHTING), depth = glIsEnabled(GL_DEPTH_TEST);
    GLint depthFunction = GL_LESS;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
    glDisable(GL_LIGHTING);
    if (depthTested) {
        // Lines on a face are drawn over it: they are moved a little toward the viewer.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthRange(0.0, 0.9995);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glBegin(GL_LINES);
    for (const FrameLine& line : lines) {
        glColor3ub(line.rgb[0], line.rgb[1], line.rgb[2]);
        for (const double* end : line.ends) {
            double at[3];
            for (int m = 0; m < 3; ++m) at[m] = end[m] - (coordinatesCentred ? ViewState.viewOrigin[m] : 0.0);
            glVertex3dv(at);
        }
    }
    glEnd();
    glDepthRange(0.0, 1.0);
    glDepthFunc((GLenum)depthFunction);
    if (depth) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    if (lighting) glEnable(GL_LIGHTING);
}

void drawCrossPlaneFrames() { drawFrameLines(crossPlaneFrameLines()); }
// With OpenGL the section tools draw nothing on the window: the frame carries their box.
void drawCrossPlaneFramesGl() {
    drawFrameLinesGl(crossPlaneFrameLines());
    if (crossPlanesCutContour() || clipPlaneCutsContour()) drawSectionToolBoxOverContourGl();
}

// The faces of the shading boundary style: the model's colour lit by each face's shade.
const uint8_t modelShadingRgb[3] = {192, 192, 192};
void plainFaceColour(const RenderFace* face, uint8_t rgb[3]) {
    uint8_t lit[4];
    shadeRgbColour(modelShadingRgb, lightFactorOfShade(face->intensity), lit);
    for (int j = 0; j < 3; ++j) rgb[j] = lit[j];
}

// The model's faces in its lit colour: opaque, half translucent over what lies behind
// (writing no depth), or into the depth buffer alone, hiding the lines drawn after them.
enum PlainFaceUse { plainOpaque, plainTranslucent, plainDepthOnly };
void drawPlainFacesGl(const std::vector<RenderFace*>& faces, PlainFaceUse use) {
    if (faces.empty()) return;
    GLboolean lighting = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    if (use == plainTranslucent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else if (use == plainDepthOnly) {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    }
    glBegin(GL_TRIANGLES);
    for (const RenderFace* f : faces) {
        uint8_t rgb[3];
        plainFaceColour(f, rgb);
        glColor4ub(rgb[0], rgb[1], rgb[2], 128);
        for (const Node* v : f->vertices) glVertex3dv(v->coordinates);
    }
    glEnd();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    if (lighting) glEnable(GL_LIGHTING);
}

// The frame of the contour faces; the centre nodes take the mean of their element's
// nodes once the frame has centred the coordinates, and the points the cross planes made
// are centred with them.
// The shade level of a face lying in a plane of normal n, as the model's lit faces take theirs.
double planeShadeLevel(const double* n) {
    Node corners[3] = {};
    // Two directions in the plane: the normal crossed with the axis it leans on least.
    double axis[3] = {0, 0, 0}, u[3], v[3];
    axis[std::fabs(n[0]) <= std::fabs(n[1]) && std::fabs(n[0]) <= std::fabs(n[2]) ? 0 : std::fabs(n[1]) <= std::fabs(n[2]) ? 1 : 2] = 1;
    computeCrossProduct(n, axis, u);
    computeCrossProduct(n, u, v);
    for (int k = 0; k < 3; ++k) {
        corners[1].coordinates[k] = u[k];
        corners[2].coordinates[k] = v[k];
    }
    RenderFace face{};
    for (int j = 0; j < 3; ++j) face.vertices[j] = &corners[j];
    std::vector<RenderFace*> one{&face};
    shadeContourFaces(one);
    return face.intensity;
}

double clipPlaneShadeLevel() { return planeShadeLevel(ClippingPlane.normal); }

// Each shown cross plane's shade level, its normal turned to the viewer as its cut faces are.
std::array<double, 3> crossPlaneShadeLevels() {
    std::array<double, 3> levels{-1.0, -1.0, -1.0};
    for (int16_t k = 0; k < 3; ++k) {
        if (!isCrossPlaneShown(k)) continue;
        double n[3];
        for (int j = 0; j < 3; ++j) n[j] = crossPlaneViewerSide(k) * CrossPlanes.crossPlaneNormals[k][j];
        levels[(size_t)k] = planeShadeLevel(n);
    }
    return levels;
}

void renderContourFacesWithOpenGl(RenderFace** faces, int32_t count, Node* centres, const Element* const* owners,
                                  int32_t centreCount, bool lit, MadeRecords<Node>* madePoints = nullptr,
                                  const std::vector<RenderFace*>* plainFaces = nullptr,
                                  const std::vector<FrameLine>* lines = nullptr, PlainFaceUse plainUse = plainOpaque,
                                  const std::vector<double>* sliceValues = nullptr, bool crossSlices = false,
                                  const uint64_t* frameKey = nullptr) {
    beginGlFrame(1, !overlayPassActive);
    if (madePoints && coordinatesCentred)
        madePoints->forEach([](Node& point) {
            for (int k = 0; k < 3; ++k) point.coordinates[k] -= ViewState.viewOrigin[k];
        });
    // The offset faces of shells shown with their thickness are no model nodes: the frame
    // centres them with the model for its drawing only, as the probe reads them later.
    std::vector<std::array<double, 3>> offsetKept;
    if (coordinatesCentred && DisplayFlags[flagThickShellsShown])
        for (int32_t i = 0; i < thickShellNodeCount(); ++i) {
            double* x = thickShellNodeAt(i)->node->coordinates;
            offsetKept.push_back({x[0], x[1], x[2]});
            for (int k = 0; k < 3; ++k) x[k] -= ViewState.viewOrigin[k];
        }
    for (int32_t i = 0; i < centreCount; ++i) {
        const Element* e = owners[i];
        for (int k = 0; k < 3; ++k) {
            centres[i].coordinates[k] = 0;
            for (int32_t m = 0; m < e->nodeCount; ++m) centres[i].coordinates[k] += e->nodes[m]->coordinates[k] / e->nodeCount;
        }
    }
    if (sliceValues) {
        // The contour's cuts: the banded faces through their display list, then each cut
        // as the slices of the elements' tetrahedra, banded by the node values.
        compileSectionFacesList(faces, count, lit, bandLineStyle(), edgeLineStyle(), true);
        glCallList(sectionFaceDisplayList);
        if (crossSlices) {
            std::array<double, 3> shades = crossPlaneShadeLevels();
            drawCrossPlaneSections(sliceValues->data(), bandLineStyle(), lit ? shades.data() : nullptr, true);
        } else {
            drawSectionPlaneSlices(sliceValues->data(), bandLineStyle(), lit ? clipPlaneShadeLevel() : -1.0);
        }
    } else {
        drawRenderFacesGl(faces, count, lit, bandLineStyle(), edgeLineStyle(), true,
                          frameKey ? &savedResultFrame.banded : nullptr, frameKey ? *frameKey : 0);
    }
    if (plainFaces) drawPlainFacesGl(*plainFaces, plainUse);
    drawCrossPlaneFramesGl();
    if (lines) drawFrameLinesGl(*lines, plainUse == plainDepthOnly);
    // Kept while the coordinates are still centred, so that the element centres agree.
    saveResultFrame(faces, count, resultBandCount, lit);
    savedResultFrame.keyed = frameKey && savedResultFrame.banded.held;
    savedResultFrame.inputKey = frameKey ? *frameKey : 0;
    for (size_t i = 0; i < offsetKept.size(); ++i)
        std::copy(offsetKept[i].begin(), offsetKept[i].end(), thickShellNodeAt((int32_t)i)->node->coordinates);
    endGlFrameWithBytes(readBackTintedResultPixels(), glFrameCopyAndPresent);
    endViewDrawingKeepBuffer();
}

// The fast frame: the saved faces in the new view, their light worked again for the new
// view direction. The zone masks it tints against are drawn again from their own kept
// faces, so that they follow the view without their values being read.
void rerenderResultViewWithOpenGl() {
    if (redrawRouteObserver) redrawRouteObserver("rerenderResultViewWithOpenGl");
    // The masks are drawn in this frame ahead of the bands, the view image their frame
    // of their own would fill skipped; inside another frame they keep frames of their own.
    const bool masksInFrame = isOpenGlDrawing() && !isGlFrameOpen();
    bool masks[2] = {false, false};
    for (int16_t zone = 0; zone < 2; ++zone) {
        uint8_t** slot = zone == 0 ? &waterLevelMask : &plasticZoneMask;
        if (!*slot || zoneMaskFaces[zone].faces.empty()) continue;
        zoneMaskFaces[zone].pictureBlock = nullptr;
        masks[zone] = true;
        if (masksInFrame) continue;
        drawZoneMaskFacesGl(zoneMaskFaces[zone]);
        captureZoneMask(slot, true);
    }
    beginViewDrawing(&ViewCanvas, true);
    drawViewLogo(false);
    SavedResultFrame& saved = savedResultFrame;
    for (Node& n : saved.nodes) projectPointToScreen(n.coordinates, n.screenCoordinates, 3);
    if (saved.lit) shadeContourFaces(saved.faces);
    resultBandCount = saved.bandCount;
    // Unlit, the kept faces band the same about the same centre: the arrays of the last frame.
    KeptBandedFaces* list = nullptr;
    FrameKey key;
    if (!saved.lit && saved.allWithResults) {
        list = &saved.bandedViewChange;
        key.mix(saved.generation);
        mixViewCentre(key);
        mixBandColours(key, saved.bandCount);
        key.mix((uint64_t)(uint16_t)bandLineStyle() << 16 | (uint16_t)edgeLineStyle());
    }
    const bool held = list && keptBandedFacesHold(*list, key.digest);
    // One mask under kept bands is drawn by their own depth pass into the frame's alpha,
    // which the bands then leave alone: one pass over the faces, and the one read-back at
    // the end gives the picture and the mask together.
    int16_t alphaZone = -1;
    if (masksInFrame && (masks[0] || masks[1])) {
        beginGlFrame(1, 0);
        if (isGlFrameOpen()) {
            GLint alphaBits = 0;
            if (held && masks[0] != masks[1]) glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
            if (alphaBits >= 8) {
                alphaZone = masks[0] ? 0 : 1;
            } else {
                // Each picture starts from the cleared buffers, as a frame of its own does.
                bool cleared = true;
                for (int16_t zone = 0; zone < 2; ++zone) {
                    if (!masks[zone]) continue;
                    if (!cleared) glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                    drawZoneMaskFacesInFrame(zoneMaskFaces[zone], zone == 0 ? &waterLevelMask : &plasticZoneMask);
                    cleared = false;
                }
            }
            if (alphaZone < 0) {
                glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                if (!overlayPassActive) drawViewBackgroundQuad();
            }
        }
    } else {
        beginGlFrame(1, !overlayPassActive);
    }
    if (held) {
        drawKeptBandedFaces(*list, true, alphaZone >= 0 ? &zoneMaskSplitInView(zoneMaskFaces[alphaZone]) : nullptr);
        drawCrossPlaneFramesGl();
    } else {
        CentredKeptNodes centred(saved.nodes);
        drawRenderFacesGl(saved.faces.data(), (int32_t)saved.faces.size(), saved.lit, bandLineStyle(), edgeLineStyle(),
                          true, list, key.digest);
        drawCrossPlaneFramesGl();
    }
    if (alphaZone >= 0) {
        glFinish();
        uint8_t* pixels = readBackColourBytes();
        captureZoneMaskFromAlpha(pixels, alphaZone == 0 ? &waterLevelMask : &plasticZoneMask);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        endGlFrameWithBytes(tintResultPixels(pixels), glFrameCopyAndPresent);
    } else {
        endGlFrameWithBytes(readBackTintedResultPixels(), glFrameCopyAndPresent);
    }
    endViewDrawingKeepBuffer();
}

bool fastResultFrameApplies(int16_t bandCount) {
    bool lit = isLightShadingOn() && analysisSettings.modelClass != modelPlane;
    return isOpenGlDrawing() && !savedResultFrame.faces.empty() && savedResultFrame.bandCount == bandCount &&
           savedResultFrame.lit == lit;
}

}  // namespace

namespace {

// ---- The cross planes: the corner nearest the viewer cut away, the planes' cuts banded --

Node* madePoint(CrossPlaneCut& cut, const SectionPoint& p) {
    Node& n = cut.points.add(Node{});
    for (int j = 0; j < 3; ++j) n.coordinates[j] = p.coordinates[j];
    projectPointToScreen(n.coordinates, n.screenCoordinates, 3);
    return &n;
}

// The polygon fanned into faces like the model's, their values carried from its corners.
void addFanFaces(CrossPlaneCut& cut, const RenderFace& like, const SectionPoint* polygon, int16_t count,
                 std::vector<RenderFace*>& out, int16_t n) {
    if (count < 3) return;
    std::vector<Node*> corners;
    for (int16_t i = 0; i < count; ++i) corners.push_back(madePoint(cut, polygon[i]));
    for (int16_t i = 1; i + 1 < count; ++i) {
        RenderFace& f = cut.records.add(like);
        const int16_t at[3] = {0, i, (int16_t)(i + 1)};
        for (int j = 0; j < 3; ++j) {
            f.vertices[j] = corners[(size_t)at[j]];
            f.vertexValues[j] = polygon[at[j]].value;
            f.vertexLevels[j] = valueToColorPosition(polygon[at[j]].value, ContourLevels.levels, n);
            f.silhouette[j] = 0;
        }
        for (int k = 0; k < 3; ++k) {
            f.screenMin[k] = std::min({f.vertices[0]->screenCoordinates[k], f.vertices[1]->screenCoordinates[k],
                                       f.vertices[2]->screenCoordinates[k]});
            f.screenMax[k] = std::max({f.vertices[0]->screenCoordinates[k], f.vertices[1]->screenCoordinates[k],
                                       f.vertices[2]->screenCoordinates[k]});
        }
        out.push_back(&f);
    }
}

// Each face keeps what lies beyond the corner taken away, in pieces that do not overlap:
// piece k lies on the far side of plane k and the near side of the shown planes before it.
void cutFacesByCrossPlanes(std::vector<RenderFace*>& faces, CrossPlaneCut& cut, int16_t n) {
    std::vector<RenderFace*> kept;
    for (RenderFace* face : faces) {
        for (int16_t k = 0; k < 3; ++k) {
            if (!isCrossPlaneShown(k)) continue;
            SectionPoint piece[sectionPolygonRoom];
            for (int j = 0; j < 3; ++j) {
                for (int m = 0; m < 3; ++m) piece[j].coordinates[m] = face->vertices[j]->coordinates[m];
                piece[j].value = face->vertexValues[j];
                piece[j].distance = 0;
            }
            int16_t count = clipPolygonByCrossPlane(piece, 3, k, -crossPlaneViewerSide(k));
            for (int16_t j = 0; j < k && count > 0; ++j)
                if (isCrossPlaneShown(j))
                    count = clipPolygonByCrossPlane(piece, count, j, crossPlaneViewerSide(j));
            if (count == 3 && k == 0) {
                bool whole = true;
                for (int j = 0; j < 3; ++j)
                    for (int m = 0; m < 3; ++m) whole = whole && piece[j].coordinates[m] == face->vertices[j]->coordinates[m];
                if (whole) {
                    kept.push_back(face);
                    break;
                }
            }
            addFanFaces(cut, *face, piece, count, kept, n);
        }
    }
    faces.swap(kept);
}

// The section of the contoured volume elements by one plane, from the section mesh: every
// element the plane crosses split into tetrahedra and cut, its vertices shared with its
// neighbours and valued from the nodes; per-corner values cut each element on its own.
// `height` gives each node's height above the plane and fills its current coordinates
// (the plane frame or a copy of the coordinates); `toModel` gives the section vertices
// their model coordinates. Each triangle is handed to `take` turned to like's normal.
struct SectionValueSource {
    bool atNodes;
    std::unordered_map<const Element*, int32_t> firsts;
};

double contourValueAt(int32_t at) { return at >= 0 && at < contourValueCount ? contourValues[at] : 0.0; }

// Each node's value by its place in the node table (0 without values at the nodes), read
// once for a cut and what the cut is keyed by.
std::vector<double> sectionValuesByNodePlace(const std::unordered_map<const Node*, int32_t>& nodeSlot, bool atNodes) {
    std::vector<double> values((size_t)modelTables.nodeCount, 0.0);
    if (!atNodes) return values;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        auto slot = nodeSlot.find(modelTables.nodeTable[i]);
        if (slot != nodeSlot.end()) values[(size_t)i] = contourValueAt(slot->second);
    }
    return values;
}

bool takeContouredElement(const Element* e, void* context) {
    if (!e->contourFlag) return false;
    auto* source = static_cast<SectionValueSource*>(context);
    if (source->atNodes) return true;
    auto first = source->firsts.find(e);
    int32_t from = first == source->firsts.end() ? -1 : first->second;
    for (int32_t m = 0; m < e->nodeCount; ++m)
        sectionNodeData(e->nodes[m]).resultValue = from < 0 ? 0.0 : contourValueAt(from + m);
    // Values of one element's corners are its own: its cut shares no vertex.
    sectionMeshTables.firstVertexMark = sectionMeshTables.nodeCount;
    return true;
}

// The triangle turned so that its normal runs the way of normal (or lies across it).
void turnTriangleToNormal(SectionPoint* polygon, const double normal[3]) {
    double u[3], v[3], w[3];
    for (int m = 0; m < 3; ++m) {
        u[m] = polygon[1].coordinates[m] - polygon[0].coordinates[m];
        v[m] = polygon[2].coordinates[m] - polygon[0].coordinates[m];
    }
    computeCrossProduct(u, v, w);
    if (computeDotProduct3(w, normal) < 0) std::swap(polygon[1], polygon[2]);
}

template <typename Height, typename ToModel, typename Take>
void forEachSectionTriangle(const std::vector<double>& nodeValues, bool atNodes, Height height, ToModel toModel,
                            Take take) {
    std::vector<std::array<double, 3>> screens((size_t)modelTables.nodeCount);
    beginSectionMesh();
    SectionValueSource source{atNodes, {}};
    // Values per element corner are found by each element's first corner in the table.
    if (!atNodes)
        for (int32_t i = 0, running = 0; i < modelTables.elementCount; running += modelTables.elementTable[i++]->nodeCount)
            source.firsts[modelTables.elementTable[i]] = running;
    // One pass over the node records keeps their screen positions and sets their heights.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        for (int m = 0; m < 3; ++m) screens[(size_t)i][(size_t)m] = node->screenCoordinates[m];
        setSectionNodeValues(node, height(node), nodeValues[(size_t)i]);
    }
    cutVolumeElementsByClipPlane(nullptr, takeContouredElement, &source);
    toModel();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        for (int m = 0; m < 3; ++m) modelTables.nodeTable[i]->screenCoordinates[m] = screens[(size_t)i][(size_t)m];
    const SectionMeshTables& t = sectionMeshTables;
    for (int32_t f = 0; f < t.faceCount; ++f) {
        const RenderFace* face = static_cast<const RenderFace*>(t.faces[f]);
        SectionPoint polygon[sectionPolygonRoom];
        for (int j = 0; j < 3; ++j) {
            for (int m = 0; m < 3; ++m) polygon[j].coordinates[m] = face->vertices[j]->coordinates[m];
            polygon[j].value = sectionNodeData(face->vertices[j]).resultValue;
            polygon[j].distance = 0;
        }
        take(polygon, (int16_t)3);
    }
    beginSectionMesh();
}

// The cut of every contoured volume element by each shown plane, where the other planes
// lay it open, banded by the values carried from the element's nodes.
void addCrossPlaneSlices(std::vector<RenderFace*>& faces, CrossPlaneCut& cut,
                         const std::unordered_map<const Node*, int32_t>& nodeSlot, bool atNodes, int16_t n) {
    const std::vector<double> nodeValues = sectionValuesByNodePlace(nodeSlot, atNodes);
    for (int16_t k = 0; k < 3; ++k) {
        if (!isCrossPlaneShown(k)) continue;
        double position = CrossPlanes.crossPlanePositions[k];
        bool square = isCrossPlaneUntilted(k);
        RenderFace like{};
        for (int j = 0; j < 3; ++j) like.normal[j] = crossPlaneViewerSide(k) * CrossPlanes.crossPlaneNormals[k][j];
        // The cut is made on copies of the coordinates.
        auto height = [&](Node* node) {
            std::copy(node->coordinates, node->coordinates + 3, node->screenCoordinates);
            return square ? node->coordinates[k] - position : crossPlaneDistance(k, node->coordinates);
        };
        auto toModel = [] {
            const SectionMeshTables& t = sectionMeshTables;
            for (int32_t i = 0; i < t.nodeCount; ++i)
                std::copy(t.nodes[i]->screenCoordinates, t.nodes[i]->screenCoordinates + 3, t.nodes[i]->coordinates);
        };
        forEachSectionTriangle(nodeValues, atNodes, height, toModel, [&](SectionPoint* polygon, int16_t count) {
            turnTriangleToNormal(polygon, like.normal);
            for (int16_t j = 0; j < 3 && count > 0; ++j)
                if (j != k && isCrossPlaneShown(j))
                    count = clipPolygonByCrossPlane(polygon, count, j, crossPlaneViewerSide(j));
            // An untilted plane's points lie exactly at its coordinate.
            for (int16_t m = 0; square && m < count; ++m) polygon[m].coordinates[k] = position;
            addFanFaces(cut, like, polygon, count, faces, n);
        });
    }
}

// ---- The clipping plane: the half toward the viewer taken away, the cut banded ----------
void paintFacesWithModelColour(const std::vector<RenderFace*>& all, const std::set<const RenderFace*>& plain,
                               bool translucent, int16_t n, const std::vector<std::array<uint8_t, 3>>& colours, bool lit) {
    const PixelRect& r = ViewState.windowRect;
    int32_t width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return;
    const uint8_t back = isLightBackground() ? 255 : 0;
    std::vector<std::array<uint8_t, 3>> picture((size_t)width * (size_t)height, {back, back, back});
    std::vector<uint8_t> painted((size_t)width * (size_t)height, 0);
    for (const RenderFace* f : all) {
        Corner c[3];
        for (int j = 0; j < 3; ++j)
            c[j] = Corner{f->vertices[j]->screenCoordinates[0], f->vertices[j]->screenCoordinates[1], f->vertexValues[j]};
        bool model = plain.count(f) != 0;
        uint8_t flat[3];
        if (model) plainFaceColour(f, flat);
        double light = lit ? lightFactorOfShade(f->intensity) : -1.0;
        int32_t x0 = std::max(r.left, (int32_t)std::floor(std::min({c[0].x, c[1].x, c[2].x})));
        int32_t x1 = std::min(r.right - 1, (int32_t)std::ceil(std::max({c[0].x, c[1].x, c[2].x})));
        int32_t y0 = std::max(r.top, (int32_t)std::floor(std::min({c[0].y, c[1].y, c[2].y})));
        int32_t y1 = std::min(r.bottom - 1, (int32_t)std::ceil(std::max({c[0].y, c[1].y, c[2].y})));
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) {
                double v;
                if (!valueInTriangle(c[0], c[1], c[2], x, y, &v)) continue;
                size_t at = (size_t)(y - r.top) * (size_t)width + (size_t)(x - r.left);
                std::array<uint8_t, 3>& pixel = picture[at];
                painted[at] = 1;
                if (model) {
                    for (int j = 0; j < 3; ++j)
                        pixel[(size_t)j] = translucent ? (uint8_t)((pixel[(size_t)j] + flat[j] + 1) / 2) : flat[j];
                    continue;
                }
                const std::array<uint8_t, 3>& band = colours[(size_t)contourBandOfValue(v, ContourLevels.levels, n)];
                if (light < 0.0) {
                    pixel = band;
                    continue;
                }
                uint8_t shaded[4];
                shadeRgbColour(band.data(), light, shaded);
                pixel = {shaded[0], shaded[1], shaded[2]};
            }
    }
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            size_t at = (size_t)y * (size_t)width + (size_t)x;
            if (painted[at]) setPixelRgb(x + r.left, y + r.top, picture[at][0], picture[at][1], picture[at][2]);
        }
}


}  // namespace

bool clipPlaneCutsContour() {
    return (displayedObjectScope == 2 || ContourSettings.contourObject == 2) && analysisSettings.modelClass == modelVolume &&
           !crossPlanesCutContour();
}

namespace {

// +1 when the plane's normal points toward the viewer: the side of positive distance goes.
double clipPlaneRemovedSide() {
    double view[3];
    rotateToView(ClippingPlane.normal, view, 3);
    return view[2] > 0.0 ? 1.0 : -1.0;
}

// The part of a convex polygon on the kept side of the plane.
int16_t clipPolygonByClipPlane(SectionPoint* polygon, int16_t count, double removedSide) {
    SectionPoint out[sectionPolygonRoom];
    int16_t kept = 0;
    for (int16_t i = 0; i < count && kept + 2 <= sectionPolygonRoom; ++i) {
        const SectionPoint& a = polygon[i];
        const SectionPoint& b = polygon[(i + 1) % count];
        double da = -removedSide * clipPlaneDistance(a.coordinates), db = -removedSide * clipPlaneDistance(b.coordinates);
        if (da >= 0) out[kept++] = a;
        if ((da >= 0) != (db >= 0)) {
            double t = da / (da - db);
            SectionPoint& r = out[kept++];
            for (int j = 0; j < 3; ++j) r.coordinates[j] = a.coordinates[j] + t * (b.coordinates[j] - a.coordinates[j]);
            r.value = a.value + t * (b.value - a.value);
            r.distance = 0;
        }
    }
    for (int16_t i = 0; i < kept; ++i) polygon[i] = out[i];
    return kept < 3 ? 0 : kept;
}

void cutFacesByClipPlane(std::vector<RenderFace*>& faces, CrossPlaneCut& cut, int16_t n, double removedSide) {
    std::vector<RenderFace*> kept;
    for (RenderFace* face : faces) {
        SectionPoint piece[sectionPolygonRoom];
        bool whole = true;
        for (int j = 0; j < 3; ++j) {
            for (int m = 0; m < 3; ++m) piece[j].coordinates[m] = face->vertices[j]->coordinates[m];
            piece[j].value = face->vertexValues[j];
            piece[j].distance = 0;
            whole = whole && -removedSide * clipPlaneDistance(piece[j].coordinates) >= 0;
        }
        if (whole) {
            kept.push_back(face);
            continue;
        }
        addFanFaces(cut, *face, piece, clipPolygonByClipPlane(piece, 3, removedSide), kept, n);
    }
    faces.swap(kept);
}

// What the clipping plane's cut is made from, the view aside: the plane's frame, the
// volumes cut (the current stage's, the selected ones, those contoured) with their
// elements and nodes, the node coordinates, and the values and how they are read.
uint64_t clipSectionInputKey(const std::vector<double>& nodeValues, bool atNodes) {
    FrameKey key;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) key.mixDouble(PlaneFrame[i][j]);
        key.mixDouble(clipPlaneFrameOffset[i]);
    }
    key.mixDouble(CoincidenceTolerance);
    key.mix(atNodes);
    const Stage* stage = analysisSettings.staged ? stageTables.currentStage : nullptr;
    key.mixPointer(stage);
    key.mix((uint64_t)(uint32_t)modelTables.volumeMeshCount);
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        key.mixPointer(volume);
        if (!volume) continue;
        key.mix((uint64_t)(uint16_t)volume->kindCode << 16 | (uint64_t)(volume->selected != 0) << 1 |
                (uint64_t)(stage && stageHoldsVolumeMesh(stage, volume)));
        key.mix((uint64_t)(uint32_t)volume->elementCount);
        for (int32_t e = 0; e < volume->elementCount; ++e) {
            const Element* element = volume->elements[e];
            FrameKey own;
            own.mixPointer(element);
            if (element) {
                own.mix((uint64_t)(uint8_t)element->contourFlag << 32 | (uint64_t)(uint32_t)element->nodeCount);
                for (int32_t k = 0; k < element->nodeCount; ++k) own.mixPointer(element->nodes[k]);
            }
            key.mix(own.digest);
        }
    }
    key.mixPointer(modelTables.nodeTable);
    key.mix((uint64_t)(uint32_t)modelTables.nodeCount);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        FrameKey own;
        own.mixPointer(node);
        for (int k = 0; k < 3; ++k) own.mixDouble(node->coordinates[k]);
        if (atNodes) own.mixDouble(nodeValues[(size_t)i]);
        key.mix(own.digest);
    }
    // Values per element corner are read by each element's place in the element table.
    if (!atNodes) {
        key.mix((uint64_t)(uint32_t)contourValueCount);
        for (int32_t i = 0; contourValues && i < contourValueCount; ++i) key.mixDouble(contourValues[i]);
        key.mix((uint64_t)(uint32_t)modelTables.elementCount);
        for (int32_t i = 0; i < modelTables.elementCount; ++i) key.mixPointer(modelTables.elementTable[i]);
    }
    return key.digest;
}

// The cut of every contoured volume element, banded by the values of its nodes; the cut
// is made in the plane's frame. With keep, the cut is kept for the next frame and made
// again only when what it is made from has changed.
void addClipPlaneSlices(std::vector<RenderFace*>& faces, CrossPlaneCut& cut,
                        const std::unordered_map<const Node*, int32_t>& nodeSlot, bool atNodes, int16_t n,
                        double removedSide, bool keep) {
    RenderFace like{};
    for (int j = 0; j < 3; ++j) like.normal[j] = removedSide * ClippingPlane.normal[j];
    setClipPlaneFrame();
    SavedResultFrame::KeptSection& kept = savedResultFrame.clipSection;
    const std::vector<double> nodeValues = sectionValuesByNodePlace(nodeSlot, atNodes);
    const uint64_t inputKey = keep ? clipSectionInputKey(nodeValues, atNodes) : 0;
    if (!keep || !kept.held || kept.inputKey != inputKey) {
        kept.held = false;
        kept.triangles.clear();
        auto height = [](Node* node) {
            transformPointToClipPlaneFrame(node->coordinates, node->screenCoordinates);
            return node->screenCoordinates[2];
        };
        auto toModel = [] { transformPointsFromPlaneFrame(0, sectionMeshTables.nodeCount); };
        forEachSectionTriangle(nodeValues, atNodes, height, toModel, [&](SectionPoint* polygon, int16_t) {
            kept.triangles.push_back({polygon[0], polygon[1], polygon[2]});
        });
        kept.inputKey = inputKey;
        kept.held = keep;
    }
    for (const std::array<SectionPoint, 3>& triangle : kept.triangles) {
        SectionPoint polygon[sectionPolygonRoom];
        std::copy(triangle.begin(), triangle.end(), polygon);
        turnTriangleToNormal(polygon, like.normal);
        addFanFaces(cut, like, polygon, 3, faces, n);
    }
    if (!keep) kept.triangles.clear();
}

// The lines of the mesh (kind 1) or outline (kind 11) boundary styles: the edges of the
// outer faces on the kept side, turned to the viewer (every one, or for the outline the
// silhouette and the folds), and the cut line where the plane meets the outer faces.
std::vector<FrameLine> clipBoundaryLines(const std::vector<ContourPatch>& patches, int16_t kind, double removedSide) {
    struct Side {
        int32_t front = 0, back = 0;
        std::vector<std::array<double, 3>> normals;
        const Node* ends[2];
    };
    std::map<std::pair<const Node*, const Node*>, Side> sides;
    std::vector<FrameLine> lines;
    auto keptPart = [&](const double* a, const double* b, FrameLine& line) {
        return keptSegmentPart(a, b, clipPlaneDistance(a), clipPlaneDistance(b), removedSide, line.ends);
    };
    for (const ContourPatch& patch : patches) {
        const Element* face = patch.element;
        int32_t corners = face->nodeCount == 8 ? 4 : face->nodeCount == 6 ? 3 : face->nodeCount;
        int32_t step = face->nodeCount == 8 || face->nodeCount == 6 ? 2 : 1;
        double normal[3] = {0, 0, 0};
        for (int32_t k = 0; k < face->nodeCount; ++k) {
            const double* a = face->nodes[k]->coordinates;
            const double* b = face->nodes[(k + 1) % face->nodeCount]->coordinates;
            normal[0] += (a[1] - b[1]) * (a[2] + b[2]);
            normal[1] += (a[2] - b[2]) * (a[0] + b[0]);
            normal[2] += (a[0] - b[0]) * (a[1] + b[1]);
        }
        normalizeVector3(normal);
        bool front = !facesAwayFromViewer(patch);
        // The cut line: the face's ring crosses the plane in one segment (it is flat and convex).
        std::vector<std::array<double, 3>> crossings;
        for (int32_t c = 0; c < corners; ++c) {
            const double* a = face->nodes[c * step]->coordinates;
            const double* b = face->nodes[((c + 1) % corners) * step]->coordinates;
            double da = clipPlaneDistance(a), db = clipPlaneDistance(b);
            if ((da < 0) == (db < 0)) continue;
            double t = da / (da - db);
            crossings.push_back({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])});
        }
        if (crossings.size() == 2) {
            FrameLine line{{}, {0, 0, 0}};
            for (int m = 0; m < 3; ++m) line.ends[0][m] = crossings[0][(size_t)m], line.ends[1][m] = crossings[1][(size_t)m];
            lines.push_back(line);
        }
        for (int32_t c = 0; c < corners; ++c) {
            const Node* a = face->nodes[c * step];
            const Node* b = face->nodes[((c + 1) % corners) * step];
            Side& side = sides[std::make_pair(std::min(a, b), std::max(a, b))];
            side.ends[0] = a, side.ends[1] = b;
            (front ? side.front : side.back) += 1;
            side.normals.push_back({normal[0], normal[1], normal[2]});
        }
    }
    for (const auto& entry : sides) {
        const Side& side = entry.second;
        if (side.front == 0) continue;
        if (kind == clipBoundaryOutline && side.back == 0 && side.normals.size() == 2) {
            const auto& u = side.normals[0];
            const auto& v = side.normals[1];
            // A side between two faces of one flat surface is no outline.
            if (std::fabs(u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) > 1 - 1e-9) continue;
        }
        FrameLine line{{}, {0, 0, 0}};
        if (keptPart(side.ends[0]->coordinates, side.ends[1]->coordinates, line)) lines.push_back(line);
    }
    return lines;
}

}  // namespace

namespace {

// The zones of the masks over the painted faces: the pixels the faces cover are read back
// from the view image and tinted where a mask marks them.
void tintZoneMaskPixels(const std::vector<RenderFace*>& faces) {
    if (!waterLevelMask && !plasticZoneMask) return;
    const PixelRect& r = ViewState.windowRect;
    int32_t width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return;
    std::vector<uint8_t> covered((size_t)width * (size_t)height, 0);
    for (const RenderFace* f : faces) {
        Corner a{f->vertices[0]->screenCoordinates[0], f->vertices[0]->screenCoordinates[1], 0};
        Corner b{f->vertices[1]->screenCoordinates[0], f->vertices[1]->screenCoordinates[1], 0};
        Corner c{f->vertices[2]->screenCoordinates[0], f->vertices[2]->screenCoordinates[1], 0};
        int32_t x0 = std::max(r.left, (int32_t)std::floor(std::min({a.x, b.x, c.x})));
        int32_t x1 = std::min(r.right - 1, (int32_t)std::ceil(std::max({a.x, b.x, c.x})));
        int32_t y0 = std::max(r.top, (int32_t)std::floor(std::min({a.y, b.y, c.y})));
        int32_t y1 = std::min(r.bottom - 1, (int32_t)std::ceil(std::max({a.y, b.y, c.y})));
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) {
                double v;
                if (valueInTriangle(a, b, c, x, y, &v))
                    covered[(size_t)(y - r.top) * (size_t)width + (size_t)(x - r.left)] = 1;
            }
    }
    uint8_t* pixels = captureViewPixels(&ViewCanvas);
    if (!pixels) return;
    beginViewDrawing(&ViewCanvas, false);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            if (!covered[(size_t)y * (size_t)width + (size_t)x]) continue;
            int32_t px = x + r.left, py = y + r.top;
            double tint = zoneMaskTintAt(px, py);
            if (tint == 0.0) continue;
            const uint8_t* p = pixels + pixelOffsetInCapture(px, py);
            uint8_t rgb[3] = {p[2], p[1], p[0]};
            // A mask read back from OpenGL is white, the zone's tone, wherever the frame drew no
            // face: along the faces' edges only the picture tells whether one was drawn.
            if (maskPixelLayout.zoneWhite && isBackgroundColor(rgb)) continue;
            tintRgbColour(rgb, tint);
            setPixelRgb(px, py, rgb[0], rgb[1], rgb[2]);
        }
    endViewDrawing(&ViewCanvas);
    freeBlock(pixels);
}

}  // namespace

bool isNodalContourDisplay() { return DisplayMode == displayContours && contourValueLocation == resultAtNodes; }

double valueToColorPosition(double x, const double* B, int16_t n) {
    if (std::fabs(B[n] - B[0]) < 1e-15) return n / 2 + 0.5;
    double p = n - 0.0001;
    for (int16_t i = 0; i < n; ++i)
        if (x < B[i + 1]) {
            double width = B[i + 1] - B[i];
            // Two equal boundaries make an empty band: a value there starts the next one.
            p = width > 0 ? i + (x - B[i]) / width : i + 1.0;
            break;
        }
    return std::clamp(p, 0.0001, n - 0.0001);
}

bool zoneMaskFollowsFastFrame(int16_t zone) {
    return (zone == 0 || zone == 1) && !zoneMaskFaces[zone].faces.empty() &&
           fastResultFrameApplies(ContourSettings.bandCount);
}

namespace {

// A line in the contour colours from position a at p to position b at q, pixel by pixel,
// each at the light factor 0.8.
void drawContourLine(const double p[2], const double q[2], double a, double b,
                     const std::vector<std::array<uint8_t, 3>>& colours) {
    const int32_t steps = (int32_t)std::max(std::fabs(q[0] - p[0]), std::fabs(q[1] - p[1]));
    const PixelRect& r = ViewState.windowRect;
    const int32_t n = (int32_t)colours.size();
    for (int32_t i = 0; i <= steps; ++i) {
        const double t = steps > 0 ? (double)i / steps : 0.0;
        const int32_t x = (int32_t)(p[0] + t * (q[0] - p[0]) + 0.5), y = (int32_t)(p[1] + t * (q[1] - p[1]) + 0.5);
        if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) continue;
        const int32_t band = std::clamp((int32_t)(a + t * (b - a) + 1) - 1, 0, n - 1);
        uint8_t rgb[4];   // the lit colour's bytes and its zero
        shadeRgbColour(colours[(size_t)band].data(), 0.8, rgb);
        setPixelRgb(x, y, rgb[0], rgb[1], rgb[2]);
    }
}

// Embedded bars over a contour of node values: each piece in the colours of its hosts'
// values at its two ends.
void drawEmbeddedBarContourLines(const std::unordered_map<const Node*, int32_t>& nodeSlot, int16_t n,
                                 const std::vector<std::array<uint8_t, 3>>& colours) {
    if (embeddedBarRendering < 1 || embeddedBarRendering > 3) return;
    if (embeddedBarsStale) buildAllEmbeddedBars();
    const NodeQuantity value = [&](const Node* node, double* v) {
        auto slot = nodeSlot.find(node);
        if (slot == nodeSlot.end() || slot->second < 0 || slot->second >= contourValueCount) return false;
        v[0] = contourValues[slot->second];
        return true;
    };
    const std::function<void(double*)> toPosition = [n](double* v) {
        v[0] = valueToColorPosition(v[0], ContourLevels.levels, n);
    };
    const PixelRect& r = ViewState.windowRect;
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        const EmbeddedBarRecord* record = embeddedBars[k];
        if (!record || !record->barElement || record->barElement->nodeCount < 2 || record->pieceCount < 1 ||
            !isEmbeddedProperty(record->barElement, 1))
            continue;
        const size_t count = (size_t)record->pieceCount + 1;
        std::vector<double> positions(count, 0.0);
        if (!embeddedBarHostedBoundaries(*record, 1, value, toPosition, positions.data())) continue;
        std::vector<std::array<double, 3>> points(count);
        embeddedBarBoundaryPoints(*record, nodesDeformed != 0, reinterpret_cast<double(*)[3]>(points.data()));
        std::vector<std::array<double, 3>> screen(count);
        for (size_t i = 0; i < count; ++i) projectPointToScreen(points[i].data(), screen[i].data(), 3);
        for (size_t i = 0; i + 1 < count; ++i) {
            const double *p = screen[i].data(), *q = screen[i + 1].data();
            const bool off = (p[0] < r.left && q[0] < r.left) || (p[0] >= r.right && q[0] >= r.right) ||
                             (p[1] < r.top && q[1] < r.top) || (p[1] >= r.bottom && q[1] >= r.bottom);
            if (!off) drawContourLine(p, q, positions[i], positions[i + 1], colours);
        }
    }
}

// Over node values the bars take their hosts' colours; over element values they are drawn
// in their style and the foreground pen.
// The node slots are passed in where the caller has them already; a model without bars
// builds none (a stale bar list is rebuilt by the drawing).
void drawEmbeddedBarsOverContour(int16_t n, const std::vector<std::array<uint8_t, 3>>& colours,
                                 const std::unordered_map<const Node*, int32_t>* nodeSlot = nullptr) {
    if (embeddedBarCount <= 0 && !embeddedBarsStale) return;
    if (contourValueLocation == resultAtNodes) {
        drawEmbeddedBarContourLines(nodeSlot ? *nodeSlot : contourNodeSlots(), n, colours);
        return;
    }
    selectForegroundPen();
    drawAllEmbeddedBars();
}

// OpenGL bands the faces only: its frame, now in the view image with the coordinates no
// longer centred, gets the bars over a contour of node values pixel by pixel as well.
void drawEmbeddedBarsOverGlFrame(int16_t n, const std::vector<std::array<uint8_t, 3>>& colours) {
    if (embeddedBarCount <= 0) return;
    projectAllNodesToScreen();
    beginViewDrawing(&ViewCanvas, false);
    drawEmbeddedBarsOverContour(n, colours);
    endViewDrawing(&ViewCanvas);
}

// The lit polygon pass: the faces in white under their shade first, kept as the shading
// image, then the plain bands over them, multiplied by that grey.
void drawLitBandPolygons(const std::vector<RenderFace*>& faces) {
    for (RenderFace* f : faces) drawFaceBandPolygons(f, paintShadingGrey);
    const int16_t keptTarget = OutputTarget;
    OutputTarget = outputToBitmap;
    endViewDrawing(&ViewCanvas);
    freeBlock(firstImagePixels);
    firstImagePixels = captureViewPixels(&ViewCanvas);
    beginViewDrawing(&ViewCanvas, false);
    for (RenderFace* f : faces) drawFaceBandPolygons(f, paintResultBands);
    endViewDrawing(&ViewCanvas);
    OutputTarget = keptTarget;
    modulateImageByShading();
    beginViewDrawing(&ViewCanvas, false);
}

}  // namespace

void modulatePixelsByShading(uint8_t* band, const uint8_t* shading, int32_t width, int32_t height, int32_t rowBytes,
                             int16_t bytesPerPixel) {
    // Every row and column, the last ones too.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const int32_t at = x * bytesPerPixel + y * rowBytes;
            if (bytesPerPixel == 2) {
                const uint16_t p = (uint16_t)(band[at] | band[at + 1] << 8);
                if (p == 0xFFFF) continue;
                const double f = (shading[at + 1] >> 3) / 31.0;
                const uint16_t r = (uint16_t)std::trunc(((p >> 11) & 31) * f);
                const uint16_t g = (uint16_t)std::trunc(((p >> 6) & 31) * f);
                const uint16_t b = (uint16_t)std::trunc((p & 31) * f);
                const uint16_t q = (uint16_t)(r << 11 | g << 6 | (p & 0x20) | b);
                band[at] = (uint8_t)(q & 255);
                band[at + 1] = (uint8_t)(q >> 8);
            } else {
                if (band[at] == 255 && band[at + 1] == 255 && band[at + 2] == 255) continue;
                const double f = shading[at] / 255.0;
                for (int k = 0; k < 3; ++k) band[at + k] = (uint8_t)std::trunc(band[at + k] * f);
            }
        }
}

void modulateImageByShading() {
    if (OutputTarget != outputToPrinter && firstImagePixels && ViewCanvas.bitmap) {
        const int32_t width = getBitmapWidth(ViewCanvas.bitmap), height = getBitmapHeight(ViewCanvas.bitmap);
        uint8_t* band = captureViewPixels(&ViewCanvas);
        if (band) {
            modulatePixelsByShading(band, firstImagePixels, width, height, capturedRowBytes, capturedBytesPerPixel);
            writeBitmapPixels(ViewCanvas.bitmap, band, capturedRowBytes * height);
            freeBlock(band);
        }
    }
    freeBlock(firstImagePixels);
    firstImagePixels = nullptr;
}

namespace {

// The full frame's key: its faces' inputs, the band colours and levels, the overlays and,
// where the outline follows the faces turned away, the view's turn.
uint64_t resultFrameKey(int16_t n, const std::vector<std::array<uint8_t, 3>>& colours, int16_t meshOverlay,
                        int16_t borderOverlay) {
    FrameKey key;
    key.mix(contourInputKey(heldContourPatches(), contourValues, contourValueCount,
                            contourValueLocation == resultAtNodes));
    mixBandColours(key, n);
    for (int16_t k = 0; k <= n; ++k) key.mixDouble(ContourLevels.levels[k]);
    for (const std::array<uint8_t, 3>& rgb : colours) key.mix((uint64_t)rgb[0] << 16 | (uint64_t)rgb[1] << 8 | rgb[2]);
    key.mix((uint64_t)(uint16_t)meshOverlay << 16 | (uint16_t)borderOverlay);
    key.mix((uint64_t)(uint16_t)bandLineStyle() << 16 | (uint16_t)edgeLineStyle());
    if (meshOverlay >= contourOutlineBlack && meshOverlay <= contourOutlineDarker) {
        key.mix(ViewState.perspectiveOn);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) key.mixDouble(ViewState.orientation[i][j]);
    }
    return key.digest;
}

// The full frame from the arrays of the last one, when it was made from the same inputs.
bool drawKeptResultFrame(uint64_t frameKey, int16_t n) {
    SavedResultFrame& saved = savedResultFrame;
    if (!saved.keyed || saved.inputKey != frameKey || saved.faces.empty() || saved.bandCount != n ||
        !keptBandedFacesHold(saved.banded, frameKey))
        return false;
    beginGlFrame(1, !overlayPassActive);
    drawKeptBandedFaces(saved.banded, true);
    drawCrossPlaneFramesGl();
    endGlFrameWithBytes(readBackTintedResultPixels(), glFrameCopyAndPresent);
    endViewDrawingKeepBuffer();
    return true;
}

}  // namespace

void renderContourView(bool rebuild) {
    int16_t n = ContourSettings.bandCount;
    if (n < 1 || n >= contourLevelRoom) return;
    // The cuts of a staged model, as the cut views, show the current stage's volumes only.
    CurrentStageOnly stageOnly(crossPlanesCutContour() || clipPlaneCutsContour() || parallelPlanesCutContour());
    // A view change of an OpenGL contour redraws the faces of the last full frame.
    bool lit = isLightShadingOn() && analysisSettings.modelClass != modelPlane;
    std::vector<std::array<uint8_t, 3>> colours((size_t)n);
    for (int16_t k = 0; k < n; ++k) contourBandColour(k, n, colours[(size_t)k].data());
    if (!rebuild && fastResultFrameApplies(n)) {
        rerenderResultViewWithOpenGl();
        drawEmbeddedBarsOverGlFrame(n, colours);
        return;
    }
    projectAllNodesToScreen();
    const bool thick = DisplayFlags[flagThickShellsShown] && analysisSettings.modelClass != modelVolume;
    if (thick) buildContourThickShellSurfaces();
    // A solid's mesh or outline is its hidden-line picture, captured before the bands: the
    // element edges behind the near faces stay hidden and the outline follows the folds
    // and the silhouette.
    int16_t meshOverlay = ContourSettings.meshOverlay, borderOverlay = ContourSettings.borderOverlay;
    const bool capturedOverlay = !isOpenGlDrawing() && analysisSettings.modelClass == modelVolume &&
                                 meshOverlay > 0 && meshOverlay <= contourOutlineDarker &&
                                 !crossPlanesCutContour() && !clipPlaneCutsContour();
    const int16_t keptRenderKind = toolState[wordRenderKind];
    if (capturedOverlay) captureLineOverlay(meshOverlay);
    beginViewDrawing(&ViewCanvas, true);
    drawViewLogo(false);
    bool atNodes = contourValueLocation == resultAtNodes;
    bool openGl = isOpenGlDrawing();
    // An unlit OpenGL frame without cuts draws the banded faces of the last one while what
    // they are made from holds.
    const bool keyedFrame = openGl && !lit && !thick && !contourValuesHaveTwoSkins && !crossPlanesCutContour() &&
                            !clipPlaneCutsContour() && !parallelPlanesCutContour();
    uint64_t frameKey = 0;
    if (keyedFrame) {
        resultBandCount = n;
        frameKey = resultFrameKey(n, colours, meshOverlay, borderOverlay);
        if (drawKeptResultFrame(frameKey, n)) {
            drawEmbeddedBarsOverGlFrame(n, colours);
            return;
        }
    }
    std::unordered_map<const Node*, int32_t> nodeSlot = contourNodeSlots();
    // OpenGL frames band the faces themselves; the software passes by the chosen algorithm.
    // More than 30 bands are always painted pixel by pixel; the stored choice stays.
    int16_t algorithm = openGl ? 1 : n > 30 ? 0 : toolState[wordPreviewOption];
    // The quad-tree pass paints each face's screen triangle with its corner values.
    std::vector<std::array<Corner, 3>> screenTriangles;
    std::vector<Segment> segments;
    std::vector<std::array<Corner, 3>> bandTriangles;
    // The polygon and z-buffer passes take the triangles as faces with a colour position
    // at each corner; the element centres become nodes of their own.
    int32_t triangles = 0, centreCount = 0;
    std::vector<ContourPatch> patches = contourPatches();
    // Painted far to near, the faces turned away would show through the seams of the near ones.
    if (!openGl)
        patches.erase(std::remove_if(patches.begin(), patches.end(), facesAwayFromViewer), patches.end());
    for (const ContourPatch& patch : patches) {
        const Element* e = patch.element;
        triangles += e->nodeCount == 3 ? 1 : e->nodeCount;
        centreCount += e->nodeCount == 3 ? 0 : 1;
    }
    std::vector<Node> centres((size_t)centreCount);
    std::vector<const Element*> centreOwners((size_t)centreCount);
    std::vector<RenderFace> records((size_t)triangles);
    std::vector<RenderFace*> faces;
    faces.reserve((size_t)triangles);
    // Each corner's colour position is worked once, for all the faces of its element.
    std::vector<double> ringLevels;
    auto addFace = [&](const Node* a, double va, double ka, const Node* b, double vb, double kb, const Node* c,
                       double vc, double kc) {
        RenderFace& f = records[faces.size()];
        f = RenderFace{};
        const Node* corner[3] = {a, b, c};
        const double value[3] = {va, vb, vc}, level[3] = {ka, kb, kc};
        for (int j = 0; j < 3; ++j) {
            f.vertices[j] = const_cast<Node*>(corner[j]);
            f.vertexValues[j] = value[j];
            f.vertexLevels[j] = level[j];
        }
        for (int k = 0; k < 3; ++k) {
            f.screenMin[k] = std::min({a->screenCoordinates[k], b->screenCoordinates[k], c->screenCoordinates[k]});
            f.screenMax[k] = std::max({a->screenCoordinates[k], b->screenCoordinates[k], c->screenCoordinates[k]});
        }
        faces.push_back(&f);
    };
    // OpenGL draws the overlays itself: the element edges to line, every one or, for the
    // outline, those no two contoured elements share and, on a solid, those between two of
    // its outer surfaces or between a face turned to the viewer and one turned away.
    struct EdgeUse {
        int32_t count = 0, toward = 0, away = 0;
        const SurfaceMesh* surface = nullptr;
        bool surfacesDiffer = false;
    };
    std::map<std::pair<const Node*, const Node*>, EdgeUse> edgeUses;
    auto edgeKey = [](const Node* a, const Node* b) { return std::make_pair(std::min(a, b), std::max(a, b)); };
    if (openGl && meshOverlay >= contourOutlineBlack && meshOverlay <= contourOutlineDarker)
        for (const ContourPatch& patch : patches) {
            const Element* e = patch.element;
            const bool away = facesAwayFromViewer(patch);
            for (int32_t k = 0; k < e->nodeCount; ++k) {
                EdgeUse& use = edgeUses[edgeKey(e->nodes[k], e->nodes[(k + 1) % e->nodeCount])];
                if (use.count++ == 0) use.surface = patch.surface;
                else use.surfacesDiffer = use.surfacesDiffer || use.surface != patch.surface;
                ++(away ? use.away : use.toward);
            }
        }
    auto isOutlineEdge = [](const EdgeUse& use) {
        return use.count == 1 || use.surfacesDiffer || (use.toward > 0 && use.away > 0);
    };
    // An edge two elements share is marked on one of their faces only: the brighter and
    // darker lines blend with what lies under them, and a second line would blend again.
    std::set<std::pair<const Node*, const Node*>> edgesLined;
    auto linedEdge = [&](const Node* a, const Node* b) -> uint8_t {
        if (!openGl || edgeLineStyle() == 0) return 0;
        if (meshOverlay >= contourOutlineBlack) return isOutlineEdge(edgeUses[edgeKey(a, b)]) ? 1 : 0;
        return edgesLined.insert(edgeKey(a, b)).second ? 1 : 0;
    };
    int32_t centreAt = 0;
    std::vector<Corner> ring;
    for (const ContourPatch& patch : patches) {
        const Element* e = patch.element;
        contourRing(patch, nodeSlot, atNodes, ring);
        Corner centre = ringCentre(ring, e->nodeCount);
        if (!openGl && !capturedOverlay && meshOverlay > 0 && meshOverlay <= contourOutlineDarker)
            for (size_t k = 0; k < ring.size(); ++k) {
                size_t next = (k + 1) % ring.size();
                segments.push_back({{e->nodes[k], e->nodes[next]}, {ring[k], ring[next]}});
            }
        if (!openGl && borderOverlay > 0 && borderOverlay <= contourBorderDarker) {
            if (e->nodeCount == 3) bandTriangles.push_back({ring[0], ring[1], ring[2]});
            else
                for (size_t k = 0; k < ring.size(); ++k) bandTriangles.push_back({centre, ring[k], ring[(k + 1) % ring.size()]});
        }
        ringLevels.clear();
        for (const Corner& c : ring) ringLevels.push_back(valueToColorPosition(c.value, ContourLevels.levels, n));
        if (e->nodeCount == 3) {
            addFace(e->nodes[0], ring[0].value, ringLevels[0], e->nodes[1], ring[1].value, ringLevels[1], e->nodes[2],
                    ring[2].value, ringLevels[2]);
            for (int j = 0; j < 3; ++j) faces.back()->silhouette[j] = linedEdge(e->nodes[j], e->nodes[(j + 1) % 3]);
            if (algorithm == 0) screenTriangles.push_back({ring[0], ring[1], ring[2]});
            continue;
        }
        centreOwners[(size_t)centreAt] = e;
        Node& middle = centres[(size_t)centreAt++];
        middle.screenCoordinates[0] = centre.x;
        middle.screenCoordinates[1] = centre.y;
        for (int32_t k = 0; k < e->nodeCount; ++k) {
            middle.screenCoordinates[2] += e->nodes[k]->screenCoordinates[2] / e->nodeCount;
            for (int m = 0; m < 3; ++m) middle.coordinates[m] += e->nodes[k]->coordinates[m] / e->nodeCount;
        }
        const double centreLevel = valueToColorPosition(centre.value, ContourLevels.levels, n);
        for (size_t k = 0; k < ring.size(); ++k) {
            size_t next = (k + 1) % ring.size();
            addFace(&middle, centre.value, centreLevel, e->nodes[k], ring[k].value, ringLevels[k], e->nodes[next],
                    ring[next].value, ringLevels[next]);
            faces.back()->silhouette[1] = linedEdge(e->nodes[k], e->nodes[next]);
            if (algorithm == 0) screenTriangles.push_back({centre, ring[k], ring[next]});
        }
    }
    // The cross planes take the corner nearest the viewer away and show their cuts; the
    // overlays follow the uncut elements and are left out.
    // The blocks of the last picture's cuts are used again (a picture drawn inside this
    // one has its own).
    CrossPlaneCut ownCut;
    CrossPlaneCut& cut = savedResultFrame.cut.inUse ? ownCut : savedResultFrame.cut;
    cut.points.clear();
    cut.records.clear();
    cut.inUse = true;
    struct Release {
        CrossPlaneCut& cut;
        ~Release() { cut.inUse = false; }
    } release{cut};
    // Nodal values are drawn in OpenGL as slices of the cut elements, one value a node
    // (by table position); values per element corner are cut into fan faces.
    std::vector<double> sliceValues;
    auto takeSliceValues = [&] { sliceValues = loadSectionNodeValues(); };
    // The parallel planes show their sections alone, each banded by the values inside.
    const bool parallelCut = parallelPlanesCutContour();
    if (parallelCut) {
        faces.clear();
        segments.clear();
        bandTriangles.clear();
        const ClippingPlaneRecord kept = ClippingPlane;
        const int a = std::clamp<int>(ParallelPlanes.planeAxis, 0, 2);
        for (int16_t i = 0; i < std::clamp<int16_t>(ParallelPlanes.planeCount, 1, parallelPlaneRoom); ++i) {
            for (int m = 0; m < 3; ++m) ClippingPlane.normal[m] = m == a ? 1.0 : 0.0, ClippingPlane.point[m] = 0.0;
            ClippingPlane.point[a] = ratioToPlaneCoordinate(ParallelPlanes.planeRatios[i]);
            addClipPlaneSlices(faces, cut, nodeSlot, atNodes, n, clipPlaneRemovedSide(), false);
        }
        ClippingPlane = kept;
        setClipPlaneFrame();
    }
    // Chosen as the contour object, the planes cut the picture while their tool is off too.
    bool crossCut = !parallelCut && crossPlanesCutContour();
    if (crossCut) {
        cutFacesByCrossPlanes(faces, cut, n);
        if (openGl && atNodes) takeSliceValues();
        else addCrossPlaneSlices(faces, cut, nodeSlot, atNodes, n);
        segments.clear();
        bandTriangles.clear();
    }
    // The clipping plane: the cut banded, the model beyond it in the boundary style.
    bool clipCut = !parallelCut && clipPlaneCutsContour();
    int16_t boundaryKind = clipBoundaryKind == clipBoundaryDrawnAsMesh ? clipBoundaryMesh : clipBoundaryKind;
    // Shading and transparency paint the model's faces in its lit colour (transparency
    // uncut, over the cut); mesh and outline lines are hidden by the kept faces.
    std::vector<RenderFace*> plainFaces;
    std::vector<FrameLine> boundaryLines;
    PlainFaceUse plainUse = boundaryKind == clipBoundaryTransparency ? plainTranslucent
                            : boundaryKind == clipBoundaryShading    ? plainOpaque
                                                                     : plainDepthOnly;
    if (clipCut) {
        double removedSide = clipPlaneRemovedSide();
        toolState[wordClipSide] = (int16_t)removedSide;
        if (boundaryKind != clipBoundaryTransparency) cutFacesByClipPlane(faces, cut, n, removedSide);
        if (boundaryKind != clipBoundaryContour) plainFaces.swap(faces);
        if (boundaryKind == clipBoundaryNone) plainFaces.clear();
        if (boundaryKind == clipBoundaryMesh || boundaryKind == clipBoundaryOutline) {
            // The cut line runs over the faces turned away too.
            boundaryLines = clipBoundaryLines(openGl ? patches : contourPatches(), boundaryKind, removedSide);
        }
        if (openGl && atNodes) takeSliceValues();
        else addClipPlaneSlices(faces, cut, nodeSlot, atNodes, n, removedSide, true);
        segments.clear();
        bandTriangles.clear();
        if (!plainFaces.empty()) shadeContourFaces(plainFaces);
    }
    if (lit) shadeContourFaces(faces);
    // Faces of a solid lie over one another: the software passes paint them far to near.
    if ((analysisSettings.modelClass == modelVolume || thick) && !openGl)
        shellSortFacesByDepth(faces.data(), (int32_t)faces.size());
    resultBandCount = n;
    if (openGl) {
        renderContourFacesWithOpenGl(faces.data(), (int32_t)faces.size(), centres.data(), centreOwners.data(),
                                     centreCount, lit, &cut.points, &plainFaces, &boundaryLines, plainUse,
                                     sliceValues.empty() ? nullptr : &sliceValues, crossCut,
                                     keyedFrame ? &frameKey : nullptr);
        // The quick redraw of a view change knows only banded faces.
        if (clipCut || parallelCut || !sliceValues.empty()) savedResultFrame.faces.clear();
        drawEmbeddedBarsOverGlFrame(n, colours);
        return;
    }
    FaceDepths lineDepths;
    if (!plainFaces.empty() && plainUse == plainDepthOnly) {
        std::vector<RenderFace*> hiders = plainFaces;
        hiders.insert(hiders.end(), faces.begin(), faces.end());
        lineDepths = depthsOfFaces(hiders);
    } else if (!plainFaces.empty()) {
        // The model's faces and the cut painted far to near together, pixel by pixel, into
        // a picture of their own so that a translucent face takes half of what lies behind.
        std::vector<RenderFace*> all = faces;
        all.insert(all.end(), plainFaces.begin(), plainFaces.end());
        shellSortFacesByDepth(all.data(), (int32_t)all.size());
        paintFacesWithModelColour(all, std::set<const RenderFace*>(plainFaces.begin(), plainFaces.end()),
                                  plainUse == plainTranslucent, n, colours, lit);
        faces = all;
        algorithm = -1;
    }
    int16_t bandMode = lit ? paintLitResultBands : paintResultBands;
    if (algorithm == 0 && !openGl) {
        for (RenderFace* face : faces) {
            std::array<Corner, 3> t;
            if (crossCut || clipCut || parallelCut)
                for (int j = 0; j < 3; ++j)
                    t[(size_t)j] = Corner{face->vertices[j]->screenCoordinates[0], face->vertices[j]->screenCoordinates[1],
                                          face->vertexValues[j]};
            else
                t = screenTriangles[(size_t)(face - records.data())];
            double light = lit ? lightFactorOfShade(face->intensity) : -1.0;
            fillTriangle(t[0], t[1], t[2], ContourLevels.levels, n, colours.data(), light);
        }
    } else if (algorithm == 1 && !openGl && lit) {
        drawLitBandPolygons(faces);
    } else if (algorithm == 1 && !openGl) {
        for (RenderFace* f : faces) drawFaceBandPolygons(f, bandMode);
    } else if (algorithm == 2 && !openGl) {
        const PixelRect& r = ViewState.windowRect;
        fillZBufferAndPaint(r.left, r.top, r.right - 1, r.bottom - 1, faces.data(), (int32_t)faces.size(), bandMode);
    }
    if (waterLevelMask || plasticZoneMask) {
        // The untinted bands stay in the view image; the window gets the finished picture.
        const int16_t keptTarget = OutputTarget;
        OutputTarget = outputToBitmap;
        endViewDrawing(&ViewCanvas);
        tintZoneMaskPixels(faces);
        OutputTarget = keptTarget;
        beginViewDrawing(&ViewCanvas, false);
    }
    if (!bandTriangles.empty()) drawBorderOverlay(bandTriangles, borderOverlay, ContourLevels.levels, n, colours.data());
    if (!segments.empty()) drawMeshOverlay(segments, meshOverlay, ContourLevels.levels, n, colours.data());
    if (capturedOverlay) {
        paintCapturedOverlayOverBands(meshOverlay);
        endLineOverlay(keptRenderKind);
    }
    // The bars go over the cuts as well: the cut takes the host's faces, not what runs inside.
    drawEmbeddedBarsOverContour(n, colours, &nodeSlot);
    if (crossCut || clipCut) drawCrossPlaneFrames();
    if (!boundaryLines.empty()) drawFrameLines(boundaryLines, lineDepths.depth.empty() ? nullptr : &lineDepths);
    endViewDrawing(&ViewCanvas);
}

void readElementContourValues(const Element* const* elements, int32_t count, double* out) {
    std::unordered_map<const Node*, int32_t> nodeSlot = contourNodeSlots();
    const bool atNodes = contourValueLocation == resultAtNodes;
    std::vector<int32_t> firsts((size_t)modelTables.elementCount);
    for (int32_t i = 0, running = 0; i < modelTables.elementCount; ++i) {
        firsts[(size_t)i] = running;
        running += modelTables.elementTable[i]->nodeCount;
    }
    for (int32_t i = 0; i < count; ++i) {
        const Element* e = elements[i];
        const bool inTable = e->index >= 0 && e->index < modelTables.elementCount && modelTables.elementTable[e->index] == e;
        for (int32_t k = 0; k < e->nodeCount; ++k) {
            int32_t at = -1;
            if (atNodes) {
                auto slot = nodeSlot.find(e->nodes[k]);
                if (slot != nodeSlot.end()) at = slot->second;
            } else if (inTable) {
                at = firsts[(size_t)e->index] + k;
            }
            *out++ = at >= 0 && at < contourValueCount ? contourValues[at] : 0.0;
        }
    }
}

std::vector<double> loadSectionNodeValues() {
    std::vector<double> values((size_t)modelTables.nodeCount, 0.0);
    auto put = [&](const Node* node, double value) {
        if (node->index >= 0 && node->index < modelTables.nodeCount) values[(size_t)node->index] = value;
    };
    if (contourValueLocation == resultAtNodes) {
        std::unordered_map<const Node*, int32_t> nodeSlot = contourNodeSlots();
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const Node* node = modelTables.nodeTable[i];
            auto slot = nodeSlot.find(node);
            if (node && slot != nodeSlot.end() && slot->second < contourValueCount) put(node, contourValues[slot->second]);
        }
        return values;
    }
    const bool staged = analysisSettings.staged && stageTables.currentStage;
    std::vector<double> own;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!volume || volume->kindCode == interfaceVolumeCode) continue;
        if (staged && !stageHoldsVolumeMesh(stageTables.currentStage, volume)) continue;
        for (int32_t i = 0; i < volume->elementCount; ++i) {
            const Element* e = volume->elements[i];
            if (!e || e->index < 0 || e->index >= modelTables.elementCount || modelTables.elementTable[e->index] != e)
                continue;
            own.resize((size_t)e->nodeCount);
            readElementContourValues(&e, 1, own.data());
            for (int32_t k = 0; k < e->nodeCount; ++k) put(e->nodes[k], own[(size_t)k]);
        }
    }
    return values;
}

namespace {

struct BandTriangles {
    const std::vector<RenderFace*>* faces;
    const std::vector<std::array<uint8_t, 3>>* colours;
    int16_t bandCount;
    bool lit;
};

void fillBandTriangles(void* context) {
    const BandTriangles* pass = static_cast<const BandTriangles*>(context);
    for (const RenderFace* face : *pass->faces) {
        Corner t[3];
        for (int j = 0; j < 3; ++j) {
            t[j] = Corner{face->vertices[j]->screenCoordinates[0], face->vertices[j]->screenCoordinates[1],
                          face->vertexValues[j]};
            t[j].depth = face->vertices[j]->screenCoordinates[2];
        }
        fillTriangle(t[0], t[1], t[2], ContourLevels.levels, pass->bandCount, pass->colours->data(),
                     pass->lit ? lightFactorOfShade(face->intensity) : -1.0);
    }
}

// The band triangles after the member section faces they may lie behind.
void fillBandTrianglesOverSectionFaces(void* context) {
    drawMemberSectionFaces(1, antiAliasMagnification);
    fillBandTriangles(context);
}

}  // namespace

void collectContourModelFaces(std::deque<Node>* centres, std::deque<RenderFace>* faces) {
    centres->clear();
    faces->clear();
    if (!contourValues) return;
    std::unordered_map<const Node*, int32_t> nodeSlot = contourNodeSlots();
    std::vector<ContourPatch> patches = contourPatches();
    patches.erase(std::remove_if(patches.begin(), patches.end(), facesAwayFromViewer), patches.end());
    const bool atNodes = contourValueLocation == resultAtNodes;
    std::vector<Corner> ring;
    auto addFace = [&](Node* a, double va, Node* b, double vb, Node* c, double vc) {
        RenderFace& f = faces->emplace_back();
        Node* corner[3] = {a, b, c};
        const double value[3] = {va, vb, vc};
        for (int j = 0; j < 3; ++j) f.vertices[j] = corner[j], f.vertexValues[j] = value[j];
    };
    for (const ContourPatch& patch : patches) {
        const Element* e = patch.element;
        contourRing(patch, nodeSlot, atNodes, ring);
        if (ring.size() < 3) continue;
        if (e->nodeCount == 3) {
            addFace(e->nodes[0], ring[0].value, e->nodes[1], ring[1].value, e->nodes[2], ring[2].value);
            continue;
        }
        Node& middle = centres->emplace_back();
        for (int32_t k = 0; k < e->nodeCount; ++k)
            for (int m = 0; m < 3; ++m) middle.coordinates[m] += e->nodes[k]->coordinates[m] / e->nodeCount;
        const double centre = centreValue(ring, e->nodeCount);
        for (size_t k = 0; k < ring.size(); ++k) {
            const size_t next = (k + 1) % ring.size();
            addFace(&middle, centre, e->nodes[k], ring[k].value, e->nodes[next], ring[next].value);
        }
    }
}

void renderContourFaces(RenderFace** all, int32_t count) {
    int16_t n = ContourSettings.bandCount;
    if (n < 1 || n >= contourLevelRoom) return;
    std::vector<std::array<uint8_t, 3>> colours((size_t)n);
    for (int16_t k = 0; k < n; ++k) contourBandColour(k, n, colours[(size_t)k].data());
    const bool lit = isLightShadingOn() && analysisSettings.modelClass != modelPlane;
    std::vector<RenderFace*> faces;
    for (int32_t f = 0; f < count; ++f) {
        RenderFace* face = all[f];
        // A face element of a solid links to the solid it closes.
        const Element* owner = face->element ? (const Element*)face->element->spareLink : nullptr;
        if (owner && owner->nodeCount >= 4 && owner->nodeCount != face->element->nodeCount &&
            facesAwayFromViewer(ContourPatch{face->element, owner, 0, {}}))
            continue;
        for (int j = 0; j < 3; ++j) {
            face->vertexValues[j] = face->vertices[j]->workValue;
            face->vertexLevels[j] = valueToColorPosition(face->vertexValues[j], ContourLevels.levels, n);
        }
        faces.push_back(face);
    }
    if (lit) shadeContourFaces(faces);
    // The elements lie over one another: painted far to near.
    shellSortFacesByDepth(faces.data(), (int32_t)faces.size());
    resultBandCount = n;
    const int16_t algorithm = n > 30 ? 0 : toolState[wordPreviewOption];
    const int16_t bandMode = lit ? paintLitResultBands : paintResultBands;
    // Thin member solids alias: a line model's bands may be drawn finer and reduced.
    if (algorithm == 0 && supersamplingFactor > 1 && isLineElementModel()) {
        BandTriangles pass = {&faces, &colours, n, lit};
        paintSupersampled(&ViewCanvas, faces.data(), (int32_t)faces.size(), supersamplingFactor,
                          fillBandTrianglesOverSectionFaces, &pass);
        freeMemberSectionDepthBuffer();
        return;
    }
    beginViewDrawing(&ViewCanvas, true);
    if (algorithm != 1) drawMemberSectionFaces(1, 1);
    if (algorithm == 1 && lit) {
        drawLitBandPolygons(faces);
    } else if (algorithm == 1) {
        for (RenderFace* f : faces) drawFaceBandPolygons(f, bandMode);
    } else if (algorithm == 2) {
        const PixelRect& r = ViewState.windowRect;
        fillZBufferAndPaint(r.left, r.top, r.right - 1, r.bottom - 1, faces.data(), (int32_t)faces.size(), bandMode);
    } else {
        BandTriangles pass = {&faces, &colours, n, lit};
        fillBandTriangles(&pass);
    }
    freeMemberSectionDepthBuffer();
    if (algorithm == 1) {
        // The polygons are filled whole: their pixels are looked at once they are drawn.
        const int16_t keptTarget = OutputTarget;
        OutputTarget = outputToBitmap;
        endViewDrawing(&ViewCanvas);
        keepDarkerPixelsOfView(&ViewCanvas);
        OutputTarget = keptTarget;
        beginViewDrawing(&ViewCanvas, false);
    }
    endViewDrawing(&ViewCanvas);
}

namespace {

// The triangles the view bands, in window pixels with their values; the visitor ends the
// walk by answering true.
template <typename Visit>
bool visitContourTriangles(Visit visit) {
    if (DisplayMode != displayContours || contourValueCount <= 0) return false;
    // Readings on a cut of a staged model meet what the cut shows: the current stage only.
    CurrentStageOnly stageOnly(crossPlanesCutContour() || clipPlaneCutsContour());
    std::unordered_map<const Node*, int32_t> nodeSlot = contourNodeSlots();
    bool atNodes = contourValueLocation == resultAtNodes;
    std::vector<Corner> ring;
    for (const ContourPatch& patch : contourPatches()) {
        const Element* e = patch.element;
        contourRing(patch, nodeSlot, atNodes, ring);
        if (e->nodeCount == 3) {
            if (visit(ring[0], ring[1], ring[2])) return true;
            continue;
        }
        Corner centre = ringCentre(ring, e->nodeCount);
        for (size_t k = 0; k < ring.size(); ++k)
            if (visit(centre, ring[k], ring[(k + 1) % ring.size()])) return true;
    }
    return false;
}

// Where the value crosses the triangle: on the edge from the lowest to the highest corner
// and on the edge of the two corners that bracket it; false when it does not cross.
bool triangleCrossing(Corner a, Corner b, Corner c, double value, double ends[2][2]) {
    if (a.value > b.value) std::swap(a, b);
    if (b.value > c.value) std::swap(b, c);
    if (a.value > b.value) std::swap(a, b);
    const double tiny = 1e-35;
    if (!(value > a.value && value <= c.value) || c.value - a.value < tiny) return false;
    double t = (value - a.value) / (c.value - a.value);
    ends[0][0] = a.x + t * (c.x - a.x);
    ends[0][1] = a.y + t * (c.y - a.y);
    const Corner& low = value <= b.value ? a : b;
    const Corner& high = value <= b.value ? b : c;
    if (high.value - low.value < tiny) {
        ends[1][0] = high.x;
        ends[1][1] = high.y;
        return true;
    }
    double u = (value - low.value) / (high.value - low.value);
    ends[1][0] = low.x + u * (high.x - low.x);
    ends[1][1] = low.y + u * (high.y - low.y);
    return true;
}

// The barycentric weights of the point in the triangle; false outside it.
bool triangleWeights(const Corner& a, const Corner& b, const Corner& c, double px, double py, double w[3]) {
    double det = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (std::fabs(det) < 1e-12) return false;
    w[1] = ((px - a.x) * (c.y - a.y) - (c.x - a.x) * (py - a.y)) / det;
    w[2] = ((b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y)) / det;
    w[0] = 1 - w[1] - w[2];
    const double eps = -1e-9;
    return w[0] >= eps && w[1] >= eps && w[2] >= eps;
}

double pointSegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    double dx = bx - ax, dy = by - ay, length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0.0;
    t = std::max(0.0, std::min(1.0, t));
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// The triangle under the window point that the view shows there: of the faces lying over
// one another, the nearest along the view axis; the first one met of equals.
bool nearestContourTriangleAt(double x, double y, double* value, double point[3]) {
    bool found = false;
    double nearest = 0;
    visitContourTriangles([&](const Corner& a, const Corner& b, const Corner& c) {
        double w[3], at[3], depth = 0;
        if (!triangleWeights(a, b, c, x, y, w)) return false;
        for (int k = 0; k < 3; ++k) {
            at[k] = w[0] * a.model[k] + w[1] * b.model[k] + w[2] * c.model[k];
            depth += at[k] * ViewState.orientation[k][2];
        }
        if (found && !(depth > nearest + 1e-9 * (1 + std::fabs(nearest)))) return false;
        found = true;
        nearest = depth;
        *value = w[0] * a.value + w[1] * b.value + w[2] * c.value;
        std::copy(at, at + 3, point);
        return false;
    });
    return found;
}

}  // namespace

bool contourValueAtPixel(double x, double y, double* value) {
    // The value is the one whose colour the pixel shows.
    double point[3];
    return nearestContourTriangleAt(x, y, value, point);
}

bool contourPointAtPixel(double x, double y, double* value, double point[3]) {
    return nearestContourTriangleAt(x, y, value, point);
}

int16_t findContourLineAtCursor(double x, double y, double* pickedValue, double pickedPoint[3]) {
    // The face under the point gives the value and the model point.
    double value = 0;
    if (!nearestContourTriangleAt(x, y, &value, pickedPoint)) return -1;
    const double* levels = ContourLevels.levels;
    int16_t n = ContourSettings.bandCount;
    if (n < 1 || n >= contourLevelRoom) return -1;
    int16_t upper = 0;
    while (upper < n && levels[upper] < value) ++upper;
    const int16_t bounds[2] = {(int16_t)(upper > 0 ? upper - 1 : 0), upper};
    // The nearest crossing of the band's two boundaries in the faces around the point.
    const double reach = 3;
    double nearest = reach;
    int16_t level = -1;
    visitContourTriangles([&](const Corner& a, const Corner& b, const Corner& c) {
        if (std::min({a.x, b.x, c.x}) > x + reach || std::max({a.x, b.x, c.x}) < x - reach ||
            std::min({a.y, b.y, c.y}) > y + reach || std::max({a.y, b.y, c.y}) < y - reach)
            return false;
        for (int16_t bound : bounds) {
            double ends[2][2];
            if (!triangleCrossing(a, b, c, levels[bound], ends)) continue;
            double d = pointSegmentDistance(x, y, ends[0][0], ends[0][1], ends[1][0], ends[1][1]);
            if (d < nearest) {
                nearest = d;
                level = bound;
            }
        }
        return false;
    });
    if (level >= 0) *pickedValue = levels[level];
    return level;
}

bool contourValueNearModelPoint(double point[3], double* value) {
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    visitContourTriangles([&](const Corner& a, const Corner& b, const Corner& c) {
        for (const Corner* k : {&a, &b, &c})
            for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], k->model[i]), hi[i] = std::max(hi[i], k->model[i]);
        return false;
    });
    double extent = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    if (!(extent > 0)) return false;
    double nearest = 0.1 * extent, projected[3] = {0, 0, 0};
    bool found = false;
    auto dot = [](const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
    visitContourTriangles([&](const Corner& a, const Corner& b, const Corner& c) {
        double ab[3], ac[3], ap[3], n[3];
        for (int i = 0; i < 3; ++i) ab[i] = b.model[i] - a.model[i], ac[i] = c.model[i] - a.model[i],
                                    ap[i] = point[i] - a.model[i];
        n[0] = ab[1] * ac[2] - ab[2] * ac[1];
        n[1] = ab[2] * ac[0] - ab[0] * ac[2];
        n[2] = ab[0] * ac[1] - ab[1] * ac[0];
        double length = std::sqrt(dot(n, n));
        if (length < 1e-30) return false;
        for (double& x : n) x /= length;
        // A frame in the face's plane: the first axis along the first edge.
        double e1[3], e2[3], edge = std::sqrt(dot(ab, ab));
        for (int i = 0; i < 3; ++i) e1[i] = ab[i] / edge;
        e2[0] = n[1] * e1[2] - n[2] * e1[1];
        e2[1] = n[2] * e1[0] - n[0] * e1[2];
        e2[2] = n[0] * e1[1] - n[1] * e1[0];
        const double px = dot(ap, e1), py = dot(ap, e2), bx = dot(ab, e1), by = dot(ab, e2), cx = dot(ac, e1),
                     cy = dot(ac, e2);
        if (px < std::min({0.0, bx, cx}) || px > std::max({0.0, bx, cx}) || py < std::min({0.0, by, cy}) ||
            py > std::max({0.0, by, cy}))
            return false;
        double det = bx * cy - cx * by;
        if (std::fabs(det) < 1e-30) return false;
        double wb = (px * cy - cx * py) / det, wc = (bx * py - px * by) / det, wa = 1 - wb - wc;
        const double tiny = -1e-15;
        if (wa < tiny || wb < tiny || wc < tiny) return false;
        double depth = dot(ap, n);
        if (std::fabs(depth) >= nearest) return false;
        nearest = std::fabs(depth);
        *value = wa * a.value + wb * b.value + wc * c.value;
        for (int i = 0; i < 3; ++i) projected[i] = point[i] - depth * n[i];
        found = true;
        return false;
    });
    if (found)
        for (int i = 0; i < 3; ++i) point[i] = projected[i];
    return found;
}

void drawContourLineAtValue(double value) {
    visitContourTriangles([&](const Corner& a, const Corner& b, const Corner& c) {
        double ends[2][2];
        if (triangleCrossing(a, b, c, value, ends)) {
            moveToPoint((int32_t)std::lround(ends[0][0]), (int32_t)std::lround(ends[0][1]));
            lineToPoint((int32_t)std::lround(ends[1][0]), (int32_t)std::lround(ends[1][1]));
        }
        return false;
    });
}
