#!/usr/bin/env python3
"""Writes the 3D part models: one template per model index the catalogue uses.

    python3 tools/partmodels/make_part_models.py           write the templates
    python3 tools/partmodels/make_part_models.py --check   fail if a template differs

It also writes the two clips that carry a removed part off the workbench
(assets/Animations/RemovingHWItemPC.json and RemovingHWItemMB.json).

Models are built from the engine's primitives (box, cylinder, sphere) and written as
templates under assets/Prefabs/BodyTypes/<n> (cases) and assets/Prefabs/HWProducts/<KIND>/<n>
(KIND: MB, CPU, RAM, VC, HDD, SSD, PS, COOL, TG). The catalogue
(assets/HardWareController.json) decides which indices exist and how many slots a case
or board model needs: the most memory slots, x16 slots and drives any entry drawn with
that model can take.

Units: 1 = 10 cm. Every part root is scaled 0.01 (uniformly), so a part dropped into any
slot keeps its size; a case root is its far side wall (the board tray). Anchors (empty
objects under the child "Anchors") mark where each part sits; docs/assets.md describes
them. Geometry is authored in each model's own frame and converted to local transforms
here, so a shape's size never depends on the scale of the object it hangs under.
"""

import json
import math
import os
import sys

sys.dont_write_bytecode = True  # no cache left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from uiassets import write_outputs  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CATALOGUE = os.path.join(ROOT, "assets", "HardWareController.json")
PREFABS = os.path.join(ROOT, "assets", "Prefabs")

PART_SCALE = 0.01  # the root scale of every part template

# ---------------------------------------------------------------- 4x4 matrices (row-major)


def mat_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]


def translation(p):
    return [[1, 0, 0, p[0]], [0, 1, 0, p[1]], [0, 0, 1, p[2]], [0, 0, 0, 1]]


def scaling(s):
    return [[s[0], 0, 0, 0], [0, s[1], 0, 0], [0, 0, s[2], 0], [0, 0, 0, 1]]


def rot3_euler(e):
    """The engine's Euler rotation (degrees): about z first, then x, then y."""
    x, y, z = (math.radians(v) for v in e)
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), math.sin(z)
    rx = [[1, 0, 0], [0, cx, -sx], [0, sx, cx]]
    ry = [[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]]
    rz = [[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]]

    def m3(a, b):
        return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]

    return m3(m3(ry, rx), rz)


def rot4(r3):
    return [r3[0] + [0], r3[1] + [0], r3[2] + [0], [0, 0, 0, 1]]


def trs(p=(0, 0, 0), e=(0, 0, 0), s=(1, 1, 1)):
    return mat_mul(mat_mul(translation(p), rot4(rot3_euler(e))), scaling(s))


def invert(m):
    a = [row[:3] for row in m[:3]]
    det = (a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1])
           - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0])
           + a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]))
    inv = [[0.0] * 3 for _ in range(3)]
    for i in range(3):
        for j in range(3):
            minor = [[a[r][c] for c in range(3) if c != i] for r in range(3) if r != j]
            cof = minor[0][0] * minor[1][1] - minor[0][1] * minor[1][0]
            inv[i][j] = ((-1) ** (i + j)) * cof / det
    t = [m[0][3], m[1][3], m[2][3]]
    it = [-sum(inv[i][k] * t[k] for k in range(3)) for i in range(3)]
    return [inv[0] + [it[0]], inv[1] + [it[1]], inv[2] + [it[2]], [0, 0, 0, 1]]


def apply(m, p):
    return [sum(m[i][k] * p[k] for k in range(3)) + m[i][3] for i in range(3)]


def euler_of(r):
    """Euler angles (degrees) of a rotation matrix, as the engine reads them back."""
    s = max(-1.0, min(1.0, -r[1][2]))
    x = math.asin(s)
    if abs(r[1][2]) < 0.9999999:
        y = math.atan2(r[0][2], r[2][2])
        z = math.atan2(r[1][0], r[1][1])
    else:
        y = math.atan2(-r[2][0], r[0][0])
        z = 0.0
    return [math.degrees(x), math.degrees(y), math.degrees(z)]


def decompose(m, what):
    """Position, Euler angles and scale of an affine matrix; refuses a sheared one."""
    cols = [[m[r][c] for r in range(3)] for c in range(3)]
    sc = [math.sqrt(sum(v * v for v in col)) for col in cols]
    r = [[cols[c][row] / sc[c] for c in range(3)] for row in range(3)]
    for i in range(3):
        for j in range(3):
            dot = sum(r[k][i] * r[k][j] for k in range(3))
            if abs(dot - (1.0 if i == j else 0.0)) > 1e-6:
                raise ValueError(f"{what}: its pose under its parent would be sheared")
    det = (r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1])
           - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0])
           + r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]))
    if det < 0:
        raise ValueError(f"{what}: mirrored")
    return [m[0][3], m[1][3], m[2][3]], euler_of(r), sc


def rnd(v, digits=5):
    out = []
    for x in v:
        x = round(x, digits)
        if x == 0:
            x = 0.0
        if x == int(x) and abs(x) < 1e9:
            x = int(x)
        out.append(x)
    return out


# ---------------------------------------------------------------- model nodes
# A node holds its pose in the model's own frame (`world`); emission turns it into the
# local transform under whatever node it ends up under.

BOX, CYLINDER, PLANE, SPHERE = 0, 1, 2, 3


class Node:
    def __init__(self, name, world=None, mesh=None, colors=None, tag=None, comps=None,
                 children=None, active=True):
        self.name = name
        self.world = world if world is not None else trs()
        self.mesh = mesh
        self.colors = colors or []
        self.tag = tag
        self.comps = comps or []
        self.children = children or []
        self.active = active

    def add(self, *nodes):
        for n in nodes:
            if isinstance(n, list):
                self.children.extend(n)
            else:
                self.children.append(n)
        return self


def box(name, c, s, color, e=(0, 0, 0), **kw):
    return Node(name, trs(c, e, s), BOX, [color], **kw)


def cyl(name, c, d, h, color, axis="y", e=None, **kw):
    """A cylinder of diameter d and length h along an axis."""
    rot = e if e is not None else {"y": (0, 0, 0), "x": (0, 0, 90), "z": (90, 0, 0)}[axis]
    return Node(name, trs(c, rot, (d, h, d)), CYLINDER, [color], **kw)


def sph(name, c, d, color, **kw):
    return Node(name, trs(c, (0, 0, 0), (d, d, d)), SPHERE, [color], **kw)


def rod(name, p0, p1, d, color):
    """A cylinder from p0 to p1."""
    v = [p1[i] - p0[i] for i in range(3)]
    length = math.sqrt(sum(x * x for x in v))
    y = [x / length for x in v]
    helper = [1, 0, 0] if abs(y[0]) < 0.9 else [0, 0, 1]
    x = [helper[1] * y[2] - helper[2] * y[1], helper[2] * y[0] - helper[0] * y[2],
         helper[0] * y[1] - helper[1] * y[0]]
    n = math.sqrt(sum(a * a for a in x))
    x = [a / n for a in x]
    z = [x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]]
    r = [[x[0], y[0], z[0]], [x[1], y[1], z[1]], [x[2], y[2], z[2]]]
    mid = [(p0[i] + p1[i]) / 2 for i in range(3)]
    world = mat_mul(mat_mul(translation(mid), rot4(r)), scaling((d, length, d)))
    return Node(name, world, CYLINDER, [color])


