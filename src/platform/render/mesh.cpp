/*
 * Generates the primitive meshes in code and keeps the identity, version and bounds of every mesh.
 * Flat shapes are put together from quads, round ones from rings turned about Y plus flat discs,
 * and all append to one vertex and index list. The whole table is built on the first lookup and
 * then shared, so a primitive can be recognised by its pointer. Code that edits a mesh's vertices
 * has to call changed() afterwards, or the bounds go stale.
 */
#include "platform/render/mesh.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>

namespace eng {

namespace {

// Atomic, so meshes constructed on different threads still get different ids; counting starts at
// 1.
std::atomic<uint64_t> nextMeshId{1};
constexpr float kPi = 3.14159265358979f;

// Appends four vertices of its own, so neighbouring faces share none and keep hard edges. The
// normal is stored as given, not derived: `right` x `up` must point against it, as in all calls
// here, or the winding and the lighting disagree.
void quad(Mesh& m, vec3 origin, vec3 right, vec3 up, vec3 normal) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    const vec3 corners[4] = {origin, origin + right, origin + right + up, origin + up};
    const vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) m.vertices.push_back({corners[i], normal, uvs[i]});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

Mesh makeBox() {
    Mesh m;
    // Each face as a viewer outside sees it: origin at its lower left, `right` and `up` along
    // the screen. Triangles are counter-clockwise seen from the front in the engine's axes.
    quad(m, {0.5f, -0.5f, 0.5f}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1});    // +Z
    quad(m, {-0.5f, -0.5f, -0.5f}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});  // -Z
    quad(m, {0.5f, -0.5f, -0.5f}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0});    // +X
    quad(m, {-0.5f, -0.5f, 0.5f}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0});  // -X
    quad(m, {-0.5f, 0.5f, -0.5f}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});    // +Y
    quad(m, {-0.5f, -0.5f, 0.5f}, {1, 0, 0}, {0, 0, -1}, {0, -1, 0});  // -Y
    return m;
}

