#!/usr/bin/env python3
"""Writes the authored data of the town series (scene "Offroad_City_Env_Final") from one design.

Everything placed by position outside the town's streets lives here, so that the ground, the
dirt roads painted on it, the checkpoint chains, the traffic and the scenery always agree:

  content/templates/Ground_City.json     the ground: heights, painted dirt roads
  content/templates/Town_Country.json    the yards and their props, the lake, trees, the fence
                                         and hills that close the map
  content/templates/TownLevel_NN.json    the 15 levels: mission, start, gates, finish, pick-up
                                         zones, obstacles, computer-driven vehicles, coins
  content/templates/Town_Traffic.json    the ambient traffic: routes in the town's lanes, the
                                         traffic lights, the traffic system and its start-up
  content/templates/Town_Coins.json      free drive's coins, over the whole map

The town itself (streets, blocks, buildings) is authored in the scene; its grid is repeated
below (AVENUES, STREETS) so routes and scenery keep off its streets and its traffic drives on
them. The map is 640 m square: the flat town in the south-middle, farm hills around it, a lake
in the north-east, and a ring of hills with a ranch fence that no vehicle passes.

Run from the repository root:  python3 scripts/make_town.py [--preview /tmp/town.png]
"""

import json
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

SIZE = 640.0
RES = 129
HALF = SIZE / 2.0
CELL = SIZE / (RES - 1)

# ---------------------------------------------------------------------------------------------
# The town grid (authored in the scene): avenues run north-south, streets east-west, all at
# height 0. Widths are the asphalt's.
# ---------------------------------------------------------------------------------------------
AVENUES = {-110: 14.0, 0: 16.0, 52: 14.0}   # x -> width; z from -215 to 55
STREETS = {-150: 14.0, -75: 14.0, 0: 14.0}  # z -> width; x from -160 to 95
AVENUE_Z = (-215.0, 55.0)
STREET_X = (-160.0, 95.0)
TOWN_RECT = (-160, -215, 95, 55)  # the flat town: x0, z0, x1, z1


def on_street(x, z, margin=0.0):
    """True when (x, z) lies on a town street or avenue (with `margin` metres to spare)."""
    for ax, w in AVENUES.items():
        if abs(x - ax) < w / 2 + margin and AVENUE_Z[0] - margin <= z <= AVENUE_Z[1] + margin:
            return True
    for sz, w in STREETS.items():
        if abs(z - sz) < w / 2 + margin and STREET_X[0] - margin <= x <= STREET_X[1] + margin:
            return True
    return False


def in_town(x, z, margin=0.0):
    x0, z0, x1, z1 = TOWN_RECT
    return x0 - margin <= x <= x1 + margin and z0 - margin <= z <= z1 + margin


# ---------------------------------------------------------------------------------------------
# The country: hills, the lake, the rim of hills that closes the map, and the dirt roads. A
# road is a polyline of (x, z, height); the ground takes the road's height along it and
# blends back to the hills over ROAD_FALLOFF. Yards are flat discs.
# ---------------------------------------------------------------------------------------------
HILLS = [
    (60, 230, 9.0, 70), (-90, 220, 7.0, 60), (230, 95, 7.0, 45), (245, -200, 9.0, 55),
    (-255, -150, 8.0, 55), (-230, 150, 11.0, 75), (120, 250, 8.0, 60), (-40, -292, 6.0, 60),
    (150, -285, 7.0, 50), (-260, -275, 10.0, 70), (270, 270, 10.0, 70), (10, 140, 3.0, 40),
    (-120, 120, 4.0, 45), (110, 110, 3.5, 40), (-150, 250, 9.0, 60), (280, -20, 8.0, 50),
]
NOISE = {"amplitude": 0.6, "size": 35.0, "seed": 11}
LAKE = {"center": (185, 178), "radius": 42, "depth": -4.0, "falloff": 30, "level": -1.0}
RIM = {"start": 262.0, "width": 46.0, "height": 26.0}  # the hills that close the map
FENCE = 272.0  # half side of the ranch fence square
ROAD_WIDTH = 12.0
ROAD_FALLOFF = 24.0

# Named places: (x, z, height). Yards are flattened around them.
PLACES = {
    # town edges where the dirt roads leave the streets
    "townN": (0, 52, 0.0), "townNE": (75, 15, 0.0), "townE1": (95, -150, 0.0), "townE2": (95, -75, 0.0),
    "townW2": (-160, -75, 0.0), "townSW": (-110, -215, 0.0), "townS": (0, -215, 0.0),
    # yards
    "farm": (55, 160, 3.5), "barn": (138, 48, 1.5), "mill": (-66, 152, 3.5), "site": (205, -195, 1.0),
    "lumber": (-240, -80, 1.5), "dock": (150, 118, 1.2), "fuel": (-190, -250, 0.8), "circuit": (205, -52, 0.5),
}
YARDS = [  # (place, radius, falloff)
    ("farm", 32, 22), ("barn", 20, 20), ("mill", 22, 22), ("site", 26, 22), ("lumber", 26, 24),
    ("dock", 18, 20), ("fuel", 26, 22),
]
# The race circuit: a closed loop on a flat field east of the town.
CIRCUIT = [(150, -75), (172, -108), (222, -112), (254, -82), (258, -30), (232, 2), (182, 2), (158, -28)]
CIRCUIT_FIELD = {"center": (205, -52), "radius": 78, "height": 0.5, "falloff": 30}

ROADS = {
    # the three roads of the first levels
    "farmroad": [(0, 45, 0.0), (20, 105, 2.2), (50, 150, 3.5), (58, 165, 3.5)],
    "barnroad": [(75, 15, 0.0), (125, 40, 1.5), (140, 46, 1.5)],
    "millroad": [(0, 45, 0.0), (-25, 100, 2.0), (-60, 145, 3.5), (-68, 155, 3.5)],
    # new country roads
    "siteroad": [(95, -150, 0.0), (135, -158, 0.4), (175, -178, 0.9), (205, -195, 1.0)],
    "lumberroad": [(-160, -75, 0.0), (-200, -78, 0.8), (-240, -80, 1.5)],
    "dockroad": [(140, 46, 1.5), (152, 78, 1.7), (150, 118, 1.2)],
    "fuelroad": [(-110, -215, 0.0), (-135, -238, 0.4), (-190, -250, 0.8)],
    "circuitroad": [(95, -75, 0.0), (150, -75, 0.5)],
    "northlink": [(55, 160, 3.5), (100, 140, 2.4), (150, 118, 1.2)],
    "westlink": [(-240, -80, 1.5), (-222, -20, 1.8), (-175, 45, 2.2), (-125, 100, 3.0), (-66, 152, 3.5)],
    "southlink": [(205, -195, 1.0), (120, -240, 0.6), (0, -248, 0.3), (-110, -248, 0.4), (-190, -250, 0.8)],
    "southavenue": [(0, -215, 0.0), (0, -248, 0.3)],
    "southwest": [(-110, -215, 0.0), (-110, -248, 0.4)],
    "circuitnorth": [(182, 2, 0.5), (160, 28, 1.2), (140, 46, 1.5)],
}


def natural(x, z):
    """The hills before roads, yards and the town flatten them."""
    h = 0.0
    for (cx, cz, amp, sigma) in HILLS:
        h += amp * math.exp(-((x - cx) ** 2 + (z - cz) ** 2) / (2.0 * sigma * sigma))
    h += NOISE["amplitude"] * (value_noise(x / NOISE["size"], z / NOISE["size"], NOISE["seed"]) - 0.5) * 2.0
    d = math.hypot(x - LAKE["center"][0], z - LAKE["center"][1])
    h = blend(h, LAKE["depth"], 1.0 - smoothstep((d - LAKE["radius"]) / LAKE["falloff"]))
    edge = max(abs(x), abs(z))
    h += RIM["height"] * smoothstep((edge - RIM["start"]) / RIM["width"])
    return h


def road_distance(x, z, points):
    """Nearest distance to a road polyline and the road's height there."""
    best = (1e9, 0.0)
    for (ax, az, ah), (bx, bz, bh) in zip(points, points[1:]):
        d, t = distance_to_segment(x, z, ax, az, bx, bz)
        if d < best[0]:
            best = (d, ah + (bh - ah) * smoothstep(t))
    return best


def rect_distance(x, z, rect, corner):
    x0, z0, x1, z1 = rect
    dx = max(x0 + corner - x, 0.0, x - (x1 - corner))
    dz = max(z0 + corner - z, 0.0, z - (z1 - corner))
    return max(math.hypot(dx, dz) - corner, 0.0)


def circuit_polyline():
    pts = round_corners([(x, z) for x, z in CIRCUIT] + [CIRCUIT[0]], 22.0, closed=True)
    return pts


def ground(x, z):
    h = natural(x, z)
    c = CIRCUIT_FIELD
    d = math.hypot(x - c["center"][0], z - c["center"][1])
    h = blend(h, c["height"], 1.0 - smoothstep((d - c["radius"]) / c["falloff"]))
    for points in ROADS.values():
        d, rh = road_distance(x, z, points)
        h = blend(h, rh, 1.0 - smoothstep((d - ROAD_WIDTH / 2.0) / ROAD_FALLOFF))
    for name, radius, falloff in YARDS:
        px, pz, ph = PLACES[name]
        d = math.hypot(x - px, z - pz)
        h = blend(h, ph, 1.0 - smoothstep((d - radius) / falloff))
    d = rect_distance(x, z, TOWN_RECT, 30)
    h = blend(h, 0.0, 1.0 - smoothstep(d / 45.0))
    return h


def track(x, z):
    """Dirt-road weight of the ground at (x, z): the country roads, the circuit and the yards."""
    w = 0.0
    if in_town(x, z, -2.0):
        return 0.0
    for points in ROADS.values():
        d, _ = road_distance(x, z, points)
        w = max(w, 1.0 - smoothstep((d - (ROAD_WIDTH / 2.0 - 1.5)) / 3.5))
    for name, radius, _ in YARDS:
        px, pz, _ = PLACES[name]
        d = math.hypot(x - px, z - pz)
        w = max(w, 0.7 * (1.0 - smoothstep((d - (radius - 6)) / 6.0)))
    return w


