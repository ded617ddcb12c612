// The surface plot of a plane model: the model's faces carry the item's values and a
// copy of them is lifted toward the viewer by those values; both are drawn in 100
// continuous contour bands, nearest face per pixel, into the main view image. While a
// line-element model shows member-section results, the members' solids are plotted with
// the chosen component instead, unlifted.
// The lit renderings shade smoothly: each vertex takes the normals of its surface's faces
// around it, and those of the surfaces beside it as the shading options say.
// A volume model's plot rises from the cut of its shown volumes by the clipping plane,
// framed by the edges of their outer surfaces on the kept side of the plane, with the box
// round the model and the plane's outline when the contour's display options ask for them.
// LEAST: the outer surfaces of a volume model are not shaded around its section plot.
#include "results/surface_plot.h"

#include "analysis/drivers/analysis_control.h"
#include "attributes/windows/multi_load_view.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/views/display_filters.h"
#include "graphics/views/element_picking.h"
#include "graphics/rendering/face_rasteriser.h"
#include "graphics/rendering/face_shading.h"
#include "graphics/rendering/gl_lights.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/model_line_redraws.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/shading_options.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/rendering/tool_overlays.h"
#include "graphics/views/view_projection.h"
#include "geometry/frames_and_projections.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "platform/cursors.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/modeless_dialogs.h"
#include "platform/program_hooks.h"
#include "results/clipping_plane.h"
#include "results/contours_animation.h"
#include "results/member_diagrams.h"
#include "results/member_section_results.h"
#include "results/member_shading.h"
#include "results/nearest_face_raster.h"
#include "results/multi_step_view.h"
#include "results/result_items.h"
#include "results/result_menus.h"
#include "results/result_windows.h"
#include "results/section_mesh.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

SurfacePlotSettingsRecord SurfacePlotSettings = {2, 4, 1.0, 0.0};
int16_t plotLiftSign = 1;

namespace {

constexpr uint16_t surfacePlottingDialog = 654;
constexpr int16_t plotBandCount = 100;
enum : int16_t {
    itemItems = 4, itemPlottedFirst = 5, itemPlottedLast = 8, itemSourceFirst = 9, itemSourceLast = 12,
    itemSourceNone = 13, itemHeightScale = 14, itemDatum = 15
};

const DialogItemTemplate surfacePlotItems[] = {
    {20, itemStaticText, "Item", 8, 9, 30, 10, 0},
    {itemItems, itemComboBox, "", 40, 7, 170, 120, 0},
    {21, itemGroupBox, "Plotted Surface Rendering", 6, 26, 100, 66, 0},
    {itemPlottedFirst, itemRadioButton, "Wireframe", 12, 38, 90, 10, itemStyleGroup},
    {6, itemRadioButton, "Opaque shading", 12, 50, 90, 10, 0},
    {7, itemRadioButton, "Transparent shading", 12, 62, 90, 10, 0},
    {itemPlottedLast, itemRadioButton, "Contour", 12, 74, 90, 10, 0},
    {22, itemGroupBox, "Source Plane Rendering", 112, 26, 100, 78, 0},
    {itemSourceFirst, itemRadioButton, "Wireframe", 118, 38, 90, 10, itemStyleGroup},
    {10, itemRadioButton, "Opaque shading", 118, 50, 90, 10, 0},
    {11, itemRadioButton, "Transparent shading", 118, 62, 90, 10, 0},
    {itemSourceLast, itemRadioButton, "Contour", 118, 74, 90, 10, 0},
    {itemSourceNone, itemRadioButton, "None", 118, 86, 90, 10, 0},
    {23, itemStaticText, "Height Scale", 8, 114, 60, 10, 0},
    {itemHeightScale, itemEdit, "", 70, 112, 50, 12, 0},
    {24, itemStaticText, "Datum", 8, 130, 60, 10, 0},
    {itemDatum, itemEdit, "", 70, 128, 50, 12, 0},
    {itemOk, itemDefaultButton, "OK", 112, 150, 46, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 164, 150, 46, 14, 0},
};
intptr_t surfacePlottingDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t);
const DialogTemplate surfacePlotTemplates[] = {
    {surfacePlottingDialog, "Surface Plotting", 218, 170, surfacePlotItems,
     (int32_t)(sizeof surfacePlotItems / sizeof surfacePlotItems[0]), surfacePlottingDialogProc},
};
DialogTemplateTable surfacePlotTemplateTable(surfacePlotTemplates, 1);

SurfacePlotSettingsRecord keptSettings = {2, 4, 1.0, 0.0};
int16_t keptCurrentItem = 1;
// Putting a value into a field sends its own command, which must not be read as typed.
bool filling = false;

// The faces and vertices of the shown plot: the source plane's, then the lifted ones.
struct PlotFaces {
    std::vector<Node> vertices;
    std::vector<RenderFace> faces;
    std::vector<RenderFace*> list;
    std::vector<MemberSectionPoint> sections;   // of the member plot's vertices
    std::vector<AuxiliaryVertex> shading;       // one a vertex, for the lit renderings
} plot;

// Every face of the plot listed for drawing, each corner carrying its vertex's value.
void listPlotFacesWithTheirValues() {
    plot.list.resize(plot.faces.size());
    for (size_t f = 0; f < plot.faces.size(); ++f) {
        RenderFace& face = plot.faces[f];
        for (int j = 0; j < 3; ++j) face.vertexValues[j] = face.vertices[j]->workValue;
        plot.list[f] = &face;
    }
}