Mesh makePlane() {
    Mesh m;
    quad(m, {-0.5f, 0.0f, -0.5f}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    return m;
}

Mesh makeArrow() {
    // The outline in XZ, counter-clockwise seen from above: the head's tip, its barbs, the shaft.
    const vec2 outline[7] = {{0.0f, 0.5f},  {-0.5f, 0.0f}, {-0.2f, 0.0f}, {-0.2f, -0.5f},
                             {0.2f, -0.5f}, {0.2f, 0.0f},  {0.5f, 0.0f}};
    // Sides and bottom a shade darker than the top, so the solid reads under any light.
    const vec4 top(1.0f), side(0.72f, 0.72f, 0.72f, 1.0f), bottom(0.55f, 0.55f, 0.55f, 1.0f);
    Mesh m;
    // Top and bottom repeat the outline because their normals and colours differ. With four
    // vertices for each of the seven sides the arrow has 7 + 7 + 28 = 42 vertices and 20
    // triangles.
    for (const float y : {0.5f, -0.5f}) {
        const auto base = static_cast<uint32_t>(m.vertices.size());
        for (const vec2& p : outline)
            m.vertices.push_back(
                {{p.x, y, p.y}, {0, y > 0 ? 1.0f : -1.0f, 0}, {p.x + 0.5f, p.y + 0.5f}, y > 0 ? top : bottom});
        // The head's triangle and the shaft's two, wound to face out of their side.
        const uint32_t tris[9] = {0, 1, 6, 2, 3, 4, 2, 4, 5};
        for (int i = 0; i < 9; i += 3) {
            if (y > 0)
                m.indices.insert(m.indices.end(), {base + tris[i], base + tris[i + 1], base + tris[i + 2]});
            else
                m.indices.insert(m.indices.end(), {base + tris[i], base + tris[i + 2], base + tris[i + 1]});
        }
    }
    for (int i = 0; i < 7; ++i) {
        // The modulo closes the outline: the last side runs from point 6 back to the tip.
        const vec2 a = outline[i], b = outline[(i + 1) % 7];
        // The edge turned a quarter outwards, which relies on the outline's order. From the tip
        // (0, 0.5) to the barb (-0.5, 0) it gives (-0.5, 0, 0.5) before normalizing, away from the
        // head.
        const vec3 normal = glm::normalize(vec3(b.y - a.y, 0.0f, a.x - b.x));
        const auto base = static_cast<uint32_t>(m.vertices.size());
        for (const vec3& p : {vec3(a.x, -0.5f, a.y), vec3(b.x, -0.5f, b.y), vec3(b.x, 0.5f, b.y), vec3(a.x, 0.5f, a.y)})
            m.vertices.push_back({p, normal, {0, 0}, side});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return m;
}

Mesh makeQuad() {
    Mesh m;
    quad(m, {-0.5f, -0.5f, 0.0f}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    return m;
}

/// A surface of revolution about Y from a profile of (radius, y, normal) rings.
struct Ring {
    float radius, y;
    vec2 normal;  // (outward, up)
};
// Joins neighbouring rings with two triangles per segment. Rings must run from bottom to top: in
// the opposite order the triangles would face inwards.
void lathe(Mesh& m, const std::vector<Ring>& rings, int segments, float vStart, float vEnd) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    for (size_t r = 0; r < rings.size(); ++r) {
        // v is spread evenly by ring number, not by height or distance along the surface. A single
        // ring takes vStart, which avoids dividing by zero.
        const float v =
            rings.size() > 1 ? vStart + (vEnd - vStart) * static_cast<float>(r) / (rings.size() - 1) : vStart;
        // One vertex more than there are segments: the last repeats the first position with u = 0
        // instead of 1, so the texture does not run backwards across the closing segment.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / segments;
            const float c = std::cos(a), sn = std::sin(a);
            Vertex vx;
            vx.position = {rings[r].radius * sn, rings[r].y, rings[r].radius * c};
            vx.normal = glm::normalize(vec3(rings[r].normal.x * sn, rings[r].normal.y, rings[r].normal.x * c));
            vx.uv = {1.0f - static_cast<float>(s) / segments, v};
            m.vertices.push_back(vx);
        }
    }
    const auto stride = static_cast<uint32_t>(segments + 1);
    // Written as r + 1 < size because size - 1 would wrap around for an empty list.
    for (uint32_t r = 0; r + 1 < rings.size(); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // `b` is the vertex straight above `a` on the next ring. With 32 segments a ring holds
            // 33 vertices, so the two indices lie 33 apart.
            const uint32_t a = base + r * stride + s, b = a + stride;
            m.indices.insert(m.indices.end(), {a, b + 1, a + 1, a, b, b + 1});
        }
}

/// A flat disc at height y facing up (+1) or down (-1).
void disc(Mesh& m, float y, float radius, float facing, int segments) {
    const auto centre = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, {0, facing, 0}, {0.5f, 0.5f}});
    // The rim uses the same angles as lathe(), so with equal segments the edges meet; its vertices
    // are separate because their normals point along Y. The repeated last one lets a + 1 below go
    // without wrapping.
    for (int s = 0; s <= segments; ++s) {
        const float a = 2 * kPi * static_cast<float>(s) / segments;
        m.vertices.push_back({{radius * std::sin(a), y, radius * std::cos(a)},
                              {0, facing, 0},
                              {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)}});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        const uint32_t a = centre + 1 + s;
        if (facing > 0)
            m.indices.insert(m.indices.end(), {centre, a + 1, a});
        else
            m.indices.insert(m.indices.end(), {centre, a, a + 1});
    }
}

// Round primitives: kSides around, or kCoarseSides for their coarse form.
constexpr int kSides = 32, kCoarseSides = 16;

Mesh makeCylinder(int sides) {
    Mesh m;
    lathe(m, {{0.5f, -0.5f, {1, 0}}, {0.5f, 0.5f, {1, 0}}}, sides, 0, 1);
    disc(m, 0.5f, 0.5f, 1, sides);
    disc(m, -0.5f, 0.5f, -1, sides);
    return m;
}

Mesh makeCone(int sides) {
    Mesh m;
    // The slope goes 0.5 inwards while rising 1, direction (-0.5, 1); (1, 0.5) is perpendicular to
    // it.
    const vec2 n = glm::normalize(vec2(1.0f, 0.5f));  // slope normal of radius 0.5 over height 1
    // The tip is a full ring of radius 0, so each segment keeps its own normal there; one of its
    // two triangles has no area.
    lathe(m, {{0.5f, -0.5f, n}, {0.0f, 0.5f, n}}, sides, 0, 1);
    disc(m, -0.5f, 0.5f, -1, sides);
    return m;
}

// Gives steps + 1 rings, the equator included in either half: the last ring of the lower one, the
// first of the upper one.
std::vector<Ring> hemisphereRings(float centreY, bool top, int steps) {
    std::vector<Ring> rings;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        const float a = top ? t * kPi / 2 : -kPi / 2 + t * kPi / 2;  // latitude, bottom to top
        rings.push_back({0.5f * std::cos(a), centreY + 0.5f * std::sin(a), {std::cos(a), std::sin(a)}});
    }
    return rings;
}

