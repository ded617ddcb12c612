// The phreatic surface display of planar seepage results (dialog 656): the pore pressures
// of the current step taken through the contour values of the "Pore Pressure" item, and
// each element's zero level drawn as a line or with its saturated part filled.
// Volume models are shaded by the software renderer, wet above zero pressure, or show the
// iso-surface of zero pressure in the phreatic colour.
#include "results/phreatic_surface.h"

#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/open_head_boundary.h"
#include "analysis/drivers/seepage_slope.h"
#include "attributes/windows/water_table_overlay.h"
#include "graphics/rendering/colour_maps.h"
#include "graphics/rendering/colour_tables.h"
#include "graphics/rendering/element_drawing.h"
#include "graphics/rendering/face_rasteriser.h"
#include "graphics/rendering/face_shading.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/shading_options.h"
#include "graphics/views/view_projection.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_groups.h"
#include "platform/cursors.h"
#include "platform/dialog_items.h"
#include "platform/memory_blocks.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/program_hooks.h"
#include "platform/reporting.h"
#include "results/contours_animation.h"
#include "results/flow_discharge.h"
#include "results/flow_path.h"
#include "results/multi_step_view.h"
#include "results/result_items.h"
#include "results/result_steps.h"
#include "results/sections_isosurfaces.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

// The three settings start with the values that resetSeepageResultModule writes back, so the two
// places have to change together.
int16_t phreaticRendering = phreaticAreaFill;
int16_t phreaticModelRendering = phreaticOutline;
int16_t phreaticColor = phreaticBlue;

namespace {

constexpr uint16_t phreaticDialog = 656;
// The ids of each rendering group run in the order of the header's constants, because
// checkSettings and handlePhreaticDialogCommand convert between them by arithmetic. Inserting an
// id in the middle of a group would shift the choices.
enum : int16_t {
    itemCurve = 3, itemAreaFill = 4, itemShading = 5, itemOverlay = 6, itemWireframe = 7, itemOutline = 8,
    itemOpaque = 9, itemTransparency = 10, itemGray = 11, itemBlue = 12, itemText = 13, itemFileName = 14
};

// itemStyleGroup on "Curve", "Overlay" and "Gray" opens a new radio group in each box. The boxes
// have plain numbers from 20 up, since the command handler ignores them.
const DialogItemTemplate phreaticItems[] = {
    {20, itemGroupBox, "Phreatic Surface Rendering", 6, 4, 100, 52, 0},
    {itemCurve, itemRadioButton, "Curve", 12, 16, 88, 10, itemStyleGroup},
    {itemAreaFill, itemRadioButton, "Area fill", 12, 28, 88, 10, 0},
    {itemShading, itemRadioButton, "Surface shading", 12, 40, 88, 10, 0},
    {21, itemGroupBox, "Model Rendering", 112, 4, 110, 76, 0},
    {itemOverlay, itemRadioButton, "Overlay", 118, 16, 98, 10, itemStyleGroup},
    {itemWireframe, itemRadioButton, "Wireframe", 118, 28, 98, 10, 0},
    {itemOutline, itemRadioButton, "Outline", 118, 40, 98, 10, 0},
    {itemOpaque, itemRadioButton, "Opaque shading", 118, 52, 98, 10, 0},
    {itemTransparency, itemRadioButton, "Transparency shading", 118, 64, 98, 10, 0},
    {22, itemGroupBox, "Color", 6, 58, 100, 40, 0},
    {itemGray, itemRadioButton, "Gray", 12, 70, 88, 10, itemStyleGroup},
    {itemBlue, itemRadioButton, "Blue", 12, 82, 88, 10, 0},
    {itemText, itemPushButton, "Text", 6, 104, 40, 14, 0},
    {itemFileName, itemEdit, "", 50, 105, 172, 12, 0},
    {itemOk, itemDefaultButton, "O.K.", 116, 124, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 172, 124, 50, 14, 0},
};
const DialogTemplate phreaticTemplates[] = {
    {phreaticDialog, "Phreatic Surface Display", 228, 144, phreaticItems,
     (int32_t)(sizeof phreaticItems / sizeof phreaticItems[0]), nullptr},
};
DialogTemplateTable phreaticTemplateTable(phreaticTemplates, 1);

// Copies taken when the dialog opens and put back by openPhreaticSurfaceDialog unless it closes
// with O.K.
int16_t savedRendering = phreaticAreaFill, savedModelRendering = phreaticOutline, savedColor = phreaticBlue;
char phreaticCurveFileName[256] = "PhreaticSurf.txt";
// One per element-node slot of the step shown, elements in table order.
std::vector<double> slotPressures;
// The catalogue entry the pressures were read from.
int16_t porePressureItem = 0;

bool volumeSeepageModel() { return analysisSettings.activeAnalysisKind == elementVolumeSeepage; }

intptr_t phreaticSurfaceDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgInitDialog: initPhreaticDialog(dialog); return 1;
    case msgCommand: {
        // Only 1 and 2 close the dialog; a result of 0 means the command was dealt with and the
        // dialog stays open.
        intptr_t result = handlePhreaticDialogCommand(dialog, (int16_t)lowWord(word));
        if (result == 1 || result == 2) endDialog(dialog, result);
        return 1;
    }
    default: return 0;
    }
}

