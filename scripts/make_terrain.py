#!/usr/bin/env python3
"""Helpers shared by the content generators: scripts/make_town.py writes the town's ground,
country, levels and traffic, scripts/make_mountain.py the mountain's ground, world, levels and
looks. Here: the noise and blending of the heights, and the writing of reviewable JSON.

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


def number(v, digits):
    s = f"{v:.{digits}f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def dump(obj, indent=0, flat_leaves=False):
    """JSON with short objects on one line, so the files stay reviewable; with flat_leaves, an
    object holding no object or list stays on one line however long."""
    pad = "  " * indent
    if isinstance(obj, dict):
        flat = json.dumps(obj, separators=(", ", ": "))
        leaf = flat_leaves and not any(isinstance(v, (dict, list)) and v for v in obj.values())
        if len(flat) + len(pad) <= 118 or leaf:
            return flat
        items = [f'{pad}  {json.dumps(k)}: {dump(v, indent + 1, flat_leaves).lstrip()}' for k, v in obj.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(obj, list):
        flat = json.dumps(obj, separators=(", ", ": "))
        if len(flat) + len(pad) <= 118:
            return flat
        items = [pad + "  " + dump(v, indent + 1, flat_leaves).lstrip() for v in obj]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(obj)


def write_template(name, comment, obj, generator, flat_leaves=False):
    """content/templates/NAME.json holding OBJ, under COMMENT and a line naming its GENERATOR."""
    path = os.path.join(ROOT, "content", "templates", name + ".json")
    lines = "".join("// " + line + "\n" if line else "//\n" for line in comment.strip().split("\n"))
    lines += f"// Written by {generator}: change the design there and run it again.\n"
    with open(path, "w") as f:
        f.write(lines + "{\n  \"object\": " + dump(obj, 1, flat_leaves).lstrip() + "\n}\n")
    return path
