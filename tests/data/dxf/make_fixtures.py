# Writes the DXF drawings of the import tests with ezdxf, then reads each file back with
# ezdxf and writes its curves, faces and solids in world coordinates (INSERTs expanded by
# ezdxf itself) to a .world file beside it:
#   line p0 p1 | arc centre start end normal radius sweep | circle centre start normal radius
#   ellipse centre start end normal major minor sweep | polyline n p... | spline n p...
#   face n p... | solid p*8
# A closed polyline or spline repeats its first point at the end.
import math
import ezdxf
from ezdxf.math import Vec3

OFF_AXIS = Vec3(0.3, 0.4, math.sqrt(1 - 0.25)).normalize()
EXTRUSIONS = [(1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, -1), tuple(OFF_AXIS)]


def fill_block_arcs(block, modern):
    block.add_arc((1, 1, 0), 2, 30, 120)
    block.add_circle((3, 0, 0.5), 0.75)
    block.add_line((0, 0, 0), (2, 1, 0))
    block.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)])
    if modern:
        block.add_ellipse((0, 2, 0), major_axis=(2, 0, 0), ratio=0.5, start_param=0.2, end_param=2.5)
        block.add_lwpolyline([(0, 0), (1, 0), (1, 1)], close=True)
    else:
        block.add_polyline2d([(0, 0), (1, 0), (1, 1)], close=True)


def build(version, path):
    modern = version != "R12"
    doc = ezdxf.new(version)
    if modern:
        doc.header["$INSUNITS"] = 6
    msp = doc.modelspace()

    # Plain curves; the two lines share an end point.
    msp.add_line((0, 0, 0), (1, 2, 3))
    msp.add_line((1, 2, 3), (4, -1, 0.5))
    msp.add_arc((1, 1, 0), 2, 350, 10)
    msp.add_arc((0, 0, 0), 1.5, 0, 270)
    msp.add_circle((5, 5, 1), 1.5)
    for i, e in enumerate(EXTRUSIONS):
        attribs = {"extrusion": e}
        msp.add_arc((1 + i, 2, 0.5 * i), 1 + 0.25 * i, 20 + 10 * i, 200 + 15 * i, dxfattribs=attribs)
        msp.add_circle((2, 1 + i, -0.5), 0.5 + 0.1 * i, dxfattribs=attribs)
        if modern:
            p = msp.add_lwpolyline([(0, 0), (2, 0), (2, 1), (0, 1.5)], dxfattribs=dict(attribs, elevation=1.25 + i))
        else:
            msp.add_polyline2d([(0, 0), (2, 0), (2, 1), (0, 1.5)], dxfattribs=dict(attribs, elevation=(0, 0, 1.25 + i)))
    msp.add_polyline3d([(0, 0, 0), (1, 1, 1), (2, 0, 3), (3, 3, 3)])
    msp.add_polyline2d([(5, 0), (6, 1), (7, 0)], close=True)
    if modern:
        msp.add_ellipse((2, 3, 0), major_axis=(4, 1, 0), ratio=0.5)                        # full
        msp.add_ellipse((2, 3, 0), major_axis=(4, 1, 0), ratio=0.5, start_param=5.5, end_param=1.0)
        msp.add_ellipse((-3, 1, 2), major_axis=(0, 3, 0), ratio=0.25, start_param=0.3, end_param=1.2,
                        dxfattribs={"extrusion": (1, 0, 0)})
        msp.add_open_spline([(0, 0, 0), (1, 2, 0), (3, 2, 1), (4, 0, 1), (6, 1, 2)], degree=3)
        closed = msp.add_open_spline([(10, 0, 0), (11, 2, 0), (13, 2, 0), (14, 0, 0)], degree=3)
        closed.closed = True
        closed_lw = msp.add_lwpolyline([(0, 10), (4, 10), (4, 12), (0, 12)], close=True)
        closed_lw.dxf.flags = 129
        msp.add_lwpolyline([(0, -5), (3, -5), (3, -2)])

    # Faces and meshes.
    msp.add_3dface([(0, 0, 5), (1, 0, 5), (1, 1, 5), (0, 1, 5)])
    msp.add_3dface([(1, 0, 5), (2, 0, 5), (2, 1, 5), (1, 1, 5)])
    msp.add_3dface([(5, 5, 5), (6, 5, 5), (5, 6, 6), (5, 6, 6)])
    face_mesh = msp.add_polyface()
    face_mesh.append_face([(0, 0, 8), (1, 0, 8), (1, 1, 8), (0, 1, 8)])
    face_mesh.append_face([(1, 0, 8), (2, 0, 8), (1, 1, 8)])
    grid = msp.add_polymesh(size=(4, 3))
    for m in range(4):
        for n in range(3):
            grid.set_mesh_vertex((m, n), (n * 1.0, m * 0.5, 0.25 * m * n + 10))

    # Blocks: one line (the insertion example), a mixture, a nest and one never inserted.
    unit = doc.blocks.new("UNIT", base_point=(0, 0, 0))
    unit.add_line((0, 0, 0), (1, 0, 0))
    mixed = doc.blocks.new("MIXED", base_point=(0.5, -0.5, 0))
    fill_block_arcs(mixed, modern)
    outer = doc.blocks.new("OUTER", base_point=(1, 1, 0))
    outer.add_line((1, 1, 0), (1, 4, 0))
    outer.add_blockref("UNIT", (0, 3, 0), dxfattribs={"rotation": 30, "xscale": 1.5, "yscale": 1.5, "zscale": 1.5})
    outer.add_blockref("MIXED", (4, 0, 0), dxfattribs={"rotation": -20})
    never = doc.blocks.new("NEVER", base_point=(0, 0, 0))
    never.add_line((100, 100, 0), (200, 200, 0))
    never.add_circle((100, 0, 0), 5)

    msp.add_blockref("UNIT", (10, 5, 0), dxfattribs={"rotation": 90, "xscale": 2, "yscale": 2, "zscale": 1})
    msp.add_blockref("UNIT", (10, 5, 0), dxfattribs={"rotation": 15, "xscale": 3, "yscale": 1, "zscale": 1})
    msp.add_blockref("MIXED", (20, 0, 0), dxfattribs={"rotation": 45, "xscale": -1.5, "yscale": 1.5, "zscale": 1.5})
    msp.add_blockref("MIXED", (0, 20, 1), dxfattribs={"rotation": 10, "xscale": 2, "yscale": 2, "zscale": 2})
    msp.add_blockref("MIXED", (3, -2, 1), dxfattribs={"rotation": 70, "extrusion": tuple(OFF_AXIS)})
    msp.add_blockref("MIXED", (1, 2, 3), dxfattribs={"extrusion": (0, 0, -1)})
    msp.add_blockref("OUTER", (30, 30, 0), dxfattribs={"rotation": 60, "xscale": 0.5, "yscale": 0.5, "zscale": 0.5})
    msp.add_blockref("MISSING", (0, 0, 0))
    doc.saveas(path)