void checkSettings(WindowRef dialog) {
    // The constants count from 1, so area fill (2) becomes 3 + 2 - 1 = 4, which is itemAreaFill.
    checkRadioButton(dialog, itemCurve, itemShading, itemCurve + phreaticRendering - 1);
    checkRadioButton(dialog, itemOverlay, itemTransparency, itemOverlay + phreaticModelRendering - 1);
    // The colour cannot use the same arithmetic: its constants run blue, gray, while the buttons
    // run gray, blue.
    checkRadioButton(dialog, itemGray, itemBlue, phreaticColor == phreaticGray ? itemGray : itemBlue);
}

// Each surface mesh's edges that only one of its elements has: the outline of a planar model.
void drawMeshOutlines() {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
        // Counted afresh for each mesh, so a border between two meshes has one use in each and is
        // drawn as part of both outlines.
        std::map<std::pair<const Node*, const Node*>, int> uses;
        // Walks the closed polygon of every element, the last node joining back to the first. An
        // empty element slot counts as having no nodes.
        auto each = [mesh](auto visit) {
            for (int32_t e = 0; e < mesh->elementCount; ++e) {
                Element* element = mesh->elements[e];
                int16_t n = element ? element->nodeCount : 0;
                for (int16_t k = 0; k < n; ++k) visit(element->nodes[k], element->nodes[(k + 1) % n]);
            }
        };
        // The two nodes are put in address order, so an edge met as A-B in one element and as B-A
        // in its neighbour falls on the same key and reaches a count of 2.
        each([&uses](const Node* a, const Node* b) { ++uses[a < b ? std::make_pair(a, b) : std::make_pair(b, a)]; });
        // The second pass needs the finished counts, hence two walks. The nodes must already have
        // screen coordinates, which showPhreaticSurface provides before any drawing.
        each([&uses](const Node* a, const Node* b) {
            if (uses[a < b ? std::make_pair(a, b) : std::make_pair(b, a)] != 1) return;
            moveToPoint((int32_t)a->screenCoordinates[0], (int32_t)a->screenCoordinates[1]);
            lineToPoint((int32_t)b->screenCoordinates[0], (int32_t)b->screenCoordinates[1]);
        });
    }
}

// Each node's pore pressure, the last slot of it in table order.
std::unordered_map<const Node*, double> nodePressures() {
    std::unordered_map<const Node*, double> pressures;
    size_t at = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        // Stops when the slots run out, so an element table larger than the stored pressures is
        // never read past their end. Nodes met only in later elements are then missing from the
        // map.
        if (at + (size_t)element->nodeCount > slotPressures.size()) break;
        // A node shared by several elements is overwritten each time, which leaves the value of
        // the last one.
        for (int16_t k = 0; k < element->nodeCount; ++k) pressures[element->nodes[k]] = slotPressures[at + (size_t)k];
        at += (size_t)element->nodeCount;
    }
    return pressures;
}

