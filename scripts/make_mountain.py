#!/usr/bin/env python3
"""Writes the authored data of the mountain series (scene "Summer_5_day") from one design.

Everything placed by position lives here, so that the ground, the roads painted on it, the
water, the bridges, the checkpoint chains and the trees always agree:

  content/templates/Ground_Mountain.json     the ground: heights, painted tracks
  content/templates/Mountain_World.json      water, river volumes, bridges, fords, yards, props
  content/templates/MountainLevel_NN.json    the 15 levels: mission, start, gates, finish
  content/templates/MountainLook_<Look>.json the six looks of LVL_ENV (sky, fog, sun, ground
                                             colours) and MountainScenery_<Look>.json, the
                                             trees, rocks and seasonal props they place
  content/templates/MTree_*.json, MRock*.json the trees and rocks of the looks
  content/templates/Weather_Mountain.json    the weather of each level

The map is 1024 m square. A valley with a river runs west to east through the middle and
ends in a lake in the south-east; south of it lie farm hills, north of it a ridge with one pass
over to a high plateau with a mountain lake. Roads form one network (NODES, EDGES); each level
drives a chain of nodes through it, so levels share roads, bridges and fords. The map is
walled in by high mountains.

Run from the repository root:  python3 scripts/make_mountain.py [--preview /tmp/map.png]
"""

import math
import os
import random
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_terrain  # noqa: E402
from make_terrain import blend, distance_to_segment, number, smoothstep, value_noise  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TEMPLATES = os.path.join(ROOT, "content", "templates")

SIZE = 1024.0
RES = 257
HALF = SIZE / 2.0
CELL = SIZE / (RES - 1)

ROAD_WIDTH = 10.0   # metres of flat road
ROAD_FALLOFF = 20.0  # metres over which the ground blends back
WATER = 0.0          # level of the river and the valley lake

# ---------------------------------------------------------------------------------------------
# The road network. Node: (x, z) or (x, z, height). Edge: a polyline from one node to another;
# a point may fix its height (x, z, h), otherwise the road follows the ground, smoothed and held
# to at most MAX_GRADE. Bridge and ford spans are given by the index of their first point; both
# ends of a span fix their height (the deck, or the gravel bar just under the water).
# ---------------------------------------------------------------------------------------------
MAX_GRADE = 0.10
HAIRPIN_GRADE = 0.025  # a hairpin is built nearly level, so its inside is not a ramp
FORD = -0.2          # height of a ford's gravel bar (20 cm of water over it)

NODES = {
    "meadow": (-300, -330),     # meadow farm: barn, hay
    "lumber": (-60, -405),      # lumber yard: sawmill, log piles
    "orchard": (-345, -130),    # orchard farm
    "mill": (-195, 80),         # the mill on the north bank
    "village": (110, 72),       # the village at the foot of the pass road
    "hillfarm": (60, -250),     # farm on the southern hill
    "quarry": (330, -400),      # quarry in the south-east hills
    "dock": (205, -215, 2.0),   # boat dock on the valley lake, down by the water
    "pass": (0, 214),           # the pass over the ridge
    "dairy": (-160, 335),       # alpine dairy on the plateau
    "hut": (330, 410),          # hut beyond the mountain lake
    "crossroads": (-36, 84),    # where the ford road meets the valley road
}

EDGES = {
    "meadow-lumber": dict(points=[
        "meadow", (-268, -346), (-230, -356), (-190, -362), (-150, -372), (-112, -388), (-80, -400), "lumber"]),
    "orchard-meadow": dict(points=[
        "orchard", (-352, -170), (-352, -212), (-342, -254), (-325, -292), "meadow"]),
    "orchard-mill": dict(bridge=5, points=[
        "orchard", (-318, -102), (-290, -76), (-262, -56), (-256, -44), (-252, -16, 3.0), (-246, 30, 3.0),
        (-242.5, 57), (-212, 72), "mill"]),
    "mill-crossroads": dict(bridge=2, points=[
        "mill", (-158, 85), (-134, 86, 3.4), (-102, 86, 3.4), (-75, 86), "crossroads"]),
    "crossroads-village": dict(points=["crossroads", (-5, 80), (40, 76), (78, 74), "village"]),
    "lumber-ford": dict(ford=9, points=[
        "lumber", (-48, -372), (-40, -332), (-34, -292), (-36, -252), (-44, -206), (-52, -160), (-58, -112),
        (-60, -72), (-60, -38, FORD), (-60, -6, FORD), (-58, 26), "crossroads"]),
    "village-hillfarm": dict(bridge=4, points=[
        "village", (86, 60), (58, 52), (36, 48), (34, 20, 3.4), (31, -26, 3.4), (29.5, -48), (36, -84), (46, -126),
        (52, -168), (56, -210), "hillfarm"]),
    "hillfarm-lumber": dict(points=[
        "hillfarm", (44, -284), (24, -316), (0, -344), (-24, -370), (-44, -392), "lumber"]),
    "village-dock": dict(ford=5, points=[
        "village", (140, 56), (168, 36), (190, 12), (200, -10), (200, -32, FORD), (200, -64, FORD),
        (201, -88), (204, -130), (205, -175), "dock"]),
    "dock-quarry": dict(points=[
        "dock", (212, -250, 1.9), (216, -286, 2.0), (224, -322, 2.6), (244, -354, 5.0), (274, -378, 7.5), (304, -394),
        "quarry"]),
    "quarry-hillfarm": dict(bumps=(0.22, 16.0), points=[
        "quarry", (298, -420), (260, -428), (220, -418), (184, -396), (150, -366), (120, -330), (94, -294),
        (76, -268), "hillfarm"]),
    # Three legs up the saddle's south face, joined by two hairpins built level (radius 16 m).
    "village-pass": dict(grade=0.125, level=[(7, 11), (14, 18)], points=[
        "village", (110, 100), (100, 115), (76, 123), (40, 127), (-10, 130), (-40, 134),
        (-54, 134), (-65.3, 138.7), (-70, 150), (-65.3, 161.3), (-54, 166),
        (-20, 166), (16, 164), (44, 162), (55.3, 166.7), (60, 178), (55.3, 189.3), (44, 194),
        (26, 200), (12, 207), "pass"]),
    "pass-dairy": dict(points=[
        "pass", (-8, 238), (-30, 262), (-60, 286), (-96, 306), (-130, 322), "dairy"]),
    "pass-hut": dict(points=[
        "pass", (10, 245), (50, 270), (104, 286), (142, 300), (178, 312), (214, 318, 15.4), (252, 322, 15.4),
        (288, 334, 15.5), (312, 356, 15.8), (324, 382), "hut"]),
}

RIVER = dict(halfwidth=8.0, bed=-2.4, points=[
    (-560, 16), (-470, 8), (-400, 2), (-330, 14), (-280, 12), (-248, 8), (-200, -6), (-150, -14),
    (-100, -20), (-60, -22), (-20, -16), (30, -4), (80, -12), (130, -26), (170, -44), (200, -48),
    (230, -56), (252, -92), (262, -140), (270, -190), (278, -226)])
CREEK = dict(halfwidth=5.0, bed=-1.8, points=[
    (-124, 132), (-121, 112), (-118, 86), (-114, 50), (-106, 10), (-100, -20)])
# Lakes: water inside `shore` (metres from the centre), the basin falls to `bed` over `falloff`.
VALLEY_LAKE = dict(center=(282, -272), shore=60, bed=-3.5, falloff=18, level=WATER)
MOUNTAIN_LAKE = dict(center=(240, 382), shore=56, bed=11.0, falloff=16, level=14.0)
LAKES = [VALLEY_LAKE, MOUNTAIN_LAKE]

# Yards: flat ground around the nodes (node, radius, falloff).
YARDS = [("meadow", 26, 22), ("lumber", 28, 22), ("orchard", 22, 20), ("mill", 22, 18), ("village", 30, 20),
         ("hillfarm", 24, 22), ("quarry", 30, 24), ("dock", 16, 14), ("pass", 18, 18), ("dairy", 26, 22),
         ("hut", 20, 20)]


# ---------------------------------------------------------------------------------------------
# Natural ground
# ---------------------------------------------------------------------------------------------
HILLS = [
    # south farm hills
    (-200, -250, 14, 70), (60, -300, 12, 60), (180, -330, 16, 70), (-140, -440, 12, 60),
    (-420, -300, 18, 70), (-250, -160, 8, 50), (110, -160, 7, 50), (380, -300, 16, 60),
    (-420, -80, 10, 60), (260, -420, 10, 50), (20, -420, 10, 50),
    # north plateau
    (-300, 400, 22, 80), (60, 420, 18, 70), (-40, 330, 10, 50), (420, 300, 20, 70),
    # ridge foothills
    (-300, 150, 12, 60), (300, 140, 12, 60),
]


def natural(x, z):
    h = 2.0
    for (cx, cz, amp, sigma) in HILLS:
        h += amp * math.exp(-((x - cx) ** 2 + (z - cz) ** 2) / (2.0 * sigma * sigma))
    # The ridge runs west to east; its saddle at x = 0 is the pass.
    saddle = 1.0 - 0.7 * math.exp(-(x * x) / (2.0 * 90.0 * 90.0))
    h += 80.0 * math.exp(-((z - 215.0) ** 2) / (2.0 * 42.0 * 42.0)) * saddle
    # The plateau beyond it.
    h += 12.0 * smoothstep((z - 200.0) / 120.0)
    h += 1.6 * (value_noise(x / 45.0, z / 45.0, 21) - 0.5) * 2.0
    h += 0.6 * (value_noise(x / 13.0, z / 13.0, 22) - 0.5) * 2.0
    # Mountains all round.
    edge = max(abs(x), abs(z))
    h += 85.0 * smoothstep((edge - 430.0) / 70.0) * (0.8 + 0.4 * value_noise(x / 60.0, z / 60.0, 23))
    # The lakes lie in shallow bowls whose shores stand a little above the water.
    for lake in LAKES:
        d = math.hypot(x - lake["center"][0], z - lake["center"][1])
        h = h + (lake["level"] + 1.3 - h) * (1.0 - smoothstep((d - lake["shore"]) / 40.0))
    return h


# ---------------------------------------------------------------------------------------------
# Road profiles: each edge resampled every STEP metres, heights from the ground, smoothed and
# held to MAX_GRADE, with the fixed points kept.
# ---------------------------------------------------------------------------------------------
STEP = 6.0


def node_height(name):
    node = NODES[name]
    return node[2] if len(node) == 3 else round(natural(node[0], node[1]), 1)