void releasePlotFaces() {
    surfacePlotFaceList = {nullptr, 0};
    plot = PlotFaces{};
}

intptr_t surfacePlottingDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        filling = true;
        initSurfacePlotDialog(dialog);
        filling = false;
        return 1;
    }
    if (message != msgCommand || filling) return 0;
    int32_t result = handleSurfacePlotCommand(dialog, (int16_t)(word & 0xffff), (int16_t)((word >> 16) & 0xffff));
    if (result != 0) endDialog(dialog, result);
    return 1;
}

// The element's corner values as the contour reads them; the serendipity centre of an
// eight-node element in slot 8.
void elementValues(const Element* e, double values[9]) {
    readElementContourValues(&e, 1, values);
    if (e->nodeCount != 8) return;
    values[8] = 0.0;
    for (int i = 0; i < 8; ++i) values[8] += (i % 2 == 0 ? -0.25 : 0.5) * values[i];
}

// The contoured elements with their surfaces, grouped by surface in table order (the
// merge of the vertex normals across surfaces walks them so), then those of no surface.
std::vector<std::pair<Element*, SurfaceMesh*>> contouredElementsBySurface() {
    std::vector<std::pair<Element*, SurfaceMesh*>> list;
    // The element table's contoured elements, each taken once.
    std::map<const Element*, bool> open;
    for (int32_t i = 0; i < modelTables.elementCount; ++i)
        if (modelTables.elementTable[i]->contourFlag) open[modelTables.elementTable[i]] = true;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        for (int32_t k = 0; k < surface->elementCount; ++k) {
            auto found = open.find(surface->elements[k]);
            if (found == open.end() || !found->second) continue;
            found->second = false;
            list.push_back({surface->elements[k], surface});
        }
    }
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        Element* e = modelTables.elementTable[i];
        auto found = open.find(e);
        if (found != open.end() && found->second) {
            found->second = false;
            list.push_back({e, nullptr});
        }
    }
    return list;
}

// The source faces of the contoured elements, their vertices one per node and value
// (values kept per element node differ between elements at one node).
void buildSourceFaces(std::vector<Node>& vertices, std::vector<RenderFace>& faces) {
    markContourVisibleElements();
    const std::vector<std::pair<Element*, SurfaceMesh*>> elements = contouredElementsBySurface();
    int32_t vertexRoom = 0, faceRoom = 0;
    for (const auto& [e, surface] : elements) {
        vertexRoom += e->nodeCount + 1;
        faceRoom += 8;
    }
    vertices.reserve((size_t)vertexRoom);
    faces.reserve((size_t)faceRoom);
    std::map<std::pair<const Node*, double>, Node*> made;
    auto vertexOf = [&](const Node* node, const double coordinates[3], double value) {
        if (node) {
            auto found = made.find({node, value});
            if (found != made.end()) return found->second;
        }
        vertices.push_back(Node{});
        Node* v = &vertices.back();
        std::copy(coordinates, coordinates + 3, v->coordinates);
        projectPointToScreen(v->coordinates, v->screenCoordinates, 3);
        v->workValue = value;
        v->index = -1;
        if (node) made[{node, value}] = v;
        return v;
    };
    for (const auto& [e, surface] : elements) {
        int8_t triangles[8][3];
        int16_t count = getElementFaceTriangles(e, triangles);
        if (count == 0) continue;
        double values[9];
        elementValues(e, values);
        double centre[3] = {0, 0, 0};
        if (e->nodeCount == 8)
            for (int k = 0; k < 3; ++k)
                for (int n = 0; n < 8; ++n) centre[k] += (n % 2 == 0 ? -0.25 : 0.5) * e->nodes[n]->coordinates[k];
        Node* centreVertex = nullptr;
        for (int16_t t = 0; t < count; ++t) {
            faces.push_back(RenderFace{});
            RenderFace& f = faces.back();
            f.element = e;
            f.surface = surface;
            for (int c = 0; c < 3; ++c) {
                int8_t at = triangles[t][c];
                if (at == 8) {
                    if (!centreVertex) centreVertex = vertexOf(nullptr, centre, values[8]);
                    f.vertices[c] = centreVertex;
                } else {
                    f.vertices[c] = vertexOf(e->nodes[at], e->nodes[at]->coordinates, values[at]);
                }
            }
        }
    }
}

// The source faces counter-clockwise in the plane, so that every face of the plot, flat or
// lifted, has its normal on the lifted side and the normals around a vertex add up.
void orientSourceFacesUpward(std::vector<RenderFace>& faces) {
    for (RenderFace& f : faces) {
        const double* a = f.vertices[0]->coordinates;
        const double* b = f.vertices[1]->coordinates;
        const double* c = f.vertices[2]->coordinates;
        if ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]) < 0.0) std::swap(f.vertices[1], f.vertices[2]);
    }
}