// The model's exterior faces by the software renderer in mode 3, each pixel wet or dry by
// the pressure interpolated over its face.
void shadeVolumeFacesByPressure() {
    const auto pressures = nodePressures();
    projectAllNodesToScreen();
    groupSurfacesForSmoothShading();
    markExteriorVolumeSurfaces();
    // The former section list is released before a new one is built, since the new list takes its
    // place at the end of this function.
    releaseSectionFaceList();
    buildRenderFaceList(0);
    assignSurfaceShadingCodes(32763, 1);
    transformFaceNormalsToView(renderFaceList.faces, renderFaceList.faceCount);
    int32_t count = 0;
    RenderFace** faces = collectRenderableFaces(renderFaceList.faces, renderFaceList.faceCount, &count);
    transformRenderNormalsToView();
    computeVertexLightIntensities(renderFaceList.auxiliaryVertices, renderFaceList.auxiliaryVertexCount);
    computeShadingNormals(faces, count);
    computeFaceShadingIntensities(faces, count);
    const double brightest = computeMaximumLightIntensity();
    // Scales the brightest light to 0.7: a maximum of 1.4 gives a factor of 0.5. A view without
    // light takes 0.7 itself and avoids the division by zero.
    phreaticShadeScale = brightest > 0.0 ? 0.7 / brightest : 0.7;
    for (int32_t f = 0; f < count; ++f) {
        RenderFace* face = faces[f];
        // A split face's centre point takes the mean of its element's corners.
        double centre = 0.0;
        int32_t corners = 0;
        // A face without an element, or one whose nodes have no pressure, keeps a centre value of
        // 0.
        if (const Element* element = face->element)
            for (int16_t k = 0; k < element->nodeCount; ++k) {
                auto found = pressures.find(element->nodes[k]);
                if (found != pressures.end()) centre += found->second, ++corners;
            }
        if (corners > 0) centre /= corners;
        for (int j = 0; j < 3; ++j) {
            auto found = pressures.find(face->vertices[j]);
            // A vertex found in the map takes its own node's pressure. One that is not found takes
            // the mean: corners of 10, 20, 30 and 40 give 25.
            face->vertexValues[j] = found != pressures.end() ? found->second : centre;
            face->vertexLevels[j] = face->vertexValues[j];
        }
    }
    // Translucency is off only while these faces are drawn, and the user's switch returns
    // afterwards. The phreatic flag is likewise raised for this one call, so that later shading is
    // not taken for wet and dry.
    const uint8_t keptTranslucent = translucentOn;
    translucentOn = 0;
    phreaticShadingOn = 1;
    phreaticGrayShading = phreaticColor == phreaticGray ? 1 : 0;
    rasterizeView(&ViewCanvas, faces, count, 3);
    phreaticShadingOn = 0;
    translucentOn = keptTranslucent;
    // Only the array of pointers goes; the faces themselves belong to renderFaceList and live on
    // in sectionFaceList.
    freeBlock(faces);
    // The list is handed over before the globals are cleared; in the reverse order sectionFaceList
    // would receive the cleared values.
    sectionFaceList = renderFaceList;
    clearFaceListGlobals();
}

// The colour map and its layout as another display left them, put back once the phreatic
// iso-surface is drawn: its ramp must not colour the model's own surfaces afterwards.
struct KeptColourMap {
    // keepColourMap fills these by position, so their order must match its initialiser list: ramp
    // is shadesPerBand, ramps is rampCount and span is shadeCount.
    int16_t id, base, last, ramp, ramps, span, first, objects;
    uint8_t table[colorTableSize][4];
    ColorRef palette[colorTableSize];
};

void keepColourMap(KeptColourMap& kept) {
    // The two arrays are zeroed here and filled by the copies that follow, as an array cannot be
    // initialised from another array.
    kept = {colorMapId, colorMapBase, colorMapLast, shadesPerBand, rampCount, shadeCount, firstBandIndex,
            objectColorCount, {}, {}};
    std::memcpy(kept.table, ColorTable, sizeof kept.table);
    std::memcpy(kept.palette, ColorRefTable, sizeof kept.palette);
}

