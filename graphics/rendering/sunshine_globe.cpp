// The globe of the sun panel, drawn in a framebuffer of the views' context of its own.
#include "graphics/rendering/sunshine_globe.h"

#include "graphics/rendering/gl_view.h"
#include "greenhouse/sunshine_panel.h"
#include "platform/gl_context.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// In globe units; both projections scale by 60, so the globe is 72 pixels in radius whatever the
// size of the picture.
constexpr float radius = 1.2f;
constexpr float degree = 3.14159265f / 180;

// Every point of the globe's scene but the drawing's axis turns with the earth.
void sendGlobeVertex(float x, float y, float z) {
    // The turned position also serves as the normal, since the globe is centred on the origin. Its
    // length is not 1, which is why GL_NORMALIZE has to be on when the faces are lit.
    float p[3];
    for (int i = 0; i < 3; ++i) p[i] = (float)(earthRotation[i][0] * x + earthRotation[i][1] * y + earthRotation[i][2] * z);
    glNormal3fv(p);
    glVertex3fv(p);
}

void setSideGlobeProjection(int32_t width, int32_t height) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel, counted from the lower left corner. With the centre moved to (90,
    // 78), the disc covers x from 18 to 162 and y from 6 to 150.
    glOrtho(0, width, 0, height, -2000, 3000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(90, 78, 0);
    glScalef(60, 60, 60);
}

void setTopGlobeProjection(int32_t width, int32_t height) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -2000, 3000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The quarter turn about x sends (x, y, z) to (x, -z, y), so the scene's +y points at the
    // viewer. The shift is turned with it and becomes (255, 78, 78): this disc starts at x = 183,
    // clear of the side view.
    glRotatef(90, 1, 0, 0);
    glTranslatef(255, 78, -78);
    glScalef(60, 60, 60);
}

void setGlobeBaseState() {
    glDepthFunc(GL_LEQUAL);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    // The sun lies on the -x side of the globe's scene.
    const float position[4] = {-1, 0, 0, 0}, diffuse[4] = {1, 1, 1, 0.5f}, ambient[4] = {0.2f, 0.2f, 0.2f, 1};
    // OpenGL transforms the position by the modelview matrix of this moment, so the side
    // projection must be set first. The top view's turn about x leaves the -x direction alone, so
    // one setting serves both views.
    glLightfv(GL_LIGHT3, GL_POSITION, position);
    glLightfv(GL_LIGHT3, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT3, GL_AMBIENT, ambient);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_NORMALIZE);
    for (GLenum light : {GL_LIGHT0, GL_LIGHT1, GL_LIGHT2, GL_LIGHT3, GL_LIGHT5}) glDisable(light);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFrontFace(GL_CW);
}

void ring(float latitude, float sign, int k, float out[3]) {
    const float a = k * 18 * degree, l = latitude * degree;
    out[0] = radius * std::cos(l) * std::cos(a), out[1] = sign * radius * std::sin(l), out[2] = radius * std::cos(l) * std::sin(a);
}

