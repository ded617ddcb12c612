// Which model objects the views show, and whether a shown element covers a screen point.
#pragma once

#include <cstdint>

struct Curve;
struct Element;
struct SurfaceMesh;

bool isSurfaceMeshDisplayed(const SurfaceMesh* surface);
// Display mark 1 and the visibility of the curve.
bool isCurveDisplayed(const Curve* curve);
// Marks displayed surfaces exterior or interior (shared by two volumes).
void markExteriorVolumeSurfaces();
// The element's projected face covers the screen point (x, y in pixels, depth) in front of it.
bool hitTestElementAtScreenPoint(const Element* element, const double* screenPoint);
