// Line elements drawn by the role their property set gives them: members with end
// and hinge marks, springs as zigzags, interfaces, slip bars and cutoffs as double
// lines, anchors with end ticks, line interfaces with ticks toward their surface, and
// the taper arrow of tapered members. Window pixels from the nodes' screen positions.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/window_system.h"

struct Curve;
struct Element;
struct EmbeddedBarRecord;
struct Node;

extern int16_t springSymbolSize;      // pixels, a setting of the load and spring display
extern uint8_t memberMarksSuppressed; // set by the hover highlight while it draws

void drawSegmentLineElements(Curve* curve);
void drawLineElementsOfSegment(Curve* segment);
void drawAllMemberLineElements();
void drawLineElementByProperty(Element* element);
void drawLineElementOrUnassigned(Element* element);
void drawLineElement(Element* element);
void drawMemberPolyline(Element* element);
void drawMemberEndMarks(Element* element);
// end 0 or 1: the hollow mark two pixels inside the member from its end node.
void drawHingeMark(Element* element, int16_t end);
void drawNodeMark1(Node* node);
void drawNodeMark2(Node* node);
void drawSpringSymbol(Curve* curve);
void drawSpringZigzag(PixelPoint from, PixelPoint to);
void drawHertzSpringSymbol(Curve* curve);
void drawInterfaceSegment(Curve* curve);
void drawInterfaceElement(Element* element);
void drawSlipBarElement(Element* element);
void drawCutoffElement(Element* element);
// An embedded bar or frame in the style `embeddedBarRendering` chooses: its pieces
// chained with a square at their ends, one line, a double line, or nothing (not shown,
// or shaded with the members); on a deformed shape piece by piece where its hosts carry
// the pieces' ends. A bar without a host is a plain line.
void drawEmbeddedBarElement(Element* element);
// Every embedded bar of the current stage with a host, in that style and the current pen.
void drawAllEmbeddedBars();
// Up to three values of a node; false when the node has none.
using NodeQuantity = std::function<bool(const Node*, double*)>;
// The bar's n + 1 boundary values (width a boundary) of a quantity of its hosts' nodes:
// at each boundary the mean over the hosted pieces ending there of the host's shape
// functions applied to it, taken through `convert` when given; the free pieces' boundaries
// interpolated between the hosted ones or drawn on along the nearest hosted piece. False,
// values untouched, when no piece is hosted.
bool embeddedBarHostedBoundaries(const EmbeddedBarRecord& record, int width, const NodeQuantity& quantity,
                                 const std::function<void(double*)>& convert, double* values);
// The model points of the boundaries: on the line of the bar's two nodes, or where the
// hosts carry them now when followHosts is set.
void embeddedBarBoundaryPoints(const EmbeddedBarRecord& record, bool followHosts, double (*points)[3]);
void drawDoubleLine(PixelPoint a, PixelPoint b);
void drawNarrowDoubleLine(PixelPoint a, PixelPoint b);
void drawAnchorElement(Element* element);
void drawLineInterfaceTicks(Curve* curve, bool reproject);
void drawTaperArrowAtChainEnd(Curve* curve);
void drawTaperArrow(Element* element);
void drawTaperArrowIfAssigning(Element* element);
