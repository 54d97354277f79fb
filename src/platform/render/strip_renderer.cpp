/*
 * Builds strips of quads from points added one by one. addSegment() stores each point with its
 * left and right edge positions and the index and serial of the point it joins. Adding and
 * clearing only mark the mesh dirty; mesh(), which worldBounds() also goes through, rebuilds it
 * when next asked. The serials keep a reused slot of the ring from being taken for the point that
 * was there before.
 */
#include "platform/render/strip_renderer.h"

#include <algorithm>

namespace eng {

void StripRenderer::reflect(Reflect<StripRenderer>& r) {
    r.base<Renderable>();
    r.field("maxSegments", &StripRenderer::maxSegments, {2, 100000}).field("width", &StripRenderer::width);
    r.field("groundOffset", &StripRenderer::groundOffset).field("minDistance", &StripRenderer::minDistance);
    r.field("maxJoinDistance", &StripRenderer::maxJoinDistance).field("material", &StripRenderer::material);
    r.op("Clear", &StripRenderer::clear);
}
TRACTOR_REGISTER(StripRenderer);

StripRenderer::StripRenderer() : mesh_(std::make_shared<Mesh>()) {
    castShadows = false;
    material.shader = ShaderKind::Transparent;
    material.color = {0.05f, 0.05f, 0.05f, 0.85f};
    material.smoothness = 0.0f;
}

int StripRenderer::addSegment(vec3 point, vec3 normal, float intensity, int lastIndex) {
    // Written this way round so that NaN is rejected too.
    if (!(intensity > 0.0f)) return -1;
    intensity = std::min(intensity, 1.0f);
    const float len = glm::length(normal);
    normal = len > 1e-6f ? normal / len : vec3(0, 1, 0);

    Point* last = nullptr;
    if (lastIndex >= 0 && lastIndex < static_cast<int>(points_.size())) {
        last = &points_[static_cast<size_t>(lastIndex)];
        const float d = glm::distance(point, last->position);
        if (d < minDistance) return lastIndex;
        if (d > maxJoinDistance) last = nullptr;
    }

    Point p{};
    p.position = point;
    p.normal = normal;
    p.intensity = intensity;
    p.previous = -1;
    p.serial = ++serial_;
    const vec3 lifted = point + normal * groundOffset;
    p.left = p.right = lifted;
    if (last) {
        // The cross product lies in the surface, at right angles to the direction of travel, and
        // half the width goes each way: 0.175 for a width of 0.35. When it is near zero, as for a
        // point straight above the last one, the new point stays unjoined.
        const vec3 side = glm::cross(point - last->position, normal);
        const float sl = glm::length(side);
        if (sl > 1e-6f) {
            const vec3 half = side / sl * (0.5f * width);
            p.left = lifted + half;
            p.right = lifted - half;
            p.previous = lastIndex;
            p.previousSerial = last->serial;
            if (last->previous < 0) {  // the first point of a strip takes this segment's direction
                const vec3 lastLifted = last->position + last->normal * groundOffset;
                last->left = lastLifted + half;
                last->right = lastLifted - half;
            }
        }
    }

    const int capacity = std::max(maxSegments, 1);
    int index;
    if (static_cast<int>(points_.size()) < capacity) {
        index = static_cast<int>(points_.size());
        points_.push_back(p);
    } else {
        // With a capacity of 3, the first three points are appended and the fourth overwrites slot
        // 0. Links to the replaced point stay behind, and rebuildMesh() drops them by serial.
        index = next_ % capacity;
        points_[static_cast<size_t>(index)] = p;
    }
    next_ = (index + 1) % capacity;
    dirty_ = true;
    return index;
}

void StripRenderer::clear() {
    points_.clear();
    next_ = 0;
    dirty_ = true;
}

// Const because mesh() is: the mesh and the dirty flag are a cache of points_. Each joined point
// adds four vertices of its own, so neighbouring quads share no indices.
void StripRenderer::rebuildMesh() const {
    Mesh& m = *mesh_;
    m.vertices.clear();
    m.indices.clear();
    for (const Point& p : points_) {
        if (p.previous < 0 || p.previous >= static_cast<int>(points_.size())) continue;
        const Point& q = points_[static_cast<size_t>(p.previous)];
        if (q.serial != p.previousSerial) continue;  // the point it joined has been replaced
        const auto base = static_cast<uint32_t>(m.vertices.size());
        auto vertex = [](vec3 pos, vec3 n, vec2 uv, float a) { return Vertex{pos, n, uv, vec4(1, 1, 1, a)}; };
        m.vertices.push_back(vertex(q.left, q.normal, {0, 0}, q.intensity));
        m.vertices.push_back(vertex(q.right, q.normal, {1, 0}, q.intensity));
        m.vertices.push_back(vertex(p.right, p.normal, {1, 1}, p.intensity));
        m.vertices.push_back(vertex(p.left, p.normal, {0, 1}, p.intensity));
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m.changed();
    dirty_ = false;
}

const Mesh& StripRenderer::mesh() const {
    if (dirty_) rebuildMesh();
    return *mesh_;
}

Bounds StripRenderer::worldBounds() const { return mesh().bounds(); }

}  // namespace eng