# ---------------------------------------------------------------------------------------------
# The height grid and queries on it (the same triangles as eng::Heightfield::heightAt)
# ---------------------------------------------------------------------------------------------
class Field:
    def __init__(self):
        self.h, self.mask = [], []
        circuit = circuit_polyline()
        for iz in range(RES):
            z = -HALF + CELL * iz
            for ix in range(RES):
                x = -HALF + CELL * ix
                self.h.append(ground(x, z))
                m = track(x, z)
                d = polyline_distance(x, z, circuit)
                m = max(m, 1.0 - smoothstep((d - 5.0) / 3.0))
                self.mask.append(m)
        self.lo, self.hi = min(self.h), max(self.h)
        self.span = max(self.hi - self.lo, 0.01)
        # As stored (4 digits of the range), so queries match the game exactly.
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


def polyline_distance(x, z, pts):
    best = 1e9
    for (ax, az), (bx, bz) in zip(pts, pts[1:]):
        d, _ = distance_to_segment(x, z, ax, az, bx, bz)
        best = min(best, d)
    return best


# ---------------------------------------------------------------------------------------------
# Paths: polylines with rounded corners, sampled every metre
# ---------------------------------------------------------------------------------------------
def round_corners(pts, radius, closed=False):
    """The polyline (x, z) with each corner replaced by an arc of `radius` (smaller where the legs
    are short), as points about a metre apart. A closed polyline repeats its first point last."""
    if closed and pts[0] == pts[-1]:
        pts = pts[:-1]
    n = len(pts)
    anchors = []
    for i in range(n):
        if not closed and i in (0, n - 1):
            anchors.append([pts[i]])
            continue
        a, b, c = pts[i - 1], pts[i], pts[(i + 1) % n]
        l1 = math.hypot(b[0] - a[0], b[1] - a[1])
        l2 = math.hypot(c[0] - b[0], c[1] - b[1])
        u1 = ((b[0] - a[0]) / l1, (b[1] - a[1]) / l1)
        u2 = ((c[0] - b[0]) / l2, (c[1] - b[1]) / l2)
        turn = math.acos(max(-1.0, min(1.0, u1[0] * u2[0] + u1[1] * u2[1])))
        if turn < 0.02:
            anchors.append([b])
            continue
        r = min(radius, 0.45 * min(l1, l2) / math.tan(turn / 2))
        t = r * math.tan(turn / 2)
        p1 = (b[0] - u1[0] * t, b[1] - u1[1] * t)
        side = 1.0 if u1[0] * u2[1] - u1[1] * u2[0] > 0 else -1.0  # +1: counter-clockwise in x-z
        cx, cz = p1[0] - u1[1] * r * side, p1[1] + u1[0] * r * side
        a0 = math.atan2(p1[1] - cz, p1[0] - cx)
        steps = max(2, int(r * turn))
        anchors.append([(cx + r * math.cos(a0 + side * turn * k / steps), cz + r * math.sin(a0 + side * turn * k / steps))
                        for k in range(steps + 1)])
    order = list(range(n)) + ([0] if closed else [])
    path = []
    for k, i in enumerate(order):
        arc = anchors[i]
        if path:
            a, b = path[-1], arc[0]
            steps = max(1, int(math.hypot(b[0] - a[0], b[1] - a[1])))
            path.extend((a[0] + (b[0] - a[0]) * j / steps, a[1] + (b[1] - a[1]) * j / steps) for j in range(1, steps))
        path.extend(arc[:1] if closed and k == len(order) - 1 else arc)
    return path


def path_length(path):
    return sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(path, path[1:]))


def heading_of(dx, dz):
    return math.degrees(math.atan2(dx, dz)) % 360.0


# ---------------------------------------------------------------------------------------------
# Output helpers
# ---------------------------------------------------------------------------------------------
def f2(v):
    return float(number(v, 2))


def vec(*v):
    return [f2(c) for c in v]


def mesh(mesh_name, material, shadows=True):
    c = {"type": "MeshRenderer", "mesh": mesh_name, "material": material}
    if not shadows:
        c["castShadows"] = False
    return c


def part(name, position, scale, mesh_name, material, rotation=None, shadows=True, collider=False, layer=None):
    o = {"name": name, "position": vec(*position), "scale": vec(*scale)}
    if rotation:
        o["rotation"] = vec(*rotation)
    if layer is not None:
        o["layer"] = layer
    comps = []
    if collider:
        comps.append({"type": "BoxCollider", "size": [1, 1, 1]} if mesh_name == "box" else
                     {"type": "CylinderCollider"} if mesh_name == "cylinder" else {"type": "SphereCollider", "radius": 0.5})
    comps.append(mesh(mesh_name, material, shadows))
    o["components"] = comps
    return o


def write_template(name, comment, obj):
    return make_terrain.write_template(name, comment, obj, "scripts/make_town.py", flat_leaves=True)


def write_ground(field):
    fractions = ",".join(number((v - field.lo) / field.span, 4) for v in field.h)
    mask = ",".join(number(v, 2) for v in field.mask)
    text = f"""// Ground of Offroad_City_Env_Final: a flat town among gentle farm hills, a lake to the north-east
// and a ring of hills at the map's edge. The dirt roads and yards are painted in.
// Written by scripts/make_town.py: change the design there and run it again. The object sits
// at the grid's low corner; heights are fractions of {field.span:.2f} m above {field.lo:.2f} m.
{{
  "object": {{
    "name": "Ground", "tag": "Land", "position": [{-HALF}, {number(field.lo, 3)}, {-HALF}],
    "components": [
      {{ "type": "Terrain", "material": {{"texture": "grass", "tiling": [1, 1], "smoothness": 0.05}},
        "grassColor": "#5f8f3a", "dirtColor": "#8a6f4a", "rockColor": "#807b72", "trackColor": "#8f7450",
        "trackMask": [{mask}] }},
      {{ "type": "TerrainCollider", "resolution": {RES}, "size": [{SIZE}, {number(field.span, 3)}, {SIZE}], "friction": 0.9,
        "heights": [{fractions}] }}
    ]
  }}
}}
"""
    path = os.path.join(TEMPLATES, "Ground_City.json")
    with open(path, "w") as f:
        f.write(text)
    return path


# ---------------------------------------------------------------------------------------------
# Preview: a shaded map with the dirt roads, the town, the water and marks (PNG, no dependencies)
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
    px_per_m = 2.0
    n = int(SIZE * px_per_m)
    rows = []
    for py in range(n):
        z = HALF - py / px_per_m
        row = []
        for px in range(n):
            x = -HALF + px / px_per_m
            h = field.height(x, z)
            shade = 0.8 + 0.2 * max(-1.0, min(1.0, (field.height(x - 2, z) - field.height(x + 2, z)) / 2.0))
            if h < LAKE["level"]:
                c = (40, 90, 170)
            elif on_street(x, z):
                c = (55, 55, 60)
            else:
                t = min(max((h - field.lo) / 30.0, 0.0), 1.0)
                c = (int(80 + 140 * t), int(130 + 90 * t), int(60 + 150 * t))
                gx = min(max(int(round((x + HALF) / CELL)), 0), RES - 1)
                gz = min(max(int(round((z + HALF) / CELL)), 0), RES - 1)
                m = field.mask[gz * RES + gx]
                c = tuple(int(cc * (1 - m) + dc * m) for cc, dc in zip(c, (150, 112, 72)))
            row.extend(int(min(255, cc * shade)) for cc in c)
        rows.append(row)
    for (x, z, col, size) in marks:
        cx, cy = int((x + HALF) * px_per_m), int((HALF - z) * px_per_m)
        for dy in range(-size, size + 1):
            for dx in range(-size, size + 1):
                if 0 <= cx + dx < n and 0 <= cy + dy < n:
                    rows[cy + dy][(cx + dx) * 3:(cx + dx) * 3 + 3] = list(col)
    write_png(path, n, n, rows)


# ---------------------------------------------------------------------------------------------
# Levels. A route is a polyline of (x, z); its corners are rounded and checkpoint gates are set
# along it: every GATE_SPACING metres, and closer where the road turns, so that no gate asks
# for more than a gentle turn. The ground under each gate is the field's.
# ---------------------------------------------------------------------------------------------
GATE_SPACING = 42.0
LEVEL_LANE = 2.2     # metres right of the road's middle that the gates aim at: drive on the right
GATE_TURN = 38.0     # degrees of heading change after which the next gate comes early
CORNER_RADIUS = 18.0

GOODS_LOOKS = {  # what waits at a pick-up zone: (mesh, scale, material)
    "SACK_GOODS": ("sphere", (0.8, 0.3, 0.5), {"color": "#b59b6d", "texture": "noise"}),
    "TREE_GOODS": ("cylinder", (0.34, 1.1, 0.34), {"color": "#7a5230", "texture": "wood"}),
    "PLASTIC_GOODS": ("cylinder", (0.5, 0.8, 0.5), {"color": "#2f7fd8", "smoothness": 0.6}),
}


def path_heading(path, i):
    a = path[max(i - 2, 0)]
    b = path[min(i + 2, len(path) - 1)]
    return heading_of(b[0] - a[0], b[1] - a[1])


def angle_diff(a, b):
    return abs((a - b + 180.0) % 360.0 - 180.0)


def cumulative(path):
    d = [0.0]
    for a, b in zip(path, path[1:]):
        d.append(d[-1] + math.hypot(b[0] - a[0], b[1] - a[1]))
    return d


def at_distance(path, cum, s):
    """Index of the path point nearest to distance `s` along it."""
    lo, hi = 0, len(cum) - 1
    while lo < hi:
        mid = (lo + hi) // 2
        if cum[mid] < s:
            lo = mid + 1
        else:
            hi = mid
    return lo


