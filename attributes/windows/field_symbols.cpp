// The standard edition's pass of the field-condition symbols. Which objects of the current
// set are drawn depends on what its kind acts on: a flux along curves and over surfaces, a
// point source at nodes, a head wherever it is held.
// Curves take 2-pixel pens under the wide-line option. With the window closed the symbols
// show while View > Show Assignment's field item is on.
// The pore-pressure window of structural models draws its own marks, sized by its trackbar.
// LEAST: the pre- and post-processing edition's drainage arrows and cut-off lines and the
// distributor edition's symbols draw nothing.
#include "attributes/windows/field_symbols.h"

#include "attributes/windows/field_condition_window.h"
#include "attributes/records/field_conditions.h"
#include "geometry/usage_marks.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/element_drawing.h"
#include "graphics/rendering/line_element_symbols.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/selection_tools.h"
#include "graphics/rendering/stock_pens.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "graphics/views/view_projection.h"
#include "platform/drawing_primitives.h"
#include "platform/product_variants.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>

namespace {

using Set = const FieldConditionSet*;

bool wideCurves() { return DisplayOptions.highlightLineOption == 2; }

bool isListedFieldSet(Set set) {
    const FieldConditionTable& table = attributeSetTables.fieldConditionTables[0];
    for (int32_t i = 0; set && i < table.count; ++i)
        if (table.sets[i] == set) return true;
    return false;
}

bool isOther(Set set, Set current) { return set && set != current; }

void drawNode(Node* node) { drawPointHighlightMarker(node->coordinates); }

void drawSegment(Curve* segment) {
    if (segment->nodeCount > 0) drawMeshedCurveChain(segment);
    else drawCurveObject(segment, false);
}

void drawVolumeEdges(const VolumeMesh* volume) {
    for (int16_t f = 0; f < volume->surfaceCount; ++f)
        if (volume->surfaces[f]) drawSurfaceMeshEdges(volume->surfaces[f]);
}

template <typename Visit>
void eachShownSegment(Visit visit) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* chain = modelTables.curveTable[c];
        if (!chain || !isCurveDisplayed(chain)) continue;
        for (Curve* segment = chain; segment; segment = segment->next) visit(chain, segment);
    }
}

template <typename Visit>
void eachShownSurface(Visit visit) {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (surface && isSurfaceMeshDisplayed(surface)) visit(surface);
    }
}

template <typename Visit>
void eachShownVolume(Visit visit) {
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (volume && isVolumeMeshDisplayed(volume)) visit(volume);
    }
}

void drawOtherSets(Set current) {
    selectPinkPenAndBrush();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        if (node && isOther(node->fieldSetA, current)) drawNode(node);
    }
    eachShownSurface([current](SurfaceMesh* surface) {
        if (surface->fieldSetA) drawSurfaceMeshEdges(surface);
        for (int32_t e = 0; e < surface->elementCount; ++e)
            if (isOther(surface->elements[e]->fieldSetA, current)) drawPlanarElementOutline(surface->elements[e]);
    });
    eachShownVolume([current](VolumeMesh* volume) {
        if (volume->fieldSetA) drawVolumeEdges(volume);
        for (int32_t e = 0; e < volume->elementCount; ++e)
            if (isOther(volume->elements[e]->fieldSetA, current)) drawSolidElementEdges(volume->elements[e], true);
    });
    if (wideCurves()) selectWideLightRedPen();
    eachShownSegment([current](Curve*, Curve* segment) {
        if (isOther(segment->fieldSetA, current)) drawSegment(segment);
        for (int16_t e = 0; e < segment->lineElementCount; ++e)
            if (isOther(segment->lineElements[e]->fieldSetA, current)) drawLineElement(segment->lineElements[e]);
    });
    selectPinkPenAndBrush();
}

void drawCurrentNodes(Set current, bool usedOnly) {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        if (node && node->fieldSetA == current && (!usedOnly || node->useCount != 0)) drawNode(node);
    }
}

void drawCurrentSurfaces(Set current, bool elements) {
    eachShownSurface([current, elements](SurfaceMesh* surface) {
        if (surface->fieldSetA == current) drawSurfaceMeshEdges(surface);
        if (elements)
            for (int32_t e = 0; e < surface->elementCount; ++e)
                if (surface->elements[e]->fieldSetA == current) drawPlanarElementOutline(surface->elements[e]);
    });
}

void drawCurrentVolumes(Set current, bool elements) {
    eachShownVolume([current, elements](VolumeMesh* volume) {
        if (volume->fieldSetA == current) drawVolumeEdges(volume);
        if (elements)
            for (int32_t e = 0; e < volume->elementCount; ++e)
                if (volume->elements[e]->fieldSetA == current) drawSolidElementEdges(volume->elements[e], true);
    });
}

