// Shaded and translucent faces in OpenGL. A face with an overlay is drawn three times:
// in colour without depth writes, then its overlay lines, then into the depth buffer only.
// LEAST: shadows and the sun light mode arrive with the greenhouse display; no surface
// keeps its stored orientation yet, so every corner normal is turned toward the viewer.
#include "graphics/rendering/gl_shaded_faces.h"

#include "graphics/rendering/gl_frame.h"
#include "graphics/rendering/gl_lights.h"
#include "graphics/rendering/gl_pen_colours.h"
#include "graphics/rendering/face_shading.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/thick_shell_surfaces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/shading_options.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "model/project_setup.h"
#include "platform/drawing_primitives.h"
#include "results/member_shading.h"
#include "session/tool_state.h"

#include <GL/gl.h>

#include <initializer_list>

namespace {

// Draws the render face list as lit triangles, either at once with optional overlay lines or
// compiled into a display list. drawShadedFacesGl rebuilds the list when forced or when the view
// centre has moved, marks silhouettes for the overlay, and then takes one of two routes: opaque
// faces with lines go in two whole passes, the rest face by face. Both routes and the display list
// send their triangles through one helper that turns the corner normals toward the viewer. The
// scene starts set the common OpenGL state and differ in what they do to lights and material. The
// face list, fillColorIndex and the OpenGL state are shared with other code.
int16_t overlayKind() { return toolState[wordRenderKind]; }
// Kinds 5 to 8 take their silhouettes from the face edge table; other nonzero kinds use
// markSilhouetteEdges, which needs no table built here.
bool isOutlineOverlay(int16_t kind) { return kind >= 5 && kind <= 8; }

// Works the normals out again on every call, for the projection in force at that moment. Inside a
// display list they are therefore frozen as of compilation, and a turned view needs a new list for
// them to face the viewer.
void triangle(const RenderFace& face) {
    double normals[3][3];
    computeFaceVertexNormals(&face, normals);
    glBegin(GL_TRIANGLES);
    for (int k = 0; k < 3; ++k) {
        glNormal3dv(normals[k]);
        glVertex3dv(face.vertices[k]->coordinates);
    }
    glEnd();
}

// Leaves GL_LIGHTING and the modelview matrix itself alone; the lit starts enable lighting after
// calling it.
void startScene() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(1, 1, 1, 1);
    glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
    glFrontFace(GL_CCW);
    glMatrixMode(GL_MODELVIEW);
    const GLfloat white[4] = {1, 1, 1, 0};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glDisable(GL_BLEND);
}

}  // namespace