void restoreColourMap(const KeptColourMap& kept) {
    colorMapId = kept.id;
    colorMapBase = kept.base;
    colorMapLast = kept.last;
    shadesPerBand = kept.ramp;
    rampCount = kept.ramps;
    shadeCount = kept.span;
    firstBandIndex = kept.first;
    objectColorCount = kept.objects;
    std::memcpy(ColorTable, kept.table, sizeof kept.table);
    // The palette entries are written back only in colour mode 1; in the other modes the layout
    // and ColorTable are all that is restored.
    if (paletteColorMode != 1) return;
    std::vector<ColorSpec> entries;
    // Only entries that differ from the present palette are sent. A ColorRef holds red in its low
    // byte, then green, then blue, and the factor 257 widens 8 bits to 16: 255 becomes 65535 and
    // 128 becomes 32896.
    for (int32_t i = 0; i < colorTableSize; ++i)
        if (kept.palette[i] != ColorRefTable[i]) {
            const ColorRef c = kept.palette[i];
            entries.push_back({(int16_t)i, (uint16_t)((c & 255) * 257), (uint16_t)(((c >> 8) & 255) * 257),
                               (uint16_t)(((c >> 16) & 255) * 257)});
        }
    setColorTableEntries(entries.data(), (int32_t)entries.size());
}

}  // namespace

void setPhreaticColorRamp() {
    // Overwrites four of the globals that keepColourMap saves, so that call has to come first. The
    // count is 4 * 80 = 320 shades, while the last index is only 80 above the base: a base of 10
    // gives 90.
    shadesPerBand = 80;
    rampCount = 4;
    colorMapLast = (int16_t)(colorMapBase + 80);
    shadeCount = (int16_t)std::max(1, rampCount * shadesPerBand);
}

void setPhreaticSurfaceShading() {
    // Ranges without a mesh are skipped, but the numbering still follows the range index.
    for (int16_t i = 0; i < IsoSurfaceRanges.count; ++i)
        if (SurfaceMesh* surface = isoSurfaceMesh(i)) setSurfaceShadingCodeAndStyle(surface, (int16_t)(i + 1), 32760);
    selectPhreaticColorMap(phreaticColor == phreaticGray);
    // Must follow the choice of map, because the surface colours are read from it.
    takeIsoSurfaceColoursFromColourMap();
}

void runSeepageResultCommand(int16_t item) {
    if (item == 1) openPhreaticSurfaceDialog();
    else if (item == 2) startFlowPathTool();
    else if (item == 3) startFlowDischargeTool();
}

void openPhreaticSurfaceDialog() {
    if (runModalDialog(phreaticDialog, programFrameWindow(), phreaticSurfaceDialogProc) == itemOk) {
        // The step browser is opened before the surface is computed, since the pressures are those
        // of the current step.
        openStepBrowserForAnalysis();
        showPhreaticSurface();
        return;
    }
    // The radio buttons write straight into the live settings, so leaving without O.K. has to undo
    // them here.
    phreaticRendering = savedRendering;
    phreaticModelRendering = savedModelRendering;
    phreaticColor = savedColor;
}