def edge_polyline(edge):
    """The edge's points as (x, z, fixed height or None), nodes resolved."""
    out = []
    for p in edge["points"]:
        if isinstance(p, str):
            if p in NODES:
                out.append((NODES[p][0], NODES[p][1], node_height(p)))
            else:
                raise ValueError("unknown node " + p)
        elif len(p) == 3:
            out.append(p)
        else:
            out.append((p[0], p[1], None))
    return out


def profile(edge, done):
    """Fine samples [(x, z, h, kind, s)] of an edge; kind of the span that starts there. A point
    that lies on a road profiled before (`done`) takes that road's height, so junctions meet."""
    pts = edge_polyline(edge)
    for i, (x, z, h) in enumerate(pts):
        if h is None:
            for prof in done.values():
                for q in prof:
                    if math.hypot(q[0] - x, q[1] - z) < 1.0:
                        pts[i] = (x, z, q[2])
    samples = []
    flats = edge.get("level", [])
    grades = []
    for i in range(len(pts) - 1):
        (ax, az, ah), (bx, bz, bh) = pts[i], pts[i + 1]
        kind = "bridge" if edge.get("bridge") == i else "ford" if edge.get("ford") == i else "road"
        length = math.hypot(bx - ax, bz - az)
        n = 1 if kind != "road" else max(1, int(math.ceil(length / STEP)))
        flat = any(lo <= i < hi for lo, hi in flats)
        for k in range(n):
            t = k / n
            fixed = ah if k == 0 else None
            samples.append([ax + (bx - ax) * t, az + (bz - az) * t, fixed, kind])
            grades.append(HAIRPIN_GRADE if flat else edge.get("grade", MAX_GRADE))
    last = pts[-1]
    samples.append([last[0], last[1], last[2], "end"])
    grades.append(grades[-1])
    s = 0.0
    for i, smp in enumerate(samples):
        if i:
            s += math.hypot(smp[0] - samples[i - 1][0], smp[1] - samples[i - 1][1])
        smp.append(s)
    # Heights: the ground, smoothed over about 36 m, then held to the grade.
    free = [natural(p[0], p[1]) for p in samples]
    h = [p[2] if p[2] is not None else free[i] for i, p in enumerate(samples)]
    fixed = [p[2] is not None for p in samples]
    for _ in range(6):
        nh = h[:]
        for i in range(len(h)):
            if fixed[i]:
                continue
            lo, hi = max(0, i - 3), min(len(h), i + 4)
            nh[i] = sum(h[lo:hi]) / (hi - lo)
        h = nh
    for _ in range(4):
        for i in range(1, len(h)):
            if not fixed[i]:
                ds = samples[i][4] - samples[i - 1][4]
                g = grades[i - 1]
                h[i] = min(max(h[i], h[i - 1] - g * ds), h[i - 1] + g * ds)
        for i in range(len(h) - 2, -1, -1):
            if not fixed[i]:
                ds = samples[i + 1][4] - samples[i][4]
                g = grades[i]
                h[i] = min(max(h[i], h[i + 1] - g * ds), h[i + 1] + g * ds)
    return [(p[0], p[1], h[i], p[3], p[4]) for i, p in enumerate(samples)]


class Segment:
    def __init__(self, a, b, edge, kind, s0, bumps):
        self.a, self.b, self.edge, self.kind, self.s0, self.bumps = a, b, edge, kind, s0, bumps
        self.length = math.hypot(b[0] - a[0], b[1] - a[1])

    def height(self, t):
        if self.kind == "ford":
            return self.a[2]
        h = self.a[2] + (self.b[2] - self.a[2]) * t
        if self.bumps and self.kind == "road":
            amp, wave = self.bumps
            along = self.s0 + t * self.length
            h += amp * smoothstep(min(along, 40.0) / 40.0) * math.sin(2.0 * math.pi * along / wave)
        return h


PROFILES = {}
for _name, _edge in EDGES.items():
    PROFILES[_name] = profile(_edge, PROFILES)


def road_segments():
    segs = []
    for name, prof in PROFILES.items():
        for a, b in zip(prof, prof[1:]):
            segs.append(Segment((a[0], a[1], a[2]), (b[0], b[1], b[2]), name, a[3], a[4], EDGES[name].get("bumps")))
    return segs


SEGMENTS = road_segments()


class Grid:
    """Buckets of segments by 32 m cells, for nearest-road queries."""

    def __init__(self, segs, reach):
        self.cell = 32.0
        self.cells = {}
        for seg in segs:
            x0 = min(seg.a[0], seg.b[0]) - reach
            x1 = max(seg.a[0], seg.b[0]) + reach
            z0 = min(seg.a[1], seg.b[1]) - reach
            z1 = max(seg.a[1], seg.b[1]) + reach
            for ix in range(int(math.floor(x0 / self.cell)), int(math.floor(x1 / self.cell)) + 1):
                for iz in range(int(math.floor(z0 / self.cell)), int(math.floor(z1 / self.cell)) + 1):
                    self.cells.setdefault((ix, iz), []).append(seg)

    def near(self, x, z):
        return self.cells.get((int(math.floor(x / self.cell)), int(math.floor(z / self.cell))), [])


ROAD_GRID = Grid(SEGMENTS, ROAD_WIDTH / 2 + ROAD_FALLOFF + 2)


def roads_near(x, z, kinds):
    """[(distance, road height, segment)] of the road segments near (x, z), nearest per edge."""
    best = {}
    for seg in ROAD_GRID.near(x, z):
        if seg.kind not in kinds:
            continue
        d, t = distance_to_segment(x, z, seg.a[0], seg.a[1], seg.b[0], seg.b[1])
        if seg.edge not in best or d < best[seg.edge][0]:
            best[seg.edge] = (d, seg.height(t), seg)
    return list(best.values())


def river_distance(x, z, river):
    best = 1e9
    pts = river["points"]
    for (ax, az), (bx, bz) in zip(pts, pts[1:]):
        if min(ax, bx) - 60 > x or max(ax, bx) + 60 < x:
            continue
        d, _ = distance_to_segment(x, z, ax, az, bx, bz)
        best = min(best, d)
    return best


def road_blend(h, x, z, kinds, halfwidth, falloff):
    """Pulls the ground towards the roads near it; where two roads' margins meet, towards a
    weighted mix of their heights, so terraces of a switchback join without a step."""
    near = roads_near(x, z, kinds)
    if not near:
        return h
    weights = [1.0 - smoothstep((d - halfwidth) / falloff) for d, _, _ in near]
    top = max(weights)
    if top <= 0.0:
        return h
    total = sum(w ** 4 for w in weights)
    target = sum((w ** 4) * rh for w, (_, rh, _) in zip(weights, near)) / total
    return blend(h, target, top)


def hairpin_platforms():
    """Level ground round the hairpins (centre, radius, height): the inside of a tight turn is
    driven across, not a cut bank to tip the trolley on."""
    out = []
    for name, e in EDGES.items():
        prof = PROFILES[name]
        pts = edge_polyline(e)
        for lo, hi in e.get("level", []):
            arc = pts[lo:hi + 1]
            cx = sum(p[0] for p in arc) / len(arc)
            cz = sum(p[1] for p in arc) / len(arc)
            hs = [q[2] for q in prof if math.hypot(q[0] - cx, q[1] - cz) < 20.0]
            out.append(((cx, cz), 19.0, sum(hs) / len(hs)))
    return out


PLATFORMS = hairpin_platforms()


def ground(x, z):
    h = natural(x, z)
    for (cx, cz), radius, ph in PLATFORMS:
        dd = math.hypot(x - cx, z - cz)
        h = blend(h, ph, 1.0 - smoothstep((dd - radius) / 14.0))
    for name, radius, falloff in YARDS:
        cx, cz = NODES[name][:2]
        dd = math.hypot(x - cx, z - cz)
        h = blend(h, node_height(name), 1.0 - smoothstep((dd - radius) / falloff))
    # Roads (bridge spans leave the ground alone; their abutments are road points).
    h = road_blend(h, x, z, ("road", "ford"), ROAD_WIDTH / 2.0, ROAD_FALLOFF)
    # Water: the river and the creek cut their beds, the lakes their basins.
    for river in (RIVER, CREEK):
        dd = river_distance(x, z, river)
        h = blend(h, river["bed"], 1.0 - smoothstep((dd - (river["halfwidth"] - 3.0)) / 9.0))
    for lake in LAKES:
        dd = math.hypot(x - lake["center"][0], z - lake["center"][1])
        h = blend(h, lake["bed"], 1.0 - smoothstep((dd - (lake["shore"] - lake["falloff"])) / lake["falloff"]))
    # Fords: the gravel bar across the river bed, just under the water.
    h = road_blend(h, x, z, ("ford",), ROAD_WIDTH / 2.0, 2.5)
    return h


def track(x, z):
    """Worn-track weight of the ground at (x, z): roads, fords and yards, not bridge spans."""
    w = 0.0
    for d, _, _ in roads_near(x, z, ("road", "ford")):
        w = max(w, 1.0 - smoothstep((d - (ROAD_WIDTH / 2.0 - 1.5)) / 3.5))
    for name, radius, _ in YARDS:
        cx, cz = NODES[name][:2]
        dd = math.hypot(x - cx, z - cz)
        w = max(w, 0.75 * (1.0 - smoothstep((dd - (radius - 6)) / 6.0)))
    return w


# ---------------------------------------------------------------------------------------------
# The height grid and queries on it (the same triangles as eng::Heightfield::heightAt)
# ---------------------------------------------------------------------------------------------
class Field:
    def __init__(self):
        self.h = []
        self.mask = []
        for iz in range(RES):
            z = -HALF + CELL * iz
            for ix in range(RES):
                x = -HALF + CELL * ix
                self.h.append(ground(x, z))
                self.mask.append(track(x, z))
        self.lo = min(self.h)
        self.hi = max(self.h)
        self.span = max(self.hi - self.lo, 0.01)
        # Heights as they are stored (4 digits of the range), so queries match the game exactly.
        self.q = [self.lo + float(number((v - self.lo) / self.span, 4)) * self.span for v in self.h]

    def sample(self, ix, iz):
        ix = min(max(ix, 0), RES - 1)
        iz = min(max(iz, 0), RES - 1)
        return self.q[iz * RES + ix]

    def height(self, x, z):
        gx = min(max((x + HALF) / CELL, 0.0), RES - 1.0)
        gz = min(max((z + HALF) / CELL, 0.0), RES - 1.0)
        ix, iz = min(int(gx), RES - 2), min(int(gz), RES - 2)
        u, v = gx - ix, gz - iz
        if u + v <= 1.0:
            return self.sample(ix, iz) + u * (self.sample(ix + 1, iz) - self.sample(ix, iz)) + v * (
                self.sample(ix, iz + 1) - self.sample(ix, iz))
        return self.sample(ix + 1, iz + 1) + (1 - u) * (self.sample(ix, iz + 1) - self.sample(ix + 1, iz + 1)) + (
            1 - v) * (self.sample(ix + 1, iz) - self.sample(ix + 1, iz + 1))

    def slope(self, x, z):
        dx = (self.height(x + CELL, z) - self.height(x - CELL, z)) / (2 * CELL)
        dz = (self.height(x, z + CELL) - self.height(x, z - CELL)) / (2 * CELL)
        return math.hypot(dx, dz)