def group(name, children, c=(0, 0, 0), e=(0, 0, 0)):
    """An empty object whose children are authored around it; placed at c, turned by e."""
    g = Node(name, trs(), None, children=list(children))
    move(g, trs(c, e))
    return g


def move(node, m):
    node.world = mat_mul(m, node.world)
    for ch in node.children:
        move(ch, m)


def corners(node):
    """The corners of a mesh node's unit shape, in the model frame."""
    pts = []
    for dx in (-0.5, 0.5):
        for dy in (-0.5, 0.5):
            for dz in (-0.5, 0.5):
                pts.append(apply(node.world, (dx, dy, dz)))
    return pts


def bounds_in(node, frame):
    """The box around every mesh of node's subtree, in the space of `frame` (a matrix)."""
    inv = invert(frame)
    lo, hi = [1e18] * 3, [-1e18] * 3

    def visit(n):
        if n.mesh is not None:
            for p in corners(n):
                q = apply(inv, p)
                for i in range(3):
                    lo[i] = min(lo[i], q[i])
                    hi[i] = max(hi[i], q[i])
        for ch in n.children:
            visit(ch)

    visit(node)
    return [(lo[i] + hi[i]) / 2 for i in range(3)], [hi[i] - lo[i] for i in range(3)]


def emit(node, parent_world, path=""):
    where = path + "/" + node.name if path else node.name
    local = mat_mul(invert(parent_world), node.world)
    pos, euler, sc = decompose(local, where)
    out = {"name": node.name}
    if node.tag:
        out["tag"] = node.tag
    if not node.active:
        out["active"] = False
    tr = {}
    if any(abs(v) > 1e-9 for v in pos):
        tr["position"] = rnd(pos)
    if any(abs(v) > 1e-7 for v in euler):
        tr["rotation"] = rnd(euler, 3)
    if any(abs(v - 1) > 1e-9 for v in sc):
        tr["scale"] = [float(f"{v:.9g}") for v in sc]
    out["transform"] = tr
    comps = []
    if node.mesh is not None:
        mr = {"type": "MeshRenderer"}
        if node.mesh != BOX:
            mr["mesh"] = node.mesh
        mr["colors"] = node.colors
        comps.append(mr)
    for c in node.comps:
        if c.get("type") == "BoxCollider" and c.get("fit"):
            centre, size = bounds_in(node, node.world)
            comps.append({"type": "BoxCollider", "center": rnd(centre, 4), "size": rnd(size, 4)})
        elif c.get("type") == "BoxCollider" and c.get("fitOwn"):
            # Around one child's own shape (not its children), grown outward by `grow`.
            child = next(ch for ch in node.children if ch.name == c["fitOwn"])
            centre, size = bounds_in(Node("", child.world, child.mesh), node.world)
            axis, grow = c.get("grow", (0, 0))
            grow /= math.sqrt(sum(node.world[r][axis] ** 2 for r in range(3)))  # model units
            centre[axis] += grow / 2
            size[axis] += abs(grow)
            comps.append({"type": "BoxCollider", "center": rnd(centre, 4), "size": rnd(size, 4)})
        else:
            comps.append(c)
    if comps:
        out["components"] = comps
    if node.children:
        out["children"] = [emit(ch, node.world, where) for ch in node.children]
    return out


# The workshop's category of each part tag (its position in the category order); the
# case is 0, which is never picked by a tap.
CATEGORY = {"PC3DCase": 0, "MB": 1, "CPU": 2, "RAM": 3, "VC": 4, "HDD": 5, "SSD": 6, "PS": 7,
            "COOL": 8}


def workshop_parts(tag):
    """What the workshop needs on a part's root: the drag into a slot, the removal by a tap
    with its two clips (out of the case, off the board)."""
    if tag not in CATEGORY:
        return []
    return [{"type": "DragNDrop3D"},
            {"type": "RemovingController", "categoryIndex": CATEGORY[tag]},
            {"type": "Animation", "clips": ["RemovingHWItemPC", "RemovingHWItemMB"]}]


def part_root(name, tag, core_color, children, anchors=None):
    """A part's root: a 1 mm core cube (its own renderer, hidden inside the part) scaled
    0.01, one collider around the whole part, then the part's shapes."""
    root = Node(name, trs((0, 0, 0), (0, 0, 0), (PART_SCALE,) * 3), BOX, [core_color], tag=tag,
                comps=[{"type": "BoxCollider", "fit": True}] + workshop_parts(tag),
                children=list(children))
    if anchors:
        root.children.append(anchors_node(anchors, root.world))
    return root


def anchors_node(anchors, root_world):
    """The child "Anchors" (posed like the root) with one empty object per slot.
    Each anchor is posed where the root of the part it holds goes, at part scale."""
    a = Node("Anchors", [row[:] for row in root_world])
    for name, pos, euler in anchors:
        a.children.append(Node(name, trs(pos, euler, (PART_SCALE,) * 3)))
    return a


def fan(name, c, axis, dia, depth, frame_col="#24272B", blade_col="#5A6068", ring_col=None,
        hub_col="#9AA0A6", square=True, blades=5):
    """A fan facing along +axis: square frame, dark disc, tilted blades, a hub."""
    parts = []
    if square:
        parts.append(box("Frame", (0, 0, 0), (dia * 1.04, depth, dia * 1.04), frame_col))
    parts.append(cyl("Disc", (0, depth * 0.02, 0), dia * 0.96, depth * 1.0, "#111214"))
    if ring_col:
        parts.append(cyl("Ring", (0, depth * 0.52, 0), dia * 0.98, depth * 0.06, ring_col))
        parts.append(cyl("RingInner", (0, depth * 0.54, 0), dia * 0.9, depth * 0.07, "#111214"))
    for i in range(blades):
        a = 360.0 * i / blades
        r = dia * 0.24
        parts.append(box(f"Blade{i}", (r * math.cos(math.radians(a)), depth * 0.55,
                                        -r * math.sin(math.radians(a))),
                         (dia * 0.4, depth * 0.06, dia * 0.22), blade_col, e=(18, a, 0)))
    parts.append(cyl("Hub", (0, depth * 0.6, 0), dia * 0.3, depth * 0.14, hub_col))
    rot = {"y": (0, 0, 0), "-y": (180, 0, 0), "x": (0, 0, -90), "-x": (0, 0, 90),
           "z": (90, 0, 0), "-z": (-90, 0, 0)}[axis]
    return group(name, parts, c, rot)


# ---------------------------------------------------------------- colours