void initPhreaticDialog(WindowRef dialog) {
    // Saved before the settings are adapted to the model below, so Cancel also brings back a
    // choice this model does not offer.
    savedRendering = phreaticRendering;
    savedModelRendering = phreaticModelRendering;
    savedColor = phreaticColor;
    const int16_t planarOnly[] = {itemCurve, itemOverlay}, volumeOnly[] = {itemShading, itemOpaque, itemTransparency};
    bool volume = volumeSeepageModel();
    for (int16_t item : planarOnly) volume ? disableDialogItem(dialog, item) : enableDialogItem(dialog, item);
    for (int16_t item : volumeOnly) volume ? enableDialogItem(dialog, item) : disableDialogItem(dialog, item);
    if (volume) {
        // Curve and surface shading both turn into area fill on a volume model; surface shading
        // can then be picked again by hand.
        phreaticRendering = phreaticAreaFill;
        if (phreaticModelRendering == phreaticOverlay) phreaticModelRendering = phreaticWireframe;
    } else {
        // A choice left from a volume model is replaced by one whose button is enabled: surface
        // shading by area fill, opaque or transparency shading by wireframe.
        if (phreaticRendering == phreaticSurfaceShading) phreaticRendering = phreaticAreaFill;
        if (phreaticModelRendering >= phreaticOpaque) phreaticModelRendering = phreaticWireframe;
    }
    // The listing writes x and y only, so its controls are enabled just for two-dimensional
    // analyses. Each opening there starts from the default file name again.
    if (analysisSettings.analysisDimension == 2) {
        std::snprintf(phreaticCurveFileName, sizeof phreaticCurveFileName, "%s", "PhreaticSurf.txt");
        enableDialogItem(dialog, itemText);
        enableDialogItem(dialog, itemFileName);
        setDialogItemText(dialog, itemFileName, phreaticCurveFileName);
    } else {
        disableDialogItem(dialog, itemText);
        disableDialogItem(dialog, itemFileName);
        setDialogItemText(dialog, itemFileName, "  ");
    }
    checkSettings(dialog);
}

intptr_t handlePhreaticDialogCommand(WindowRef dialog, int16_t control) {
    switch (control) {
    case itemOk: return 1;
    case itemCancel: return 2;
    // The inverse of the sum in checkSettings: itemAreaFill gives 4 - 3 + 1 = 2.
    case itemCurve: case itemAreaFill: case itemShading: phreaticRendering = (int16_t)(control - itemCurve + 1); break;
    case itemOverlay: case itemWireframe: case itemOutline: case itemOpaque: case itemTransparency:
        phreaticModelRendering = (int16_t)(control - itemOverlay + 1);
        break;
    case itemGray: phreaticColor = phreaticGray; break;
    case itemBlue: phreaticColor = phreaticBlue; break;
    case itemText:
        // The listing is written at once and the dialog stays open. The same notice appears for
        // missing pressures and for a file that cannot be written.
        if (!writePhreaticCurveListing()) reportNotice("Phreatic surface is not properly constructed.");
        return 0;
    case itemFileName: {
        char text[dialogTextCapacity + 1] = {};
        // An emptied field leaves the former name in force, and a longer text is cut to the 255
        // characters the buffer holds.
        if (getDialogItemText(dialog, itemFileName, text) && text[0])
            std::snprintf(phreaticCurveFileName, sizeof phreaticCurveFileName, "%s", text);
        return 0;
    }
    default: return 0;
    }
    // Only the radio buttons get this far; the other controls have returned already.
    checkSettings(dialog);
    return 0;
}

bool computePhreaticPorePressures() {
    // Cleared first, so after a failure phreaticPorePressureSlots reports no values instead of
    // those of an earlier step.
    slotPressures.clear();
    if (!fillContourItemCatalogue()) return false;
    int16_t found = 0;
    // Catalogue items count from 1, which lets 0 stand for "not found"; the search ends at the
    // first match.
    for (int16_t i = 1; i <= resultItemCatalogue.resultItemCount && !found; ++i)
        if (resultItemCatalogue.items[i].dataGroup == resultSeepagePorePressures) found = i;
    if (!found) return false;
    porePressureItem = found;
    // The item in force for the moment, on the scale of this step alone.
    int16_t item = ContourSettings.currentItem;
    uint8_t consistent = MultiStepOptions.consistentScale;
    ContourSettings.currentItem = found;
    MultiStepOptions.consistentScale = 0;
    bool sound = prepareContourValues();
    // A copy is kept because the contour values are a shared buffer that other displays fill too.
    if (sound) slotPressures.assign(contourValues, contourValues + contourValueCount);
    // Put back whether or not the values could be prepared, so the contour display finds its own
    // item and scale setting unchanged.
    ContourSettings.currentItem = item;
    MultiStepOptions.consistentScale = consistent;
    return sound;
}