def corner_exits(path, cum, after=7.0):
    """Indices a little past the end of each bend of the path, where a gate keeps the vehicle from
    running wide out of the bend."""
    exits = []
    bending = False
    for i in range(2, len(path) - 2):
        turning = angle_diff(path_heading(path, i + 1), path_heading(path, i - 1)) > 1.0
        if bending and not turning:
            exits.append(at_distance(path, cum, cum[i] + after))
        bending = turning
    return exits


def place_gates(path, first=28.0, spacing=GATE_SPACING, must=(), end_gap=18.0):
    """Indices of the path where gates stand: the first after `first` metres, then by spacing and
    turns, always at the indices in `must` and just out of each bend, and the last at the path's
    end."""
    cum = cumulative(path)
    total = cum[-1]
    must = sorted(set(must) | set(corner_exits(path, cum)))
    gates = []
    last_s, last_h = 0.0, path_heading(path, 0)
    i = at_distance(path, cum, first)
    gates.append(i)
    last_s, last_h = cum[i], path_heading(path, i)
    for j in range(i + 1, len(path) - 1):
        s = cum[j]
        if total - s < end_gap:
            break
        forced = any(m == j for m in must)
        turned = angle_diff(path_heading(path, j), last_h) >= GATE_TURN and s - last_s >= 12.0
        if forced or turned or s - last_s >= spacing:
            # a forced gate wins over a near gate just placed before it
            if forced and s - last_s < 10.0 and len(gates) > 1 and gates[-1] not in must:
                gates.pop()
            gates.append(j)
            last_s, last_h = s, path_heading(path, j)
    gates.append(len(path) - 1)
    return gates


def gate_object(template, name, gid, pos, yaw, overrides, lane=0.0):
    """A gate across the road; its target (what the guidance aims at) sits `lane` metres right of
    the road's middle."""
    ov = {"": overrides}
    if lane:
        ov["Target"] = {"position": vec(lane, 0, 0)}
    return {"template": template, "name": name, "id": gid, "position": vec(*pos), "rotation": vec(0, yaw, 0),
            "overrides": ov}


def worker(name, wid, pos, yaw, waypoints, shirt):
    body = [
        part("Legs", (0, 0.45, 0), (0.34, 0.9, 0.24), "box", {"color": "#2c3e60"}),
        part("Torso", (0, 1.2, 0), (0.46, 0.62, 0.28), "box", {"color": shirt}),
        part("Head", (0, 1.68, 0), (0.3, 0.3, 0.3), "sphere", {"color": "#e0b48a"}),
        part("Cap", (0, 1.84, 0.03), (0.32, 0.08, 0.34), "box", {"color": "#f2f4f7"}),
    ]
    return {"name": name, "id": wid, "position": vec(*pos), "rotation": vec(0, yaw, 0),
            "components": [{"type": "CharacterController", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]},
                           {"type": "Animator", "walkParameter": "walk"},
                           {"type": "PassengersSitting", "canISit": True, "tt": ["@" + w for w in waypoints]}],
            "children": [{"name": "Body", "children": body}]}


def pickup_parts(field, goods, x, z, yaw):
    """The pick-up zone at (x, z) with its waiting goods, two workers carrying them to the road
    and the inner camera of the loading scene."""
    fwd = (math.sin(math.radians(yaw)), math.cos(math.radians(yaw)))
    right = (fwd[1], -fwd[0])
    h = field.height(x, z)
    side = (x + right[0] * 8.5, z + right[1] * 8.5)
    mesh_name, scale, mat = GOODS_LOOKS[goods]
    goods_parts = [part("Pallet", (0, 0.06, 0.3), (1.6, 0.12, 1.4), "box", {"color": "#a8742f", "texture": "wood"})]
    spots = [(-0.5, 0.15, 0), (0.5, 0.15, 0), (0, 0.45, 0), (-0.5, 0.15, 0.6), (0.5, 0.15, 0.6)]
    for k, (px, py, pz) in enumerate(spots):
        rot = (0, 0, 90) if mesh_name == "cylinder" and goods == "TREE_GOODS" else None
        y = py + (scale[1] / 2 if mesh_name == "cylinder" and goods == "PLASTIC_GOODS" else 0)
        goods_parts.append(part(f"Item{k + 1}", (px, y, pz), scale, mesh_name, mat, rotation=rot))
    objs = [
        {"name": "PickUpZone", "id": "zone", "position": vec(x, h + 0.06, z), "rotation": vec(0, yaw, 0),
         "scale": [9, 0.05, 9],
         "components": [
             {"type": "BoxCollider", "isTrigger": True, "center": [0, 40, 0], "size": [1, 80, 0.9]},
             {"type": "MeshRenderer", "mesh": "cylinder", "castShadows": False,
              "material": {"color": "#34b35a99", "emission": "#0f5a22", "shader": "Transparent"}},
             {"type": "PickPassengers", "passenger": ["@worker1", "@worker2"], "hidePassengar": False,
              "innerCam": "@innerCam", "GoodsToPick": "@waiting", "fillTime": 3.0}]},
        {"name": "WaitingGoods", "id": "waiting", "position": vec(side[0], field.height(*side) + 0.05, side[1]),
         "rotation": vec(0, yaw, 0), "children": goods_parts},
    ]
    for k, (shirt, off) in enumerate((("#e5484d", -3.0), ("#2f7fd8", 3.0))):
        start = (side[0] + right[0] * 5 + fwd[0] * off, side[1] + right[1] * 5 + fwd[1] * off)
        wp1 = (side[0] + right[0] * 2.2 + fwd[0] * off * 0.4, side[1] + right[1] * 2.2 + fwd[1] * off * 0.4)
        wp2 = (x + right[0] * 5.6 + fwd[0] * off * 0.5, z + right[1] * 5.6 + fwd[1] * off * 0.5)
        n = k + 1
        objs.append(worker(f"Worker{n}", f"worker{n}", (start[0], field.height(*start), start[1]),
                           heading_of(wp1[0] - start[0], wp1[1] - start[1]), [f"worker{n}wp1", f"worker{n}wp2"], shirt))
        objs.append({"name": f"Worker{n}Waypoint1", "id": f"worker{n}wp1", "position": vec(wp1[0], field.height(*wp1), wp1[1])})
        objs.append({"name": f"Worker{n}Waypoint2", "id": f"worker{n}wp2", "position": vec(wp2[0], field.height(*wp2), wp2[1])})
    cam = (x - fwd[0] * 9 + right[0] * 6, z - fwd[1] * 9 + right[1] * 6)
    look = heading_of(side[0] - cam[0], side[1] - cam[1])
    objs.append({"name": "InnerCamera", "id": "innerCam", "position": vec(cam[0], field.height(*cam) + 3.2, cam[1]),
                 "rotation": vec(14, look, 0),
                 "components": [{"type": "Camera", "enabled": False, "fieldOfView": 55, "depth": 0.5}]})
    return objs


def coins_along(path, cum, field, start, end, every=16.0, lateral=0.0, prefix="Coin"):
    out = []
    s = start
    k = 1
    while s < end:
        i = at_distance(path, cum, s)
        x, z = path[i]
        yaw = path_heading(path, i)
        r = (math.cos(math.radians(yaw)), -math.sin(math.radians(yaw)))
        x, z = x + r[0] * lateral, z + r[1] * lateral
        out.append({"template": "Coin", "name": f"{prefix}{k}", "position": vec(x, field.height(x, z), z),
                    "rotation": vec(0, yaw, 0)})
        s += every
        k += 1
    return out


def offset_point(path, cum, s, lateral):
    i = at_distance(path, cum, s)
    x, z = path[i]
    yaw = path_heading(path, i)
    r = (math.cos(math.radians(yaw)), -math.sin(math.radians(yaw)))
    return x + r[0] * lateral, z + r[1] * lateral, yaw


def route_path(route, closed=False, radius=CORNER_RADIUS):
    return round_corners(list(route), radius, closed=closed)


def check_crossings(n, path, gates):
    """A route may cross its own track, but never over a gate still to come (it would trip it
    early)."""
    cum = cumulative(path)
    for gi, g in enumerate(gates):
        gx, gz = path[g]
        for j in range(0, len(path)):
            if cum[j] > cum[g] - 25.0:
                break
            if math.hypot(path[j][0] - gx, path[j][1] - gz) < 9.0:
                raise SystemExit(f"level {n}: the route passes gate {gi + 1} at {path[j]} before it is due")


# Par times of the levels, seconds: a win with every crate kept within it earns the third star.
# Four fifths of the autopilot's time at its careful cruise (25 km/h, slowing into the finish),
# rounded up to 5 s: about the autopilot's own time at the tractor's top speed (it slows for the
# turns by itself), so the third star takes a clean drive near the top speed all the way, and a
# careful one earns two. The survival levels (7, 13) last their time out and have none.
PAR_TIMES = {1: 50, 2: 50, 3: 50, 4: 50, 5: 60, 6: 45, 8: 60, 9: 50, 10: 70, 11: 60, 12: 60, 14: 100, 15: 120}