// The light at each vertex of the plot, one for each surface around it: the unit normals
// of the surface's faces around it summed and normalised, merged with the other surfaces'
// there when "Smoothing between adjacent surfaces" asks it, turned to the view and toward
// the viewer, lit by the light sources. The flat plane and the lifted copy (from
// sourceCount on) are merged each in itself.
void lightPlotVertices(size_t sourceCount) {
    std::map<std::pair<const Node*, const SurfaceMesh*>, size_t> recordOf;
    for (RenderFace* f : plot.list)
        for (const Node* v : f->vertices) recordOf.emplace(std::make_pair(v, f->surface), recordOf.size());
    plot.shading.assign(recordOf.size(), AuxiliaryVertex{});
    std::vector<AuxiliaryVertex*> records(plot.shading.size());
    for (size_t k = 0; k < records.size(); ++k) records[k] = &plot.shading[k];
    for (RenderFace* f : plot.list)
        for (int j = 0; j < 3; ++j) f->auxiliaryVertices[j] = &plot.shading[recordOf[{f->vertices[j], f->surface}]];
    const int32_t count = (int32_t)plot.list.size();
    computeFaceAndVertexNormals(plot.list.data(), count, 1, 1);
    const int32_t flat = (int32_t)std::min(sourceCount, plot.list.size());
    mergeVertexNormalsAcrossSurfaces(plot.list.data(), flat, true);
    mergeVertexNormalsAcrossSurfaces(plot.list.data() + flat, count - flat, true);
    transformFaceNormalsToView(plot.list.data(), count);
    transformVertexNormalsToView(plot.list.data(), count, records.data(), (int32_t)records.size());
    buildLightFrames();
    for (AuxiliaryVertex& r : plot.shading) r.intensity = computeLightIntensityAtPoint(r.viewNormal, LightSourceTable);
}

// The light at a pixel of a face: the vertices' intensities by the pixel's area
// coordinates, or with the surface-normal interpolation the light of the normal
// interpolated there.
double plotLightAtPixel(RenderFace* f, const double w[3]) {
    interpolatePixelShading(f, w);
    return interpolateBySurfaceNormal == 1 ? computeLightIntensityAtPoint(f->shadingNormal, LightSourceTable)
                                           : f->intensity;
}

// The edges of a wireframe face in the colours of the values along them, over everything.
void drawFaceEdges(const RenderFace* f, const std::vector<std::array<uint8_t, 3>>& colours, RasterPicture& picture) {
    for (int e = 0; e < 3; ++e) {
        const double* a = f->vertices[e]->screenCoordinates;
        const double* b = f->vertices[(e + 1) % 3]->screenCoordinates;
        const double va = f->vertexValues[e], vb = f->vertexValues[(e + 1) % 3];
        const int32_t steps = (int32_t)std::ceil(std::max(std::fabs(b[0] - a[0]), std::fabs(b[1] - a[1])));
        for (int32_t i = 0; i <= steps; ++i) {
            const double t = steps > 0 ? (double)i / steps : 0.0;
            const double v = va + t * (vb - va);
            const std::array<uint8_t, 3>& c =
                colours[(size_t)contourBandOfValue(v, ContourLevels.levels, plotBandCount)];
            picture.set((int32_t)std::floor(a[0] + t * (b[0] - a[0]) + 0.5),
                        (int32_t)std::floor(a[1] + t * (b[1] - a[1]) + 0.5), c.data());
        }
    }
}

// The shown volumes' outer faces that a section plot draws round its cut, with each
// vertex's signed distance from the clipping plane: a pixel is painted on the kept side only.
struct KeptOuterFace {
    RenderFace* face;
    double distance[3];
};

bool isOnKeptSideAt(const void* context, const double w[3]) {
    const auto* outer = static_cast<const KeptOuterFace*>(context);
    const double d = w[0] * outer->distance[0] + w[1] * outer->distance[1] + w[2] * outer->distance[2];
    return !(d * toolState[wordClipSide] > 0.0);
}