GREEN_PCB = "#1F6B3A"
DARK_PCB = "#1E2a24"
BLACK = "#18191B"
DARK = "#2A2D31"
GREY = "#5C6168"
ALU = "#B4BAC0"
SILVER = "#D0D4D8"
GOLD = "#D8B040"
COPPER = "#C67B45"
WHITE = "#ECEEF0"
GLOW = "#38E8FF"
QDARK = "#141A30"

# ---------------------------------------------------------------- processors
# Frame: the substrate's centre at the origin, lying flat, top +y.


def cpu_model(i):
    if i == 3:  # quantum
        sub, ihs, sub_col, ihs_col = (0.45, 0.45), (0.36, 0.36), QDARK, "#232A48"
    elif i == 2:  # large workstation package
        sub, ihs, sub_col, ihs_col = (0.585, 0.755), (0.5, 0.6), "#2E6B3C", SILVER
    elif i == 1:  # pin grid
        sub, ihs, sub_col, ihs_col = (0.4, 0.4), (0.33, 0.33), "#2F7A45", SILVER
    else:  # land grid
        sub, ihs, sub_col, ihs_col = (0.375, 0.375), (0.3, 0.3), "#2B6E47", SILVER
    parts = [
        box("Substrate", (0, 0, 0), (sub[0], 0.02, sub[1]), sub_col),
        box("Spreader", (0, 0.03, 0), (ihs[0], 0.04, ihs[1]), ihs_col),
        box("Mark", (-sub[0] / 2 + 0.03, 0.0105, sub[1] / 2 - 0.03), (0.035, 0.002, 0.035), GOLD),
    ]
    if i == 1:
        parts.append(box("Pins", (0, -0.02, 0), (sub[0] - 0.04, 0.02, sub[1] - 0.04), GOLD))
    else:
        parts.append(box("Pads", (0, -0.0105, 0), (sub[0] - 0.06, 0.002, sub[1] - 0.06), GOLD))
    if i == 2:  # the orange carrier frame
        fx, fz = sub[0] / 2 + 0.03, sub[1] / 2 + 0.03
        parts += [box("CarrierL", (-fx, 0, 0), (0.06, 0.03, sub[1] + 0.12), "#E8781E"),
                  box("CarrierR", (fx, 0, 0), (0.06, 0.03, sub[1] + 0.12), "#E8781E"),
                  box("CarrierF", (0, 0, fz), (sub[0] + 0.12, 0.03, 0.06), "#E8781E"),
                  box("CarrierB", (0, 0, -fz), (sub[0] + 0.12, 0.03, 0.06), "#E8781E")]
    if i == 3:
        parts += [cyl("Ring", (0, 0.052, 0), 0.3, 0.006, GLOW),
                  cyl("RingInner", (0, 0.054, 0), 0.24, 0.007, "#232A48"),
                  sph("Core", (0, 0.05, 0), 0.14, GLOW)]
    else:
        parts.append(box("Label", (0, 0.0505, 0), (ihs[0] * 0.6, 0.002, ihs[1] * 0.25), "#9096A0"))
    return part_root(f"CPU{i}", "CPU", sub_col, parts)


# ---------------------------------------------------------------- coolers
# Frame: the base plate's centre at the origin; the cooler rises along +y.


def radiator(n_fans, x, y, z, fan_col, ring, body_col):
    length = 1.2 * n_fans + 0.35
    parts = [box("Core", (0, 0, 0), (0.27, 1.22, length), body_col),
             box("EndA", (0, 0, length / 2 + 0.06), (0.3, 1.24, 0.12), BLACK),
             box("EndB", (0, 0, -length / 2 - 0.06), (0.3, 1.24, 0.12), BLACK)]
    for k in range(4 * n_fans):
        z = -length / 2 + 0.1 + k * (length - 0.2) / (4 * n_fans - 1)
        parts.append(box(f"Fin{k}", (-0.137, 0, z), (0.004, 1.12, 0.03), "#8A9097"))
    for k in range(n_fans):
        z = (k - (n_fans - 1) / 2) * 1.2
        parts.append(fan(f"Fan{k}", (0.29, 0, z), "x", 1.15, 0.25, ring_col=ring, blade_col=fan_col))
    return group("Radiator", parts, (x, y, z))


def cooler_model(i):
    base = [box("Base", (0, 0, 0), (0.4, 0.03, 0.4), COPPER if i != 4 else "#303850")]
    parts = list(base)
    if i == 0:  # small box cooler: round fin block with a fan on top
        parts.append(cyl("Core", (0, 0.17, 0), 0.32, 0.31, COPPER))
        for k in range(12):
            a = 360.0 * k / 12
            parts.append(box(f"Fin{k}", (0.24 * math.cos(math.radians(a)), 0.17,
                                          -0.24 * math.sin(math.radians(a))),
                             (0.3, 0.3, 0.035), ALU, e=(0, a, 0)))
        parts.append(cyl("Shroud", (0, 0.345, 0), 0.9, 0.05, BLACK))
        parts.append(fan("Fan", (0, 0.4, 0), "y", 0.78, 0.1, square=False))
    elif i == 1:  # tower: heat pipes through a tall fin stack, fan on the front
        for k, x in enumerate((-0.15, -0.05, 0.05, 0.15)):
            parts.append(cyl(f"Pipe{k}", (x, 0.85, 0), 0.055, 1.6, COPPER))
        for k in range(14):
            parts.append(box(f"Fin{k}", (0, 0.32 + k * 0.093, 0), (1.2, 0.02, 0.5), ALU))
        parts.append(box("Cap", (0, 1.63, 0), (1.22, 0.04, 0.52), BLACK))
        parts.append(fan("Fan", (0, 0.95, 0.34), "z", 1.15, 0.25, ring_col="#D03030"))
    else:  # liquid loops: a pump on the processor, two tubes, a radiator with fans
        quantum = i == 4
        n = 2 if i == 2 else 3
        body = QDARK if quantum else BLACK
        parts.append(cyl("Pump", (0, 0.19, 0), 0.62, 0.34, body))
        parts.append(cyl("PumpTop", (0, 0.365, 0), 0.56, 0.02, GLOW if quantum else "#C8CCD0"))
        parts.append(cyl("PumpCap", (0, 0.372, 0), 0.4, 0.02, body))
        if quantum:
            parts.append(cyl("PumpRing", (0, 0.25, 0), 0.64, 0.04, GLOW))
        # the radiator lies over the board's top edge, reaching toward the front
        length = 1.2 * n + 0.35
        rad_x, rad_y, rad_z = -0.82, 0.95, length / 2 - 0.8
        tube = GLOW if quantum else "#202226"
        for k, z in enumerate((-0.12, 0.12)):
            parts.append(rod(f"Tube{k}", (0, 0.2, z * 1.8), (rad_x + 0.2, rad_y + 0.45, rad_z - length / 2 + 0.1 + k * 0.18), 0.1, tube))
        parts.append(radiator(n, rad_x, rad_y, rad_z, "#4A5058" if not quantum else "#2A3A60",
                              GLOW if quantum else None, body))
    return part_root(f"COOL{i}", "COOL", COPPER, parts)