def write_level(lv, field, rng):
    n = lv["n"]
    closed = lv.get("finish") == "lap"
    path = route_path(lv["route"], closed=closed)
    cum = cumulative(path)
    total = cum[-1]
    children = []
    comps = {"type": "Level", "LastKnownPosition": "@start", "goodType": lv["goods"], "MissionInfo": lv["mission"]}
    if lv.get("time"):
        comps.update({"isTimedMission": True, "time": lv["time"]})
        if lv.get("survival"):
            comps["isSurvivalMission"] = True
    if lv.get("pickup"):
        comps["isPickUpLevel"] = True
    if n in PAR_TIMES:
        comps["parTime"] = PAR_TIMES[n]
    if lv["n"] in NEWCOMER_LEVELS:
        comps["speedLimit"] = NEWCOMER_SPEED

    # Start marker: on the route (in its lane), facing along it.
    lane = 0.0 if closed else LEVEL_LANE
    sx, sz, start_yaw = offset_point(path, cum, lv["start_at"] if closed else 0.0, lane)
    children.append({"template": "StartMarker", "name": "Start", "id": "start",
                     "position": vec(sx, field.height(sx, sz), sz), "rotation": vec(0, start_yaw, 0)})

    must = []
    pick_index = None
    if lv.get("pickup"):
        px, pz = lv["pickup"]
        pick_index = min(range(len(path)), key=lambda i: math.hypot(path[i][0] - px, path[i][1] - pz))
        must.append(pick_index)

    if closed:
        # Gates all round the loop, from a little after the start; they stay in play lap after lap.
        i0 = at_distance(path, cum, lv["start_at"])
        loop = path[i0:] + path[1:i0 + 1]
        gates = place_gates(loop, first=30.0, end_gap=25.0)[:-1]
        gpath = loop
    else:
        gates = place_gates(path, must=must)
        gpath = path
        check_crossings(n, path, gates)
    gcum = cumulative(gpath)

    armed = lv.get("finish") == "armed"
    chain = list(gates)
    if armed:
        chain = gates[:-1]  # the chain ends at the checker; the bay is the end of the route
    ids = [f"c{k + 1}" for k in range(len(chain))]
    if not closed and not armed:
        ids[-1] = "finish"
    names = []
    for k, g in enumerate(chain):
        x, z = gpath[g]
        yaw = path_heading(gpath, g)
        last = k == len(chain) - 1
        gid = ids[k]
        ov = {"CheckPoint": {}}
        cp = ov["CheckPoint"]
        if k == 0:
            cp["isStartPoint"] = True
        if closed:
            cp["isPickPoint"] = True
            cp["meshPick"] = None
            cp["nextPoint"] = "@" + ids[0] if last else "@" + ids[k + 1]
            children.append(gate_object("Checkpoint", f"Checkpoint{k + 1}", gid, (x, field.height(x, z), z), yaw, ov))
        elif last and not armed:
            cp["nextPoint"] = "@party"
            children.append(gate_object("FinishGate", "Finish", "finish", (x, field.height(x, z), z), yaw, ov, lane))
            children.append({"template": "FinishCelebration", "name": "Celebration", "id": "party",
                             "position": vec(x, field.height(x, z), z), "rotation": vec(0, yaw, 0)})
        else:
            cp["nextPoint"] = "@bay" if last else "@" + ids[k + 1]
            if g == pick_index:
                cp["isPickPoint"] = True
                cp["meshPick"] = "@" + gid + "/Arch"
            children.append(gate_object("Checkpoint", f"Checkpoint{k + 1}", gid, (x, field.height(x, z), z), yaw, ov,
                                        0.0 if g == pick_index else lane))
        names.append(gid)

    if pick_index is not None:
        x, z = path[pick_index]
        children.extend(pickup_parts(field, lv["goods"], x, z, path_heading(path, pick_index)))

    if armed:
        children.extend(armed_finish(field, path, cum, gates[-2]))
    if closed:
        children.extend(lap_race(field, path, cum, lv, rng))
        comps["smartCarList"] = lv["_racers"]

    # Obstacles beside the line, computer-driven vehicles on their routes, coins on the way.
    for k, hurdle in enumerate(lv.get("hurdles", [])):
        s, lateral, template = hurdle[:3]
        x, z, yaw = offset_point(path, cum, s, lateral)
        yaw += hurdle[3] if len(hurdle) > 3 else 0.0
        children.append({"name": f"Hurdle{k + 1}", "position": vec(x, field.height(x, z), z), "rotation": vec(0, yaw, 0),
                         "components": [{"type": "HurdleCreator", "eneyVehicle": "template:" + template}]})
    for k, enemy in enumerate(lv.get("enemies", [])):
        children.extend(enemy_parts(field, k + 1, enemy))
    coin_end = total - 30.0
    for k, (a, b) in enumerate(lv.get("coins", [(40.0, coin_end)])):
        children.extend(coins_along(path, cum, field, a, min(b, coin_end), lateral=lane, prefix=f"Coin{k + 1}_"))

    obj = {"name": f"Level{n}", "active": False, "components": [comps], "children": children}
    comment = f"Town level {n}: {lv['title']}\n{len(chain)} gates, {total:.0f} m."
    write_template(f"TownLevel_{n:02d}", comment, obj)
    return {"n": n, "length": total, "gates": len(chain), "path": path}


def armed_finish(field, path, cum, checker_gate):
    """The armed finish: the checker at the chain's last gate arms the line and lifts the boom;
    the bay at the end of the route is the finish line's zone, where the player parks for 2 s.
    Driving into the bay unarmed blows up the fuel drums beside it."""
    bx, bz = path[-1]
    yaw = path_heading(path, len(path) - 1)
    h = field.height(bx, bz)
    cx, cz = path[checker_gate]
    cyaw = path_heading(path, checker_gate)
    ch = field.height(cx, cz)
    f = (math.sin(math.radians(yaw)), math.cos(math.radians(yaw)))
    r = (f[1], -f[0])
    bi = at_distance(path, cum, cum[-1] - 11.0)
    boom = path[bi]
    prop = (bx + r[0] * 9.0, bz + r[1] * 9.0)
    drums = []
    for k, (dx, dz, dy) in enumerate(((-0.7, -0.7, 0), (0.7, -0.7, 0), (-0.7, 0.7, 0), (0.7, 0.7, 0), (0, 0, 1.0))):
        drums.append({"name": f"Drum{k + 1}", "id": f"drum{k + 1}", "position": vec(dx, 0.5 + dy, dz),
                      "components": [{"type": "Rigidbody", "mass": 14, "angularDrag": 1.0}, {"type": "CylinderCollider", "radius": 0.32, "height": 0.98}],
                      "children": [part("Look", (0, 0, 0), (0.64, 0.98, 0.64), "cylinder",
                                        {"color": "#e5484d" if k % 2 else "#f2c230", "smoothness": 0.5})]})
    return [
        {"name": "Checker", "position": vec(cx, ch, cz), "rotation": vec(0, cyaw, 0),
         "components": [{"type": "BoxCollider", "isTrigger": True, "center": [0, 2.5, 0], "size": [12, 5, 3]},
                        {"type": "FinishPointMechanism", "isfinishLineCorectChecker": True, "hurdle": "@boom"}]},
        {"name": "Boom", "id": "boom", "position": vec(boom[0], field.height(*boom), boom[1]), "rotation": vec(0, yaw, 0),
         "children": [part("Bar", (0, 1.1, 0), (9.0, 0.18, 0.18), "box", {"color": "#f2f4f7"}),
                      part("StripeL", (-2.2, 1.1, 0), (1.2, 0.2, 0.2), "box", {"color": "#e5484d"}),
                      part("StripeR", (2.2, 1.1, 0), (1.2, 0.2, 0.2), "box", {"color": "#e5484d"}),
                      part("Post", (-4.9, 0.6, 0), (0.3, 1.2, 0.3), "box", {"color": "#2b2b2b"})]},
        {"name": "Bay", "id": "bay", "position": vec(bx, h, bz), "rotation": vec(0, yaw, 0),
         "components": [{"type": "CheckPoint", "isAIFinishPoint": True, "target": "@bayTarget"}],
         "children": [{"name": "Target", "id": "bayTarget"},
                      part("Paint", (0, 0.04, 0), (7.0, 0.02, 11.0), "box", {"color": "#ffc53188", "shader": "Transparent"},
                           shadows=False)]},
        {"name": "FinishLine", "position": vec(bx, h, bz), "rotation": vec(0, yaw, 0),
         "components": [{"type": "BoxCollider", "isTrigger": True, "center": [0, 2.0, 0], "size": [7, 4, 8]},
                        {"type": "FinishLineController", "cylinder": "@zoneMarker"}],
         "children": [{"name": "Marker", "id": "zoneMarker", "position": [0, 1.5, 0], "scale": [6.5, 3.0, 6.5],
                       "components": [mesh("cylinder", {"color": "#34b35a55", "emission": "#0f5a22", "shader": "Transparent"},
                                           shadows=False)]}]},
        {"name": "FuelDrums", "position": vec(prop[0], field.height(*prop), prop[1]), "rotation": vec(0, yaw, 0),
         "components": [{"type": "ExplosionController", "partsToDeactive": ["@tank"],
                         "partsToExplode": [f"@drum{k + 1}" for k in range(5)], "particle": "@blast"}],
         "children": drums + [
             {"name": "Tank", "id": "tank", "position": [2.6, 1.3, 0],
              "components": [{"type": "CylinderCollider", "radius": 1.2, "height": 2.6}],
              "children": [part("Look", (0, 0, 0), (2.4, 2.6, 2.4), "cylinder", {"color": "#dfe3e8", "texture": "metal", "smoothness": 0.6}),
                           part("Band", (0, 0.4, 0), (2.45, 0.3, 2.45), "cylinder", {"color": "#e5484d"})]},
             {"name": "Blast", "id": "blast", "active": False, "position": [1.0, 1.0, 0],
              "components": [{"type": "ParticleSystem", "settings": {"preset": "Explosion"}},
                             {"type": "AudioSource", "clip": "crash", "volume": 1.0}]}]},
    ]


def enemy_parts(field, k, enemy):
    pts = enemy["route"]
    rid = f"enemyRoute{k}"
    wps = [{"name": f"W{j + 1}", "position": vec(x, field.height(x, z) + 0.3, z)} for j, (x, z) in enumerate(pts)]
    sx, sz = enemy.get("spawn", pts[0])
    yaw = heading_of(pts[1][0] - pts[0][0], pts[1][1] - pts[0][1])
    return [
        {"name": f"EnemyRoute{k}", "id": rid, "components": [{"type": "WaypointRoute", "loop": enemy.get("loop", True)}],
         "children": wps},
        {"name": f"EnemyPoint{k}", "position": vec(sx, field.height(sx, sz), sz), "rotation": vec(0, yaw, 0),
         "components": [{"type": "EnemySelfCreater", "eneyVehicle": ["template:Car_1", "template:Car_2", "template:Car_3"],
                         "waypointsContainer": "@" + rid}]},
    ]