// Each face drawn in its part's rendering: the source plane's faces (the first
// sourceCount) in the source rendering, the lifted ones in the plotted rendering; a section
// plot's outer faces, opaque, before them. Shaded faces are nearest-per-pixel; transparent
// ones then blend over what is drawn; wireframe edges come last, over everything.
void paintPlotFaces(const std::vector<RenderFace*>& faces, size_t sourceCount, int16_t sourceRendering,
                    int16_t plottedRendering, const std::vector<KeptOuterFace>* outer = nullptr) {
    const double* levels = ContourLevels.levels;
    std::vector<std::array<uint8_t, 3>> colours(plotBandCount);
    for (int16_t k = 0; k < plotBandCount; ++k) contourBandColour(k, plotBandCount, colours[(size_t)k].data());
    NearestFaceRaster raster;
    if (!raster.open()) return;
    RasterPicture picture;
    picture.open();
    std::vector<NearerPixel> pixels;
    auto renderingOf = [&](size_t f) { return f < sourceCount ? sourceRendering : plottedRendering; };
    auto isLit = [](int16_t r) { return r == surfaceRenderingOpaque || r == surfaceRenderingTransparent; };
    if ((sourceCount > 0 && isLit(sourceRendering)) || (sourceCount < faces.size() && isLit(plottedRendering)))
        lightPlotVertices(sourceCount);
    // The outer faces lit in their surfaces' own colour, opaque, up to the plane.
    if (outer)
        for (const KeptOuterFace& o : *outer) {
            RenderFace* f = o.face;
            raster.takeNearerPixels(f->vertices[0]->screenCoordinates, f->vertices[1]->screenCoordinates,
                                    f->vertices[2]->screenCoordinates, &pixels, isOnKeptSideAt, &o);
            for (const NearerPixel& px : pixels) {
                interpolatePixelShading(f, px.weights);
                uint8_t c[4];
                modelFaceColour(f, isLightShadingOn() ? computePixelShadeLevel(f) : fixedShadeLevel(), c);
                picture.set(px.x, px.y, c);
            }
        }
    for (int16_t pass : {surfaceRenderingOpaque, surfaceRenderingTransparent}) {
        for (size_t i = 0; i < faces.size(); ++i) {
            const int16_t rendering = renderingOf(i);
            const bool opaque = rendering == surfaceRenderingOpaque || rendering == surfaceRenderingContour;
            if (pass == surfaceRenderingOpaque ? !opaque : rendering != surfaceRenderingTransparent) continue;
            RenderFace* f = faces[i];
            raster.takeNearerPixels(f->vertices[0]->screenCoordinates, f->vertices[1]->screenCoordinates,
                                    f->vertices[2]->screenCoordinates, &pixels);
            for (const NearerPixel& px : pixels) {
                const double* w = px.weights;
                double v = w[0] * f->vertexValues[0] + w[1] * f->vertexValues[1] + w[2] * f->vertexValues[2];
                const std::array<uint8_t, 3>& band = colours[(size_t)contourBandOfValue(v, levels, plotBandCount)];
                const double factor =
                    rendering == surfaceRenderingContour ? 1.0 : surfacePlotLightFactor(plotLightAtPixel(f, w));
                uint8_t c[3];
                for (int k = 0; k < 3; ++k) c[k] = (uint8_t)std::lround(band[(size_t)k] * factor);
                if (rendering == surfaceRenderingTransparent)
                    if (const std::array<uint8_t, 3>* behind = picture.at(px.x, px.y))
                        for (int k = 0; k < 3; ++k)
                            c[k] = (uint8_t)std::lround(0.5 * c[k] + 0.5 * (*behind)[(size_t)k]);
                picture.set(px.x, px.y, c);
            }
        }
    }
    for (size_t i = 0; i < faces.size(); ++i)
        if (renderingOf(i) == surfaceRenderingWireframe) drawFaceEdges(faces[i], colours, picture);
}

// The edges of the box round the model in blue: with front clear the three at its corner
// farthest from the viewer, which the faces drawn after them cover, else the other nine.
void drawSurroundingBoxEdges(bool front) {
    double corner[8][3];
    int farthest = 0;
    double farDepth = 1e300;
    for (int c = 0; c < 8; ++c) {
        double depth = 0.0;
        for (int i = 0; i < 3; ++i) {
            corner[c][i] = i < analysisSetup.CoordinateCount ? modelExtents[(c >> i) & 1][i] : 0.0;
            depth += ViewState.scaledView[i][2] * corner[c][i];
        }
        if (depth < farDepth) farDepth = depth, farthest = c;
    }
    selectBluePen();
    for (int c = 0; c < 8; ++c)
        for (int i = 0; i < 3; ++i) {
            const int d = c | (1 << i);
            if (d == c || (c == farthest || d == farthest) == front) continue;
            int32_t a[2], b[2];
            projectPointToWindow(corner[c], a);
            projectPointToWindow(corner[d], b);
            moveToPoint(a[0], a[1]);
            lineToPoint(b[0], b[1]);
        }
    selectForegroundPenAndBrush();
}

// The plot's faces handed to the hit tests and painted into the view, with "Show
// Surrounding Cube" the box's edges behind them and over them.
void showPlotFaces(size_t sourceCount, int16_t sourceRendering, int16_t plottedRendering, bool surroundingBox = false,
                   const std::vector<KeptOuterFace>* outer = nullptr) {
    computeFaceScreenBounds(plot.list.data(), (int32_t)plot.list.size());
    // A source plane that is not drawn is not there to be read either.
    const size_t hidden = sourceRendering == surfaceRenderingNone ? sourceCount : 0;
    surfacePlotFaceList = {plot.list.data() + hidden, (int32_t)(plot.list.size() - hidden)};
    beginViewDrawing(&ViewCanvas, true);
    drawViewLogo(false);
    if (surroundingBox) drawSurroundingBoxEdges(false);
    paintPlotFaces(plot.list, sourceCount, sourceRendering, plottedRendering, outer);
    if (surroundingBox) drawSurroundingBoxEdges(true);
    endViewDrawing(&ViewCanvas);
}

// "Show Clip Plane/Cross Plane": the clipping plane's quadrilateral in red over the plot.
void drawClipPlaneQuadrilateral() {
    beginViewDrawing(&ViewCanvas, false);
    selectRedPen();
    for (int i = 0; i < 4; ++i) {
        int32_t a[2], b[2];
        projectPointToWindow(clipPlaneCorners[i], a);
        projectPointToWindow(clipPlaneCorners[(i + 1) % 4], b);
        moveToPoint(a[0], a[1]);
        lineToPoint(b[0], b[1]);
    }
    selectForegroundPenAndBrush();
    endViewDrawing(&ViewCanvas);
}

