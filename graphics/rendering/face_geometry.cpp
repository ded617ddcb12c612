// Geometry of the render faces: face and vertex normals with the merge across surfaces,
// screen bounds, the renderable-face filter and the far-to-near order, outline flags with
// the edge table, and the exterior marking of volume surfaces.
#include "graphics/rendering/render_faces.h"

#include "geometry/geometry_kernel.h"
#include "geometry/vector_math.h"
#include "model/model_records.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/shading_options.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

FaceEdge* faceEdgeTable = nullptr;
int32_t faceEdgeCount = 0, faceEdgeCapacity = 0;
double cameraNearDistance = 0.0;

namespace {

void unitNormalOf(const double* a, const double* b, const double* c, double n[3]) {
    double u[3], v[3];
    for (int k = 0; k < 3; ++k) u[k] = b[k] - a[k], v[k] = c[k] - a[k];
    computeCrossProduct(u, v, n);
    normalizeVector3(n);
}

double facing(const RenderFace* face) { return face->viewNormal[2]; }

std::vector<const Node*> nodesOfSurface(const SurfaceMesh* surface) {
    return std::vector<const Node*>(surface->nodes, surface->nodes + surface->nodeCount);
}

}  // namespace

int32_t computeFaceAndVertexNormals(RenderFace** faces, int32_t count, uint8_t averageVertices,
                                    uint8_t useModelCoordinates) {
    for (int32_t f = 0; f < count; ++f) {
        RenderFace* face = faces[f];
        const double* p[3];
        for (int j = 0; j < 3; ++j)
            p[j] = useModelCoordinates ? face->vertices[j]->coordinates : face->vertices[j]->screenCoordinates;
        unitNormalOf(p[0], p[1], p[2], face->normal);
    }
    if (!averageVertices) return count;
    for (int32_t f = 0; f < count; ++f)
        for (AuxiliaryVertex* record : faces[f]->auxiliaryVertices) {
            if (!record) return count;
            record->useCount = 0;
            std::fill(record->normal, record->normal + 3, 0.0);
        }
    for (int32_t f = 0; f < count; ++f)
        for (AuxiliaryVertex* record : faces[f]->auxiliaryVertices) {
            for (int k = 0; k < 3; ++k) record->normal[k] += faces[f]->normal[k];
            ++record->useCount;
        }
    for (int32_t f = 0; f < count; ++f)
        for (AuxiliaryVertex* record : faces[f]->auxiliaryVertices) {
            if (record->useCount == 0) continue;
            for (double& c : record->normal) c /= record->useCount;
            normalizeVector3(record->normal);
            record->useCount = 0;
        }
    return count;
}

int16_t compareSurfaceEdgeOrientation(const SurfaceMesh* a, const SurfaceMesh* b) {
    std::unordered_set<const Node*> marked(a->nodes, a->nodes + a->nodeCount);
    const Node *p = nullptr, *q = nullptr;
    for (int32_t e = 0; e < b->elementCount && !p; ++e) {
        const Element* element = b->elements[e];
        for (int k = 0; k < element->nodeCount; ++k) {
            const Node* from = element->nodes[k];
            const Node* to = element->nodes[(k + 1) % element->nodeCount];
            if (marked.count(from) && marked.count(to)) {
                q = from, p = to;
                break;
            }
        }
    }
    if (!p) return 0;
    for (int32_t e = 0; e < a->elementCount; ++e) {
        const Element* element = a->elements[e];
        for (int k = 0; k < element->nodeCount; ++k) {
            const Node* from = element->nodes[k];
            const Node* to = element->nodes[(k + 1) % element->nodeCount];
            if (from == p && to == q) return 1;
            if (from == q && to == p) return -1;
        }
    }
    return 0;
}

