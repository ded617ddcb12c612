// The tetrahedral mesher's front drawn in hidden lines over the cleared main view.
#include "graphics/rendering/volume_front_drawing.h"

#include <algorithm>
#include <vector>

#include "graphics/rendering/hidden_lines.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "mesh/advancing_front.h"
#include "mesh/volume_front.h"
#include "model/model_records.h"
#include "platform/drawing_targets.h"

void drawTetraMesherFront() {
    VolumeFront& front = volumeFront;
    if (front.frontFaces.empty()) return;
    projectAllNodesToScreen();
    // Every front face hides what lies behind it; the front is closed, so the faces
    // turned away need no culling.
    std::vector<RenderFace> records(front.frontFaces.size());
    std::vector<RenderFace*> faces;
    for (size_t f = 0; f < records.size(); ++f) {
        RenderFace& face = records[f];
        face = RenderFace{};
        for (int k = 0; k < 3; ++k) face.vertices[k] = front.frontFaces[f]->nodes[k];
        faces.push_back(&face);
    }
    computeFaceScreenBounds(faces.data(), (int32_t)faces.size());
    for (RenderFace* face : faces) {
        face->pixelDepth = 0;
        for (const Node* v : face->vertices) face->pixelDepth += v->screenCoordinates[2] / 3;
    }
    for (VolumeFrontEdge* edge : front.frontEdges)
        edge->mark = front.currentFace && (edge->faces[0] == front.currentFace || edge->faces[1] == front.currentFace);
    beginViewDrawing(&ViewCanvas, true);
    const int32_t count = (int32_t)faces.size();
    for (const VolumeFrontEdge* edge : front.frontEdges) {
        if (edge->state > 2) selectPurpleMarkerPen();
        else if (edge->mark) selectRedPen();
        else selectBluePen();
        drawEdgeHiddenLine(faces.data(), EdgeToDraw{{edge->ends[0], edge->ends[1]}, 0}, count, hiddenKindPlain);
    }
    selectRedPen();
    for (const VolumeFrontEdge* edge : front.failedEdges)
        if (edge) drawEdgeHiddenLine(faces.data(), EdgeToDraw{{edge->ends[0], edge->ends[1]}, 0}, count, hiddenKindPlain);
    endViewDrawing(&ViewCanvas);
}

namespace {

// The mesher draws its front through this while visualizing.
struct RegisterFrontDrawing {
    RegisterFrontDrawing() { frontRun().drawFront = drawTetraMesherFront; }
} registerFrontDrawing;

}  // namespace