const double* phreaticPorePressureSlots(int32_t* count) {
    *count = (int32_t)slotPressures.size();
    // The pointer holds only until the next computePhreaticPorePressures, which refills the
    // vector.
    return slotPressures.data();
}

bool writePhreaticCurveListing() {
    if (!computePhreaticPorePressures()) return false;
    // Where each element edge meets the zero level; an edge of two zero ends gives both.
    std::vector<std::pair<double, double>> points;
    int32_t at = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        int16_t n = element->nodeCount;
        if (at + n > (int32_t)slotPressures.size()) break;
        for (int16_t i = 0; i < n; ++i) {
            int16_t j = (int16_t)((i + 1) % n);
            double a = slotPressures[(size_t)(at + i)], b = slotPressures[(size_t)(at + j)];
            // Ends strictly on the same side of zero have no crossing. A product of exactly 0 goes
            // on, so a node lying on the level counts.
            if (a * b > 0.0) continue;
            const double* p = element->nodes[i]->coordinates;
            const double* q = element->nodes[j]->coordinates;
            if (std::fabs(a - b) >= 1e-15) {
                // Linear interpolation: a = 6 and b = -2 give t = 6 / 8 = 0.75, three quarters of
                // the way from p to q. The test above keeps the divisor away from zero.
                double t = a / (a - b);
                points.emplace_back(p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1]));
            } else {
                points.emplace_back(p[0], p[1]);
                points.emplace_back(q[0], q[1]);
            }
        }
        // Moves to the next element's slots, which lie one after another without gaps.
        at += n;
    }
    // Puts crossings of equal x next to each other. An edge shared by two elements is visited
    // twice and yields such a pair.
    std::stable_sort(points.begin(), points.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    // Runs from the back, so erasing point m does not disturb the indices still to come. Points
    // merge in pairs: heights 1, 2 and 4 at one x first give 3 from the last two, then (1 + 3) / 2
    // = 2.
    for (size_t m = points.size(); m-- > 1;)
        if (std::fabs(points[m].first - points[m - 1].first) < 1e-6) {
            points[m - 1] = {0.5 * (points[m - 1].first + points[m].first), 0.5 * (points[m - 1].second + points[m].second)};
            points.erase(points.begin() + (ptrdiff_t)m);
        }
    FILE* file = std::fopen(phreaticCurveFileName, "w");
    if (!file) return false;
    std::fputs("    ****  Phreatic Curve ****\n\n", file);
    std::fputs("        x              h\n", file);
    std::fputs("  ------------   ------------\n\n", file);
    for (const auto& point : points) std::fprintf(file, "%12.4f   %12.4f\n", point.first, point.second);
    // Buffered text may reach the disk only on closing, so a failure there counts as a failed
    // listing.
    return std::fclose(file) == 0;
}

void showPhreaticSurface() {
    // Without pressures the display mode and the picture stay as they were.
    if (!computePhreaticPorePressures()) return;
    DisplayMode = displayPhreaticSurface;
    projectVisibleNodesToScreen();
    if (phreaticRendering == phreaticSurfaceShading) shadePhreaticSurface();
    else drawPhreaticSurface(phreaticRendering != phreaticCurve);
}