void mergeVertexNormalsAcrossSurfaces(RenderFace** faces, int32_t count, bool facesTurnedAlike) {
    if (!smoothAcrossSurfaces || count == 0) return;
    const double t = getSmoothingAngleCosine();
    // Per node: 1 on the surface being merged, 2 once merged; the scratch normal beside it.
    std::unordered_map<const Node*, int> mark;
    std::unordered_map<const Node*, std::array<double, 3>> scratch;
    int32_t runStart = 0;
    while (runStart < count) {
        const SurfaceMesh* s = faces[runStart]->surface;
        int32_t runEnd = runStart;
        while (runEnd < count && faces[runEnd]->surface == s) ++runEnd;
        mark.clear();
        scratch.clear();
        if (s && facesTurnedAlike) {
            for (int32_t f = runStart; f < runEnd; ++f)
                for (const Node* n : faces[f]->vertices) mark[n] = 1;
        } else if (s) {
            for (const Node* n : nodesOfSurface(s)) mark[n] = 1;
        }
        for (int32_t f = runStart; f < runEnd; ++f)
            for (int j = 0; j < 3; ++j) {
                const double* n = faces[f]->auxiliaryVertices[j]->normal;
                scratch[faces[f]->vertices[j]] = {n[0], n[1], n[2]};
            }
        const SurfaceMesh* seen = nullptr;
        int16_t r = 0;
        for (int32_t f = runEnd; f < count && s; ++f) {
            RenderFace* face = faces[f];
            if (face->surface != seen) {
                seen = face->surface;
                r = !seen || seen == s ? 0 : facesTurnedAlike ? 1 : compareSurfaceEdgeOrientation(s, seen);
            }
            if (r == 0) continue;
            for (int j = 0; j < 3; ++j) {
                auto found = mark.find(face->vertices[j]);
                if (found == mark.end() || found->second != 1) continue;
                auto sc = scratch.find(face->vertices[j]);
                if (sc == scratch.end()) continue;
                double* n = face->auxiliaryVertices[j]->normal;
                double* m = sc->second.data();
                double c = computeDotProduct3(m, n);
                double v[3];
                if (r == 1 && c >= t) {
                    found->second = 2;
                    for (int k = 0; k < 3; ++k) v[k] = m[k] + n[k];
                    normalizeVector3(v);
                    for (int k = 0; k < 3; ++k) n[k] = m[k] = v[k];
                } else if (r == -1 && c <= -t) {
                    found->second = 2;
                    for (int k = 0; k < 3; ++k) v[k] = m[k] - n[k];
                    normalizeVector3(v);
                    for (int k = 0; k < 3; ++k) m[k] = v[k], n[k] = -v[k];
                }
            }
        }
        for (int32_t f = runStart; f < runEnd; ++f)
            for (int j = 0; j < 3; ++j) {
                auto found = mark.find(faces[f]->vertices[j]);
                if (found == mark.end() || found->second != 2) continue;
                const auto& m = scratch[faces[f]->vertices[j]];
                std::copy(m.begin(), m.end(), faces[f]->auxiliaryVertices[j]->normal);
            }
        runStart = runEnd;
    }
}

