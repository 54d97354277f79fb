#!/usr/bin/env python3
"""Writes the ground template of the town scene (content/templates/Ground_City.json); the
mountain scene's ground comes from scripts/make_mountain.py, which shares these helpers.

A ground is one height grid on one object: the physics TerrainCollider holds the samples
(fractions of the height range, the object at the grid's low corner) and the render Terrain on
the same object draws them, so what is drawn is what the wheels touch.

The heights are designed here, not painted: rolling hills from Gaussian bumps and soft noise,
then lakes pressed in, roads laid along polylines with a smooth rise between their points,
plateaus for yards, and the flat town, each blending into what lies below over its falloff.
The route polylines are the checkpoint chains of the scenes' levels; keep them in step.

Run from the repository root:  python3 scripts/make_terrain.py
"""

import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def smoothstep(t):
    t = min(max(t, 0.0), 1.0)
    return t * t * (3.0 - 2.0 * t)


def lattice(ix, iz, seed):
    h = (ix * 374761393 + iz * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def value_noise(x, z, seed):
    x0, z0 = math.floor(x), math.floor(z)
    fx, fz = smoothstep(x - x0), smoothstep(z - z0)
    a, b = lattice(x0, z0, seed), lattice(x0 + 1, z0, seed)
    c, d = lattice(x0, z0 + 1, seed), lattice(x0 + 1, z0 + 1, seed)
    top, bottom = a + (b - a) * fx, c + (d - c) * fx
    return top + (bottom - top) * fz


def blend(h, target, w):
    return h + (target - h) * w


def distance_to_segment(px, pz, ax, az, bx, bz):
    """Distance from P to segment AB and the fraction along it of the nearest point."""
    dx, dz = bx - ax, bz - az
    length2 = dx * dx + dz * dz
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (pz - az) * dz) / length2))
    cx, cz = ax + t * dx, az + t * dz
    return math.hypot(px - cx, pz - cz), t


def road_height(px, pz, points):
    """Nearest distance to a road polyline [(x, z, height), ...] and the road height there."""
    best = (1e9, 0.0)
    for (ax, az, ah), (bx, bz, bh) in zip(points, points[1:]):
        d, t = distance_to_segment(px, pz, ax, az, bx, bz)
        if d < best[0]:
            best = (d, ah + (bh - ah) * smoothstep(t))
    return best


def rect_distance(px, pz, rect, corner):
    """Distance outside a rectangle (x0, z0, x1, z1) with rounded corners; 0 inside."""
    x0, z0, x1, z1 = rect
    dx = max(x0 + corner - px, 0.0, px - (x1 - corner))
    dz = max(z0 + corner - pz, 0.0, pz - (z1 - corner))
    return max(math.hypot(dx, dz) - corner, 0.0)


def height(design, x, z):
    h = 0.0
    for (cx, cz, amp, sigma) in design["hills"]:
        h += amp * math.exp(-((x - cx) ** 2 + (z - cz) ** 2) / (2.0 * sigma * sigma))
    n = design["noise"]
    h += n["amplitude"] * (value_noise(x / n["size"], z / n["size"], n["seed"]) - 0.5) * 2.0
    for lake in design.get("lakes", []):
        d = math.hypot(x - lake["center"][0], z - lake["center"][1])
        h = blend(h, lake["depth"], 1.0 - smoothstep((d - lake["radius"]) / lake["falloff"]))
    for road in design.get("roads", []):
        d, rh = road_height(x, z, road["points"])
        h = blend(h, rh, 1.0 - smoothstep((d - road["width"] / 2.0) / road["falloff"]))
    for yard in design.get("yards", []):
        d = math.hypot(x - yard["center"][0], z - yard["center"][1])
        h = blend(h, yard["height"], 1.0 - smoothstep((d - yard["radius"]) / yard["falloff"]))
    town = design.get("town")
    if town:
        d = rect_distance(x, z, town["rect"], town["corner"])
        h = blend(h, town["height"], 1.0 - smoothstep(d / town["falloff"]))
    return h