// The member-section plot of a line-element model: the members' solids carry the chosen
// component; a member has no plane to rise from, so nothing is lifted.
void drawMemberSectionPlot() {
    ContourSettingsRecord& s = ContourSettings;
    const int16_t keptBands = s.bandCount;
    const ContourLevelsRecord keptLevels = ContourLevels;
    s.bandCount = plotBandCount;
    computeContourLevels(memberComponentRangeMax, memberComponentRangeMin, ContourLevels.levels, plotBandCount);
    projectAllNodesToScreen();
    releasePlotFaces();
    resetSectionExtremes();
    RenderFace** solids = nullptr;
    const int32_t count = buildMemberColourFieldFaces(evaluateMemberSectionValue, &solids);
    keepSectionExtremesOfDrawing();
    std::map<const Node*, size_t> vertexAt;
    for (int32_t f = 0; f < count; ++f)
        for (const Node* v : solids[f]->vertices) vertexAt.emplace(v, vertexAt.size());
    plot.vertices.resize(vertexAt.size());
    plot.sections.resize(vertexAt.size());
    for (const auto& [source, k] : vertexAt) {
        plot.vertices[k] = *source;
        const auto* record = static_cast<const MemberSectionPoint*>(source->workPointers[0]);
        plot.sections[k] = record ? *record : MemberSectionPoint{nullptr, {0, 0, 0}};
        plot.vertices[k].workPointers[0] = &plot.sections[k];
        plot.vertices[k].workLink = nullptr;
    }
    plot.faces.resize((size_t)count);
    plot.list.resize((size_t)count);
    for (int32_t f = 0; f < count; ++f) {
        RenderFace& face = plot.faces[(size_t)f];
        face = *solids[f];
        for (Node*& v : face.vertices) v = &plot.vertices[vertexAt[v]];
        // The hit test asks the face's member for its property.
        face.element = const_cast<Element*>(plot.sections[vertexAt[solids[f]->vertices[0]]].owner);
        for (int j = 0; j < 3; ++j) face.vertexValues[j] = face.vertices[j]->workValue;
        plot.list[(size_t)f] = &face;
    }
    // The members' solids keep their plain bands: no plane, no source or lifted part.
    showPlotFaces(0, surfaceRenderingContour, surfaceRenderingContour);
    s.bandCount = keptBands;
    ContourLevels = keptLevels;
}

void drawPlanePlot() {
    ContourSettingsRecord& s = ContourSettings;
    const int16_t keptBands = s.bandCount;
    const ContourLevelsRecord keptLevels = ContourLevels;
    // The plane's normal is z: lifted toward the viewer.
    plotLiftSign = ViewState.orientation[2][2] > 0 ? 1 : -1;
    s.bandCount = plotBandCount;
    computeContourLevels(ContourLevels.valueMax, ContourLevels.valueMin, ContourLevels.levels, plotBandCount);
    projectAllNodesToScreen();
    releasePlotFaces();
    // The elements' groups follow the shading options now, as for the shaded image.
    groupSurfacesForSmoothShading();
    std::vector<Node> vertices;
    std::vector<RenderFace> faces;
    buildSourceFaces(vertices, faces);
    orientSourceFacesUpward(faces);
    const int32_t sourceFaces = (int32_t)faces.size(), sourceVertices = (int32_t)vertices.size();
    plot.vertices.resize((size_t)sourceVertices * 2);
    plot.faces.resize((size_t)sourceFaces * 2);
    std::copy(vertices.begin(), vertices.end(), plot.vertices.begin());
    // The faces move into the plot's own block: their vertices follow.
    for (int32_t f = 0; f < sourceFaces; ++f) {
        plot.faces[(size_t)f] = faces[(size_t)f];
        for (Node*& v : plot.faces[(size_t)f].vertices) v = &plot.vertices[(size_t)(v - vertices.data())];
    }
    std::vector<RenderFace*> sourceList((size_t)sourceFaces);
    std::vector<Node*> sourceVertexList((size_t)sourceVertices);
    for (int32_t f = 0; f < sourceFaces; ++f) sourceList[(size_t)f] = &plot.faces[(size_t)f];
    for (int32_t v = 0; v < sourceVertices; ++v) sourceVertexList[(size_t)v] = &plot.vertices[(size_t)v];
    buildPlottedSurfaceFaces(sourceList.data(), sourceVertexList.data(), sourceFaces, sourceVertices,
                             plot.faces.data() + sourceFaces, plot.vertices.data() + sourceVertices);
    for (size_t v = 0; v < plot.vertices.size(); ++v) {
        Node& n = plot.vertices[v];
        projectPointToScreen(n.coordinates, n.screenCoordinates, 3);
    }
    listPlotFacesWithTheirValues();
    showPlotFaces((size_t)sourceFaces, SurfacePlotSettings.sourceRendering, SurfacePlotSettings.plottedRendering);
    s.bandCount = keptBands;
    ContourLevels = keptLevels;
}