# ---------------------------------------------------------------------------------------------
# Preview: a shaded map with roads, water and a legend of heights (PNG, no dependencies)
# ---------------------------------------------------------------------------------------------
def write_png(path, width, height, rows):
    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def preview(field, path, marks=()):
    scale = 2  # pixels per sample
    n = RES * scale
    rows = []
    for py in range(n):
        iz = RES - 1 - py // scale  # north up
        row = []
        for px in range(n):
            ix = px // scale
            h = field.q[iz * RES + ix]
            x, z = -HALF + CELL * ix, -HALF + CELL * iz
            shade = 0.75 + 0.25 * max(-1.0, min(1.0, (field.sample(ix - 1, iz) - field.sample(ix + 1, iz)) / 4.0))
            if h < WATER or (math.hypot(x - MOUNTAIN_LAKE["center"][0], z - MOUNTAIN_LAKE["center"][1]) < 90
                             and h < MOUNTAIN_LAKE["level"]):
                c = (40, 90, 170)
            else:
                t = min(max((h - field.lo) / 90.0, 0.0), 1.0)
                c = (int(70 + 150 * t), int(130 + 90 * t), int(60 + 160 * t))
                m = field.mask[iz * RES + ix]
                c = tuple(int(cc * (1 - m) + dc * m) for cc, dc in zip(c, (150, 110, 70)))
                c = tuple(int(min(255, cc * shade)) for cc in c)
            row.extend(c)
        rows.append(row)
    for (x, z, col) in marks:
        px = int((x + HALF) / CELL * scale)
        py = int((HALF - z) / CELL * scale)
        for dy in range(-2, 3):
            for dx in range(-2, 3):
                if 0 <= px + dx < n and 0 <= py + dy < n:
                    rows[py + dy][(px + dx) * 3:(px + dx) * 3 + 3] = list(col)
    write_png(path, n, n, rows)


# ---------------------------------------------------------------------------------------------
# Output helpers
# ---------------------------------------------------------------------------------------------
def f2(v):
    return float(number(v, 2))


def vec(*v):
    return [f2(c) for c in v]


def heading(dx, dz):
    return math.degrees(math.atan2(dx, dz)) % 360.0


def mesh(mesh_name, material, shadows=True):
    c = {"type": "MeshRenderer", "mesh": mesh_name, "material": material}
    if not shadows:
        c["castShadows"] = False
    return c


def part(name, position, scale, mesh_name, material, rotation=None, shadows=True):
    o = {"name": name, "position": vec(*position), "scale": vec(*scale), "components": [mesh(mesh_name, material, shadows)]}
    if rotation:
        o["rotation"] = vec(*rotation)
    return o


def write_template(name, comment, obj):
    return make_terrain.write_template(name, comment, obj, "scripts/make_mountain.py")


# ---------------------------------------------------------------------------------------------
# Ground
# ---------------------------------------------------------------------------------------------
def write_ground(field):
    fractions = ",".join(number((v - field.lo) / field.span, 4) for v in field.h)
    mask = ",".join(number(v, 2) for v in field.mask)
    text = f"""// Ground of Summer_5_day: a valley with a river between farm hills in the south and a ridge
// with one pass to a high plateau in the north, walled in by mountains. The tracks of the road
// network are painted in; each look of LVL_ENV re-dresses the colours (TerrainLook).
// Written by scripts/make_mountain.py: change the design there and run it again. The object
// sits at the grid's low corner; heights are fractions of {field.span:.2f} m above {field.lo:.2f} m.
{{
  "object": {{
    "name": "Ground", "tag": "Land", "position": [{-HALF}, {number(field.lo, 3)}, {-HALF}],
    "components": [
      {{ "type": "Terrain", "material": {{"texture": "grass", "tiling": [1, 1], "smoothness": 0.05}},
        "grassColor": "#6a9a3c", "dirtColor": "#8c7048", "rockColor": "#86817a", "trackColor": "#9a7b52",
        "trackMask": [{mask}] }},
      {{ "type": "TerrainCollider", "resolution": {RES}, "size": [{SIZE}, {number(field.span, 3)}, {SIZE}], "friction": 0.9,
        "heights": [{fractions}] }}
    ]
  }}
}}
"""
    path = os.path.join(TEMPLATES, "Ground_Mountain.json")
    with open(path, "w") as f:
        f.write(text)
    return path


# ---------------------------------------------------------------------------------------------
# Water, bridges, fords: the parts of the world every look shares
# ---------------------------------------------------------------------------------------------
WOOD = {"color": "#8a6440", "texture": "wood", "tiling": [1, 4], "smoothness": 0.1}
WOOD_DARK = {"color": "#5e4129", "texture": "wood", "tiling": [1, 2], "smoothness": 0.1}
STONE = {"color": "#8f8a80", "texture": "rock", "tiling": [2, 1], "smoothness": 0.1}
POST_RED = {"color": "#d0342c", "smoothness": 0.4}
POST_WHITE = {"color": "#f2f4f7", "smoothness": 0.4}


def span_points(edge_name):
    """(kind, a, b) of the bridge and ford spans of an edge, a and b as (x, z, h)."""
    out = []
    e = EDGES[edge_name]
    pts = edge_polyline(e)
    prof = PROFILES[edge_name]
    for kind in ("bridge", "ford"):
        if kind in e:
            i = e[kind]
            a = next(p for p in prof if math.hypot(p[0] - pts[i][0], p[1] - pts[i][1]) < 0.5)
            b = next(p for p in prof if math.hypot(p[0] - pts[i + 1][0], p[1] - pts[i + 1][1]) < 0.5)
            out.append((kind, a, b))
    return out