void shadePhreaticSurface() {
    // porePressureItem is set by computePhreaticPorePressures, which must have succeeded before; 0
    // means no item is known.
    if (!currentViewWindow || porePressureItem <= 0) return;
    showWaitCursor();
    if (!IsoSurfaceStatusWindow) openIsoSurfaceStatusWindow();
    markNodesAboveInitialWaterTable();
    static KeptColourMap keptMap;
    // The map has to be saved before the phreatic ramp overwrites its layout in the next step.
    keepColourMap(keptMap);
    setPhreaticColorRamp();
    // The user's iso-surface settings are copied whole, then borrowed through the reference s for
    // a single surface and restored at the end.
    const IsoSurfaceSettingsRecord kept = IsoSurfaceSettings;
    const int16_t keptItem = ContourSettings.isoSurfaceItem;
    IsoSurfaceSettingsRecord& s = IsoSurfaceSettings;
    s.count = 1;
    s.contourItem = 1;
    s.lowerOn = s.upperOn = 0;
    switch (phreaticModelRendering) {
    case phreaticOpaque:
        s.rendering = 2;
        s.lowerOn = 1;
        s.lowerNumber = 1;
        s.upperNumber = 100;
        break;
    case phreaticTransparency: s.rendering = 3; break;
    case phreaticWireframe: s.rendering = 1; break;
    // Outline comes here, as does any setting without a case of its own, such as overlay.
    default: s.rendering = 11; break;
    }
    ContourSettings.isoSurfaceItem = porePressureItem;
    // If the values cannot be loaded nothing is drawn, but everything from restoreColourMap on
    // still runs and undoes the borrowed state.
    if (loadIsoSurfaceItemValues(false)) {
        // With a count of 1 this is the only level: the surface where the pore pressure is zero.
        IsoSurfaceLevels[0] = 0.0;
        opaqueValueRange[0] = opaqueValueRange[1] = 0.0;
        buildIsoSurfaces();
        setPhreaticSurfaceShading();
        redrawIsoSurfaceView(false);
    }
    // Comes after the redraw, which still needs the phreatic colours.
    restoreColourMap(keptMap);
    closeIsoSurfaceStatusWindow();
    ContourSettings.isoSurfaceItem = keptItem;
    IsoSurfaceSettings = kept;
    // The values loaded last are pore pressures, not those of the item just restored, so both
    // flags are dropped to have them loaded again.
    IsoSurfaceSettings.isoValuesLoaded = IsoSurfaceSettings.contourValuesLoaded = 0;
    // The view's redraw comes back here.
    DisplayMode = displayPhreaticSurface;
    showArrowCursor();
}

void drawPhreaticSurface(bool areaFill) {
    if (!currentViewWindow) return;
    // Volume models leave before any drawing is begun here, so the begin and end calls below stay
    // paired.
    if (volumeSeepageModel()) {
        shadeVolumeFacesByPressure();
        return;
    }
    bool overlay = phreaticModelRendering == phreaticOverlay;
    // Overlay goes through the offscreen canvas and is copied to the window at the end. The other
    // renderings use the view's own begin and end, so this test and the one at the end must agree.
    if (overlay) beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    else beginViewDrawing(&ViewCanvas, true);
    if (phreaticColor == phreaticGray) {
        selectSilverPen();
        setSilverFillBrush();
    } else {
        selectBluePenAndBrush();
    }
    // Elements reaching above the initial water table are left out.
    markNodesAboveInitialWaterTable();
    int32_t at = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (at + element->nodeCount > (int32_t)slotPressures.size()) break;
        bool above = false;
        // nodeMark was set by the call just before the loop; one marked node is enough to leave
        // the element out.
        for (int16_t k = 0; k < element->nodeCount; ++k) above = above || element->nodes[k]->nodeMark != 0;
        if (!above) drawElementPhreaticPart(element, slotPressures.data() + at, areaFill);
        // Advances for skipped elements too, otherwise the following ones would read their
        // neighbours' pressures.
        at += element->nodeCount;
    }
    // The model's lines come after the phreatic parts, so the fill cannot cover them, and in the
    // foreground pen instead of the phreatic colour. Overlay adds no model lines.
    selectForegroundPen();
    if (phreaticModelRendering == phreaticWireframe) drawSurfacesByAssignedPropertySet();
    else if (phreaticModelRendering == phreaticOutline) drawMeshOutlines();
    selectForegroundPenAndBrush();
    if (overlay) copyDcToMainViewWindow(ViewCanvas.dc);
    else endViewDrawing(&ViewCanvas);
}

void resetSeepageResultModule() {
    phreaticRendering = phreaticAreaFill;
    phreaticColor = phreaticBlue;
    phreaticModelRendering = phreaticOutline;
    resetSeepageResults();
    resetFlowDischargeModule();
    resetFlowPathModule();
    // A model read keeps its own.
    resetSeepageOptionDefaults();
}