// The edges of the shown volumes' outer surfaces (those of one shown volume only), cut at
// the clipping plane, on its kept side. The surfaces' use counts are borrowed for it.
void drawKeptOuterSurfaceEdges() {
    std::map<SurfaceMesh*, int16_t> kept;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!volume) continue;
        for (int16_t k = 0; k < volume->surfaceCount; ++k)
            if (SurfaceMesh* surface = volume->surfaces[k]) kept.emplace(surface, surface->useCount);
    }
    for (auto& [surface, count] : kept) surface->useCount = 0;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!volume || !isVolumeMeshDisplayed(volume)) continue;
        for (int16_t k = 0; k < volume->surfaceCount; ++k)
            if (SurfaceMesh* surface = volume->surfaces[k]) ++surface->useCount;
    }
    // Between two shown volumes a surface is inside the model.
    for (auto& [surface, count] : kept)
        if (surface->useCount != 1) surface->useCount = 0;
    beginViewDrawing(&ViewCanvas, false);
    drawClippedSurfaceEdges();
    endViewDrawing(&ViewCanvas);
    for (auto& [surface, count] : kept) surface->useCount = count;
}

// The section plot of a volume model: the cut of the shown volumes by the clipping plane,
// built in the plane's frame, is the source plane; its lifted copy rises along the plane's
// normal toward the viewer.
void drawSectionPlot() {
    ContourSettingsRecord& s = ContourSettings;
    const int16_t keptBands = s.bandCount;
    const ContourLevelsRecord keptLevels = ContourLevels;
    s.bandCount = plotBandCount;
    computeContourLevels(ContourLevels.valueMax, ContourLevels.valueMin, ContourLevels.levels, plotBandCount);
    releasePlotFaces();
    setClipPlaneFrame();
    // Lifted toward the side of the plane that its normal shows on the screen's right.
    double towardRight = 0.0;
    for (int j = 0; j < analysisSetup.CoordinateCount; ++j) towardRight += PlaneFrame[2][j] * ViewState.orientation[j][0];
    plotLiftSign = towardRight > 0 ? 1 : -1;
    // The cut reads each node's place in the plane's frame from its screen coordinates and
    // its side from the level value: the frame's third coordinate.
    const std::vector<double> values = loadSectionNodeValues();
    beginSectionMesh();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        if (!node) continue;
        transformPointToClipPlaneFrame(node->coordinates, node->screenCoordinates);
        setSectionNodeValues(node, node->screenCoordinates[2], (size_t)i < values.size() ? values[(size_t)i] : 0.0);
    }
    cutVolumeElementsByClipPlane(nullptr, nullptr, nullptr);
    const SectionMeshTables& t = sectionMeshTables;
    std::map<const Node*, size_t> vertexAt;
    for (int32_t f = 0; f < t.faceCount; ++f)
        for (const Node* v : static_cast<const RenderFace*>(t.faces[f])->vertices) vertexAt.emplace(v, vertexAt.size());
    const size_t sourceVertices = vertexAt.size(), sourceFaces = (size_t)t.faceCount;
    plot.vertices.assign(sourceVertices * 2, Node{});
    plot.faces.assign(sourceFaces * 2, RenderFace{});
    for (const auto& [v, k] : vertexAt) {
        Node& n = plot.vertices[k];
        std::copy(v->screenCoordinates, v->screenCoordinates + 3, n.coordinates);
        n.coordinates[2] = 0.0;
        n.workValue = sectionNodeData(v).resultValue;
        n.index = -1;
    }
    for (size_t f = 0; f < sourceFaces; ++f) {
        const RenderFace* cut = static_cast<const RenderFace*>(t.faces[f]);
        RenderFace& face = plot.faces[f];
        face.element = cut->element;
        for (int j = 0; j < 3; ++j) face.vertices[j] = &plot.vertices[vertexAt[cut->vertices[j]]];
    }
    beginSectionMesh();
    projectAllNodesToScreen();
    std::vector<RenderFace> planeFaces(plot.faces.begin(), plot.faces.begin() + (long)sourceFaces);
    orientSourceFacesUpward(planeFaces);
    std::copy(planeFaces.begin(), planeFaces.end(), plot.faces.begin());
    std::vector<RenderFace*> sourceList(sourceFaces);
    std::vector<Node*> sourceVertexList(sourceVertices);
    for (size_t f = 0; f < sourceFaces; ++f) sourceList[f] = &plot.faces[f];
    for (size_t v = 0; v < sourceVertices; ++v) sourceVertexList[v] = &plot.vertices[v];
    buildPlottedSurfaceFaces(sourceList.data(), sourceVertexList.data(), (int32_t)sourceFaces, (int32_t)sourceVertices,
                             plot.faces.data() + sourceFaces, plot.vertices.data() + sourceVertices);
    for (Node& n : plot.vertices) {
        double p[3];
        transformPointFromClipPlaneFrame(n.coordinates, p);
        std::copy(p, p + 3, n.coordinates);
        projectPointToScreen(n.coordinates, n.screenCoordinates, 3);
    }
    listPlotFacesWithTheirValues();
    // The outer surfaces of the shown volumes round the cut, lit face by face.
    releaseSectionFaceList();
    markExteriorVolumeSurfaces();
    buildRenderFaceList(1);
    RenderFace** outerFaces = renderFaceList.faces;
    const int32_t outerCount = renderFaceList.faceCount;
    refreshCentreNodes(outerFaces, outerCount);
    transformFaceNormalsToView(outerFaces, outerCount);
    computeShadingNormals(outerFaces, outerCount);
    computeFaceShadingIntensities(outerFaces, outerCount);
    std::vector<KeptOuterFace> outer;
    outer.reserve((size_t)std::max(outerCount, 0));
    for (int32_t f = 0; f < outerCount; ++f) {
        KeptOuterFace o{outerFaces[f], {0, 0, 0}};
        for (int j = 0; j < 3; ++j) o.distance[j] = clipPlaneDistance(outerFaces[f]->vertices[j]->coordinates);
        outer.push_back(o);
    }
    // While the clipping tool is current it draws the box and the outline on the window itself.
    const bool framed = toolState[wordCurrentTool] != toolClippingPlane;
    showPlotFaces(sourceFaces, SurfacePlotSettings.sourceRendering, SurfacePlotSettings.plottedRendering,
                  framed && s.showSurroundingCube != 0, &outer);
    freeRenderFacesAndCentres();
    drawKeptOuterSurfaceEdges();
    if (framed && s.showSectionPlanes) drawClipPlaneQuadrilateral();
    s.bandCount = keptBands;
    ContourLevels = keptLevels;
}

}  // namespace