void computeFacePointNaturalCoordinates(const RenderFace* face, double area[3], double natural[2]) {
    static const double three[3][2] = {{1, 0}, {0, 1}, {0, 0}};
    static const double four[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    static const double six[6][2] = {{1, 0}, {0.5, 0.5}, {0, 1}, {0, 0.5}, {0, 0}, {0.5, 0}};
    static const double eight[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    area[2] = 1 - area[0] - area[1];
    natural[0] = natural[1] = 0;
    const Element* element = face->element;
    const double(*table)[2] = element->nodeCount == 3   ? three
                              : element->nodeCount == 4 ? four
                              : element->nodeCount == 6 ? six
                              : element->nodeCount == 8 ? eight
                                                        : nullptr;
    if (!table) return;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < element->nodeCount; ++i)
            if (element->nodes[i] == face->vertices[j])
                for (int d = 0; d < 2; ++d) natural[d] += area[j] * table[i][d];
}

void computeFaceScreenBounds(RenderFace** faces, int32_t count) {
    for (int32_t f = 0; f < count; ++f) {
        RenderFace* face = faces[f];
        for (int k = 0; k < analysisSetup.CoordinateCount; ++k) {
            face->screenMin[k] = 1e29;
            face->screenMax[k] = -1e29;
            for (const Node* v : face->vertices) {
                face->screenMin[k] = std::min(face->screenMin[k], v->screenCoordinates[k]);
                face->screenMax[k] = std::max(face->screenMax[k], v->screenCoordinates[k]);
            }
        }
    }
}

void computeFaceModelBounds(RenderFace* face) {
    for (int k = 0; k < analysisSetup.CoordinateCount; ++k) {
        face->screenMin[k] = 1e29;
        face->screenMax[k] = -1e29;
        for (const Node* v : face->vertices) {
            face->screenMin[k] = std::min(face->screenMin[k], v->coordinates[k]);
            face->screenMax[k] = std::max(face->screenMax[k], v->coordinates[k]);
        }
    }
}

bool isFaceRenderable(const RenderFace* face) {
    const PixelRect& r = ViewState.windowRect;
    if (r.right < face->screenMin[0] || r.left > face->screenMax[0] || r.bottom < face->screenMin[1] ||
        r.top > face->screenMax[1])
        return false;
    if (translucentOn) return true;
    if (cameraOn) return !(face->screenMin[2] > -cameraNearDistance);
    if (ViewState.perspectiveOn || keepBackFaces) return true;
    if (!face->inVolume && !face->cullable) return true;
    return facing(face) >= 0;
}

RenderFace** collectRenderableFaces(RenderFace** faces, int32_t count, int32_t* newCount) {
    int32_t kept = 0;
    for (int32_t f = 0; f < count; ++f) kept += isFaceRenderable(faces[f]) ? 1 : 0;
    auto** out = allocateArray<RenderFace*>(std::max(kept, 1));
    kept = 0;
    for (int32_t f = 0; f < count; ++f)
        if (isFaceRenderable(faces[f])) out[kept++] = faces[f];
    *newCount = kept;
    return out;
}

namespace {

// What the far-to-near test reads of a face that does not depend on the other face: worked
// once a sort instead of at each of its comparisons.
struct FaceDepthKey {
    RenderFace* face;
    const Node* vertices[3];
    double screenMin[3], screenMax[3];
    double depthSum;
    double screenNormal[3];
};

FaceDepthKey faceDepthKey(RenderFace* f) {
    FaceDepthKey key;
    key.face = f;
    for (int j = 0; j < 3; ++j) key.vertices[j] = f->vertices[j];
    for (int k = 0; k < 3; ++k) key.screenMin[k] = f->screenMin[k], key.screenMax[k] = f->screenMax[k];
    key.depthSum = 0;
    for (int j = 0; j < 3; ++j) key.depthSum += f->vertices[j]->screenCoordinates[2];
    double u[3], v[3];
    computeUnitDirection(f->vertices[0]->screenCoordinates, f->vertices[1]->screenCoordinates, u);
    computeUnitDirection(f->vertices[1]->screenCoordinates, f->vertices[2]->screenCoordinates, v);
    computeCrossProduct(u, v, key.screenNormal);
    normalizeVector3(key.screenNormal);
    return key;
}

bool isDepthOrdered(const FaceDepthKey& a, const FaceDepthKey& b) {
    bool disjoint = false;
    for (int k = 0; k < 3; ++k)
        disjoint = disjoint || a.screenMin[k] > b.screenMax[k] || a.screenMax[k] < b.screenMin[k];
    if (disjoint) return !(a.depthSum > b.depthSum);
    int shared = 0;
    bool isShared[2][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (a.vertices[i] == b.vertices[j]) ++shared, isShared[0][i] = isShared[1][j] = true;
    double d[3] = {0, 0, 0};
    if (shared == 0) {
        for (int k = 0; k < 3; ++k) {
            for (int j = 0; j < 3; ++j) d[k] += a.vertices[j]->screenCoordinates[k] - b.vertices[j]->screenCoordinates[k];
            d[k] /= 3.0;
        }
        double best = computeDotProduct3(d, d);
        for (const Node* va : a.vertices)
            for (const Node* vb : b.vertices) {
                double e[3];
                for (int k = 0; k < 3; ++k) e[k] = va->screenCoordinates[k] - vb->screenCoordinates[k];
                double l = computeDotProduct3(e, e);
                if (l < best) best = l, std::copy(e, e + 3, d);
            }
    } else {
        double high = shared == 1 ? 0.99 : 0.495, low = shared == 1 ? 0.005 : 0.01;
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j)
                d[k] += (isShared[0][j] ? high : low) * a.vertices[j]->screenCoordinates[k] -
                        (isShared[1][j] ? high : low) * b.vertices[j]->screenCoordinates[k];
    }
    double length = computeGuardedSquareRoot(computeDotProduct3(d, d));
    for (double& c : d) c /= length;
    double na[3] = {a.screenNormal[0], a.screenNormal[1], a.screenNormal[2]};
    double nb[3] = {b.screenNormal[0], b.screenNormal[1], b.screenNormal[2]};
    if (computeDotProduct3(d, na) < 0) na[2] = -na[2];
    if (computeDotProduct3(d, nb) > 0) nb[2] = -nb[2];
    return !(na[2] > nb[2]);
}

}  // namespace

bool isFaceDepthOrdered(const RenderFace* a, const RenderFace* b) {
    return isDepthOrdered(faceDepthKey(const_cast<RenderFace*>(a)), faceDepthKey(const_cast<RenderFace*>(b)));
}

// Shell sort on purpose: the comparison is no strict weak order, and this sort tolerates that.
void shellSortFacesByDepth(RenderFace** faces, int32_t count) {
    if (count < 2) return;
    std::vector<FaceDepthKey> keys((size_t)count);
    std::vector<const FaceDepthKey*> order((size_t)count);
    for (int32_t i = 0; i < count; ++i) keys[(size_t)i] = faceDepthKey(faces[i]), order[(size_t)i] = &keys[(size_t)i];
    for (int32_t gap = count / 2; gap > 0; gap /= 2)
        for (int32_t i = gap; i < count; ++i)
            for (int32_t k = i - gap; k >= 0; k -= gap) {
                if (isDepthOrdered(*order[(size_t)k], *order[(size_t)(k + gap)])) break;
                std::swap(order[(size_t)k], order[(size_t)(k + gap)]);
            }
    for (int32_t i = 0; i < count; ++i) faces[i] = order[(size_t)i]->face;
}

void markSilhouetteEdges(RenderFace** faces, int32_t count) {
    for (int32_t f = 0; f < count; ++f) {
        RenderFace* face = faces[f];
        double a = facing(face);
        for (int j = 0; j < 3; ++j) {
            const RenderFace* other = face->neighbours[j];
            if (!other) {
                face->silhouette[j] = 1;
                continue;
            }
            double b = facing(other);
            face->silhouette[j] = (a >= 0 && b >= 0) || (a <= 0 && b <= 0) ? 0 : 1;
        }
    }
}

void reserveFaceEdgeTable(int32_t n) {
    if (n < 0) {
        forgetFaceEdgeTable();
        return;
    }
    if (n < faceEdgeCapacity) return;
    faceEdgeCapacity = n + 100;
    faceEdgeTable = reallocateArray(faceEdgeTable, faceEdgeCapacity);
}

void forgetFaceEdgeTable() {
    faceEdgeTable = (FaceEdge*)releaseBlock(faceEdgeTable);
    faceEdgeCount = faceEdgeCapacity = 0;
}

void buildFaceEdgeTable() {
    int32_t segments = 0;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            segments += segment->lineElementCount;
    reserveFaceEdgeTable(3 * renderFaceList.faceCount + segments);
    faceEdgeCount = 0;
    // The open edges by their node pair; a third face on a pair starts an edge of its own.
    struct PairHash {
        size_t operator()(const std::pair<const Node*, const Node*>& p) const {
            return std::hash<const void*>()(p.first) * 31 + std::hash<const void*>()(p.second);
        }
    };
    std::unordered_map<std::pair<const Node*, const Node*>, int32_t, PairHash> open;
    open.reserve((size_t)renderFaceList.faceCount * 2);
    for (int32_t f = 0; f < renderFaceList.faceCount; ++f) {
        RenderFace* face = renderFaceList.faces[f];
        for (int j = 0; j < 3; ++j) {
            Node* a = face->vertices[j];
            Node* b = face->vertices[(j + 1) % 3];
            auto key = a < b ? std::make_pair((const Node*)a, (const Node*)b) : std::make_pair((const Node*)b, (const Node*)a);
            auto found = open.find(key);
            if (found != open.end()) {
                FaceEdge& edge = faceEdgeTable[found->second];
                edge.secondFace = face;
                face->edges[j] = &edge;
                open.erase(found);
                continue;
            }
            FaceEdge& edge = faceEdgeTable[faceEdgeCount];
            edge = FaceEdge{{a, b}, face, nullptr, 0};
            face->edges[j] = &edge;
            open[key] = faceEdgeCount++;
        }
    }
}

void markEdgeTableSilhouettes(RenderFace** faces, int32_t count) {
    for (int32_t e = 0; e < faceEdgeCount; ++e) {
        FaceEdge& edge = faceEdgeTable[e];
        if (!edge.secondFace || edge.firstFace->surface != edge.secondFace->surface) {
            edge.outline = 1;
            continue;
        }
        double f = facing(edge.firstFace), g = facing(edge.secondFace);
        edge.outline = (f >= 0 && g <= 0) || (f <= 0 && g >= 0) ? 1 : 0;
    }
    for (int32_t i = 0; i < count; ++i)
        for (int j = 0; j < 3; ++j) faces[i]->silhouette[j] = faces[i]->edges[j] ? (uint8_t)faces[i]->edges[j]->outline : 1;
}

void markExteriorVolumeSurfaces() {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        surface->renderFlag = isSurfaceMeshDisplayed(surface) ? 1 : 0;
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            Element* element = surface->elements[e];
            element->renderMark = 1;
            element->exteriorMark = hideDestroyedElements && element->destroyed ? 0 : 1;
        }
    }
    if (analysisSettings.modelClass != modelVolume || !DisplayFlags[flagSkipInvisibleSurfaces]) return;
    std::vector<VolumeMesh*> volumes;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        if (isVolumeMeshDisplayed(modelTables.volumeMeshTable[v])) volumes.push_back(modelTables.volumeMeshTable[v]);
    if (DisplayMode == displayContours)
        for (VolumeMesh* volume : volumes) {
            if (volume->kindCode != interfaceVolumeCode || volume->surfaceCount < 2) continue;
            if (resultTarget != 4) {
                volume->surfaces[0]->renderFlag = 1;
                volume->surfaces[1]->renderFlag = 0;
            } else if (!nodesDeformed) {
                volume->surfaces[0]->renderFlag = 0;
                volume->surfaces[1]->renderFlag = 1;
            }
        }
    for (size_t i = 0; i < volumes.size(); ++i)
        for (size_t j = i + 1; j < volumes.size(); ++j) {
            if (volumes[i]->kindCode == interfaceVolumeCode || volumes[j]->kindCode == interfaceVolumeCode) continue;
            for (int16_t a = 0; a < volumes[i]->surfaceCount; ++a)
                for (int16_t b = 0; b < volumes[j]->surfaceCount; ++b) {
                    SurfaceMesh* sa = volumes[i]->surfaces[a];
                    if (sa == volumes[j]->surfaces[b] && sa->renderFlag != 0) sa->renderFlag = -1;
                }
        }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        if (modelTables.surfaceMeshTable[s]->renderFlag < 0) modelTables.surfaceMeshTable[s]->renderFlag = 0;
    // Coincident elements of distinct surfaces of two volumes lie inside the solid.
    auto keyOf = [](const Element* e) {
        std::vector<const Node*> key(e->nodes, e->nodes + e->nodeCount);
        std::sort(key.begin(), key.end());
        return key;
    };
    for (VolumeMesh* vi : volumes) {
        if (vi->kindCode == interfaceVolumeCode) continue;
        for (int16_t a = 0; a < vi->surfaceCount; ++a) {
            SurfaceMesh* p = vi->surfaces[a];
            if (p->renderFlag <= 0) continue;
            // The surface's node marks and element keys are made only when another
            // volume's surface is there to meet them: every contour frame asks.
            std::unordered_map<const Node*, int> mark;
            std::vector<std::vector<const Node*>> ownKeys;
            bool marked = false, keyed = false;
            for (VolumeMesh* vk : volumes) {
                if (vk == vi || vk->kindCode == interfaceVolumeCode) continue;
                for (int16_t b = 0; b < vk->surfaceCount; ++b) {
                    SurfaceMesh* d = vk->surfaces[b];
                    if (d == p || d->renderFlag <= 0) continue;
                    if (!marked) {
                        for (int32_t n = 0; n < p->nodeCount; ++n) mark[p->nodes[n]] = 1;
                        for (int16_t c = 0; c < p->curveCount; ++c)
                            for (Curve* segment = p->curves[c]; segment; segment = segment->next)
                                for (int16_t n = 0; n < segment->nodeCount; ++n) mark[segment->nodes[n]] = -1;
                        marked = true;
                    }
                    bool inner = false;
                    for (int32_t n = 0; n < d->nodeCount && !inner; ++n) {
                        auto found = mark.find(d->nodes[n]);
                        inner = found != mark.end() && found->second == 1;
                    }
                    if (!inner) continue;
                    if (!keyed) {
                        for (int32_t e = 0; e < p->elementCount; ++e) ownKeys.push_back(keyOf(p->elements[e]));
                        std::sort(ownKeys.begin(), ownKeys.end());
                        keyed = true;
                    }
                    for (int32_t e = 0; e < d->elementCount; ++e) {
                        Element* element = d->elements[e];
                        if (!element->exteriorMark) continue;
                        bool onP = true;
                        for (int k = 0; k < element->nodeCount && onP; ++k) onP = mark.count(element->nodes[k]) > 0;
                        if (onP && std::binary_search(ownKeys.begin(), ownKeys.end(), keyOf(element)))
                            element->exteriorMark = 0;
                    }
                }
            }
        }
    }
}