def lap_race(field, path, cum, lv, rng):
    """The lap race: the lap line at the loop's start, the checker a little before it, the
    finish line's lap state, the racers on the grid and their route."""
    total = cum[-1]
    line_s = lv["line_at"]
    lx, lz, lyaw = offset_point(path, cum, line_s, 0.0)
    cx, cz, cyaw = offset_point(path, cum, line_s - 22.0, 0.0)
    objs = [
        {"name": "LapLine", "position": vec(lx, field.height(lx, lz), lz), "rotation": vec(0, lyaw, 0),
         "components": [{"type": "BoxCollider", "isTrigger": True, "center": [0, 2.5, 0], "size": [14, 5, 3]},
                        {"type": "FinishPointMechanism", "isfinishLineCorectChecker": False}],
         "children": [part("Chequer", (0, 0.05, 0), (13, 0.03, 1.6), "box",
                           {"color": "#ffffffcc", "texture": "checker", "tiling": [10, 1], "shader": "Transparent"}, shadows=False),
                      part("PostL", (-7.4, 3.2, 0), (0.5, 6.4, 0.5), "cylinder", {"color": "#e5484d"}),
                      part("PostR", (7.4, 3.2, 0), (0.5, 6.4, 0.5), "cylinder", {"color": "#e5484d"}),
                      part("Banner", (0, 6.0, 0), (15.2, 1.2, 0.3), "box", {"color": "#ffffff", "texture": "checker", "tiling": [14, 1]})]},
        {"name": "Checker", "position": vec(cx, field.height(cx, cz), cz), "rotation": vec(0, cyaw, 0),
         "components": [{"type": "BoxCollider", "isTrigger": True, "center": [0, 2.5, 0], "size": [14, 5, 3]},
                        {"type": "FinishPointMechanism", "isfinishLineCorectChecker": True}]},
        {"name": "RaceLaps", "components": [{"type": "FinishLineController"}, {"type": "LapRaceHud"}]},
    ]
    # The racers' line: the loop itself, a lane to the right of the player's.
    wps = []
    for j in range(0, len(path) - 1, 12):
        x, z, _ = offset_point(path, cum, cum[j], 3.0)
        wps.append({"name": f"W{len(wps) + 1}", "position": vec(x, field.height(x, z) + 0.3, z)})
    objs.append({"name": "RaceRoute", "id": "raceRoute", "components": [{"type": "WaypointRoute", "loop": True}],
                 "children": wps})
    racers = []
    start_s = lv["start_at"]
    for k in range(3):
        x, z, yaw = offset_point(path, cum, start_s - 9.0 - 7.0 * k, 3.2 if k % 2 == 0 else -3.2)
        rid = f"racer{k + 1}"
        objs.append({"template": f"RaceCar_{k + 1}", "name": f"Racer{k + 1}", "id": rid,
                     "position": vec(x, field.height(x, z) + 0.7, z), "rotation": vec(0, yaw, 0),
                     "overrides": {"": {"AIRacer": {"route": "@raceRoute"}}}})
        racers.append("@" + rid)
    lv["_racers"] = racers
    return objs


# ---------------------------------------------------------------------------------------------
# The country around the town: yards and their props, the lake, trees and the map's fence.
# Small props go on layer 9 and trees on layer 14: the camera draws those layers only within
# 100 m and 150 m (LayerCullingScript).
# ---------------------------------------------------------------------------------------------
NEAR, MIDDLE = 9, 14
METAL = {"color": "#9aa0a8", "texture": "metal", "smoothness": 0.5}
CONCRETE = {"color": "#b9b4aa", "texture": "rock", "smoothness": 0.1}
PLANK = {"color": "#b4874e", "texture": "wood", "tiling": [1, 3], "smoothness": 0.1}
LOG = {"color": "#7a5230", "texture": "wood", "smoothness": 0.05}
SAND = {"color": "#d8c08a", "texture": "noise", "smoothness": 0.02}
YELLOW = {"color": "#f2c230", "smoothness": 0.4}


def placed(template, name, x, z, field, yaw=0.0, dy=0.0, layer=None):
    o = {"template": template, "name": name, "position": vec(x, field.height(x, z) + dy, z), "rotation": vec(0, yaw, 0)}
    if layer is not None:
        o["layer"] = layer
    return o


def group(name, x, z, field, yaw, parts, dy=0.0):
    return {"name": name, "position": vec(x, field.height(x, z) + dy, z), "rotation": vec(0, yaw, 0), "children": parts}


def solid(name, position, scale, mesh_name, material, rotation=None, layer=NEAR):
    return part(name, position, scale, mesh_name, material, rotation=rotation, collider=True, layer=layer)


def block(name, position, size):
    """A collider alone: the solid outline of a prop made of many small looks."""
    return {"name": name, "position": vec(*position), "components": [{"type": "BoxCollider", "size": vec(*size)}]}


def farm_yard(field):
    x, z, _ = PLACES["farm"]
    # The first level's finish stands in the yard: its run-out to the north-north-east stays open,
    # the barn and the house to its west, the silos to its east.
    out = [placed("Barn", "FarmBarn", 42, 184, field, 180), placed("Silo", "FarmSilo", 79, 164, field),
           placed("Silo", "FarmSilo2", 86, 167, field), placed("House", "FarmHouse", 28, 170, field, 160),
           placed("HayStack", "FarmHay", 72, 148, field, 70, layer=NEAR)]
    for k in range(4):
        out.append(placed("Fence", f"FarmFence{k + 1}", 25, 143 + 6 * k, field, 90, layer=NEAR))
    return out


def barn_yard(field):
    return [placed("Barn", "EastBarn", 171, 46, field, 270), placed("HayStack", "EastHay1", 128, 62, field, 10, layer=NEAR),
            placed("HayStack", "EastHay2", 122, 57, field, 80, layer=NEAR)]


def mill_yard(field):
    return [placed("Warehouse", "Mill", -82, 170, field, 150), placed("Silo", "MillSilo", -50, 172, field),
            placed("Silo", "MillSilo2", -43, 165, field)]


def site_yard(field):
    x, z, _ = PLACES["site"]
    frame = []
    for k, (px, pz) in enumerate(((-5, -4), (5, -4), (-5, 4), (5, 4), (0, -4), (0, 4))):
        frame.append(solid(f"Pillar{k + 1}", (px, 3.0, pz), (0.5, 6.0, 0.5), "box", CONCRETE))
    frame += [part("Slab", (0, 3.1, 0), (11, 0.3, 9), "box", CONCRETE, layer=NEAR),
              part("Slab2", (0, 6.1, 0), (11, 0.3, 9), "box", CONCRETE, layer=NEAR),
              part("ScaffoldL", (-6.2, 3.5, 0), (0.2, 7.0, 9.4), "box", {"color": "#d98b2b", "texture": "metal"}, layer=NEAR),
              part("ScaffoldBoard", (-6.2, 3.0, 0), (1.2, 0.1, 9.4), "box", PLANK, layer=NEAR)]
    crane = [solid("Mast", (0, 11, 0), (1.2, 22, 1.2), "box", YELLOW, layer=0),
             part("Jib", (6, 22, 0), (18, 0.9, 0.9), "box", YELLOW),
             part("Counter", (-4, 21.5, 0), (3, 1.6, 1.6), "box", CONCRETE),
             part("Cable", (12, 17, 0), (0.06, 10, 0.06), "box", {"color": "#2b2b2b"}),
             part("Load", (12, 11.8, 0), (2.4, 0.5, 1.2), "box", PLANK)]
    mixer = [part("Drum", (0, 1.5, 0), (1.6, 2.0, 1.6), "cylinder", {"color": "#e67e22", "smoothness": 0.4}, rotation=(65, 0, 0)),
             solid("Base", (0, 0.4, 0), (2.0, 0.8, 3.0), "box", METAL)]
    piles = [part(f"Sand{k + 1}", (px, 0.6, pz), (5, 2.2, 4), "sphere", SAND, layer=NEAR)
             for k, (px, pz) in enumerate(((0, 0), (5, 2)))]
    out = [group("SiteFrame", x + 12, z - 14, field, 30, frame), group("Crane", x - 16, z - 14, field, 20, crane),
           group("Mixer", x + 14, z + 6, field, 80, mixer), group("SandPiles", x - 14, z + 10, field, 0, piles)]
    for k in range(8):
        a = math.radians(262 + k * 20)  # round the yard's east side, clear of the roads in from the west
        px, pz = x + math.cos(a) * 30, z + math.sin(a) * 30
        out.append(placed("Fence", f"SiteFence{k + 1}", px, pz, field, math.degrees(-a) + 90, layer=NEAR))
    return out


def lumber_yard(field):
    x, z, _ = PLACES["lumber"]
    out = [placed("Warehouse", "Sawmill", x - 14, z + 18, field, 200)]
    for p in range(3):
        logs = []
        for row in range(3):
            for k in range(4 - row):
                logs.append(part(f"Log{row}_{k}", (-1.2 + k * 0.8 + row * 0.4, 0.4 + row * 0.7, 0), (0.75, 6.0, 0.75),
                                 "cylinder", LOG, rotation=(90, 0, 0), layer=NEAR))
        logs.append(block("Stack", (0, 1.0, 0), (3.2, 2.0, 6.0)))
        out.append(group(f"LogPile{p + 1}", x + 10 + p * 5, z - 16, field, 10, logs))
    for p in range(2):
        planks = [part(f"Layer{k}", (0, 0.15 + k * 0.3, 0), (2.2, 0.26, 4.8), "box", PLANK, layer=NEAR) for k in range(4)]
        planks.append(block("Stack", (0, 0.6, 0), (2.2, 1.2, 4.8)))
        out.append(group(f"PlankStack{p + 1}", x - 16 + p * 4, z - 12, field, 75, planks))
    return out