double surfacePlotLightFactor(double intensity) {
    return surfacePlotAmbientLight + (1.0 - surfacePlotAmbientLight) * std::clamp(intensity, 0.0, 1.0);
}

void resetSurfacePlotSettings() { SurfacePlotSettings = {2, 4, 1.0, 0.0}; }

void resetSurfacePlotting() {
    resetSurfacePlotSettings();
    releasePlotFaces();
}

double buildPlottedSurfaceFaces(RenderFace* const* sourceFaces, Node* const* sourceVertices, int32_t faceCount,
                                int32_t vertexCount, RenderFace* plottedFaces, Node* plottedVertices) {
    double extent = 0.0;
    if (vertexCount > 0)
        for (int k = 0; k < 3; ++k) {
            double lo = sourceVertices[0]->coordinates[k], hi = lo;
            for (int32_t v = 1; v < vertexCount; ++v) {
                lo = std::min(lo, sourceVertices[v]->coordinates[k]);
                hi = std::max(hi, sourceVertices[v]->coordinates[k]);
            }
            extent = std::max(extent, hi - lo);
        }
    double lowest = 0.0, highest = 0.0;
    for (int32_t v = 0; v < vertexCount; ++v) {
        double value = sourceVertices[v]->workValue;
        if (v == 0 || value < lowest) lowest = value;
        if (v == 0 || value > highest) highest = value;
    }
    const double span = highest - lowest;
    const double m = span >= 1e-29 ? extent / span * SurfacePlotSettings.heightScale * 0.5 : 1.0;
    std::map<const Node*, Node*> copyOf;
    for (int32_t v = 0; v < vertexCount; ++v) {
        const Node* source = sourceVertices[v];
        Node& lifted = plottedVertices[v];
        lifted = *source;
        lifted.workLink = const_cast<Node*>(source);
        // A constant has no hills: the datum alone lifts it, wherever the value lies.
        const double rise = span >= 1e-29 ? m * source->workValue : 0.0;
        lifted.coordinates[2] += plotLiftSign * (rise + SurfacePlotSettings.datum);
        copyOf[source] = &lifted;
    }
    for (int32_t f = 0; f < faceCount; ++f) {
        plottedFaces[f] = *sourceFaces[f];
        for (Node*& v : plottedFaces[f].vertices) {
            auto found = copyOf.find(v);
            v = found != copyOf.end() ? found->second : nullptr;
        }
    }
    return m;
}

bool showSurfacePlotDialog() {
    return runModalDialog(surfacePlottingDialog, currentViewWindow, surfacePlottingDialogProc) == itemOk;
}

void revertSurfacePlotDialog() {
    SurfacePlotSettings = keptSettings;
    ContourSettings.currentItem = keptCurrentItem;
}

void initSurfacePlotDialog(WindowRef dialog) {
    const SurfacePlotSettingsRecord& s = SurfacePlotSettings;
    keptSettings = s;
    keptCurrentItem = ContourSettings.currentItem;
    checkRadioButton(dialog, itemPlottedFirst, itemPlottedLast, itemPlottedFirst + s.plottedRendering - 1);
    checkRadioButton(dialog, itemSourceFirst, itemSourceNone,
                     s.sourceRendering == 0 ? itemSourceNone : itemSourceFirst + s.sourceRendering - 1);
    setDialogItemReal(dialog, itemHeightScale, s.heightScale);
    setDialogItemReal(dialog, itemDatum, s.datum);
    fillSurfacePlotCombo(dialog);
}

void fillSurfacePlotCombo(WindowRef dialog) {
    WindowRef items = getDialogItem(dialog, itemItems);
    clearControlStrings(items);
    if (!fillContourItemCatalogue()) return;
    renamePlateResultItems();
    ContourSettings.currentItem = ContourSettings.surfacePlotItem;
    for (int16_t i = 1; i <= resultItemCatalogue.resultItemCount; ++i)
        addControlString(items, resultItemCatalogue.items[i].name);
    int16_t& current = ContourSettings.currentItem;
    if (current < 1 || current > resultItemCatalogue.resultItemCount) current = 1;
    setControlSelection(items, current - 1);
}