def fmt(v):
    return " ".join(repr(float(c)) for c in v)


def sweep_of(a, b, full):
    s = (b - a) % full
    return full if s == 0 else s


def emit(e, out):
    t = e.dxftype()
    if t == "INSERT":
        if e.doc and e.dxf.name not in e.doc.blocks:
            return   # an insertion of a block the drawing lacks makes nothing
        for v in e.virtual_entities():
            emit(v, out)
    elif t == "LINE":
        out.append("line %s %s" % (fmt(e.dxf.start), fmt(e.dxf.end)))
    elif t in ("ARC", "CIRCLE"):
        ocs = e.ocs()
        c = Vec3(e.dxf.center)
        r = e.dxf.radius
        n = Vec3(e.dxf.extrusion).normalize()
        if t == "CIRCLE":
            out.append("circle %s %s %s %r" % (fmt(ocs.to_wcs(c)), fmt(ocs.to_wcs(c + Vec3(r, 0, 0))), fmt(n), r))
        else:
            a1, a2 = e.dxf.start_angle, e.dxf.end_angle
            s = ocs.to_wcs(c + Vec3.from_deg_angle(a1, r))
            f = ocs.to_wcs(c + Vec3.from_deg_angle(a2, r))
            out.append("arc %s %s %s %s %r %r" % (fmt(ocs.to_wcs(c)), fmt(s), fmt(f), fmt(n), r,
                                                 math.radians(sweep_of(a1, a2, 360.0))))
    elif t == "ELLIPSE":
        major = Vec3(e.dxf.major_axis).magnitude
        s = sweep_of(e.dxf.start_param, e.dxf.end_param, 2 * math.pi)
        end = e.start_point if abs(s - 2 * math.pi) < 1e-12 else e.end_point
        out.append("ellipse %s %s %s %s %r %r %r" % (fmt(e.dxf.center), fmt(e.start_point), fmt(end),
                                                      fmt(Vec3(e.dxf.extrusion).normalize()), major,
                                                      major * e.dxf.ratio, s))
    elif t == "SPLINE":
        pts = [Vec3(p) for p in e.control_points]
        if e.closed:
            pts.append(pts[0])
        out.append("spline %d %s" % (len(pts), " ".join(fmt(p) for p in pts)))
    elif t == "LWPOLYLINE":
        pts = list(e.vertices_in_wcs())
        if e.closed:
            pts.append(pts[0])
        out.append("polyline %d %s" % (len(pts), " ".join(fmt(p) for p in pts)))
    elif t == "POLYLINE":
        if e.is_poly_face_mesh:
            for face in e.faces():
                pts = []
                for v in face[:-1]:
                    p = Vec3(v.dxf.location)
                    if not any(p.isclose(q, abs_tol=0) for q in pts):
                        pts.append(p)
                out.append("face %d %s" % (len(pts), " ".join(fmt(p) for p in pts)))
        elif e.is_polygon_mesh:
            cells = [(0, 0), (0, 1), (1, 1), (1, 0), (3, 0), (3, 1), (2, 1), (2, 0)]
            out.append("solid %s" % " ".join(fmt(e.get_mesh_vertex(c).dxf.location) for c in cells))
        else:
            if e.is_2d_polyline:
                ocs, z = e.ocs(), Vec3(e.dxf.elevation).z
                pts = [ocs.to_wcs(Vec3(q.x, q.y, z)) for q in e.points()]
            else:
                pts = [Vec3(q) for q in e.points()]
            if e.is_closed:
                pts.append(pts[0])
            out.append("polyline %d %s" % (len(pts), " ".join(fmt(p) for p in pts)))
    elif t == "3DFACE":
        v = [Vec3(p) for p in e.wcs_vertices()]
        if len(v) == 4 and v[2].isclose(v[3], abs_tol=1e-8):
            v = v[:3]
        out.append("face %d %s" % (len(v), " ".join(fmt(p) for p in v)))


for version, name in (("R12", "drawing-r12"), ("R2000", "drawing-r2000")):
    build(version, name + ".dxf")
    doc = ezdxf.readfile(name + ".dxf")
    lines = ["# %s %s" % (doc.dxfversion, doc.header.get("$INSUNITS", 0))]
    for e in doc.modelspace():
        emit(e, lines)
    with open(name + ".world", "w") as f:
        f.write("\n".join(lines) + "\n")