# ---------------------------------------------------------------- memory
# Frame: 1 mm above the middle of the contact edge; the stick stands in x/y (length x,
# height y), thickness along z.


def ram_model(i):
    quantum = i == 3
    pcb_col = {0: GREEN_PCB, 1: "#1C4A33", 2: "#1C4A33", 3: QDARK}[i]
    parts = [box("PCB", (0, 0.145, 0), (1.33, 0.31, 0.016), pcb_col),
             box("ContactsFront", (0, 0.012, 0.0005), (1.2, 0.044, 0.018), GOLD),
             box("Notch", (0.12 if i == 0 else 0.05, 0.0, 0), (0.04, 0.025, 0.02), "#0C0C0C")]
    if i in (0, 1):
        for side, z in (("F", 0.014),):
            for k in range(8):
                parts.append(box(f"Chip{side}{k}", (-0.56 + k * 0.16, 0.16, z), (0.11, 0.1, 0.012), BLACK))
        parts.append(box("Label", (0, 0.255, 0.0095), (0.5, 0.07, 0.003), WHITE if i == 0 else "#9CC8F0"))
    else:
        spread = {2: "#B0262C", 3: "#202844"}[i]
        for side, z in (("F", 0.02), ("B", -0.02)):
            parts.append(box(f"Spreader{side}", (0, 0.185, z), (1.33, 0.33, 0.022), spread))
            parts.append(box(f"Stripe{side}", (0, 0.2, z * 1.55), (1.0, 0.03, 0.004),
                             GLOW if quantum else BLACK))
        parts.append(box("Top", (0, 0.365, 0), (1.3, 0.05, 0.062), BLACK))
        parts.append(box("Light", (0, 0.395, 0), (1.22, 0.012, 0.05), GLOW if quantum else "#FF4FA0"))
    return part_root(f"RAM{i}", "RAM", pcb_col, parts)


# ---------------------------------------------------------------- video cards
# Frame: 1 mm above the middle of the contact edge; the card stands in x/y (length +x
# away from its bracket, height +y), its cooler and fans on the -z side.


def vc_model(i):
    quantum = i == 4
    length = {0: 1.7, 1: 2.0, 2: 2.6, 3: 3.05, 4: 3.05}[i]
    height = 0.69 if i == 0 else 1.15
    bx = -0.86  # the bracket, left of the contacts
    pcb_col = QDARK if quantum else "#16281E"
    shroud = {0: ALU, 1: "#26292E", 2: "#34383E", 3: BLACK, 4: QDARK}[i]
    parts = [box("PCB", (bx + length / 2 + 0.01, height / 2 - 0.01, 0), (length - 0.02, height, 0.016), pcb_col),
             box("Contacts", (0, 0.018, 0.0005), (0.89, 0.056, 0.018), GOLD),
             box("Shroud", (bx + length / 2 + 0.02, height / 2 + 0.01, -0.165), (length - 0.06, height - 0.06, 0.3), shroud)]
    n_fans = {0: 1, 1: 1, 2: 2, 3: 3, 4: 3}[i]
    dia = 0.55 if i == 0 else min(0.9, (length - 0.2) / n_fans - 0.04)
    for k in range(n_fans):
        x = bx + 0.1 + (length - 0.2) * (k + 0.5) / n_fans
        parts.append(fan(f"Fan{k}", (x, height / 2 + 0.01, -0.32), "-z", dia, 0.05, square=False,
                         ring_col=GLOW if quantum else ("#E04040" if i == 3 else None),
                         blade_col="#3C4148" if i != 0 else "#2A2D31"))
    if i >= 2:
        parts.append(box("Backplate", (bx + length / 2 + 0.02, height / 2, 0.016), (length - 0.06, height - 0.04, 0.012), "#3A3E44" if not quantum else "#232A48"))
    # the bracket with its ports, on the far side of the contacts
    b_h = height + 0.12
    parts.append(box("Bracket", (bx, height / 2 - 0.02, -0.17), (0.012, b_h, 0.4), SILVER))
    parts.append(box("BracketTab", (bx, -0.12, -0.17), (0.012, 0.2, 0.1), SILVER))
    for k in range(3):
        parts.append(box(f"Port{k}", (bx - 0.012, 0.2 + k * 0.22, -0.22), (0.012, 0.12, 0.16), BLACK))
    if i >= 1:
        plugs = 1 if i == 1 else 2
        parts.append(box("Power", (bx + length - 0.45, height + 0.015, -0.06), (0.15 * plugs, 0.06, 0.08), BLACK))
    if i == 3 or quantum:
        parts.append(box("Logo", (bx + length / 2, height - 0.02, -0.318), (length * 0.45, 0.04, 0.01), GLOW if quantum else WHITE))
    if quantum:
        parts.append(box("Stripe", (bx + length / 2, 0.08, -0.318), (length - 0.2, 0.03, 0.01), GLOW))
    return part_root(f"VC{i}", "VC", pcb_col, parts)


# ---------------------------------------------------------------- drives and supplies
# Frame: the middle of the drive's bottom, 2 mm up and 2 mm in from its connector end
# (-z); the drive lies flat and reaches along +z. Supplies the same, their back (-z) the
# end with the mains socket.


def sata_plugs(w, y, z):
    return [box("Data", (-w * 0.25, y, z), (0.12, 0.045, 0.03), BLACK),
            box("PowerPlug", (w * 0.12, y, z), (0.22, 0.045, 0.03), BLACK)]


def hdd_model(i):
    w, h, l = (1.02, 0.26, 1.47) if i == 0 else (0.7, 0.095, 1.0)
    cy, cz = h / 2 - 0.02, l / 2 - 0.02
    body = "#80868C"
    parts = [box("Body", (0, cy, cz), (w, h, l), body),
             box("Lid", (0, h - 0.015, cz + 0.02), (w - 0.1, 0.012, l - 0.12), SILVER),
             cyl("Spindle", (0, h - 0.006, cz + l * 0.18), w * 0.62, 0.006, "#A8AEB4"),
             cyl("Hub", (0, h - 0.002, cz + l * 0.18), w * 0.14, 0.01, "#70767C"),
             box("Label", (0, h - 0.006, cz - l * 0.25), (w * 0.7, 0.006, l * 0.28), WHITE),
             box("LabelBand", (0, h - 0.004, cz - l * 0.34), (w * 0.7, 0.006, l * 0.06), "#2E7D32" if i == 0 else "#1565C0"),
             box("Board", (0, -0.026, cz), (w * 0.85, 0.012, l * 0.75), GREEN_PCB)]
    parts += sata_plugs(w, 0.02 if i == 0 else 0.025, -0.035)
    return part_root(f"HDD{i}", "HDD", body, parts)