void drawShadedFacesGl(OffscreenImage*, uint8_t force) {
    int16_t kind = overlayKind();
    // When neither condition holds, the faces, edge table and shading codes of the last build are
    // reused. A caller that changes translucentOn or switches to an outline kind must therefore
    // pass force, or the old codes or a missing edge table would be used.
    if (force || hasViewCentreMoved()) {
        markExteriorVolumeSurfaces();
        groupSurfacesForSmoothShading();
        buildRenderFaceList(0);
        if (isLineElementModel() || embeddedBarRendering == 4) buildMemberShadingSolids();
        appendThickShellFaces();
        if (isOutlineOverlay(kind)) buildFaceEdgeTable();
        assignSurfaceShadingCodes(translucentOn ? shadingTranslucent : shadingModelColour, 1);
        if (!translucentOn && colorByPropertySet) assignPropertyColorsToElements();
    }
    bool overlay = kind != 0;
    if (overlay) {
        // Done on each draw with an overlay, not just on a rebuild, because which edges are
        // silhouettes changes as the view turns.
        transformFaceNormalsToView(renderFaceList.faces, renderFaceList.faceCount);
        if (isOutlineOverlay(kind)) markEdgeTableSilhouettes(renderFaceList.faces, renderFaceList.faceCount);
        else markSilhouetteEdges(renderFaceList.faces, renderFaceList.faceCount);
    }
    setUpGlLights();
    // No culling is set here; with two-sided lighting the winding decides for which triangles
    // OpenGL reverses the normal.
    glFrontFace(GL_CW);
    selectFaceFillColor();
    // Read once, so that the face pass and the line pass leave out the same faces.
    GlClipPlanesInForce clip = readGlClipPlanesInForce();
    // Without overlay lines the blending stays on from face to face: a switch between
    // faces would cost a draw of its own for each.
    bool blendThrough = translucentOn && !overlay;
    // Opaque faces with lines: every face first, its depth a little behind, then the
    // lines; drawn face by face, a later neighbour painted over the shared edge's pixels.
    if (overlay && !translucentOn) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes filled triangles back by their depth slope plus one smallest depth step. A face
        // parallel to the screen has slope 0 and moves by that one step only, enough for lines at
        // the true depth to win.
        glPolygonOffset(1.0f, 1.0f);
        for (int32_t f = 0; f < renderFaceList.faceCount; ++f) {
            const RenderFace& face = *renderFaceList.faces[f];
            if (isFaceClippedAwayGl(clip, &face)) continue;
            applyFaceColorToGl(&face, 0);
            triangle(face);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthFunc(GL_LEQUAL);
        for (int32_t f = 0; f < renderFaceList.faceCount; ++f) {
            const RenderFace& face = *renderFaceList.faces[f];
            if (!isFaceClippedAwayGl(clip, &face)) drawFaceOverlayGl(&face, kind);
        }
        // The depth test is left at GL_LESS on this route, whereas initGlRenderState chose
        // GL_LEQUAL; drawing that relies on equal depths afterwards must set it itself.
        glDepthFunc(GL_LESS);
        glFlush();
        return;
    }
    if (blendThrough) {
        glEnable(GL_BLEND);
        // Mixes by source alpha: a face with alpha 0.6 keeps 40 percent of the colour behind it.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    // From here an overlay implies translucency, since opaque faces with lines have already
    // returned.
    for (int32_t f = 0; f < renderFaceList.faceCount; ++f) {
        const RenderFace& face = *renderFaceList.faces[f];
        if (isFaceClippedAwayGl(clip, &face)) continue;
        // Keeps the face's depth out of the buffer until its lines are drawn, so that they are not
        // rejected against the surface they lie in.
        if (overlay) glDepthMask(GL_FALSE);
        if (translucentOn && !blendThrough) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        applyFaceColorToGl(&face, 0);
        triangle(face);
        // Turned off before the overlay, so that its lines are not blended like the face.
        if (!blendThrough) glDisable(GL_BLEND);
        if (overlay) {
            drawFaceOverlayGl(&face, kind);
            glDepthMask(GL_TRUE);
            // The second triangle stores depth alone, so later faces behind this one are hidden
            // without its colour being blended in twice. Both masks must be back on afterwards, as
            // they also restrict glClear.
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            triangle(face);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        }
    }
    glDisable(GL_BLEND);
    glFlush();
}

// Between glNewList and glEndList OpenGL commands are recorded, not executed; nothing shows until
// the list is called. The shading codes and currentPenColor, however, change at once, during
// compilation. One colour serves all faces, without the per-face colour or clip test of
// drawShadedFacesGl.
void compileShadedFaceList(uint8_t resetScene) {
    glDeleteLists(shadedFaceDisplayList, 1);
    glNewList(shadedFaceDisplayList, GL_COMPILE);
    glFrontFace(GL_CW);
    if (translucentOn) {
        assignSurfaceShadingCodes(shadingTranslucent, 1);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(0.9f, 0.9f, 0.9f, 0.1f);
    } else {
        // The clear inside the scene start is recorded too, so each replay of such a list wipes
        // the frame first. The translucent list ignores resetScene.
        if (resetScene) beginLitGlScene();
        assignSurfaceShadingCodes(shadingModelColour, 1);
        selectFaceFillColor();
        currentPenColor = fillColorIndex;
        applyPenColorToGl();
    }
    for (int32_t f = 0; f < renderFaceList.faceCount; ++f) triangle(*renderFaceList.faces[f]);
    glDisable(GL_BLEND);
    glEndList();
}

// Takes the smoothed normal of a corner where an auxiliary vertex exists, otherwise the flat face
// normal. The copies in out are turned, never the stored normals.
void computeFaceVertexNormals(const RenderFace* face, double out[3][3]) {
    for (int k = 0; k < 3; ++k) {
        const AuxiliaryVertex* record = face->auxiliaryVertices[k];
        for (int c = 0; c < 3; ++c) out[k][c] = record ? record->normal[c] : face->normal[c];
    }
    for (int k = 0; k < 3; ++k) {
        double tip[3], node[3], projectedTip[3], projectedNode[3];
        for (int c = 0; c < 3; ++c) {
            node[c] = face->vertices[k]->coordinates[c];
            tip[c] = node[c] + out[k][c];
        }
        projectPointToScreen(node, projectedNode, 3);
        projectPointToScreen(tip, projectedTip, 3);
        // Projects the corner and the tip of its normal and compares depths: from 5.0 to 4.8 the
        // difference is -0.2, so the normal points away and is negated. A difference of 0, a
        // normal seen side on, leaves it unchanged. Each corner is decided separately.
        if (projectedTip[2] - projectedNode[2] < 0)
            for (int c = 0; c < 3; ++c) out[k][c] = -out[k][c];
    }
}

// Any other shadingGray keeps the previous index. The pen table makes 12 a mid grey of 0.5 and 13
// a light grey of 0.875.
void selectFaceFillColor() {
    switch (shadingGray) {
    case 0: fillColorIndex = 12; break;
    case 1: fillColorIndex = 13; break;
    case 2: fillColorIndex = 18; break;
    default: break;
    }
}

void beginLitGlScene() {
    startScene();
    // Set before the enable, because enabling copies the current colour into the tracked material
    // at once; in the default mode that would overwrite the ambient part as well.
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHTING);
}

void beginSunLitGlScene() {
    startScene();
    // Black specular removes highlights. These light settings outlast the scene and hold until
    // other code sets them again.
    const GLfloat diffuse[4] = {1, 1, 1, 0.35f}, specular[4] = {0, 0, 0, 1};
    for (GLenum light : {GL_LIGHT0, GL_LIGHT1, GL_LIGHT2}) {
        glLightfv(light, GL_DIFFUSE, diffuse);
        glLightfv(light, GL_SPECULAR, specular);
    }
    glEnable(GL_LIGHTING);
}

void beginUnlitGlScene() { startScene(); }