void markUnsharedSurfaces() {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        surface->renderFlag = isSurfaceMeshDisplayed(surface) ? 1 : 0;
    }
    if (analysisSettings.modelClass != modelVolume) return;
    auto nodeSet = [](const SurfaceMesh* surface) {
        std::vector<const Node*> nodes(surface->nodes, surface->nodes + surface->nodeCount);
        std::sort(nodes.begin(), nodes.end());
        return nodes;
    };
    std::vector<std::vector<const Node*>> sets;
    std::unordered_map<const SurfaceMesh*, int32_t> position;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        sets.push_back(nodeSet(modelTables.surfaceMeshTable[s]));
        position[modelTables.surfaceMeshTable[s]] = s;
    }
    auto duplicate = [&](const SurfaceMesh* a, const SurfaceMesh* b) {
        const auto& x = sets[position[a]];
        return a == b || (!x.empty() && x == sets[position[b]]);
    };
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
        for (int32_t j = i + 1; j < modelTables.surfaceMeshCount; ++j) {
            SurfaceMesh* a = modelTables.surfaceMeshTable[i];
            SurfaceMesh* b = modelTables.surfaceMeshTable[j];
            // Both flags are tested: a hidden surface does not hide its duplicate.
            if (a->renderFlag && b->renderFlag && !sets[i].empty() && sets[i] == sets[j]) a->renderFlag = b->renderFlag = -1;
        }
    std::vector<VolumeMesh*> volumes;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        if (isVolumeMeshDisplayed(modelTables.volumeMeshTable[v])) volumes.push_back(modelTables.volumeMeshTable[v]);
    for (size_t i = 0; i < volumes.size(); ++i)
        for (size_t j = i + 1; j < volumes.size(); ++j)
            for (int16_t a = 0; a < volumes[i]->surfaceCount; ++a)
                for (int16_t b = 0; b < volumes[j]->surfaceCount; ++b)
                    if (duplicate(volumes[i]->surfaces[a], volumes[j]->surfaces[b]))
                        volumes[i]->surfaces[a]->renderFlag = volumes[j]->surfaces[b]->renderFlag = -1;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        if (modelTables.surfaceMeshTable[s]->renderFlag < 0) modelTables.surfaceMeshTable[s]->renderFlag = 0;
}