def ssd_model(i):
    if i == 1:  # M.2 stick
        parts = [box("PCB", (0, 0, 0.38), (0.22, 0.015, 0.8), "#14241A"),
                 box("Contacts", (0, 0, -0.0), (0.19, 0.017, 0.05), GOLD),
                 box("Controller", (0, 0.013, 0.16), (0.15, 0.012, 0.15), BLACK),
                 box("Flash0", (0, 0.013, 0.38), (0.17, 0.012, 0.2), BLACK),
                 box("Flash1", (0, 0.013, 0.6), (0.17, 0.012, 0.2), BLACK),
                 box("Label", (0, 0.0205, 0.45), (0.19, 0.002, 0.5), "#F0F0F0"),
                 cyl("Screw", (0, 0.004, 0.78), 0.07, 0.02, GOLD)]
        return part_root("SSD1", "SSD", "#14241A", parts)
    quantum = i == 2
    body = QDARK if quantum else "#2B2F36"
    w, h, l = 0.7, 0.07, 1.0
    cy, cz = h / 2 - 0.02, l / 2 - 0.02
    parts = [box("Body", (0, cy, cz), (w, h, l), body),
             box("Label", (0, h - 0.019, cz + 0.12), (w * 0.8, 0.004, l * 0.5), "#48525E" if not quantum else QDARK),
             box("Band", (0, h - 0.017, cz + 0.3), (w * 0.8, 0.004, 0.08), "#E53935" if not quantum else GLOW)]
    for k in range(3 if not quantum else 0):  # lines of print on the label
        parts.append(box(f"Print{k}", (-0.08 + k * 0.04, h - 0.0165, cz + 0.02 - k * 0.07), (w * 0.4, 0.003, 0.025), "#C8CDD2"))
    for k, (x, z) in enumerate(((-0.3, 0.05), (0.3, 0.05), (-0.3, l - 0.09), (0.3, l - 0.09))):
        parts.append(cyl(f"Screw{k}", (x, h - 0.019, z), 0.035, 0.004, "#8A9096"))
    if quantum:
        parts += [box("LineA", (-0.2, h - 0.016, cz), (0.02, 0.004, l * 0.8), GLOW),
                  box("LineB", (0.2, h - 0.016, cz), (0.02, 0.004, l * 0.8), GLOW),
                  cyl("Dot", (0, h - 0.016, cz - 0.2), 0.12, 0.006, GLOW)]
    parts += sata_plugs(w, 0.015, -0.035)
    return part_root(f"SSD{i}", "SSD", body, parts)


