#!/usr/bin/env python3
"""Helpers shared by the ground generators: scripts/make_town.py writes the town's ground
(content/templates/Ground_City.json), scripts/make_mountain.py the mountain's.

A ground is one height grid on one object: the physics TerrainCollider holds the samples
(fractions of the height range, the object at the grid's low corner) and the render Terrain on
the same object draws them, so what is drawn is what the wheels touch. The heights are designed,
not painted: rolling hills from Gaussian bumps and soft noise, then lakes pressed in, roads laid
along polylines with a smooth rise between their points, plateaus for yards, and the flat town,
each blending into what lies below over its falloff.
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