def dock_yard(field):
    x, z, _ = PLACES["dock"]
    pier = [part(f"Board{k}", (0, 0.0, k * 2.0), (3.2, 0.18, 1.8), "box", PLANK, layer=NEAR) for k in range(12)]
    pier += [part(f"Post{k}", (s * 1.5, -1.0, k * 4.0), (0.25, 2.4, 0.25), "cylinder", LOG, layer=NEAR)
             for k in range(6) for s in (-1, 1)]
    boat = [part("Hull", (0, 0.3, 0), (2.4, 0.9, 6.0), "box", {"color": "#f2f4f7", "smoothness": 0.6}),
            part("Cabin", (0, 1.1, -0.8), (1.8, 0.9, 2.2), "box", {"color": "#2f7fd8", "smoothness": 0.5}),
            part("Stripe", (0, 0.55, 0), (2.45, 0.15, 6.05), "box", {"color": "#e5484d"})]
    out = [group("Pier", x + 9, z + 16, field, 35, pier, dy=0.7),
           {"name": "Boat", "position": vec(x + 20, LAKE["level"] + 0.1, z + 34), "rotation": vec(0, 20, 0), "children": boat},
           placed("Warehouse", "BoatShed", x + 24, z - 14, field, 200)]
    for k in range(4):
        out.append(placed("WoodenCrate", f"DockCrate{k + 1}", x - 6 + k * 1.3, z - 10, field, 10 * k, layer=NEAR))
    return out


def fuel_yard(field):
    x, z, _ = PLACES["fuel"]
    out = []
    for k, (dx, dz) in enumerate(((-14, 12), (-4, 16), (8, 16))):
        tank = [solid("Body", (0, 3.5, 0), (7, 7, 7), "cylinder", {"color": "#dfe3e8", "texture": "metal", "smoothness": 0.6}, layer=0),
                part("Band", (0, 5.5, 0), (7.05, 0.6, 7.05), "cylinder", {"color": "#e5484d"}),
                part("Roof", (0, 7.1, 0), (7.1, 0.4, 7.1), "cylinder", METAL)]
        out.append(group(f"Tank{k + 1}", x + dx, z + dz, field, 0, tank))
    pumps = [solid("Canopy", (0, 4.2, 0), (8, 0.4, 5), "box", {"color": "#e5484d"}),
             solid("PostL", (-3.5, 2.1, 0), (0.4, 4.2, 0.4), "box", METAL), solid("PostR", (3.5, 2.1, 0), (0.4, 4.2, 0.4), "box", METAL),
             solid("Pump", (0, 0.8, 0), (0.9, 1.6, 0.6), "box", {"color": "#f2f4f7"})]
    out.append(group("PumpStation", x - 16, z - 16, field, 90, pumps))
    return out


def circuit_dressing(field):
    out = []
    pts = circuit_polyline()
    cum = cumulative(pts)
    # Tyre walls on the outside of the bends, a grandstand and flags along the start straight.
    junctions = [(150, -75), (182, 2)]  # where roads join the circuit: no wall there
    for k, s in enumerate(range(0, int(cum[-1]), 20)):
        i = at_distance(pts, cum, s)
        x, z = pts[i]
        if any(math.hypot(x - jx, z - jz) < 28 for jx, jz in junctions):
            continue
        yaw = path_heading(pts, i)
        c = CIRCUIT_FIELD["center"]
        out_dir = (x - c[0], z - c[1])
        d = math.hypot(*out_dir)
        px, pz = x + out_dir[0] / d * 9.5, z + out_dir[1] / d * 9.5
        colour = "#e5484d" if k % 2 else "#f2f4f7"
        tyres = [part(f"Tyre{j}", (j * 0.9 - 1.8, 0.3, 0), (0.85, 0.6, 0.85), "cylinder", {"color": "#1e1e1e"}, layer=NEAR)
                 for j in range(5)]
        tyres.append(part("Band", (0, 0.65, 0), (4.4, 0.12, 0.9), "box", {"color": colour}, layer=NEAR))
        tyres.append(block("Wall", (0, 0.35, 0), (4.4, 0.7, 0.9)))
        out.append(group(f"TyreWall{k + 1}", px, pz, field, yaw, tyres))
    stand = [solid("Base", (0, 1.0, 0), (16, 2.0, 5), "box", CONCRETE, layer=0)]
    stand += [part(f"Step{k}", (0, 2.3 + k * 0.8, -1.0 + k * 0.9), (16, 0.5, 1.0), "box",
                   {"color": ["#2f7fd8", "#f2f4f7", "#e5484d"][k % 3]}) for k in range(3)]
    stand.append(part("Roof", (0, 6.0, 1.0), (17, 0.3, 6), "box", METAL))
    out.append(group("Grandstand", 196, 22, field, 180, stand))
    return out