def ps_model(i):
    quantum = i == 2
    w, h, l = (1.25, 0.635, 1.0) if i == 1 else (1.5, 0.86, 1.4)
    body = QDARK if quantum else "#1B1C1E"
    cy, cz = h / 2 - 0.02, l / 2 - 0.02
    dia = 0.92 if i == 1 else 1.2
    parts = [box("Body", (0, cy, cz), (w, h, l), body),
             fan("Fan", (0, h - 0.025, cz), "y", dia, 0.04, square=False,
                 ring_col=GLOW if quantum else None, blade_col="#40454C")]
    for k in range(5):  # the grille over the fan
        x = (k - 2) * dia * 0.19
        parts.append(box(f"Bar{k}", (x, h - 0.0, cz), (0.014, 0.012, dia * 0.95), "#8A9096"))
    parts.append(box("Cross", (0, h + 0.002, cz), (dia * 0.95, 0.012, 0.014), "#8A9096"))
    if quantum:
        parts.append(sph("Core", (0, h - 0.05, cz), 0.3, GLOW))
    # the back: a vent grid, the mains socket and the switch
    for r in range(3):
        for c in range(4):
            parts.append(box(f"Vent{r}_{c}", (-w * 0.1 + c * 0.135, h * 0.25 + r * 0.17, -0.022),
                             (0.1, 0.12, 0.006), "#050505"))
    parts.append(box("Socket", (-w * 0.33, h * 0.4, -0.03), (0.26, 0.18, 0.025), BLACK))
    for k in range(3):
        parts.append(box(f"Pin{k}", (-w * 0.33 - 0.07 + k * 0.07, h * 0.4, -0.044), (0.02, 0.05, 0.006), SILVER))
    parts.append(box("Switch", (-w * 0.33, h * 0.72, -0.03), (0.08, 0.12, 0.03), "#C62828"))
    # cables out of the front
    colors = [BLACK, BLACK, "#F2C230", "#D32F2F", BLACK, "#F2C230"]
    for k, col in enumerate(colors):
        x = -0.2 + (k % 3) * 0.08
        y = h * 0.35 + (k // 3) * 0.08
        parts.append(cyl(f"Cable{k}", (x, y, l - 0.02 + 0.25), 0.055, 0.5, col, axis="z"))
    parts.append(box("Plug", (-0.12, h * 0.39, l + 0.26), (0.32, 0.2, 0.1), "#EDEDED" if not quantum else GLOW))
    # a label on the right side
    parts.append(box("Label", (w / 2 + 0.002, h * 0.45, cz), (0.004, h * 0.55, l * 0.5), SILVER))
    parts.append(box("Warn", (w / 2 + 0.004, h * 0.62, cz - l * 0.15), (0.004, 0.08, 0.08), "#F2C230"))
    return part_root(f"PS{i}", "PS", body, parts)


def tg_model(i):
    parts = [cyl("Tube", (0, 0, 0), 0.2, 0.7, "#D6DADD", axis="x"),
             cyl("Band", (0.05, 0, 0), 0.205, 0.25, "#2F6FBF", axis="x"),
             cyl("Shoulder", (0.38, 0, 0), 0.14, 0.06, "#D6DADD", axis="x"),
             cyl("Cap", (0.47, 0, 0), 0.1, 0.13, BLACK, axis="x"),
             box("Crimp", (-0.37, 0, 0), (0.06, 0.03, 0.24), "#C4C8CB")]
    return part_root(f"TG{i}", "Untagged", "#D6DADD", parts)


# ---------------------------------------------------------------- motherboards
# Frame: the top-back corner of the board (where every form factor lines up in a case),
# 0.2 mm in from either edge, in the board's middle plane. The board stands in y/z
# (top +y, front +z), its parts on the +x face.

SLAB = 0.016
TOP = SLAB / 2  # the board's front face


def board_size(i):
    return {0: (2.44, 2.44), 1: (3.05, 2.44), 2: (1.7, 1.7), 3: (3.05, 3.3), 4: (3.05, 3.3)}[i]


def board_layout(i, n_ram, n_vc):
    """Where the socket and slots go: returns a dict of positions in the board frame."""
    h, w = board_size(i)
    itx = i == 2
    sy, sz = (0.02 - 0.62, 0.70) if itx else (-0.75, 1.05)
    ram_y = -0.81 if itx else sy
    ram_z = []
    for k in range(n_ram):
        if k < 4:  # beside the socket toward the front, then behind it
            ram_z.append(sz + 0.5 + k * 0.1 + (0.05 if itx else 0))
        else:
            ram_z.append(sz - 0.45 - (k - 4) * 0.1)
    first, pitch = (1.63, 0.6) if itx else (1.58, 0.6 if n_vc <= 3 else 0.47)
    vc_y = [0.02 - first - k * pitch for k in range(n_vc)]
    return {"h": h, "w": w, "socket": (sy, sz), "ram_y": ram_y, "ram_z": ram_z, "vc_y": vc_y,
            "vc_z": 0.84}


CPU_ON_SOCKET = TOP + 0.04 + 0.01  # the processor's centre above the board's middle plane
COOLER_ON_CPU = CPU_ON_SOCKET + 0.01 + 0.04 + 0.015
RAM_IN_SLOT = TOP + 0.075 - 0.02 + 0.001
VC_IN_SLOT = TOP + 0.11 - 0.03 + 0.001
TO_BOARD = (0, 0, -90)  # a part's +y (its top) becomes the board's +x


def vc_on_board():
    """The card's +x runs to the board's front (+z), its +y out of the board (+x), its fans down."""
    r = [[0, 1, 0], [0, 0, 1], [1, 0, 0]]  # columns: card x -> z, card y -> x, card z -> y
    return euler_of(r)


def board_model(i, n_ram, n_vc):
    quantum = i == 4
    lay = board_layout(i, n_ram, n_vc)
    h, w = lay["h"], lay["w"]
    sy, sz = lay["socket"]
    pcb = QDARK if quantum else {0: GREEN_PCB, 1: "#1D5E35", 2: "#22703F", 3: "#1A2A22"}[i]
    sink = {0: ALU, 1: "#3A3F46", 2: ALU, 3: "#B02A2A", 4: "#28304E"}[i]
    slab = box("Board", (0, 0.02 - h / 2, w / 2 - 0.02), (SLAB, h, w), pcb)
    d = []
    x = lambda depth: TOP + depth / 2  # the centre of a part `depth` tall on the board

    # processor socket
    d.append(box("Socket", (x(0.04), sy, sz), (0.04, 0.58, 0.58), "#3A3A3A"))
    d.append(box("SocketPins", (TOP + 0.041, sy, sz), (0.002, 0.42, 0.42), GOLD))
    for name, c, s in (("PlateT", (sy + 0.27, sz), (0.05, 0.56)), ("PlateB", (sy - 0.27, sz), (0.05, 0.56)),
                       ("PlateL", (sy, sz - 0.27), (0.56, 0.05)), ("PlateR", (sy, sz + 0.27), (0.56, 0.05))):
        d.append(box(name, (x(0.05), c[0], c[1]), (0.05, s[0], s[1]), SILVER))
    d.append(cyl("Lever", (x(0.1) , sy, sz + 0.34), 0.025, 0.56, SILVER, axis="y"))
    if quantum:
        d.append(box("SocketGlow", (x(0.052), sy, sz), (0.052, 0.62, 0.62), GLOW))
    # memory slots, two colours by channel, with their latches
    for k, z in enumerate(lay["ram_z"]):
        col = (BLACK if k % 2 == 0 else ("#5A6470" if not quantum else GLOW))
        d.append(box(f"RAMSlot{k}", (x(0.075), lay["ram_y"], z), (0.075, 1.42, 0.06), col))
        for end, y in (("T", lay["ram_y"] + 0.73), ("B", lay["ram_y"] - 0.73)):
            d.append(box(f"RAMLatch{k}{end}", (x(0.09), y, z), (0.09, 0.05, 0.065), WHITE))
    # x16 slots with a metal band, a latch at the front end
    for k, y in enumerate(lay["vc_y"]):
        d.append(box(f"PCIeSlot{k}", (x(0.11), y, lay["vc_z"]), (0.11, 0.075, 0.89), "#202124"))
        d.append(box(f"PCIeBand{k}", (x(0.112), y, lay["vc_z"]), (0.1, 0.08, 0.8), SILVER if not quantum else GLOW))
        d.append(box(f"PCIeLatch{k}", (x(0.12), y, lay["vc_z"] + 0.48), (0.12, 0.07, 0.08), "#202124"))
    # the rest of a board: back panel, power stages, chipset, plugs, battery
    d.append(box("IOPanel", (x(0.36), -0.76, 0.1), (0.36, 1.28, 0.2), "#4A4F56"))
    for k in range(4):
        d.append(box(f"USB{k}", (x(0.3), 0.02 - 0.25 - k * 0.28, -0.025), (0.13, 0.16, 0.06), SILVER))
    d.append(box("VRMTop", (x(0.2), sy + 0.45, sz), (0.2, 0.18, 0.55), sink))
    if n_ram <= 4:
        d.append(box("VRMSide", (x(0.2), sy, sz - 0.5), (0.2, 0.8, 0.18), sink))
    if i == 2:
        chip_y, chip_z = -1.25, 0.5
    else:
        chip_y, chip_z = max(0.02 - h + 0.45, lay["vc_y"][-1] - 0.25), w * 0.72
        chip_y = min(chip_y, 0.02 - h * 0.7)
    d.append(box("Chipset", (x(0.07), chip_y, chip_z), (0.07, 0.42, 0.42), sink))
    if quantum:
        d.append(box("ChipsetGlow", (x(0.072), chip_y, chip_z), (0.072, 0.2, 0.2), GLOW))
    d.append(box("ATXPower", (x(0.12), sy - 0.05, w - 0.14), (0.12, 0.52, 0.1), WHITE if not quantum else BLACK))
    d.append(box("CPUPower", (x(0.12), -0.06, 0.12), (0.12, 0.1, 0.2), WHITE if not quantum else BLACK))
    for k in range(3 if i == 2 else 4):
        d.append(box(f"SATA{k}", (x(0.06), 0.02 - h + 0.25 + k * 0.12, w - 0.1), (0.06, 0.08, 0.1), "#2B2B2B" if k % 2 else "#B03030"))
    d.append(cyl("Battery", (x(0.03), 0.02 - h + 0.35, w * 0.42), 0.2, 0.03, SILVER, axis="x"))
    for k, (yy, zz) in enumerate(((0.02 - 0.1, 0.1), (0.02 - 0.1, w - 0.14), (0.02 - h + 0.12, 0.1),
                                   (0.02 - h + 0.12, w - 0.14))):
        d.append(cyl(f"Hole{k}", (TOP + 0.001, yy, zz), 0.07, 0.004, SILVER, axis="x"))
    if quantum:  # light traces
        for k in range(5):
            d.append(box(f"TraceH{k}", (TOP + 0.001, 0.02 - 0.35 - k * 0.6, w * 0.55), (0.002, 0.015, w * 0.8), GLOW))
        for k in range(3):
            d.append(box(f"TraceV{k}", (TOP + 0.001, 0.02 - h / 2, w * 0.3 + k * 0.9), (0.002, h * 0.85, 0.015), GLOW))
    slab.add(d)

    anchors = [("CPU0", (CPU_ON_SOCKET, sy, sz), TO_BOARD), ("COOLER0", (COOLER_ON_CPU, sy, sz), TO_BOARD)]
    for k, z in enumerate(lay["ram_z"]):
        anchors.append((f"RAM{k}", (RAM_IN_SLOT, lay["ram_y"], z), TO_BOARD))
    for k, y in enumerate(lay["vc_y"]):
        anchors.append((f"VC{k}", (VC_IN_SLOT, y, lay["vc_z"]), vc_on_board()))
    # The board's collider is its slab (a little proud of the front face), so the parts
    # standing on it take their own taps.
    root = Node(f"MB{i}", trs((0, 0, 0), (0, 0, 0), (PART_SCALE,) * 3), None, tag="MB",
                comps=[{"type": "BoxCollider", "fitOwn": "Board", "grow": (0, 0.02)}]
                + workshop_parts("MB"), children=[slab])
    root.children.append(anchors_node(anchors, root.world))
    return root


# ---------------------------------------------------------------- cases
# Frame: the middle of the floor. The board tray (the root) is the -x side wall, the
# glass cover the +x side, the front +z. Inner parts hang at the anchors.

T = 0.06  # panel thickness

CASES = {
    # W, H, D, body colour, accent, front fans
    0: (1.9, 3.4, 3.8, "#E6E9EC", "#4FC3F7", 0),
    1: (2.0, 4.0, 4.4, "#24272C", "#E53935", 0),
    2: (2.1, 4.8, 5.0, "#2E3238", "#42A5F5", 0),
    3: (2.3, 5.6, 6.0, "#1A1B1E", "#AB47BC", 3),
    4: (2.2, 5.3, 6.0, "#C9CDD1", "#EEEEEE", 0),
    5: (2.4, 5.6, 6.0, QDARK, GLOW, 3),
}


def case_model(i, n_hdd, n_ssd, quantum):
    W, H, D, body, accent, front_fans = CASES[i]
    workstation = i == 4
    root_pose = trs((-W / 2 + T / 2, H / 2, 0), (0, 0, 0), (T, H, D))
    root = Node("PCCASE", root_pose, BOX, [body, accent + "30"], tag="PC3DCase",
                comps=[{"type": "BoxCollider"}, {"type": "PaintableTexture", "width": 256, "height": 256}]
                + workshop_parts("PC3DCase"))

    b = []  # the shell and fittings, in the case frame
    b.append(box("Top", (0, H - T / 2, 0), (W, T, D), body))
    b.append(box("Bottom", (0, T / 2, 0), (W, T, D), body))
    b.append(box("Front", (0, H / 2, D / 2 - T / 2), (W, H, T), body))
    b.append(box("Back", (0, H / 2, -D / 2 + T / 2), (W, H, T), body))
    # a glass frame around the cover opening
    b.append(box("RimTop", (W / 2 - 0.03, H - 0.07, 0), (0.06, 0.08, D), body))
    b.append(box("RimBottom", (W / 2 - 0.03, 0.07, 0), (0.06, 0.08, D), body))
    b.append(box("RimFront", (W / 2 - 0.03, H / 2, D / 2 - 0.07), (0.06, H, 0.08), body))
    b.append(box("RimBack", (W / 2 - 0.03, H / 2, -D / 2 + 0.07), (0.06, H, 0.08), body))
    for k, (x, z) in enumerate(((-W / 2 + 0.25, -D / 2 + 0.3), (W / 2 - 0.25, -D / 2 + 0.3),
                                (-W / 2 + 0.25, D / 2 - 0.3), (W / 2 - 0.25, D / 2 - 0.3))):
        b.append(cyl(f"Foot{k}", (x, -0.04, z), 0.3, 0.08, BLACK))
    # front: accent light, power button, vents or a lattice
    fz = D / 2 + 0.002
    if workstation:
        for r in range(int((H - 0.6) / 0.45)):
            for c in range(int((W - 0.3) / 0.45)):
                b.append(cyl(f"Hole{r}_{c}", (-W / 2 + 0.35 + c * 0.45, 0.45 + r * 0.45, fz), 0.32, 0.01, "#3A3D42", axis="z"))
        for k, z in enumerate((-D / 2 + 0.4, D / 2 - 0.4)):
            b.append(box(f"Handle{k}", (0, H + 0.25, z), (0.18, 0.08, 0.18), SILVER))
            b.append(box(f"HandleBar{k}", (0, H + 0.32, z), (W * 0.7, 0.08, 0.12), SILVER))
            b.append(box(f"HandleLegA{k}", (-W * 0.33, H + 0.16, z), (0.08, 0.3, 0.12), SILVER))
            b.append(box(f"HandleLegB{k}", (W * 0.33, H + 0.16, z), (0.08, 0.3, 0.12), SILVER))
    else:
        b.append(box("Mesh", (0, H * 0.45, fz), (W * 0.7, H * 0.75, 0.004), "#101113"))
        b.append(box("Light", (W * 0.4, H * 0.45, fz + 0.002), (0.04, H * 0.75, 0.006), accent))
    b.append(cyl("PowerButton", (0, H - 0.2, fz + 0.01), 0.16, 0.03, accent if not workstation else "#555", axis="z"))
    # back: the board's port window, slot covers, the supply's opening, an exhaust fan
    bz = -D / 2 - 0.002
    board_top = H - 0.28
    b.append(box("IOWindow", (-W / 2 + T + 0.3, board_top - 0.75, bz), (0.3, 1.4, 0.004), "#0E0F10"))
    for k in range(7):
        b.append(box(f"SlotCover{k}", (-W / 2 + T + 0.55, board_top - 1.4 - k * 0.2, bz), (0.5, 0.15, 0.004), SILVER))
    b.append(box("SupplyWindow", (0, 0.5, bz), (1.4, 0.8, 0.004), "#0E0F10"))
    b.append(fan("RearFan", (W * 0.1, board_top - 0.55, -D / 2 + T + 0.13), "z", 1.1, 0.25,
                 ring_col=accent if quantum else None))
    for k in range(front_fans):
        b.append(fan(f"FrontFan{k}", (0, H * 0.2 + k * 1.3, D / 2 - T - 0.13), "-z", 1.2, 0.25, ring_col=accent))
    if quantum:  # light along the edges
        for k, (c, s) in enumerate((((W / 2, H, 0), (0.04, 0.04, D)), ((W / 2, 0, 0), (0.04, 0.04, D)),
                                     ((W / 2, H / 2, D / 2), (0.04, H, 0.04)), ((W / 2, H / 2, -D / 2), (0.04, H, 0.04)),
                                     ((-W / 2, H, 0), (0.04, 0.04, D)), ((0, H, D / 2), (W, 0.04, 0.04)))):
            b.append(box(f"Edge{k}", c, s, GLOW))

    # drive cage at the front, as tall as its bays
    z_end = D / 2 - T - (0.35 if front_fans else 0.06)
    hdd_y = [T + 0.1 + k * 0.3 for k in range(n_hdd)]
    ssd_base = T + 0.1 + n_hdd * 0.3 + 0.1
    ssd_y = [ssd_base + k * 0.1 for k in range(n_ssd)]
    cage_top = (ssd_y[-1] + 0.1) if ssd_y else hdd_y[-1] + 0.3
    cage_col = "#50555C" if body != "#E6E9EC" else "#B8BEC4"
    for side, x in (("L", -0.58), ("R", 0.58)):
        for end, z in (("F", z_end - 0.02), ("B", z_end - 1.48)):
            b.append(box(f"Post{side}{end}", (x, (T + cage_top) / 2, z), (0.04, cage_top - T, 0.04), cage_col))
        b.append(box(f"CageTop{side}", (x, cage_top, z_end - 0.75), (0.04, 0.03, 1.5), cage_col))
    for k, y in enumerate(hdd_y):
        for side, x in (("L", -0.55), ("R", 0.55)):
            b.append(box(f"Rail{k}{side}", (x, y - 0.01, z_end - 0.75), (0.04, 0.02, 1.4), "#70767C"))

    body_node = group("Body", b)
    body_node.world = trs()  # the fittings hang in the case frame, whatever the wall's scale
    root.add(body_node)

    # the cover and its four fasteners
    cup = box("Cup", (W / 2 - 0.03, H / 2, 0), (0.02, H - 0.12, D - 0.12), "#C8E4FF38",
              comps=[{"type": "BoxCollider"}, {"type": "PaintableTexture", "width": 256, "height": 256}])
    corners_yz = ((H - 0.25, D / 2 - 0.25), (H - 0.25, -D / 2 + 0.25), (0.25, D / 2 - 0.25), (0.25, -D / 2 + 0.25))
    if quantum:
        for k in range(4):  # a row of keys near the top front corner
            y = H - 0.35
            z = D / 2 - 0.4 - k * 0.2
            cup.add(box(f"Key{k}", (W / 2 - 0.005, y, z), (0.03, 0.12, 0.15), "#0099FF",
                        comps=[{"type": "BoxCollider"}]))
    else:
        for k, (y, z) in enumerate(corners_yz):
            screw = cyl(f"Screw{k}", (W / 2 + 0.01, y, z), 0.13, 0.05, SILVER, axis="x", tag="screw",
                        comps=[{"type": "SphereCollider"}])
            screw.add(cyl("Thread", (W / 2 - 0.06, y, z), 0.05, 0.12, "#8A9096", axis="x"))
            screw.add(box("Slot", (W / 2 + 0.036, y, z), (0.004, 0.09, 0.02), "#55595E"))
            cup.add(screw)
    root.add(cup)

    # anchors: where each part's root goes
    anchors = Node("Anchors", [r[:] for r in root_pose])
    anchors.children.append(Node("PCCase", [r[:] for r in root_pose]))
    mb = (-W / 2 + T + 0.12 + SLAB / 2, board_top - 0.02, -D / 2 + T + 0.15 + 0.02)
    anchors.children.append(Node("MB", trs(mb, (0, 0, 0), (PART_SCALE,) * 3)))
    anchors.children.append(Node("PS0", trs((0, T + 0.02, -D / 2 + T + 0.05 + 0.02), (0, 0, 0), (PART_SCALE,) * 3)))
    for k, y in enumerate(hdd_y):
        anchors.children.append(Node(f"HDD{k}", trs((0, y + 0.02, z_end - 1.47 + 0.02), (0, 0, 0), (PART_SCALE,) * 3)))
    for k, y in enumerate(ssd_y):
        anchors.children.append(Node(f"SSD{k}", trs((0, y + 0.02, z_end - 1.0 + 0.02), (0, 0, 0), (PART_SCALE,) * 3)))
    root.add(anchors)
    return root


# ---------------------------------------------------------------- the catalogue


def load_catalogue():
    with open(CATALOGUE, encoding="utf-8") as f:
        doc = json.load(f)
    out = {}
    for key, entries in doc.items():
        if isinstance(entries, list):
            out[key] = [json.loads(e["obj"]) if isinstance(e["obj"], str) else e["obj"] for e in entries]
    return out


FF = {"FF_ATX": 4, "FF_MICRO_ATX": 5, "FF_MINI_ATX": 6, "FF_EATX": 7, "FF_MINI_ITX": 8}


def build_all():
    cat = load_catalogue()
    models = {}

    def used(key):
        return sorted({e["prefabIndex"] for e in cat[key]})

    boards = cat["motherBoardList"]
    for i in used("motherBoardList"):
        mine = [b for b in boards if b["prefabIndex"] == i]
        n_ram = max(b["countRAM"] for b in mine)
        n_vc = max(b["slots"]["PCIEx16"] for b in mine)
        if max(b["cpuCount"] for b in mine) > 1:
            raise ValueError("board models hold one processor")
        models[f"HWProducts/MB/{i}"] = board_model(i, n_ram, n_vc)
    for i in used("pcCaseList"):
        mine = [c for c in cat["pcCaseList"] if c["prefabIndex"] == i]
        factors = set(f for c in mine for f in c["suppff"])
        fitting = [b for b in boards if b["ff"] in factors]
        n_hdd = max(b["sataC"] for b in fitting)
        n_ssd = max(b["sataC"] + b["M2C"] for b in fitting)
        quantum = any(c["rarity"] == 7 for c in mine)
        if i not in CASES:
            raise ValueError(f"no case shape {i}")
        models[f"BodyTypes/{i}"] = case_model(i, n_hdd, n_ssd, quantum)
    makers = {"cpuList": ("CPU", cpu_model), "coolerList": ("COOL", cooler_model),
              "ramList": ("RAM", ram_model), "videoCardList": ("VC", vc_model),
              "hddList": ("HDD", hdd_model), "ssdList": ("SSD", ssd_model),
              "powerSupplyList": ("PS", ps_model), "thermalGreaseList": ("TG", tg_model)}
    for key, (folder, make) in makers.items():
        for i in used(key):
            models[f"HWProducts/{folder}/{i}"] = make(i)
    return models


REMOVAL_SECONDS = 0.5


def removal_clips():
    """The clips that carry a removed part off the workbench: they drive the part's
    RemovingController `removal` from 0 to 1 (it moves the part out of the case, or off the
    board, from where it stood) and end by letting the part go."""
    def clip():
        return {"length": REMOVAL_SECONDS,
                "tracks": [{"path": "", "property": "float", "component": "RemovingController",
                            "field": "removal", "keys": [[0, 0], [REMOVAL_SECONDS, 1]]}],
                "events": [{"time": REMOVAL_SECONDS, "function": "RemovedByClip"}]}
    return {"RemovingHWItemPC": clip(), "RemovingHWItemMB": clip()}


def render(models):
    files = {}
    for path, node in models.items():
        doc = emit(node, trs())
        files[os.path.join(PREFABS, *path.split("/")) + ".json"] = json.dumps(doc, indent=1) + "\n"
    for name, c in removal_clips().items():
        files[os.path.join(ROOT, "assets", "Animations", name + ".json")] = json.dumps(c, indent=2) + "\n"
    return files


def main(argv):
    files = {os.path.relpath(path, ROOT): text for path, text in render(build_all()).items()}
    return write_outputs(ROOT, files, "--check" in argv, "python3 tools/partmodels/make_part_models.py")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