// The vertices are turned before they enter the list, so it holds one earth rotation and one
// latitude and is compiled anew for each picture. It holds no projection, which lets both views
// call it.
void compileGlobe() {
    glDeleteLists(globeDisplayList, 1);
    glNewList(globeDisplayList, GL_COMPILE);
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    const float c = (float)cosLatitude, s = (float)sinLatitude;
    glColor4f(0.5f, 1.0f, 0.5f, 0.0f);
    glBegin(GL_LINES);
    sendGlobeVertex(radius * c, radius * s, 0);
    sendGlobeVertex(1.2f * radius * c, 1.2f * radius * s, 0);
    glEnd();
    glColor4f(1.0f, 0.4f, 0.0f, 0.5f);
    glBegin(GL_LINES);
    glVertex3f(0, 1.3f * radius, 0);
    glVertex3f(0, -1.3f * radius, 0);
    glEnd();
    glColor4f(0.0f, 0.4f, 1.0f, 0.0f);
    // One per cent outside the globe, with corners at the same 18 degree steps as the faces, so
    // the depth test does not bury the lines in the flat facets.
    const float line = 1.01f * radius;
    glBegin(GL_LINE_STRIP);
    for (int k = 0; k < 10; ++k) {
        const float a = (-90 + k * 18) * degree;
        sendGlobeVertex(line * std::cos(a), line * std::sin(a), 0);
    }
    sendGlobeVertex(0, line, 0);
    glEnd();
    glBegin(GL_LINE_STRIP);
    for (int k = 0; k < 20; ++k) sendGlobeVertex(line * std::cos(k * 18 * degree), 0, line * std::sin(k * 18 * degree));
    sendGlobeVertex(line, 0, 0);
    glEnd();
    glColor4f(1.0f, 1.0f, 0.0f, 0.0f);
    glLineWidth(3);
    glBegin(GL_LINES);
    sendGlobeVertex(0, 1.3f * radius, 0);
    sendGlobeVertex(0, -1.3f * radius, 0);
    glEnd();
    glLineWidth(1);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT3);
    glEnable(GL_COLOR_MATERIAL);
    glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
    const float latitudes[5] = {0, 18, 36, 54, 72};
    float p[3];
    for (int band = 0; band < 4; ++band)
        for (float sign : {1.0f, -1.0f}) {
            // The lower ring first in the north, the upper first in the mirrored south.
            const float first = sign > 0 ? latitudes[band] : latitudes[band + 1];
            const float second = sign > 0 ? latitudes[band + 1] : latitudes[band];
            glBegin(GL_QUAD_STRIP);
            // The remainder makes the last pair repeat the first exactly, so rounding at 360
            // degrees opens no seam.
            for (int k = 0; k <= 20; ++k) {
                ring(first, sign, k % 20, p);
                sendGlobeVertex(p[0], p[1], p[2]);
                ring(second, sign, k % 20, p);
                sendGlobeVertex(p[0], p[1], p[2]);
            }
            glEnd();
        }
    glBegin(GL_TRIANGLE_FAN);
    sendGlobeVertex(0, radius, 0);
    // The north cap runs backwards and the south cap forwards: mirroring y reverses the winding,
    // and this keeps both caps wound like the bands.
    for (int k = 20; k >= 0; --k) {
        ring(72, 1, k % 20, p);
        sendGlobeVertex(p[0], p[1], p[2]);
    }
    glEnd();
    glBegin(GL_TRIANGLE_FAN);
    sendGlobeVertex(0, -radius, 0);
    for (int k = 0; k <= 20; ++k) {
        ring(72, -1, k % 20, p);
        sendGlobeVertex(p[0], p[1], p[2]);
    }
    glEnd();
    glEndList();
}

}  // namespace

bool renderSunshineGlobe(int32_t width, int32_t height, std::vector<uint8_t>* rgb) {
    if (width < 1 || height < 1 || !beginSideGlFramebuffer(width, height)) return false;
    glViewport(0, 0, width, height);
    setSideGlobeProjection(width, height);
    setGlobeBaseState();
    compileGlobe();
    glCallList(globeDisplayList);
    setTopGlobeProjection(width, height);
    glCallList(globeDisplayList);
    glFinish();
    std::vector<uint8_t> rows((size_t)width * height * 3);
    // Rows are packed without padding to fit the buffer; at an alignment of 4, a row of 5 pixels
    // would take 16 bytes instead of 15.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    // The context is shared with the views, so the light, winding, viewport and matrices are put
    // back for their next drawing.
    glDisable(GL_LIGHT3);
    glFrontFace(GL_CCW);
    glDisable(GL_LIGHTING);
    endSideGlFramebuffer();
    setGlViewport(glView.viewportWidth, glView.viewportHeight);
    loadGlViewMatrices();
    // OpenGL's rows run up from the bottom.
    rgb->assign(rows.size(), 0);
    const size_t stride = (size_t)width * 3;
    for (int32_t y = 0; y < height; ++y)
        std::copy(rows.begin() + (size_t)(height - 1 - y) * stride, rows.begin() + (size_t)(height - y) * stride,
                  rgb->begin() + (size_t)y * stride);
    return true;
}