def water_volume(name, cx, cz, length, width, yaw, top, bottom):
    """A trigger tagged "Water" (the vehicle driving into it loses the level)."""
    return {"name": name, "tag": "Water", "position": vec(cx, (top + bottom) / 2.0, cz), "rotation": vec(0, yaw, 0),
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": vec(width, top - bottom, length)}]}


def river_volumes(river, label, gaps):
    """Trigger boxes along a river, below the water line, leaving out the fords' gravel bars."""
    out = []
    pts = river["points"]
    top, bottom = WATER - 0.3, river["bed"] - 1.5
    width = 2 * river["halfwidth"] + 8
    n = 0
    for (ax, az), (bx, bz) in zip(pts, pts[1:]):
        length = math.hypot(bx - ax, bz - az)
        ux, uz = (bx - ax) / length, (bz - az) / length
        cuts = [(0.0, length)]
        for (gx, gz, half) in gaps:
            t = (gx - ax) * ux + (gz - az) * uz
            off = abs((gx - ax) * uz - (gz - az) * ux)
            if -half < t < length + half and off < river["halfwidth"] + 6:
                nxt = []
                for (s0, s1) in cuts:
                    if t - half > s0:
                        nxt.append((s0, min(s1, t - half)))
                    if t + half < s1:
                        nxt.append((max(s0, t + half), s1))
                cuts = nxt
        for (s0, s1) in cuts:
            if s1 - s0 < 1.0:
                continue
            # Pieces reach a metre past their ends so the bends leave no gap; at a ford they
            # stop short of the bar by the gap's margin.
            mid = (s0 + s1) / 2.0
            n += 1
            out.append(water_volume(f"{label}{n}", ax + ux * mid, az + uz * mid, s1 - s0 + 2.0, width,
                                    heading(ux, uz), top, bottom))
    return out


def ford_gaps():
    gaps = []
    for name in EDGES:
        for kind, a, b in span_points(name):
            if kind == "ford":
                # The bar's centre line crosses the river half way; keep the volumes a road's
                # half width plus a margin away from it along the river.
                gaps.append(((a[0] + b[0]) / 2.0, (a[1] + b[1]) / 2.0, ROAD_WIDTH / 2.0 + 2.0))
    return gaps


def bridge(name, a, b, style):
    """A deck from abutment a to abutment b (both (x, z, h)), its top at their height."""
    dx, dz = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dz) + 4.0  # reaches 2 m into the ground at both ends
    yaw = heading(dx, dz)
    top = a[2]
    width = {"plank": 5.0, "wood": 6.5, "stone": 7.5}[style]
    thick = 0.4 if style != "stone" else 0.9
    deck_mat = WOOD if style != "stone" else STONE
    # A crate falling onto the deck is on the ground as much as one in the field ("Land").
    # The collider keeps its authored size; the unit-cube mesh is scaled on a child.
    kids = [{"name": "Deck", "tag": "Land", "position": vec(0, -thick / 2.0, 0),
             "components": [{"type": "BoxCollider", "size": vec(width, thick, length), "friction": 0.9}],
             "children": [part("Boards", (0, 0, 0), (width, thick, length), "box",
                               dict(deck_mat, tiling=[1, max(1, int(length / 3))]))]}]
    # Beams and piers under the deck.
    for side in (-1, 1):
        kids.append(part(f"Beam{'L' if side < 0 else 'R'}", (side * (width / 2 - 0.4), -thick - 0.35, 0),
                         (0.5, 0.7, length), "box", WOOD_DARK if style != "stone" else STONE))
    piers = max(1, int(length // 12))
    for k in range(1, piers + 1):
        zz = -length / 2 + k * length / (piers + 1)
        for side in (-1, 1):
            if style == "stone":
                if side > 0:
                    kids.append(part(f"Pier{k}", (0, -3.0, zz), (width + 0.6, 4.6, 2.2), "box", STONE))
            else:
                kids.append(part(f"Pile{k}{'L' if side < 0 else 'R'}", (side * (width / 2 - 0.5), -2.8, zz),
                                 (0.45, 5.0, 0.45), "cylinder", WOOD_DARK))
    if style == "wood":
        for side in (-1, 1):
            x = side * (width / 2 - 0.1)
            kids.append({"name": f"Rail{'L' if side < 0 else 'R'}", "position": vec(x, 0.95, 0),
                         "components": [{"type": "BoxCollider", "size": vec(0.18, 0.18, length - 2)}],
                         "children": [part("Bar", (0, 0, 0), (0.18, 0.18, length - 2), "box", WOOD)]})
            posts = int(length // 3)
            for k in range(posts + 1):
                zz = -length / 2 + 1 + k * (length - 2) / posts
                kids.append(part(f"Post{k}{'L' if side < 0 else 'R'}", (x, 0.5, zz), (0.2, 1.0, 0.2), "box", WOOD_DARK))
    elif style == "stone":
        for side in (-1, 1):
            x = side * (width / 2 + 0.25)
            kids.append({"name": f"Wall{'L' if side < 0 else 'R'}", "position": vec(x, 0.45, 0),
                         "components": [{"type": "BoxCollider", "size": vec(0.5, 0.9, length)}],
                         "children": [part("Stones", (0, 0, 0), (0.5, 0.9, length), "box", STONE)]})
    else:  # the plank bridge has no railing: a wrong line ends in the creek
        for side in (-1, 1):
            kids.append(part(f"Edge{'L' if side < 0 else 'R'}", (side * (width / 2 - 0.1), 0.04, 0),
                             (0.2, 0.08, length), "box", {"color": "#e0c23a", "smoothness": 0.3}, shadows=False))
    return {"name": name, "position": vec((a[0] + b[0]) / 2, top, (a[1] + b[1]) / 2), "rotation": vec(0, yaw, 0),
            "children": kids}


def ford_markers(name, a, b):
    """Red and white poles along both sides of a ford's gravel bar: the line to hold."""
    dx, dz = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dz)
    yaw = heading(dx, dz)
    kids = []
    n = int(length // 6)
    for k in range(n + 1):
        zz = -length / 2 + k * length / n
        for side in (-1, 1):
            mat = POST_RED if k % 2 == 0 else POST_WHITE
            kids.append(part(f"Pole{k}{'L' if side < 0 else 'R'}", (side * (ROAD_WIDTH / 2 + 0.3), 0.6, zz),
                             (0.14, 1.8, 0.14), "cylinder", mat))
    return {"name": name, "position": vec((a[0] + b[0]) / 2, FORD, (a[1] + b[1]) / 2), "rotation": vec(0, yaw, 0),
            "children": kids}


def water_world():
    objs = []
    # One water plane at the river's level over the whole valley: the ground hides it except
    # where the river, the creek and the valley lake lie below it.
    objs.append({"name": "ValleyWater", "tag": "Water", "position": [0, WATER, -120],
                 "components": [{"type": "WaterSurface", "size": [1024, 760], "cells": 64, "waveHeight": 0.05,
                                 "material": {"shader": "Water", "color": "#4a95b0b8", "secondColor": "#12405c"}}]})
    gaps = ford_gaps()
    objs.append({"name": "RiverVolumes", "children": river_volumes(RIVER, "River", gaps) +
                 river_volumes(CREEK, "Creek", gaps)})
    lake = VALLEY_LAKE
    objs.append(water_volume("ValleyLakeVolume", lake["center"][0], lake["center"][1], 2 * lake["shore"] + 10,
                             2 * lake["shore"] + 10, 0, lake["level"] - 0.3, lake["bed"] - 1.5))
    lake = MOUNTAIN_LAKE
    side = 2 * lake["shore"] + 16
    objs.append({"name": "MountainLake", "tag": "Water", "position": vec(lake["center"][0], lake["level"], lake["center"][1]),
                 "components": [{"type": "WaterSurface", "size": [side, side], "cells": 32, "waveHeight": 0.06,
                                 "material": {"shader": "Water", "color": "#3f86a8c0", "secondColor": "#0c3550"}}]})
    objs.append(water_volume("MountainLakeVolume", lake["center"][0], lake["center"][1], 2 * lake["shore"] + 10,
                             2 * lake["shore"] + 10, 0, lake["level"] - 0.3, lake["bed"] - 1.5))
    styles = {"orchard-mill": "wood", "mill-crossroads": "plank", "village-hillfarm": "stone"}
    names = {"orchard-mill": "WestBridge", "mill-crossroads": "CreekBridge", "village-hillfarm": "StoneBridge",
             "lumber-ford": "MillFord", "village-dock": "DockFord"}
    for edge in EDGES:
        for kind, a, b in span_points(edge):
            if kind == "bridge":
                objs.append(bridge(names[edge], a, b, styles[edge]))
            else:
                objs.append(ford_markers(names[edge], a, b))
    return objs


# ---------------------------------------------------------------------------------------------
# Yards: buildings and props around the nodes, kept clear of the roads that leave them
# ---------------------------------------------------------------------------------------------
YARD_PROPS = {
    # node: [(template or prop kind, distance from the centre, width it needs in degrees)]
    "meadow": [("Barn", 24, 40), ("Silo", 22, 18), ("HayStack", 17, 14), ("HayStack", 18, 14), ("Fence", 27, 16),
               ("Fence", 27, 16), ("Fence", 27, 16)],
    "lumber": [("Warehouse", 28, 50), ("House", 22, 26), ("LogPile", 17, 16), ("LogPile", 17, 16),
               ("LogPile", 24, 16), ("PlankStack", 24, 14)],
    "orchard": [("House", 20, 30), ("Barn", 24, 40), ("Fence", 24, 16), ("Fence", 24, 16)],
    "mill": [("House", 20, 30), ("Silo", 20, 18), ("Silo", 23, 18), ("House", 22, 30)],
    "village": [("House", 27, 22), ("House", 30, 22), ("House", 33, 22), ("Warehouse", 40, 44), ("House", 36, 22),
                ("House", 38, 22), ("Silo", 30, 14)],
    "hillfarm": [("Barn", 22, 40), ("Silo", 20, 18), ("House", 21, 28), ("HayStack", 16, 14)],
    "quarry": [("Warehouse", 28, 50), ("Boulders", 20, 24), ("Boulders", 22, 24), ("Boulders", 24, 24)],
    "dock": [("House", 15, 36), ("Jetty", 0, 0)],
    "pass": [("Cairn", 14, 16), ("House", 18, 34)],
    "dairy": [("Barn", 24, 40), ("House", 20, 28), ("Fence", 25, 16), ("Fence", 25, 16), ("Silo", 22, 18)],
    "hut": [("House", 16, 34), ("Fence", 18, 16)],
}


def road_directions(node):
    x, z = NODES[node][:2]
    dirs = []
    for prof in PROFILES.values():
        for i in (0, -1):
            p = prof[i]
            if math.hypot(p[0] - x, p[1] - z) < 1.0:
                q = prof[min(4, len(prof) - 1)] if i == 0 else prof[max(-5, -len(prof))]
                dirs.append(math.degrees(math.atan2(q[0] - x, q[1] - z)) % 360.0)
    return dirs


def prop_object(kind, name, pos, yaw, rng):
    if kind in ("Barn", "House", "Warehouse", "Silo", "HayStack", "Fence"):
        return {"template": kind, "name": name, "position": vec(*pos), "rotation": vec(0, yaw, 0)}
    if kind == "LogPile":
        kids = []
        for k, (x, y) in enumerate([(-0.75, 0.38), (0, 0.38), (0.75, 0.38), (-0.375, 1.03), (0.375, 1.03)]):
            kids.append(part(f"Log{k + 1}", (x, y, 0), (0.75, 5, 0.75), "cylinder",
                             {"color": "#6b4a2b", "texture": "wood"}, rotation=(90, 0, 0)))
        kids.append({"name": "Collider", "position": [0, 0.7, 0],
                     "components": [{"type": "BoxCollider", "size": [2.4, 1.4, 5]}]})
        return {"name": name, "position": vec(*pos), "rotation": vec(0, yaw, 0), "children": kids}
    if kind == "PlankStack":
        return {"name": name, "position": vec(*pos), "rotation": vec(0, yaw, 0),
                "children": [{"name": "Planks", "position": [0, 0.6, 0], "scale": [2.2, 1.2, 5],
                              "components": [{"type": "BoxCollider", "size": [1, 1, 1]},
                                             mesh("box", {"color": "#d6a86b", "texture": "wood", "tiling": [1, 6]})]}]}
    if kind == "Boulders":
        kids = []
        for k in range(4):
            r = 1.2 + rng.random() * 1.6
            kids.append({"name": f"Boulder{k + 1}", "position": vec(rng.uniform(-3, 3), r * 0.4, rng.uniform(-3, 3)),
                         "scale": vec(r * 1.3, r, r * 1.1),
                         "components": [{"type": "SphereCollider", "radius": 0.5}, mesh("sphere", "Rock")]})
        return {"name": name, "position": vec(*pos), "rotation": vec(0, yaw, 0), "children": kids}
    if kind == "Cairn":
        kids = [part(f"Stone{k + 1}", (0, 0.5 + k * 0.8, 0), (2.2 - k * 0.5, 1.0, 2.0 - k * 0.45), "sphere", "Rock")
                for k in range(4)]
        kids.append(part("Pole", (0, 3.2, 0), (0.12, 2.4, 0.12), "cylinder", POST_RED))
        kids.append(part("Flag", (0.45, 4.1, 0), (0.8, 0.5, 0.04), "box", {"color": "#ffc531", "smoothness": 0.3}))
        return {"name": name, "position": vec(*pos), "rotation": vec(0, yaw, 0), "children": kids,
                "components": [{"type": "CylinderCollider", "center": [0, 1.2, 0], "radius": 1.1, "height": 2.4}]}
    raise ValueError(kind)


def jetty(node, field):
    """A wooden jetty from the dock out over the valley lake."""
    x, z = NODES[node][:2]
    cx, cz = VALLEY_LAKE["center"]
    d = math.hypot(cx - x, cz - z)
    ux, uz = (cx - x) / d, (cz - z) / d
    start = VALLEY_LAKE["shore"] + 6
    sx, sz = cx - ux * start, cz - uz * start
    length = 26
    mx, mz = sx + ux * length / 2, sz + uz * length / 2
    kids = [{"name": "Deck", "tag": "Land", "position": [0, 0, 0],
             "components": [{"type": "BoxCollider", "size": [3.5, 0.3, length]}],
             "children": [part("Boards", (0, 0, 0), (3.5, 0.3, length), "box", dict(WOOD, tiling=[1, 8]))]}]
    for k in range(5):
        zz = -length / 2 + 2 + k * (length - 4) / 4
        for side in (-1, 1):
            kids.append(part(f"Pile{k}{side}", (side * 1.5, -1.4, zz), (0.3, 3.0, 0.3), "cylinder", WOOD_DARK))
    return {"name": "Jetty", "position": vec(mx, field.height(sx, sz) + 0.6, mz), "rotation": vec(0, heading(ux, uz), 0),
            "children": kids}


FOOTPRINT = {"Barn": 9.0, "House": 6.0, "Warehouse": 14.5, "Silo": 3.5, "HayStack": 2.5, "Fence": 3.5,
             "LogPile": 3.0, "PlankStack": 3.0, "Boulders": 4.5, "Cairn": 2.0}


# Metres past each level's last gate, along its last leg, kept clear like a leg: a newcomer who
# misses the finish gate, or brakes late after it, rolls on into open ground.
RUN_OUT = 40.0


def driven_legs(route):
    """The legs between a level's gates, and its run-out past the last one."""
    gates = gate_points(route)
    legs = list(zip(gates, gates[1:]))
    (ax, az, _), (bx, bz, _) = gates[-2], gates[-1]
    d = math.hypot(bx - ax, bz - az)
    legs.append(((bx, bz), (bx + (bx - ax) / d * RUN_OUT, bz + (bz - az) / d * RUN_OUT)))
    return legs


def route_clearance(x, z):
    """Distance from (x, z) to the nearest leg driven by any level (or its run-out)."""
    best = 1e9
    for level in LEVELS:
        for a, b in driven_legs(level[0]):
            if abs(a[0] - x) > 80 and abs(b[0] - x) > 80:
                continue
            d, _ = distance_to_segment(x, z, a[0], a[1], b[0], b[1])
            best = min(best, d)
    return best


def yards_world(field):
    rng = random.Random(7)
    objs = []
    for node, props in YARD_PROPS.items():
        x, z = NODES[node][:2]
        roads = road_directions(node)
        taken = [(d, 34.0) for d in roads]
        kids = []
        for k, (kind, dist, width) in enumerate(props):
            name = f"{kind}{k + 1}"
            if kind == "Jetty":
                kids.append(jetty(node, field))
                continue
            best = None
            for step in range(72):
                ang = (step * 5.0 + 17.0 * k) % 360.0
                gap = min(min(abs((ang - d + 180) % 360 - 180) - (w + width) / 2 for d, w in taken), 999)
                px, pz = x + dist * math.sin(math.radians(ang)), z + dist * math.cos(math.radians(ang))
                # The driven lines (turning circles included) keep a lane clear round every prop.
                if gap >= 0 and route_clearance(px, pz) > FOOTPRINT[kind] + 7.0:
                    best = ang
                    break
            if best is None:
                print(f"  no room at {node} for {kind}")
                continue
            ang = best
            taken.append((ang, width))
            px, pz = x + dist * math.sin(math.radians(ang)), z + dist * math.cos(math.radians(ang))
            yaw = (ang + 180.0) % 360.0  # doors face the yard
            if kind == "Fence":
                yaw = (ang + 90.0) % 360.0
            kids.append(prop_object(kind, name, (px, field.height(px, pz), pz), yaw, rng))
        objs.append({"name": "Yard_" + node.capitalize(), "children": kids})
    return objs


def write_world(field):
    obj = {"name": "MountainWorld", "children": water_world() + yards_world(field)}
    return write_template("Mountain_World", """The shared world of Summer_5_day, the same in every look: the valley water and the
mountain lake with their "Water" volumes (below the water line, so only a vehicle that sinks
into the water trips them; the fords' gravel bars have none), the bridges (decks tagged "Land"),
the ford poles, and the farms, yards and village at the road network's nodes.""", obj)


# ---------------------------------------------------------------------------------------------
# Levels: each drives a chain of nodes; its gates stand on the edges' points
# ---------------------------------------------------------------------------------------------
LOOKS = ["SUMMER_04", "SUMMER_05", "WINTER_04", "WINTER_05", "AUTOMN_04", "AUTOMN_05"]

# (route, look, weather, goods, limit in seconds or None, mission)
LEVELS = [
    (["meadow", "lumber"], "SUMMER_05", "Clear", "WOOD_GOODS", None,
     "Haul the plank bundles from the meadow farm down to the lumber yard. Easy on the bumps: "
     "keep every bundle on the trolley!"),
    (["orchard", "meadow", "lumber"], "SUMMER_04", "Clear", "HEYSACK_GOODS", 1.0,
     "The sawmill's horses need hay: take the bales from the orchard past the meadow farm to the "
     "lumber yard before the clock runs out."),
    (["orchard", "mill", "crossroads", "village"], "WINTER_04", "Snow", "SACK_GOODS", None,
     "Grain for the village bakery: over the wooden bridge to the mill, then across the narrow "
     "creek bridge. Stay in the middle of the planks!"),
    (["lumber", "crossroads", "village"], "AUTOMN_04", "Clear", "BOX_GOODS", 1.0,
     "Boxes of apples for the village market. The short way crosses the river at the ford: follow "
     "the poles, the water is deep either side."),
    (["mill", "crossroads", "village", "hillfarm"], "SUMMER_05", "Rain", "CEMENT_GOODS", None,
     "Cement for the new barn on the hill farm: over the creek, through the village, across the "
     "stone bridge and up the hill in the rain."),
    (["mill", "crossroads", "village", "pass"], "WINTER_05", "Fog", "WOOD_GOODS", 1.0,
     "Planks for the pass hut, up the switchbacks in the fog. Watch for the gates: the road turns "
     "back on itself."),
    (["hillfarm", "lumber", "crossroads", "mill"], "AUTOMN_05", "Dusk", "TREE_GOODS", None,
     "Logs from the hill farm's wood to the mill before nightfall, by the lumber yard and the ford. "
     "Round logs roll: no sharp turns!"),
    (["village", "dock", "quarry", "hillfarm"], "SUMMER_04", "Dusk", "PLASTIC_GOODS", 1.0,
     "Drums of diesel from the village over the ford to the dock, round the lake to the quarry and "
     "along its rough track to the hill farm. Tall drums tip over on the ruts!"),
    (["hillfarm", "village", "pass", "dairy"], "WINTER_04", "Clear", "BOX_GOODS", None,
     "Supplies from the hill farm for the alpine dairy: down over the stone bridge, through the "
     "village and over the pass on to the plateau."),
    (["dairy", "pass", "village", "hillfarm"], "AUTOMN_04", "Rain", "CEMENT_GOODS", 1.0,
     "Cement left over from the dairy's new cellar, down the pass road in the rain to the hill "
     "farm. Brake before the hairpins, not in them!"),
    (["quarry", "hillfarm", "village", "dock"], "WINTER_05", "Snow", "HEYSACK_GOODS", None,
     "Hay for the dock's stables: from the quarry along the rough track, down through the village "
     "and across the ford in the snow."),
    (["orchard", "mill", "crossroads", "village", "pass", "dairy"], "AUTOMN_05", "Fog", "SACK_GOODS", 1.0,
     "Apples from the orchard up to the alpine dairy: two bridges, the village, then the long "
     "climb over the pass in thick fog."),
    (["hut", "pass", "village", "crossroads", "mill", "orchard"], "SUMMER_05", "Clear", "TREE_GOODS", None,
     "Timber from the lake hut all the way down to the orchard: along the mountain lake, over "
     "the pass, down the switchbacks and across both bridges."),
    (["quarry", "hillfarm", "village", "pass", "hut"], "WINTER_04", "Dusk", "PLASTIC_GOODS", 1.0,
     "Fuel drums from the quarry to the hut by the mountain lake before dark: the rough track, "
     "the stone bridge, the pass and the icy lakeside road."),
    (["meadow", "lumber", "crossroads", "village", "pass", "hut"], "AUTOMN_04", "Clear", "BOX_GOODS", 1.0,
     "The great haul: from the meadow farm by the lumber yard, through the ford and the village, "
     "over the pass to the hut at the far end of the mountain lake. Every box counts!"),
]

# The first levels are driven at a newcomer's pace (km/h top speed), as in the town series.
NEWCOMER_LEVELS = (1, 2)
NEWCOMER_SPEED = 30.0

GATE_GAP = 55.0      # metres: longer legs get gates in between
GATE_MIN = 14.0      # metres: closer points than this share a gate
SPAN_MARGIN = 9.0    # metres before and after a bridge or ford span where its gates stand
RUN_UP = 18.0        # metres of straight road lined up with a span before its first gate
MAX_TURN = 46.0      # degrees: sharper corners are rounded over several gates


def edge_between(a, b):
    for name, e in EDGES.items():
        pts = e["points"]
        if pts[0] == a and pts[-1] == b:
            return name, False
        if pts[0] == b and pts[-1] == a:
            return name, True
    raise ValueError(f"no road from {a} to {b}")


def route_points(route):
    """[(x, z, note)] of a route's edges in driving order: spans replaced by their gate points,
    with a straight run-up lined up with each span."""
    out = []
    for a, b in zip(route, route[1:]):
        name, rev = edge_between(a, b)
        e = EDGES[name]
        pts = [(p[0], p[1]) for p in edge_polyline(e)]
        kinds = ["road"] * (len(pts) - 1)
        for kind in ("bridge", "ford"):
            if kind in e:
                kinds[e[kind]] = kind
        if rev:
            pts = pts[::-1]
            kinds = kinds[::-1]
        seq = []
        for i, (x, z) in enumerate(pts):
            span_before = i > 0 and kinds[i - 1] != "road"
            span_after = i < len(kinds) and kinds[i] != "road"
            node = "node" if i in (0, len(pts) - 1) and (a if i == 0 else b) in NODES else "road"
            if span_after:
                nx, nz = pts[i + 1]
                d = math.hypot(nx - x, nz - z)
                ux, uz = (nx - x) / d, (nz - z) / d
                # Road points inside the run-up give way to it.
                while seq and math.hypot(seq[-1][0] - x, seq[-1][1] - z) < SPAN_MARGIN + RUN_UP + 4.0 and len(seq) > 1:
                    seq.pop()
                seq.append((x - ux * (SPAN_MARGIN + RUN_UP), z - uz * (SPAN_MARGIN + RUN_UP), "road"))
                seq.append((x - ux * SPAN_MARGIN, z - uz * SPAN_MARGIN, "span-in"))
            elif span_before:
                px, pz = pts[i - 1]
                d = math.hypot(x - px, z - pz)
                ux, uz = (x - px) / d, (z - pz) / d
                seq.append((x + ux * SPAN_MARGIN, z + uz * SPAN_MARGIN, "span-out"))
                seq.append((x + ux * (SPAN_MARGIN + RUN_UP), z + uz * (SPAN_MARGIN + RUN_UP), "road"))
            else:
                after = [q for q in seq if q[2] == "span-out"]
                if after and i < len(pts) - 1:
                    so = after[-1]
                    if math.hypot(x - so[0], z - so[1]) < RUN_UP + 4.0:
                        continue
                seq.append((x, z, node))
        if out:
            seq = seq[1:]
        out.extend(seq)
    # Points of the road that the run-ups pass are dropped.
    clean = [out[0]]
    for p in out[1:]:
        if math.hypot(p[0] - clean[-1][0], p[1] - clean[-1][1]) < 6.0 and p[2] == "road":
            continue
        clean.append(p)
    return round_corners(clean)


def turn_angle(a, b, c):
    h1 = math.atan2(b[0] - a[0], b[1] - a[1])
    h2 = math.atan2(c[0] - b[0], c[1] - b[1])
    return abs((math.degrees(h2 - h1) + 180.0) % 360.0 - 180.0)


def round_corners(pts):
    """Replaces each corner sharper than MAX_TURN by points on an arc, so no gate asks for more
    than MAX_TURN degrees; the autopilot, like a driver, comes into every gate slowly. Where the
    legs are too short for the arc (turning back at a yard), the route swings round a turning
    circle on the yard instead."""
    out = [pts[0]]
    for i in range(1, len(pts) - 1):
        a, b, c = out[-1], pts[i], pts[i + 1]
        theta = turn_angle(a, b, c)
        if theta <= MAX_TURN or b[2] in ("span-in", "span-out"):
            out.append(b)
            continue
        d1 = math.hypot(b[0] - a[0], b[1] - a[1])
        d2 = math.hypot(c[0] - b[0], c[1] - b[1])
        u = ((b[0] - a[0]) / d1, (b[1] - a[1]) / d1)
        v = ((c[0] - b[0]) / d2, (c[1] - b[1]) / d2)
        right = (u[0] * v[1] - u[1] * v[0]) < 0  # clockwise seen from above
        side = 1.0 if right else -1.0
        nx, nz = u[1] * side, -u[0] * side  # towards the inside of the turn
        radius = 16.0  # wide enough to take a load of logs round at the autopilot's pace
        half = math.radians(theta) / 2.0
        t = radius * math.tan(half)
        if theta < 100.0 and t > 0.45 * min(d1, d2):
            # Corners close together (a hairpin in two bends): a tighter arc fits between them.
            t = 0.45 * min(d1, d2)
            radius = t / math.tan(half)
        if t <= 0.45 * d1 and t <= 0.45 * d2:
            p0 = (b[0] - u[0] * t, b[1] - u[1] * t)
            cx, cz = p0[0] + nx * radius, p0[1] + nz * radius
            steps = int(math.ceil(theta / MAX_TURN))
            a0 = math.atan2(p0[0] - cx, p0[1] - cz)
            sweep = math.radians(theta) * side
            for k in range(steps + 1):
                ang = a0 + sweep * k / steps
                out.append((cx + radius * math.sin(ang), cz + radius * math.cos(ang), "arc"))
            continue
        # Turning circle: tangent to the incoming leg at the corner, on the inside of the turn.
        radius = 9.0
        cx, cz = b[0] + nx * radius, b[1] + nz * radius
        a0 = math.atan2(b[0] - cx, b[1] - cz)
        h0 = math.atan2(u[0], u[1])
        out.append(b)
        step = math.radians(MAX_TURN) * side
        for k in range(1, 12):
            ang = a0 + step * k
            q = (cx + radius * math.sin(ang), cz + radius * math.cos(ang))
            head = h0 + step * k
            to_next = math.atan2(c[0] - q[0], c[1] - q[1])
            out.append((q[0], q[1], "arc"))
            if abs((math.degrees(to_next - head) + 180.0) % 360.0 - 180.0) <= MAX_TURN / 2.0:
                break
    out.append(pts[-1])
    return out


def gate_points(route):
    pts = route_points(route)
    gates = [pts[0]]
    for p in pts[1:]:
        last = gates[-1]
        d = math.hypot(p[0] - last[0], p[1] - last[1])
        if d < GATE_MIN and p[2] in ("road", "node") and p is not pts[-1]:
            i = pts.index(p)
            if i + 1 < len(pts) and turn_angle(last, p, pts[i + 1]) < 15.0:
                continue
        if d > GATE_GAP and last[2] != "span-in":
            n = int(math.ceil(d / GATE_GAP))
            for k in range(1, n):
                gates.append((last[0] + (p[0] - last[0]) * k / n, last[1] + (p[1] - last[1]) * k / n, "road"))
        gates.append(p)
    return gates


def route_length(gates):
    return sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(gates, gates[1:]))


def write_level(n, field):
    route, look, weather, goods, limit, mission = LEVELS[n - 1]
    gates = gate_points(route)
    start, chain = gates[0], gates[1:]
    # Drop points too near the start marker (the vehicle and trolley stand there).
    while chain and math.hypot(chain[0][0] - start[0], chain[0][1] - start[1]) < 24.0:
        chain = chain[1:]
    first = chain[0]
    kids = [{"template": "StartMarker", "id": "start", "name": "Start",
             "position": vec(start[0], field.height(start[0], start[1]) + 0.02, start[1]),
             "rotation": vec(0, heading(first[0] - start[0], first[1] - start[1]), 0)}]
    prev = start
    count = len(chain)
    for i, g in enumerate(chain):
        nxt = chain[i + 1] if i + 1 < count else None
        ux, uz = g[0] - prev[0], g[1] - prev[1]
        d = math.hypot(ux, uz)
        ux, uz = ux / d, uz / d
        if nxt is not None:
            vx, vz = nxt[0] - g[0], nxt[1] - g[1]
            dv = math.hypot(vx, vz)
            ux, uz = ux + vx / dv, uz + vz / dv
        yaw = heading(ux, uz)
        pos = vec(g[0], field.height(g[0], g[1]), g[1])
        if nxt is None:
            kids.append({"template": "FinishGate", "id": "finish", "name": "Finish", "position": pos,
                         "rotation": vec(0, yaw, 0),
                         "overrides": {"": {"CheckPoint": {"nextPoint": "@party"}}}})
            kids.append({"template": "FinishCelebration", "id": "party", "name": "Celebration", "position": pos,
                         "rotation": vec(0, yaw, 0)})
        else:
            cp = {"nextPoint": "@finish" if i + 1 == count - 1 else f"@c{i + 2}"}
            if i == 0:
                cp["isStartPoint"] = True
            kids.append({"template": "Checkpoint", "id": f"c{i + 1}", "name": f"Checkpoint{i + 1}", "position": pos,
                         "rotation": vec(0, yaw, 0), "overrides": {"": {"CheckPoint": cp}}})
        prev = g
    level = {"type": "Level", "LastKnownPosition": "@start", "goodType": goods, "lvlEnv": look,
             "MissionInfo": mission}
    if limit is not None:
        level["isTimedMission"] = True
        level["time"] = TIME_LIMITS.get(n, 600)
    level["parTime"] = PAR_TIMES[n]
    if n in NEWCOMER_LEVELS:
        level["speedLimit"] = NEWCOMER_SPEED
    obj = {"name": f"Level{n}", "active": False, "components": [level], "children": kids}
    length = route_length([start] + chain)
    names = " - ".join(route)
    path = write_template(f"MountainLevel_{n:02d}", f"""Mountain level {n}: {names} ({count} gates, {length:.0f} m), look {look}, weather {weather}.
The level object is inactive; the level manager switches it on when it is played.""", obj)
    return path, length, count


# Time limits of the timed levels, seconds: the autopilot's time at its default cruise plus
# a good third (it must finish with at least a fifth left; a player who keeps moving does).
TIME_LIMITS = {2: 105, 4: 140, 6: 170, 8: 205, 10: 215, 12: 260, 14: 330, 15: 360}

# Par times, seconds: a win with every crate kept within it earns the third star. Four fifths of
# the autopilot's time at its careful cruise, rounded up to 5 s: about its time at the tractor's
# top speed, so the third star takes a clean drive near the top speed where the road allows.
PAR_TIMES = {1: 35, 2: 60, 3: 75, 4: 80, 5: 95, 6: 100, 7: 115, 8: 120, 9: 135, 10: 130, 11: 135,
             12: 160, 13: 180, 14: 205, 15: 220}


# ---------------------------------------------------------------------------------------------
# Looks: sky, fog, sun and ground colours of each LVL_ENV, and the scenery each places
# ---------------------------------------------------------------------------------------------
LOOK_STYLE = {
    "SUMMER_04": dict(title="a warm afternoon at haymaking time",
                      sky=("#4f86c6", "#e9d7b0"), fog=("#e3d3b3", 0.0021), ambient=("#e0c9a4", "#5a4a34", 0.95),
                      sun=((38, -40, 0), "#ffe2b0", 1.25),
                      ground=dict(grassColor="#8aa23f", dirtColor="#9a7a4a", rockColor="#8c857a", trackColor="#a88a5c",
                                  snowLine=82)),
    "SUMMER_05": dict(title="a bright day with the meadows in flower",
                      sky=("#3d7fd6", "#cfe4f5"), fog=("#cfe2f0", 0.0016), ambient=("#a9c6e6", "#4c5a3a", 1.05),
                      sun=((50, 30, 0), "#fff6e6", 1.2),
                      ground=dict(grassColor="#5f9a38", dirtColor="#8c7048", rockColor="#86817a", trackColor="#9a7b52",
                                  snowLine=78)),
    "WINTER_04": dict(title="a crisp winter day under fresh snow",
                      sky=("#6f9ccc", "#e6eef5"), fog=("#dfe8f0", 0.0024), ambient=("#c8d6e6", "#7a8290", 1.05),
                      sun=((28, 160, 0), "#fff1de", 1.0),
                      ground=dict(grassColor="#eef2f6", dirtColor="#cdd3da", rockColor="#6f6d6a", trackColor="#8d8478",
                                  snowLine=0, snowColor="#f7f9fc")),
    "WINTER_05": dict(title="a cold blue winter afternoon with the sun going down early",
                      sky=("#4a6fa5", "#c9d8ea"), fog=("#b9c9dc", 0.003), ambient=("#9fb6d4", "#5f6a7c", 0.95),
                      sun=((17, -120, 0), "#ffd9b8", 0.95),
                      ground=dict(grassColor="#e2e9f2", dirtColor="#b7c3d1", rockColor="#5c5f66", trackColor="#7d7a75",
                                  snowLine=0, snowColor="#eef3fa")),
    "AUTOMN_04": dict(title="golden autumn with the woods turning",
                      sky=("#5f8fc4", "#f0dcb8"), fog=("#e6d2b0", 0.0022), ambient=("#e3c8a0", "#5c4630", 0.95),
                      sun=((32, -60, 0), "#ffd39a", 1.2),
                      ground=dict(grassColor="#a0923e", dirtColor="#8a6a40", rockColor="#857c70", trackColor="#7e5f3c",
                                  snowLine=86)),
    "AUTOMN_05": dict(title="late autumn, bare woods and the first snow on the peaks",
                      sky=("#7d8fa3", "#d8cdbb"), fog=("#bcb3a5", 0.0034), ambient=("#b4aa9a", "#4f4234", 0.9),
                      sun=((40, 100, 0), "#f0dcc0", 0.95),
                      ground=dict(grassColor="#7c7a3c", dirtColor="#6e5434", rockColor="#78726a", trackColor="#64492f",
                                  snowLine=66)),
}

# Trees of each look by the kind of spot ("leafy" low down, "conifer" high up or in the woods).
LOOK_TREES = {
    "SUMMER_04": dict(leafy=["Leafy_Warm", "Leafy_Warm", "Leafy_Lush"], conifer=["Pine_Green"], rock="Rock_Grey"),
    "SUMMER_05": dict(leafy=["Leafy_Lush", "Leafy_Green"], conifer=["Pine_Green"], rock="Rock_Grey"),
    "WINTER_04": dict(leafy=["Bare_Snow"], conifer=["Pine_Snow"], rock="Rock_Snow"),
    "WINTER_05": dict(leafy=["Bare_Snow", "Bare_Plain"], conifer=["Pine_Frost"], rock="Rock_Snow"),
    "AUTOMN_04": dict(leafy=["Leafy_Orange", "Leafy_Red", "Leafy_Yellow", "Leafy_Orange"], conifer=["Pine_Green"],
                      rock="Rock_Grey"),
    "AUTOMN_05": dict(leafy=["Leafy_Brown", "Bare_Plain", "Leafy_Brown", "Leafy_Red"], conifer=["Pine_Dark"],
                      rock="Rock_Grey"),
}

BARK = {"color": "#5a3e25", "texture": "wood", "smoothness": 0.05}
SNOW = {"color": "#f4f7fb", "texture": "noise", "smoothness": 0.15}
FROST = {"color": "#dfe9f2", "texture": "noise", "smoothness": 0.2}

LEAFY = {"Warm": ("#7d9a35", "#8fae3e"), "Lush": ("#3f7a2c", "#4a8a33"), "Green": ("#4c8a30", "#5b9b3a"),
         "Orange": ("#d9822b", "#e39a3a"), "Red": ("#b5402a", "#c85a32"), "Yellow": ("#d9b23a", "#e6c54a"),
         "Brown": ("#8a5a2b", "#9a6a35")}
PINES = {"Green": ("#2d5e2a", "#346b30", None), "Dark": ("#234a26", "#2b5530", None),
         "Snow": ("#2a4f2c", "#30592f", SNOW), "Frost": ("#4f7166", "#5d7f73", FROST)}


def leaf(color):
    return {"color": color, "texture": "noise", "smoothness": 0.05}


def tree_templates():
    out = {}
    for name, (low, high) in LEAFY.items():
        out["MTree_Leafy_" + name] = ("A leafy tree, about 8 m tall; only the trunk collides.", {
            "name": "Tree", "components": [{"type": "CylinderCollider", "center": [0, 1.5, 0], "radius": 0.35, "height": 3}],
            "children": [part("Trunk", (0, 1.6, 0), (0.6, 3.2, 0.6), "cylinder", BARK),
                         part("Crown", (0, 5.0, 0), (4.6, 4.2, 4.6), "sphere", leaf(low)),
                         part("CrownTop", (0.6, 6.6, 0.3), (3.0, 2.8, 3.0), "sphere", leaf(high))]})
    for name, (low, high, cap) in PINES.items():
        kids = [part("Trunk", (0, 1.5, 0), (0.5, 3.0, 0.5), "cylinder", BARK),
                part("Lower", (0, 4.5, 0), (4.4, 5.0, 4.4), "cone", leaf(low)),
                part("Upper", (0, 7.8, 0), (3.0, 4.2, 3.0), "cone", leaf(high))]
        if cap:
            kids += [part("LowerSnow", (0, 5.4, 0), (3.4, 3.4, 3.4), "cone", cap),
                     part("UpperSnow", (0, 8.6, 0), (2.1, 2.7, 2.1), "cone", cap)]
        out["MTree_Pine_" + name] = ("A pine, about 11 m tall%s; only the trunk collides." %
                                     (" under snow" if cap else ""), {
            "name": "Pine", "components": [{"type": "CylinderCollider", "center": [0, 1.5, 0], "radius": 0.3, "height": 3}],
            "children": kids})
    for name, cap in (("Plain", None), ("Snow", SNOW)):
        kids = [part("Trunk", (0, 2.4, 0), (0.55, 4.8, 0.55), "cylinder", BARK)]
        for k, (yaw, tilt, y) in enumerate([(0, 40, 4.2), (120, 45, 3.6), (240, 38, 4.6), (60, 30, 5.4)]):
            kids.append(part(f"Branch{k + 1}", (0.9 * math.sin(math.radians(yaw)), y, 0.9 * math.cos(math.radians(yaw))),
                             (0.22, 2.4, 0.22), "cylinder", BARK, rotation=(tilt, yaw, 0)))
        if cap:
            kids.append(part("SnowTop", (0, 4.9, 0), (0.7, 0.25, 0.7), "sphere", cap))
        out["MTree_Bare_" + name] = ("A bare tree in winter%s, about 6 m tall; only the trunk collides." %
                                     (" with snow on it" if cap else ""), {
            "name": "BareTree", "components": [{"type": "CylinderCollider", "center": [0, 1.5, 0], "radius": 0.3, "height": 3}],
            "children": kids})
    for name, cap in (("Grey", None), ("Snow", SNOW)):
        kids = [part("Stone", (0, 0.55, 0), (2.6, 1.7, 2.2), "sphere", "Rock"),
                part("Chip", (1.0, 0.35, 0.6), (1.2, 0.9, 1.1), "sphere", "Rock")]
        if cap:
            kids.append(part("Snow", (0, 1.25, 0), (2.0, 0.5, 1.7), "sphere", cap))
        out["MRock_" + name] = ("A boulder, about 2.5 m across%s." % (" with snow on it" if cap else ""), {
            "name": "Rock", "components": [{"type": "SphereCollider", "center": [0, 0.6, 0], "radius": 1.1}],
            "children": kids})
    return out


def scenery_spots(field):
    """Deterministic places for trees and rocks: clear of roads, water, yards and cliffs."""
    rng = random.Random(1234)
    spots = []
    grid = 15.0
    x = -470.0
    while x < 470.0:
        z = -470.0
        while z < 470.0:
            px, pz = x + rng.uniform(-6, 6), z + rng.uniform(-6, 6)
            z += grid
            wood = value_noise(px / 110.0, pz / 110.0, 31)
            keep = 0.62 if wood > 0.58 else 0.07
            if rng.random() > keep:
                continue
            near = roads_near(px, pz, ("road", "ford", "bridge"))
            if near and min(d for d, _, _ in near) < ROAD_WIDTH / 2 + 5:
                continue
            if river_distance(px, pz, RIVER) < RIVER["halfwidth"] + 7 or river_distance(px, pz, CREEK) < 11:
                continue
            if any(math.hypot(px - l["center"][0], pz - l["center"][1]) < l["shore"] + 4 for l in LAKES):
                continue
            if any(math.hypot(px - NODES[n][0], pz - NODES[n][1]) < r + 10 for n, r, _ in YARDS):
                continue
            h = field.height(px, pz)
            slope = field.slope(px, pz)
            if h < WATER + 0.6 or slope > 0.75 or h > 110:
                continue
            kind = "rock" if slope > 0.45 or rng.random() < 0.05 else (
                "conifer" if h > 24 or wood > 0.7 or rng.random() < 0.2 else "leafy")
            spots.append((kind, px, h - 0.15, pz, rng.uniform(0, 360), rng.uniform(0.8, 1.25), rng.random()))
        x += grid
    return spots


def extras(look, field, rng):
    """The props a look adds: hay in summer, flowers, snowmen and drifts in winter, pumpkins and
    leaves in autumn. Kept off the roads like the trees."""
    out = []

    def free_spot(cx, cz, radius):
        for _ in range(40):
            a, r = rng.uniform(0, 2 * math.pi), rng.uniform(0, radius)
            px, pz = cx + r * math.sin(a), cz + r * math.cos(a)
            near = roads_near(px, pz, ("road", "ford", "bridge"))
            if near and min(d for d, _, _ in near) < ROAD_WIDTH / 2 + 3:
                continue
            if river_distance(px, pz, RIVER) < RIVER["halfwidth"] + 5 or field.height(px, pz) < 0.5:
                continue
            return px, field.height(px, pz), pz
        return None

    fields = [(-250, -300, 60), (-380, -200, 50), (120, -220, 50), (-120, -300, 50), (-300, -50, 40)]
    if look == "SUMMER_04":
        for k in range(18):
            cx, cz, r = fields[k % len(fields)]
            p = free_spot(cx, cz, r)
            if p:
                out.append({"template": "HayStack", "name": f"Hay{k + 1}", "position": vec(*p),
                            "rotation": vec(0, rng.uniform(0, 180), 0)})
    elif look == "SUMMER_05":
        colours = ["#f2d13a", "#f2f4f7", "#e5484d", "#b06ad9", "#f2f4f7"]
        for k in range(90):
            cx, cz, r = fields[k % len(fields)] if k % 3 else (rng.uniform(-400, 400), rng.uniform(-400, 120), 30)
            p = free_spot(cx, cz, r)
            if p:
                out.append(part(f"Flowers{k + 1}", (p[0], p[1] + 0.05, p[2]), (1.8, 0.3, 1.8), "sphere",
                                {"color": colours[k % len(colours)]}, shadows=False))
    elif look in ("WINTER_04", "WINTER_05"):
        for k, (cx, cz) in enumerate([(96, 96), (140, 60), (-160, 96)][: 3 if look == "WINTER_04" else 2]):
            p = free_spot(cx, cz, 6)
            if not p:
                continue
            x, y, z = p
            out.append({"name": f"Snowman{k + 1}", "position": vec(x, y, z), "rotation": vec(0, rng.uniform(0, 360), 0),
                        "components": [{"type": "CylinderCollider", "center": [0, 1, 0], "radius": 0.7, "height": 2}],
                        "children": [part("Base", (0, 0.6, 0), (1.5, 1.4, 1.5), "sphere", SNOW),
                                     part("Body", (0, 1.55, 0), (1.05, 1.0, 1.05), "sphere", SNOW),
                                     part("Head", (0, 2.25, 0), (0.7, 0.7, 0.7), "sphere", SNOW),
                                     part("Nose", (0, 2.25, 0.45), (0.12, 0.35, 0.12), "cone",
                                          {"color": "#e07a1f"}, rotation=(90, 0, 0)),
                                     part("Hat", (0, 2.65, 0), (0.5, 0.3, 0.5), "cylinder", {"color": "#1c1f26"})]})
        for k in range(50):
            cx, cz, r = fields[k % len(fields)]
            p = free_spot(cx, cz, r + 30)
            if p:
                out.append(part(f"Drift{k + 1}", (p[0], p[1] - 0.1, p[2]), (rng.uniform(2.5, 5), 0.7, rng.uniform(2, 4)),
                                "sphere", SNOW, rotation=(0, rng.uniform(0, 180), 0), shadows=False))
    else:
        leaves = ["#c8692a", "#b8452a", "#d9a23a"] if look == "AUTOMN_04" else ["#7a4f2a", "#8a5a2b", "#6a4326"]
        for k in range(55):
            cx, cz, r = fields[k % len(fields)]
            p = free_spot(cx, cz, r + 20)
            if p:
                out.append(part(f"Leaves{k + 1}", (p[0], p[1] - 0.05, p[2]), (rng.uniform(1.5, 3), 0.35, rng.uniform(1.5, 3)),
                                "sphere", leaf(leaves[k % 3]), rotation=(0, rng.uniform(0, 180), 0), shadows=False))
        if look == "AUTOMN_04":
            for k in range(26):
                cx, cz = [(-345, -130), (-300, -330), (60, -250)][k % 3]
                p = free_spot(cx, cz, 40)
                if p:
                    s = rng.uniform(0.7, 1.1)
                    out.append({"name": f"Pumpkin{k + 1}", "position": vec(p[0], p[1], p[2]),
                                "children": [part("Body", (0, 0.3 * s, 0), (0.9 * s, 0.6 * s, 0.9 * s), "sphere",
                                                  {"color": "#e0731c", "smoothness": 0.4}),
                                             part("Stem", (0, 0.65 * s, 0), (0.1, 0.2, 0.1), "cylinder",
                                                  {"color": "#4a5a22"})]})
        else:
            for k in range(12):
                cx, cz, r = fields[k % len(fields)]
                p = free_spot(cx, cz, r)
                if p:
                    out.append({"template": "HayStack", "name": f"Hay{k + 1}", "position": vec(*p),
                                "rotation": vec(0, rng.uniform(0, 180), 0)})
    return out


def orchard_rows(look, field):
    """Rows of fruit trees by the orchard farm, dressed for the season."""
    kind = {"SUMMER_04": "Leafy_Lush", "SUMMER_05": "Leafy_Green", "WINTER_04": "Bare_Snow",
            "WINTER_05": "Bare_Snow", "AUTOMN_04": "Leafy_Orange", "AUTOMN_05": "Leafy_Brown"}[look]
    out = []
    cx, cz = -395, -160
    for row in range(5):
        for col in range(6):
            x, z = cx + col * 9.0 + (row % 2) * 4.5, cz + row * 10.0
            near = roads_near(x, z, ("road",))
            if near and min(d for d, _, _ in near) < ROAD_WIDTH / 2 + 4:
                continue
            out.append({"template": "MTree_" + kind, "name": f"Fruit{row + 1}_{col + 1}",
                        "position": vec(x, field.height(x, z) - 0.1, z), "scale": [0.6, 0.6, 0.6]})
    return out


# Camera draw distances by layer come from the scene camera's LayerCullingScript: small props
# go at 100 m, boulders at 150 m; trees and buildings stay in view up to the fog.
NEAR_LAYER, MIDDLE_LAYER = 9, 14


def on_layer(obj, layer):
    """Puts every drawn part of an object tree on `layer`."""
    if any(c.get("type") == "MeshRenderer" for c in obj.get("components", [])):
        obj["layer"] = layer
    for child in obj.get("children", []):
        on_layer(child, layer)
    return obj


def write_looks(field):
    written = []
    for name, (comment, obj) in tree_templates().items():
        if name.startswith("MRock_"):
            on_layer(obj, MIDDLE_LAYER)
        written.append(write_template(name, comment, obj))
    spots = scenery_spots(field)
    for look in LOOKS:
        style, trees = LOOK_STYLE[look], LOOK_TREES[look]
        rng = random.Random(LOOKS.index(look) + 100)
        kids = []
        for k, (kind, x, y, z, yaw, scale, pick) in enumerate(spots):
            names = [trees["rock"]] if kind == "rock" else trees[kind]
            template = ("MRock_" if kind == "rock" else "MTree_") + names[int(pick * len(names)) % len(names)].replace(
                "Rock_", "")
            kids.append({"template": template, "name": f"{kind.capitalize()}{k + 1}", "position": vec(x, y, z),
                         "rotation": vec(0, yaw, 0), "scale": vec(scale, scale, scale)})
        kids += orchard_rows(look, field) + [on_layer(o, NEAR_LAYER) for o in extras(look, field, rng)]
        scenery = f"MountainScenery_{look.title().replace('_', '')}"
        written.append(write_template(scenery, f"""Scenery of the look {look} of Summer_5_day ({style['title']}): trees, rocks and the
season's props, placed by the look's EnvManager when the look is switched on.""",
                                      {"name": "Scenery", "children": kids}))
        g = dict(style["ground"])
        g["material"] = {"texture": "grass", "tiling": [1, 1], "smoothness": 0.05 if "WINTER" not in look else 0.25}
        env = {"name": f"Env_{look.title().replace('_', '')}", "active": False,
               "components": [
                   {"type": "SceneLook", "fog": "Exponential", "fogColor": style["fog"][0], "fogDensity": style["fog"][1],
                    "ambientSky": style["ambient"][0], "ambientGround": style["ambient"][1],
                    "ambientIntensity": style["ambient"][2], "sun": "@sun"},
                   {"type": "SkyManager", "Sky": {"shader": "Sky", "color": style["sky"][0], "secondColor": style["sky"][1]}},
                   dict({"type": "TerrainLook"}, **g),
                   {"type": "EnvManager", "Offroad_City_Env_Final_Env": "template:" + scenery}],
               "children": [{"id": "sun", "name": "Sun", "rotation": list(style["sun"][0]),
                             "components": [{"type": "Light", "lightType": "Directional", "color": style["sun"][1],
                                             "intensity": style["sun"][2], "shadows": True}]}]}
        written.append(write_template(f"MountainLook_{look.title().replace('_', '')}",
                                      f"""The look {look} of Summer_5_day: {style['title']}. Its sky, fog, sun and ground
colours (TerrainLook; the scene points it at its ground), and its scenery template, which its
EnvManager places once when the level manager switches the look on.""", env))
    return written, len(spots)


def write_free_coins():
    """Free drive's coins: one every COIN_SPACING metres along every road of the network, at the
    road's height (on a bridge, its deck's; in a ford, the gravel bar's), none twice where roads
    meet."""
    children = []
    placed = []
    for name, prof in PROFILES.items():
        next_s = COIN_SPACING / 2
        for a, b in zip(prof, prof[1:]):
            while next_s <= b[4]:
                t = (next_s - a[4]) / max(b[4] - a[4], 1e-6)
                x, z = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
                h = a[2] if a[3] == "ford" else a[2] + (b[2] - a[2]) * t
                next_s += COIN_SPACING
                if any(math.hypot(x - px, z - pz) < COIN_SPACING / 2 for px, pz in placed):
                    continue
                placed.append((x, z))
                children.append({"template": "Coin", "name": f"Coin{len(children) + 1}", "position": vec(x, h, z),
                                 "rotation": vec(0, heading(b[0] - a[0], b[1] - a[1]), 0)})
    obj = {"name": "FreeModeCoins", "active": False, "children": children}
    write_template("Mountain_Coins", f"Free drive's {len(children)} coins along every road of the mountain map "
                   "(LevelsManager.coins switches\nthem on in free mode).", obj)
    return f"Mountain_Coins.json: {len(children)} coins"


COIN_SPACING = 32.0


def write_weather():
    kids = []
    ids = []
    for n, level in enumerate(LEVELS, 1):
        weather = level[2]
        ids.append(f"@l{n:02d}")
        kids.append({"template": "Weather_" + weather, "id": f"l{n:02d}", "name": f"Level{n:02d}_{weather}"})
    obj = {"name": "Weather", "components": [{"type": "WeatherManager", "WeatherItems": ids}], "children": kids}
    return write_template("Weather_Mountain", """The weather of each mountain level (entry i serves level i + 1): clear, rain, snow, fog
or dusk, chosen with the level's look. Instanced in Summer_5_day after the level manager, so a
weather's sky, fog and sun replace the look's on the first frame; the scene sets the minimap.""", obj)


def report(field):
    for name, prof in PROFILES.items():
        worst_grade, worst_cut, worst_fill = 0.0, 0.0, 0.0
        for a, b in zip(prof, prof[1:]):
            ds = b[4] - a[4]
            if ds > 0 and a[3] == "road":
                worst_grade = max(worst_grade, abs(b[2] - a[2]) / ds)
            nat = natural(a[0], a[1])
            worst_cut = max(worst_cut, nat - a[2])
            worst_fill = max(worst_fill, a[2] - nat)
        print(f"  {name:20s} {prof[-1][4]:6.0f} m  grade {worst_grade * 100:4.1f}%  cut {worst_cut:5.1f}  "
              f"fill {worst_fill:5.1f}")
    # Water must show only where it belongs: no dry ground below a water plane's level.
    lake = MOUNTAIN_LAKE
    side = lake["shore"] + 8
    low = 0
    for iz in range(RES):
        for ix in range(RES):
            x, z = -HALF + CELL * ix, -HALF + CELL * iz
            if abs(x - lake["center"][0]) < side and abs(z - lake["center"][1]) < side:
                if field.q[iz * RES + ix] < lake["level"] and math.hypot(x - lake["center"][0], z - lake["center"][1]) > lake["shore"]:
                    low += 1
    if low:
        print(f"  warning: {low} samples round the mountain lake lie below its water")


def main(args):
    field = Field()
    print(f"ground {field.lo:.1f} .. {field.hi:.1f} m")
    report(field)
    if "--preview" in args:
        marks = [(n[0], n[1], (255, 40, 40)) for n in NODES.values()]
        for n in range(1, len(LEVELS) + 1):
            for g in gate_points(LEVELS[n - 1][0]):
                marks.append((g[0], g[1], (255, 230, 60)))
        preview(field, args[args.index("--preview") + 1], marks)
    print(write_ground(field))
    print(write_world(field))
    written, spots = write_looks(field)
    print(f"{len(written)} look, scenery and tree templates, {spots} scenery spots")
    print(write_weather())
    print(write_free_coins())
    for n in range(1, len(LEVELS) + 1):
        path, length, gates = write_level(n, field)
        print(f"{os.path.basename(path)}: {length:.0f} m, {gates} gates")


if __name__ == "__main__":
    main(sys.argv[1:])