int32_t handleSurfacePlotCommand(WindowRef dialog, int16_t control, int16_t notification) {
    SurfacePlotSettingsRecord& s = SurfacePlotSettings;
    switch (control) {
    case itemItems:
        if (notification == notifySelectionChange)
            ContourSettings.currentItem = (int16_t)(getControlSelection(getDialogItem(dialog, itemItems)) + 1);
        return 0;
    case itemHeightScale: case itemDatum: {
        double value = 0.0;
        if (getDialogItemReal(dialog, control, &value) && std::isfinite(value))
            (control == itemHeightScale ? s.heightScale : s.datum) = value;
        return 0;
    }
    case itemSourceNone: s.sourceRendering = 0; return 0;
    case itemOk: {
        // What the field holds now decides: a text that is no number is refused too.
        double typed = 0.0;
        if (getDialogItemReal(dialog, itemHeightScale, &typed) && std::isfinite(typed)) s.heightScale = typed;
        else s.heightScale = 0.0;
        if (!(s.heightScale > 0.0)) {
            showInformationNotice("Invalid Setting!                               The scale should be greater than zero.");
            return 0;
        }
        ContourSettings.surfacePlotItem = ContourSettings.currentItem;
        return itemOk;
    }
    case itemCancel: return -1;
    default:
        if (control >= itemPlottedFirst && control <= itemPlottedLast) s.plottedRendering = (int16_t)(control - 4);
        else if (control >= itemSourceFirst && control <= itemSourceLast) s.sourceRendering = (int16_t)(control - 8);
        return 0;
    }
}

namespace {

// The members' forces of the step and the load cases shown now, and their range: the
// forces read for an earlier picture may be of another case.
bool prepareMemberSectionPlotValues() {
    loadMemberForcesForStep();
    return openMemberSectionResults(true);
}

}  // namespace

void runSurfacePlotCommand() {
    if (!isSolutionAvailable()) return;
    // The dialog lists the model's own items, not the member components.
    const uint8_t section = memberSectionMode;
    memberSectionMode = 0;
    if (!showSurfacePlotDialog()) {
        revertSurfacePlotDialog();
        memberSectionMode = section;
        return;
    }
    // While member-section results are shown, the members' solids carry their component.
    if (section && isLineElementModel()) {
        memberSectionMode = section;
        if (!prepareMemberSectionPlotValues()) return;
        showSurfacePlot();
        return;
    }
    ContourSettings.currentItem = ContourSettings.surfacePlotItem;
    valuesPrepared = 0;
    if (!prepareContourValues()) return;
    showSurfacePlot();
}

namespace {

// The plot's own item, whatever the contour dialog chose since.
bool prepareSurfacePlotValues() {
    const int16_t kept = ContourSettings.currentItem;
    ContourSettings.currentItem = ContourSettings.surfacePlotItem;
    valuesPrepared = 0;
    const bool prepared = prepareContourValues();
    ContourSettings.currentItem = kept;
    return prepared;
}

}  // namespace

void showSurfacePlot() {
    DisplayMode = displaySurfacePlot;
    leaveCurrentCommand(surfacePlotCommand);
    setRunningCommand(surfacePlotCommand);
    showWaitCursor();
    // A run of several steps or load cases: the plot follows the one chosen in these.
    openStepBrowserForAnalysis();
    // The viewer shows another case than the values were read for.
    if (openLoadCaseViewer()) {
        if (memberSectionMode && isLineElementModel()) prepareMemberSectionPlotValues();
        else prepareSurfacePlotValues();
    }
    showContourScaleIfEnabled();
    drawSurfacePlotView();
    showArrowCursor();
}

void drawSurfacePlotView() {
    DisplayMode = displaySurfacePlot;
    if (memberSectionMode && isLineElementModel()) {
        drawMemberSectionPlot();
    } else {
        if (contourValueCount <= 0) return;
        if (analysisSettings.modelClass == modelVolume) drawSectionPlot();
        else drawPlanePlot();
    }
    if (DisplayFlags[flagSnapshotAfterRender] && OutputTarget != outputToPrinter) snapshotMainViewImage(true);
    // What the current tool draws over the view (selection marks, probe, view box).
    drawToolOverlaysClearOfMemberDiagrams();
    drawContourScaleOverlay(1);
    resultOverlayFlag = 1;
}

bool refreshSurfacePlotView() {
    if (DisplayMode != displaySurfacePlot) return false;
    if (memberSectionMode && isLineElementModel()) {
        if (!prepareMemberSectionPlotValues()) return false;
        drawSurfacePlotView();
        return true;
    }
    if (!prepareSurfacePlotValues()) return false;
    drawSurfacePlotView();
    return true;
}

bool surfacePlotPointAtPixel(int32_t x, int32_t y, double* value, double point[3]) {
    if (DisplayMode != displaySurfacePlot) return false;
    const int16_t p[2] = {(int16_t)x, (int16_t)y};
    double w[3];
    const RenderFace* face = findFrontSurfacePlotFaceAtPoint(p, w);
    if (!face || !evaluatePlotValueAtPoint(p, value)) return false;
    // The lifted vertices name their source: the point on the model's plane.
    for (int k = 0; k < 3; ++k) {
        point[k] = 0.0;
        for (int j = 0; j < 3; ++j) {
            const Node* v = face->vertices[j]->workLink ? face->vertices[j]->workLink : face->vertices[j];
            point[k] += w[j] * v->coordinates[k];
        }
    }
    return true;
}