def boundary(field):
    """The ranch fence round the map: rails and posts to look at, one long collider per side."""
    out = []
    f = FENCE
    sides = [("North", (0, f), 90.0), ("South", (0, -f), 90.0), ("East", (f, 0), 0.0), ("West", (-f, 0), 0.0)]
    for name, (cx, cz), yaw in sides:
        parts = []
        n = int(2 * f // 24)
        for k in range(n):
            t = -f + 12 + k * 24
            # segment along the side's own axis (local +Z runs along the fence)
            x, z = (cx + t, cz) if yaw == 90.0 else (cx, cz + t)
            h = field.height(x, z)
            parts.append({"name": f"Rails{k + 1}", "position": vec(t if yaw == 90.0 else 0, h, 0 if yaw == 90.0 else t),
                          "rotation": vec(0, yaw, 0), "layer": NEAR,
                          "children": [part("Top", (0, 1.1, 0), (0.12, 0.14, 24), "box", {"color": "#a8845a", "texture": "wood"}, layer=NEAR),
                                       part("Low", (0, 0.55, 0), (0.12, 0.14, 24), "box", {"color": "#a8845a", "texture": "wood"}, layer=NEAR),
                                       part("Post", (0, 0.7, -12), (0.22, 1.4, 0.22), "box", {"color": "#6b4a2b", "texture": "wood"}, layer=NEAR)]})
        wall = {"type": "BoxCollider", "center": [0, 1.5, 0], "size": [2 * f, 30, 1] if yaw == 90.0 else [1, 30, 2 * f]}
        out.append({"name": f"Fence{name}", "position": vec(0 if yaw == 90.0 else cx, 0, cz if yaw == 90.0 else 0),
                    "components": [wall], "children": parts})
    return out


def tree_spots(field, rng, avoid):
    spots = []
    tries = 0
    while len(spots) < 230 and tries < 20000:
        tries += 1
        x, z = rng.uniform(-HALF + 10, HALF - 10), rng.uniform(-HALF + 10, HALF - 10)
        if in_town(x, z, 8) or field.height(x, z) < LAKE["level"] + 0.8:
            continue
        gx = min(max(int(round((x + HALF) / CELL)), 0), RES - 1)
        gz = min(max(int(round((z + HALF) / CELL)), 0), RES - 1)
        if field.mask[gz * RES + gx] > 0.02:
            continue
        if any(math.hypot(x - ax, z - az) < r for ax, az, r in avoid):
            continue
        if any(math.hypot(x - sx, z - sz) < 9 for sx, sz in spots):
            continue
        # Woods on the rim and the hills, fewer trees out in the fields.
        edge = max(abs(x), abs(z))
        if edge < 250 and field.slope(x, z) < 0.05 and rng.random() < 0.6:
            continue
        spots.append((x, z))
    return spots


# Metres past the first level's finish, along its last stretch, kept free of the yards' buildings
# and props: a newcomer who misses the finish gate, or is braked to a stop after it, rolls on into
# open ground. Prop footprints (radius, m) and the half width of a tractor with its trolley.
RUN_OUT = 40.0
FOOTPRINT = {"Barn": 8.6, "House": 5.3, "Warehouse": 14.5, "Silo": 2.5, "HayStack": 1.8, "Fence": 3.0}
RUN_OUT_LANE = 4.0


def check_run_outs(props, level_paths):
    """The first level's run-out (later levels deliver to the door of a building)."""
    for n, path in enumerate(level_paths, 1):
        if n != 1:
            continue
        (ax, az), (bx, bz) = path[-6], path[-1]
        d = math.hypot(bx - ax, bz - az)
        ex, ez = bx + (bx - ax) / d * RUN_OUT, bz + (bz - az) / d * RUN_OUT
        for o in props:
            if o.get("template") not in FOOTPRINT:
                continue
            x, z = o["position"][0], o["position"][2]
            t = max(0.0, min(1.0, ((x - bx) * (ex - bx) + (z - bz) * (ez - bz)) / RUN_OUT ** 2))
            gap = math.hypot(x - bx - t * (ex - bx), z - bz - t * (ez - bz)) - FOOTPRINT[o["template"]]
            if gap < RUN_OUT_LANE:
                raise SystemExit(f"level {n}: {o['name']} stands {gap:.1f} m beside the run-out past the finish")


def write_country(field, rng, level_paths):
    avoid = [(PLACES[n][0], PLACES[n][1], r + 8) for n, r, _ in YARDS]
    avoid.append((CIRCUIT_FIELD["center"][0], CIRCUIT_FIELD["center"][1], 70))
    children = []
    children += farm_yard(field) + barn_yard(field) + mill_yard(field) + site_yard(field)
    children += lumber_yard(field) + dock_yard(field) + fuel_yard(field) + circuit_dressing(field)
    check_run_outs(children, level_paths)
    children += boundary(field)
    lake = {"name": "Lake", "tag": "Water", "position": vec(LAKE["center"][0], LAKE["level"], LAKE["center"][1]),
            "components": [{"type": "WaterSurface", "size": [150, 150], "cells": 48, "waveHeight": 0.08,
                            "material": {"shader": "Water", "color": "#3f8fb0b0", "secondColor": "#10395a"}}],
            "children": [{"name": "Volume", "tag": "Water", "position": [0, -3.0, 0],
                          "components": [{"type": "BoxCollider", "isTrigger": True, "size": [96, 6, 96]}]}]}
    children.append(lake)
    for k, (x, z) in enumerate(tree_spots(field, rng, avoid)):
        template = "Pine" if (x + z) % 3 < 1.4 or max(abs(x), abs(z)) > 250 else "Tree"
        children.append(placed(template, f"Tree{k + 1}", x, z, field, rng.uniform(0, 360), layer=MIDDLE))
    obj = {"name": "Country", "children": children}
    write_template("Town_Country", "The country round the town of Offroad_City_Env_Final: the farm, the east barn, the mill,\n"
                   "the construction site, the lumber yard, the lake dock, the fuel depot, the race circuit,\n"
                   "the lake, the woods on the hills and the ranch fence that closes the map.", obj)


# ---------------------------------------------------------------------------------------------
# Ambient traffic: loops round the town's blocks in the right-hand lanes, and traffic lights
# at the crossings of the middle avenue. Group 0 lights the north-south approaches, group 1
# the east-west ones; the traffic system alternates them.
# ---------------------------------------------------------------------------------------------
LANE = 3.6          # metres from a street's centre line to the middle of its right-hand lane
STOP_BACK = 11.0    # metres before a crossing's centre where traffic waits at a red light
LIGHTS_AT = [(0, -150), (0, -75), (0, 0), (-110, -75), (52, -75)]
TRAFFIC_LOOPS = {
    # corner points on the centre lines, in driving order
    "EastBlocksClockwise": [(0, -150), (0, 0), (52, 0), (52, -150)],
    "WestBlocksAnticlockwise": [(-110, -150), (0, -150), (0, 0), (-110, 0)],
    "TownClockwise": [(-110, -150), (-110, 0), (52, 0), (52, -150)],
    "MiddleAnticlockwise": [(-110, -75), (52, -75), (52, 0), (-110, 0)],
}


def lane_loop(corners):
    """The loop's lane: each leg moved LANE metres to its right, corners where the moved legs meet."""
    n = len(corners)
    legs = []
    for i in range(n):
        a, b = corners[i], corners[(i + 1) % n]
        d = (b[0] - a[0], b[1] - a[1])
        length = math.hypot(*d)
        u = (d[0] / length, d[1] / length)
        r = (u[1], -u[0])
        legs.append(((a[0] + r[0] * LANE, a[1] + r[1] * LANE), u))
    pts = []
    for i in range(n):
        (p, u), (q, v) = legs[i - 1], legs[i]
        # intersection of p + s u and q + t v
        det = u[0] * (-v[1]) - u[1] * (-v[0])
        s = ((q[0] - p[0]) * (-v[1]) - (q[1] - p[1]) * (-v[0])) / det
        pts.append((p[0] + u[0] * s, p[1] + u[1] * s))
    return pts


def traffic_waypoints(corners):
    """Waypoints of a loop: its corners, the stop lines before each crossing with lights, and
    points every 25 m between. Returns [(x, z, stop_for)] where stop_for is a crossing or None."""
    lane = lane_loop(corners)
    out = []
    n = len(lane)
    for i in range(n):
        a, b = lane[i], lane[(i + 1) % n]
        length = math.hypot(b[0] - a[0], b[1] - a[1])
        u = ((b[0] - a[0]) / length, (b[1] - a[1]) / length)
        marks = []
        for cx, cz in LIGHTS_AT:
            # a crossing on this leg, ahead of its start and before its end
            along = (cx - a[0]) * u[0] + (cz - a[1]) * u[1]
            off = abs((cx - a[0]) * u[1] - (cz - a[1]) * u[0])
            if off < LANE + 1 and STOP_BACK + 4 < along < length - 4:
                marks.append((along - STOP_BACK, (cx, cz)))
        s = 0.0
        pts = [(0.0, None)]
        while s + 25 < length - 8:
            s += 25
            pts.append((s, None))
        pts += marks
        pts.sort(key=lambda p: p[0])
        clean = []
        for d, stop in pts:
            if clean and d - clean[-1][0] < 6 and stop is None:
                continue
            if clean and d - clean[-1][0] < 6 and stop is not None and clean[-1][1] is None and clean[-1][0] > 0:
                clean.pop()
            clean.append((d, stop))
        for d, stop in clean:
            out.append((a[0] + u[0] * d, a[1] + u[1] * d, stop, heading_of(*u)))
    return out


def traffic_light(name, x, z, yaw, route_id, stop_index, group):
    lamps = [part("Pole", (0, 2.2, 0), (0.16, 4.4, 0.16), "cylinder", {"color": "#2b2b2b"}, layer=MIDDLE),
             part("Head", (0, 4.3, 0), (0.45, 1.3, 0.35), "box", {"color": "#1e2328"}, layer=MIDDLE)]
    ids = {}
    for k, (colour, y) in enumerate((("red", 4.72), ("yellow", 4.3), ("green", 3.88))):
        on = {"red": "#ff2a1a", "yellow": "#ffb020", "green": "#2fd05a"}[colour]
        lamps.append(part(colour.capitalize() + "Off", (0, y, 0.18), (0.26, 0.26, 0.05), "cylinder",
                          {"color": "#3a3f45"}, rotation=(90, 0, 0), shadows=False, layer=MIDDLE))
        lid = f"{name}{colour}"
        lamp = part(colour.capitalize(), (0, y, 0.19), (0.28, 0.28, 0.05), "cylinder",
                    {"color": on, "emission": on}, rotation=(90, 0, 0), shadows=False, layer=MIDDLE)
        lamp["id"] = lid
        lamps.append(lamp)
        ids[colour] = "@" + lid
    return {"name": name, "position": vec(x, 0, z), "rotation": vec(0, yaw, 0),
            "components": [{"type": "TrafficLight", "route": "@" + route_id, "stopWaypoint": stop_index, "group": group,
                            "greenLamp": ids["green"], "yellowLamp": ids["yellow"], "redLamp": ids["red"]}],
            "children": lamps}


def write_traffic():
    children = []
    light_no = 0
    for name, corners in TRAFFIC_LOOPS.items():
        rid = "route" + name
        wps = traffic_waypoints(corners)
        route = {"name": "Route" + name, "id": rid, "components": [{"type": "WaypointRoute", "loop": True}],
                 "children": [{"name": f"W{k + 1}", "position": vec(x, 0.3, z)} for k, (x, z, _, _) in enumerate(wps)]}
        children.append(route)
        for k, (x, z, stop, yaw) in enumerate(wps):
            if stop is None:
                continue
            light_no += 1
            r = (math.cos(math.radians(yaw)), -math.sin(math.radians(yaw)))
            # on the kerb to the right of the lane, facing the traffic that waits for it
            lx, lz = x + r[0] * 5.2, z + r[1] * 5.2
            group = 0 if abs(math.sin(math.radians(yaw))) < 0.5 else 1
            children.append(traffic_light(f"Light{light_no}", lx, lz, (yaw + 180) % 360, rid, k, group))
    system = {"name": "TrafficSystem",
              "components": [{"type": "TrafficSystem", "spawnHeight": 0.5},
                             {"type": "TrafficStartUp", "vehicleCount": 6,
                              "vehiclePool": ["template:Car_1", "template:Car_2", "template:Car_3"],
                              "addDistance": 55, "removeDistance": 170, "greenLightTime": 9, "yellowLightTime": 2.5}]}
    obj = {"name": "Traffic", "children": [system] + children}
    write_template("Town_Traffic", "The town's ambient traffic: cars on loops round the blocks in the right-hand lanes, the\n"
                   "traffic lights of the crossings, and the traffic system that TrafficStartUp starts round the\n"
                   "player 2 s after the scene starts.", obj)


# ---------------------------------------------------------------------------------------------
# Free drive's coins: along every street and country road, and round the circuit.
# ---------------------------------------------------------------------------------------------
def write_free_coins(field):
    children = []
    k = 0

    def along(points, every, lateral=2.0):
        nonlocal k
        path = round_corners(points, 8.0)
        cum = cumulative(path)
        s = every / 2
        while s < cum[-1] - 4:
            x, z, yaw = offset_point(path, cum, s, lateral)
            k += 1
            children.append({"template": "Coin", "name": f"Coin{k}", "position": vec(x, field.height(x, z), z),
                             "rotation": vec(0, yaw, 0)})
            s += every

    for ax in AVENUES:
        along([(ax, AVENUE_Z[0] + 6), (ax, AVENUE_Z[1] - 6)], 34.0, -2.5)
    for sz in STREETS:
        along([(STREET_X[0] + 6, sz), (STREET_X[1] - 6, sz)], 34.0, 2.5)
    for points in ROADS.values():
        if len(points) >= 2:
            along([(x, z) for x, z, _ in points], 30.0, 0.0)
    c = circuit_polyline()
    cum = cumulative(c)
    s = 10.0
    while s < cum[-1]:
        x, z, yaw = offset_point(c, cum, s, 0.0)
        k += 1
        children.append({"template": "Coin", "name": f"Coin{k}", "position": vec(x, field.height(x, z), z), "rotation": vec(0, yaw, 0)})
        s += 30.0
    obj = {"name": "FreeModeCoins", "active": False, "children": children}
    write_template("Town_Coins", f"Free drive's {k} coins over the whole town map (LevelsManager.coins switches them on in\n"
                   "free mode): along the streets, the country roads and round the circuit.", obj)
    return k


# ---------------------------------------------------------------------------------------------
# The 15 levels, growing in length and difficulty. A route is a polyline over the streets and
# roads above. `time` makes a timed mission (limits set for the autopilot's 25 km/h cruise to
# finish with a good quarter left); `survival` wins when the time runs out. Hurdles are (metres
# along the route, metres to the right of it, template); enemies drive their own route.
# ---------------------------------------------------------------------------------------------
# The first levels are driven at a newcomer's pace: a firm tap of the steering keys at this top
# speed keeps the load on (tests/level/newcomer_driver_test.cpp drives them as a newcomer would;
# at 40 km/h the same driver spills crates on the avenue's first bend).
NEWCOMER_LEVELS = (1, 2, 3)
NEWCOMER_SPEED = 30.0

LEVELS = [
    dict(n=1, title="boxes from the depot to the farm on the hill", goods="BOX_GOODS",
         route=[(0, -205), (0, 45), (20, 105), (52, 152)],
         mission="Take the boxes from the depot up the main avenue and out to the farm on the hill. "
                 "Drive through every gate and keep all the boxes on the trolley!"),
    dict(n=2, title="hay across town to the east barn against the clock", goods="HEYSACK_GOODS", time=90,
         route=[(-140, -75), (52, -75), (52, 2), (75, 15), (125, 40), (136, 46)],
         mission="The east barn is waiting for its hay! Cross the town and deliver every bale before the clock runs out."),
    dict(n=3, title="sacks picked up at the market, then to the mill", goods="SACK_GOODS", pickup=(-50, 0),
         route=[(-140, 0), (0, 0), (0, 45), (-25, 100), (-62, 147)],
         mission="Drive to the market and wait in the green zone while the sacks of grain are loaded, "
                 "then take them to the mill in the hills."),
    dict(n=4, title="cement through the road works to the building site", goods="CEMENT_GOODS",
         route=[(-110, -205), (-110, -150), (95, -150), (135, -158), (175, -178), (203, -194)],
         hurdles=[(100, 6.2, "RoadBarrier", 90), (125, 6.2, "RoadBarrier", 90), (150, 6.0, "ConeRow", 90),
                  (205, 6.2, "RoadBarrier", 90), (262, -3.6, "RoadBarrier"), (300, -3.4, "ConeRow")],
         mission="The building site east of town needs cement. The main street has road works: steer round "
                 "the barriers without losing a bag."),
    dict(n=5, title="planks from the lumber yard to the east quarter, timed", goods="WOOD_GOODS", time=105,
         route=[(-238, -80), (-200, -78), (-160, -75), (-110, -75), (-110, 0), (0, 0), (0, -75), (52, -75), (52, -112)],
         mission="New houses are going up in the east quarter. Bring the planks from the lumber yard through "
                 "the town's traffic before the builders knock off!"),
    dict(n=6, title="fuel drums to the depot's armed bay", goods="PLASTIC_GOODS", finish="armed",
         route=[(52, -118), (52, -150), (-110, -150), (-110, -215), (-135, -238), (-189, -250)],
         mission="Deliver the drums to the fuel depot. Drive through the weighing gate to lift the barrier, then "
                 "park in the bay for two seconds. Enter the bay any other way and the fuel goes up!"),
    dict(n=7, title="survival: hold on to the hay for 95 seconds", goods="HEYSACK_GOODS", time=95, survival=True,
         route=[(52, -20), (52, -150), (-110, -150), (-110, 0), (0, 0), (0, 45), (20, 105), (52, 152)],
         mission="Survive 95 seconds with the hay on board! Keep driving through the gates round the busy town "
                 "and do not drop a single bale."),
    dict(n=8, title="logs picked up at the lumber yard, then over the west hills to the mill", goods="TREE_GOODS",
         pickup=(-232, -60),
         route=[(-110, -35), (-110, -75), (-160, -75), (-200, -78), (-236, -76), (-222, -20), (-175, 45), (-125, 100),
                (-70, 148)],
         mission="Fetch logs from the lumber yard: wait in the green zone while they are loaded, then take the "
                 "winding road over the west hills to the mill."),
    dict(n=9, title="lap race on the circuit", goods="BOX_GOODS", finish="lap", route=CIRCUIT + [CIRCUIT[0]],
         start_at=330.0, line_at=370.0,
         mission="Race day! Lap the circuit east of town with a trolley of boxes. Watch the lap counter, and "
                 "keep the load on through the bends."),
    dict(n=10, title="cement from the building site to the mill, timed, with oncoming cars", goods="CEMENT_GOODS", time=115,
         route=[(203, -194), (175, -178), (135, -158), (95, -150), (0, -150), (0, 45), (-25, 100), (-62, 147)],
         enemies=[dict(route=[(-4, 40), (-4, -140), (-4, -208)], loop=False),
                  dict(route=[(-4, 20), (-4, -200)], loop=False, spawn=(-4, 30))],
         mission="Cement for the mill's new silo, and it is needed fast. Mind the cars coming down the main avenue!"),
    dict(n=11, title="fuel drums picked up at the lake dock, then to the farm", goods="PLASTIC_GOODS", pickup=(150, 110),
         route=[(52, -140), (52, 2), (75, 15), (125, 40), (140, 47), (152, 78), (150, 116), (100, 140), (58, 158)],
         mission="The farm's generator is out of fuel. Collect the drums at the lake dock and drive them up to "
                 "the farm. Tall drums tip over easily!"),
    dict(n=12, title="planks over the west hills, timed, past fallen trees", goods="WOOD_GOODS", time=100,
         route=[(-70, 150), (-125, 100), (-175, 45), (-222, -20), (-238, -78), (-200, -78), (-160, -75), (-110, -75),
                (-62, -75)],
         hurdles=[(60, -3.8, "FallenTree"), (135, -3.8, "FallenTree"), (215, -3.9, "FallenTree"), (300, -3.4, "HayBarrier")],
         mission="A storm brought trees down on the west road. Get the planks from the mill to town in time, "
                 "steering round the fallen trunks."),
    dict(n=13, title="survival: logs round the south road for 90 seconds", goods="TREE_GOODS", time=90, survival=True,
         route=[(-186, -250), (-110, -248), (0, -248), (120, -240), (203, -194), (175, -178), (135, -158), (95, -150),
                (0, -150), (0, 0), (52, 0)],
         hurdles=[(300, 6.2, "RoadBarrier", 90), (345, 6.0, "ConeRow", 90), (420, 6.2, "RoadBarrier", 90)],
         enemies=[dict(route=[(118, -236), (0, -244), (-110, -244), (-180, -246)], loop=False, spawn=(150, -226)),
                  dict(route=[(40, -244), (-110, -244), (-180, -246)], loop=False, spawn=(60, -244))],
         mission="Survive 90 seconds with the logs on board on the bumpy south road. Logs roll: take it "
                 "steady, and watch for road works and for cars coming the other way!"),
    dict(n=14, title="the grand tour: boxes from the depot to the farm by way of the dock, timed", goods="BOX_GOODS",
         time=170,
         route=[(0, -200), (0, -150), (-110, -150), (-110, -75), (95, -75), (150, -75), (158, -28), (182, 2), (140, 47),
                (152, 78), (150, 116), (100, 140), (55, 160)],
         hurdles=[(100, 6.0, "ConeRow", 90), (300, 6.2, "RoadBarrier", 90), (470, -3.4, "HayBarrier")],
         enemies=[dict(route=[(4, -90), (4, 40)], loop=False, spawn=(4, -105)),
                  dict(route=[(90, -71), (20, -71), (-100, -71)], loop=False, spawn=(80, -71))],
         mission="The grand tour: boxes from the depot round the west blocks, across town, along the circuit's back "
                 "straight, past the lake dock and up to the farm. Traffic, road works and a tight clock!"),
    dict(n=15, title="the hay harvest: from the farm to the building site, timed", goods="HEYSACK_GOODS", time=200,
         route=[(55, 160), (20, 105), (0, 45), (0, 0), (52, 0), (52, -150), (-110, -150), (-110, -215), (-110, -248),
                (0, -248), (120, -240), (203, -194)],
         hurdles=[(20, -3.4, "HayBarrier"), (290, 6.2, "RoadBarrier", 90), (450, 6.0, "ConeRow", 90),
                  (700, 6.2, "RoadBarrier", 90), (850, 6.0, "ConeRow", 90)],
         enemies=[dict(route=[(-4, 30), (-4, -200)], loop=False, spawn=(-4, 20)),
                  dict(route=[(150, -226), (0, -244), (-110, -244)], loop=False, spawn=(160, -222))],
         mission="Harvest time! Bring the farm's hay all the way through town and along the south road to the "
                 "building site's stables. The longest drive of the town: traffic, obstacles and a tight clock."),
]


# ---------------------------------------------------------------------------------------------
# The racers: Car_1 with an AI racer at the wheel instead of a plain AI driver, in three paints.
# ---------------------------------------------------------------------------------------------
RACER_PAINTS = [("#e5484d", "red"), ("#34b35a", "green"), ("#f2c230", "yellow")]


def strip_comments(text):
    return "\n".join(line for line in text.split("\n") if not line.lstrip().startswith("//"))


def write_racers():
    with open(os.path.join(TEMPLATES, "Car_1.json")) as f:
        car = json.loads(strip_comments(f.read()))["object"]
    for k, (colour, paint) in enumerate(RACER_PAINTS):
        obj = json.loads(json.dumps(car))
        obj["name"] = f"RaceCar_{k + 1}"
        obj["tag"] = "AICarCollider"  # the lap line counts the racer by its body's tag
        comps = []
        for c in obj["components"]:
            if c["type"] == "AIDriver":
                c = {"type": "AIRacer", "cruiseSpeed": 30, "enabled": False}  # the level releases it at the start
            comps.append(c)
        obj["components"] = comps
        for ch in obj["children"]:
            if ch["name"] == "Body":
                for p in ch["children"]:
                    if p["name"] in ("Lower", "Cabin"):
                        p["components"][0]["material"] = {"color": colour, "smoothness": 0.6}
        write_template(f"RaceCar_{k + 1}", f"A racer of the town's lap race: Car_1 painted {paint}, driven by an AIRacer (its route is\n"
                       "the race's; its body is tagged \"AICarCollider\" for the lap line).", obj)


def report(results, coins):
    print(f"{'level':>5} {'metres':>7} {'gates':>5}")
    for r in results:
        print(f"{r['n']:>5} {r['length']:>7.0f} {r['gates']:>5}")
    print(f"free drive coins: {coins}")


def main(args):
    rng = random.Random(2024)
    field = Field()
    write_ground(field)
    results = []
    for lv in LEVELS:
        lv = dict(lv)
        r = write_level(lv, field, rng)
        results.append(r)
    write_country(field, random.Random(7), [r["path"] for r in results])
    write_traffic()
    coins = write_free_coins(field)
    write_racers()
    report(results, coins)
    if "--preview" in args:
        marks = []
        palette = [(255, 60, 60), (255, 200, 40), (60, 200, 255), (255, 120, 220), (120, 255, 120)]
        for r in results:
            col = palette[r["n"] % len(palette)]
            marks += [(x, z, col, 1) for x, z in r["path"][::3]]
        preview(field, args[args.index("--preview") + 1], marks)


if __name__ == "__main__":
    main(sys.argv[1:])