Mesh makeSphere(int sides) {
    Mesh m;
    std::vector<Ring> rings = hemisphereRings(0, false, sides * 3 / 8);
    auto upper = hemisphereRings(0, true, sides * 3 / 8);
    // Skips the upper half's equator, which the lower half already has and which would add a band
    // of no height. With 32 sides each half has 12 steps, so 13 + 12 = 25 rings remain.
    rings.insert(rings.end(), upper.begin() + 1, upper.end());
    lathe(m, rings, sides, 0, 1);
    return m;
}

Mesh makeCapsule(int sides) {
    Mesh m;
    std::vector<Ring> rings = hemisphereRings(-0.5f, false, sides / 4);
    auto upper = hemisphereRings(0.5f, true, sides / 4);
    // Both equators stay here, since they lie at y = -0.5 and 0.5 and the band between them is the
    // straight wall. With the caps the capsule reaches from -1 to 1, twice the height of the
    // cylinder.
    rings.insert(rings.end(), upper.begin(), upper.end());
    lathe(m, rings, sides, 0, 1);
    return m;
}

struct PrimitiveEntry {
    std::string_view name;
    // Each row sets exactly one of the two makers; builtPrimitives() calls makeRound whenever this
    // one is null.
    Mesh (*make)();
    Mesh (*makeRound)(int sides);  ///< round primitives instead of make, with a coarse form
};
constexpr PrimitiveEntry kPrimitives[] = {
    {"box", makeBox, nullptr},         {"sphere", nullptr, makeSphere}, {"cylinder", nullptr, makeCylinder},
    {"capsule", nullptr, makeCapsule}, {"cone", nullptr, makeCone},     {"plane", makePlane, nullptr},
    {"quad", makeQuad, nullptr},       {"arrow", makeArrow, nullptr},
};

/// A primitive and its coarse form (null for the flat ones), built once.
struct BuiltPrimitive {
    std::shared_ptr<const Mesh> mesh, coarse;
};
const std::unordered_map<std::string_view, BuiltPrimitive>& builtPrimitives() {
    static const auto built = [] {
        std::unordered_map<std::string_view, BuiltPrimitive> b;
        for (const auto& p : kPrimitives) {
            auto m = std::make_shared<Mesh>(p.make ? p.make() : p.makeRound(kSides));
            // The makers only fill vertices and indices; this call computes the bounds from them.
            m->changed();
            std::shared_ptr<Mesh> c;
            if (p.makeRound) {
                c = std::make_shared<Mesh>(p.makeRound(kCoarseSides));
                c->changed();
            }
            b.emplace(p.name, BuiltPrimitive{std::move(m), std::move(c)});
        }
        return b;
    }();
    return built;
}

}  // namespace

Mesh::Mesh() : id_(nextMeshId++) {}
// A copy is a mesh of its own with a new id; the bounds are taken over, as the vertices are the
// same.
Mesh::Mesh(const Mesh& o) : vertices(o.vertices), indices(o.indices), bounds_(o.bounds_), id_(nextMeshId++) {}
// Assignment keeps this mesh's id and raises its version instead: same mesh, new content.
Mesh& Mesh::operator=(const Mesh& o) {
    vertices = o.vertices;
    indices = o.indices;
    changed();
    return *this;
}

void Mesh::changed() {
    ++version_;
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    // Starts from the first vertex rather than zero, so a mesh away from the origin is not
    // stretched to include it. Vertices from x = 2 to 6 give centre 4 and extent 2, extents being
    // half sizes.
    vec3 lo = vertices[0].position, hi = lo;
    for (const Vertex& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    bounds_.center = 0.5f * (lo + hi);
    bounds_.extents = 0.5f * (hi - lo);
}

// Names must match exactly; an unknown one gives null. Repeated calls return the same mesh, which
// isCoveringBox() relies on when it compares pointers.
std::shared_ptr<const Mesh> primitiveMesh(std::string_view name) {
    const auto& built = builtPrimitives();
    const auto it = built.find(name);
    return it == built.end() ? nullptr : it->second.mesh;
}

const Mesh* coarsePrimitive(const Mesh* mesh) {
    // Pointers of the four round primitives and their coarse forms, looked up once.
    static const auto pairs = [] {
        std::vector<std::pair<const Mesh*, const Mesh*>> p;
        for (const auto& [name, b] : builtPrimitives())
            if (b.coarse) p.emplace_back(b.mesh.get(), b.coarse.get());
        return p;
    }();
    // Matches by address, so a copy of a sphere, a flat primitive or a form that is already coarse
    // gives null.
    for (const auto& [whole, coarse] : pairs)
        if (whole == mesh) return coarse;
    return nullptr;
}

// Lists the names in table order, which the unordered map would not keep, and builds no meshes to
// do so.
const std::vector<std::string_view>& primitiveNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n;
        for (const auto& p : kPrimitives) n.push_back(p.name);
        return n;
    }();
    return names;
}

}  // namespace eng