def number(v, digits):
    s = f"{v:.{digits}f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def write_ground(name, design):
    res, size = design["resolution"], design["size"]
    heights = []
    for iz in range(res):
        z = -size / 2.0 + size * iz / (res - 1)
        for ix in range(res):
            x = -size / 2.0 + size * ix / (res - 1)
            heights.append(height(design, x, z))
    lo, hi = min(heights), max(heights)
    span = max(hi - lo, 0.01)
    fractions = ",".join(number((h - lo) / span, 4) for h in heights)
    look = design["look"]
    text = f"""// {design['comment']}
// Written by scripts/make_terrain.py (edit the design there and run it again). The object sits
// at the grid's low corner; the Terrain draws the TerrainCollider's samples, so the surface
// drawn is the surface driven on. Heights are fractions of {span:.2f} m above {lo:.2f} m.
{{
  "object": {{
    "name": "Ground", "tag": "Land", "position": [{-size / 2}, {number(lo, 3)}, {-size / 2}],
    "components": [
      {{ "type": "Terrain", "material": {json.dumps(look['material'])},
        "grassColor": "{look['grass']}", "dirtColor": "{look['dirt']}", "rockColor": "{look['rock']}" }},
      {{ "type": "TerrainCollider", "resolution": {res}, "size": [{size}, {number(span, 3)}, {size}], "friction": 0.9,
        "heights": [{fractions}] }}
    ]
  }}
}}
"""
    path = os.path.join(ROOT, "content", "templates", name + ".json")
    with open(path, "w") as f:
        f.write(text)
    print(f"{path}: {res}x{res}, heights {lo:.2f} .. {hi:.2f} m")


# ---- Offroad_City_Env_Final: a flat town in a bowl of gentle farm hills -------------------
# Town streets at height 0; roads out of town to the farm (level 1), the east barn (level 2)
# and the mill (level 3); a lake in the north-east corner.
CITY = {
    "comment": "Ground of Offroad_City_Env_Final: a flat town among gentle farm hills, with a lake to the north-east.",
    "resolution": 129,
    "size": 640,
    "hills": [
        (60, 230, 9.0, 70), (-90, 220, 7.0, 60), (200, 40, 7.0, 55), (230, -120, 10.0, 70),
        (-240, -60, 9.0, 70), (-220, 150, 11.0, 75), (120, 250, 8.0, 60), (-40, -290, 8.0, 70),
        (150, -270, 9.0, 60), (-250, -250, 12.0, 80), (270, 270, 10.0, 70), (10, 140, 3.0, 40),
        (-120, 120, 4.0, 45), (110, 110, 3.5, 40),
    ],
    "noise": {"amplitude": 0.6, "size": 35.0, "seed": 11},
    "lakes": [{"center": (185, 175), "radius": 42, "depth": -4.0, "falloff": 30}],
    "roads": [
        {"points": [(0, 45, 0.0), (20, 105, 2.2), (50, 150, 3.5), (58, 165, 3.5)], "width": 12, "falloff": 26},
        {"points": [(75, 15, 0.0), (125, 40, 1.5), (140, 46, 1.5)], "width": 12, "falloff": 24},
        {"points": [(0, 45, 0.0), (-25, 100, 2.0), (-60, 145, 3.5), (-68, 155, 3.5)], "width": 12, "falloff": 26},
    ],
    "yards": [
        {"center": (55, 160), "radius": 24, "height": 3.5, "falloff": 22},
        {"center": (138, 48), "radius": 20, "height": 1.5, "falloff": 20},
        {"center": (-66, 152), "radius": 22, "height": 3.5, "falloff": 22},
    ],
    "town": {"rect": (-160, -215, 95, 55), "corner": 30, "height": 0.0, "falloff": 45},
    "look": {
        "material": {"texture": "grass", "tiling": [1, 1], "smoothness": 0.05},
        "grass": "#5f8f3a", "dirt": "#8a6f4a", "rock": "#807b72",
    },
}

if __name__ == "__main__":
    write_ground("Ground_City", CITY)