void drawCurrentSegments(Set current, bool lineElements, bool wide) {
    if (wide && wideCurves()) applyWidePurplePen();
    eachShownSegment([current, lineElements](Curve*, Curve* segment) {
        if (segment->fieldSetA == current) {
            drawSegment(segment);
        } else if (lineElements) {
            for (int16_t e = 0; e < segment->lineElementCount; ++e)
                if (segment->lineElements[e]->fieldSetA == current) drawLineElement(segment->lineElements[e]);
        }
    });
    selectPurplePenAndBrush();
}

void drawCurrentSet(Set current) {
    selectPurplePenAndBrush();
    const int16_t kind = current->kind;
    if (analysisSettings.analysisFamily == analysisSeepage) {
        switch (kind) {
        case seepageFlux:
            drawCurrentSurfaces(current, false);
            drawCurrentSegments(current, false, true);
            break;
        case seepagePointSource: case seepageOpenSource: drawCurrentNodes(current, true); break;
        case seepageOpenFlux:
            drawCurrentSurfaces(current, true);
            drawCurrentSegments(current, false, true);
            break;
        default:
            drawCurrentVolumes(current, true);
            drawCurrentSurfaces(current, true);
            drawCurrentNodes(current, true);
            drawCurrentSegments(current, false, false);
            break;
        }
        return;
    }
    switch (kind) {
    case 4: drawCurrentNodes(current, false); break;
    case 5:
        eachShownSurface([current](SurfaceMesh* surface) {
            for (int32_t e = 0; e < surface->elementCount; ++e)
                if (surface->elements[e]->fieldSetA == current) drawPlanarElementOutline(surface->elements[e]);
        });
        eachShownVolume([current](VolumeMesh* volume) {
            for (int32_t e = 0; e < volume->elementCount; ++e)
                if (volume->elements[e]->fieldSetA == current) drawSolidElementEdges(volume->elements[e], true);
        });
        break;
    case 6:
        drawCurrentSurfaces(current, false);
        drawCurrentVolumes(current, false);
        break;
    default:
        drawCurrentVolumes(current, true);
        drawCurrentSurfaces(current, true);
        drawCurrentNodes(current, false);
        drawCurrentSegments(current, true, true);
        break;
    }
}

void drawPorePressureMark(const Node* node) {
    int32_t w[2];
    projectPointToWindow(node->coordinates, w);
    int32_t half = (int32_t)std::lround(std::clamp(3.0 * porePressureSymbolScale, 1.0, 200.0));
    drawRectangleOutline(w[0] - half, w[1] - half, w[0] + half + 1, w[1] + half + 1);
}

// The objects of one set (current) or of every other set.
void drawPorePressureSets(Set current, bool ofCurrent) {
    auto wanted = [current, ofCurrent](Set set) { return set && (ofCurrent ? set == current : set != current); };
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        if (node && wanted(node->fieldSetA)) drawPorePressureMark(node);
    }
    eachShownSurface([&](SurfaceMesh* surface) {
        if (wanted(surface->fieldSetA)) drawSurfaceMeshEdges(surface);
    });
    eachShownSegment([&](Curve*, Curve* segment) {
        if (!wanted(segment->fieldSetA)) return;
        drawSegment(segment);
        for (int16_t k = 0; segment->nodes && k < segment->nodeCount; ++k)
            if (segment->nodes[k]) drawPorePressureMark(segment->nodes[k]);
    });
}

}  // namespace

double porePressureSymbolScale = 1.0;

void applyPorePressureScaleTrackbar(int32_t position) {
    porePressureSymbolScale = std::pow(2.0, (position - 6000) / 1000.0);
    requestRedraw(viewRedrawModel);
}

int32_t porePressureScaleTrackbarPosition() {
    double position = 1000.0 * std::log2(porePressureSymbolScale > 0.0 ? porePressureSymbolScale : 1.0) + 6000.0;
    return (int32_t)std::lround(std::clamp(position, 0.0, 12000.0));
}

void drawPorePressureSymbols() {
    Set current = isListedFieldSet(currentFieldSet) ? currentFieldSet : nullptr;
    if (!DisplayFlags[flagCurrentSetOnlyShown]) {
        selectPinkPenAndBrush();
        drawPorePressureSets(current, false);
    }
    if (current) {
        selectPurplePenAndBrush();
        drawPorePressureSets(current, true);
    }
    selectForegroundPenAndBrush();
}

void drawFieldSymbols() {
    const int16_t family = analysisSettings.analysisFamily;
    if (family == analysisStructural) {
        if (isPorePressureWindowMode()) drawPorePressureSymbols();
        return;
    }
    if (!isStandardVariant() || (family != analysisSeepage && family != analysisHeat)) return;
    countNodeUsage(true);
    Set current = currentFieldSet;
    // With the window closed the last current set may have gone with its table.
    if (!fieldWindow && !isListedFieldSet(current)) current = nullptr;
    if (!DisplayFlags[flagCurrentSetOnlyShown]) drawOtherSets(current);
    if (current) drawCurrentSet(current);
    selectForegroundPenAndBrush();
}
