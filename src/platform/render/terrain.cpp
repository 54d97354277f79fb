/*
 * Turns a grid of heights into a coloured ground mesh and cuts that mesh into tiles with a full
 * and a coarse form. rebuild() drives it all: it takes the collider's values, fills the
 * heightfield, hashes everything the mesh depends on, and builds vertices, indices and tiles when
 * the cache has no mesh for that hash. Finished meshes are shared between terrains through a
 * static cache and must stay unchanged. Height queries read the heightfield while bounds and tiles
 * read the mesh, so a changed field shows up in either after the next rebuild().
 */
#include "platform/render/terrain.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/bounds.h"

namespace eng {

void Terrain::reflect(Reflect<Terrain>& r) {
    r.base<Renderable>();
    // Memory goes as resolution^2: bounded, as the size must be positive for a ground to stand on.
    r.field("resolution", &Terrain::resolution, {2, kMaxTerrainResolution})
        .field("size", &Terrain::size, {0.01, kMaxTerrainSize})
        .field("heights", &Terrain::heights, {0, double(kMaxTerrainResolution) * kMaxTerrainResolution});
    r.field("seed", &Terrain::seed).field("hillSpacing", &Terrain::hillSpacing).field("center", &Terrain::center);
    r.field("material", &Terrain::material).field("grassColor", &Terrain::grassColor);
    r.field("dirtColor", &Terrain::dirtColor).field("rockColor", &Terrain::rockColor);
    r.field("trackMask", &Terrain::trackMask).field("trackColor", &Terrain::trackColor);
    r.field("snowLine", &Terrain::snowLine)
        .field("snowBlend", &Terrain::snowBlend)
        .field("snowColor", &Terrain::snowColor);
}
TRACTOR_REGISTER(Terrain);

namespace {

// Value noise in 0..1: hashes the four lattice corners around the point and blends them. The hash
// relies on unsigned wrap-around, which also makes negative lattice coordinates usable.
float patchNoise(float x, float z) {
    auto lattice = [](int i, int j) {
        uint32_t h = static_cast<uint32_t>(i) * 374761393u + static_cast<uint32_t>(j) * 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
    };
    // floor, not a plain cast, because x can be negative: -0.25 gives cell -1 and fraction 0.75,
    // where a cast would give cell 0 and fraction -0.25.
    const int x0 = static_cast<int>(std::floor(x)), z0 = static_cast<int>(std::floor(z));
    float fx = x - x0, fz = z - z0;
    // Eases the fraction so the slope is zero at cell borders and no creases show: 0.25 becomes
    // 0.0625 * 2.5 = 0.156.
    fx = fx * fx * (3 - 2 * fx);
    fz = fz * fz * (3 - 2 * fz);
    const float top = lattice(x0, z0) + (lattice(x0 + 1, z0) - lattice(x0, z0)) * fx;
    const float bottom = lattice(x0, z0 + 1) + (lattice(x0 + 1, z0 + 1) - lattice(x0, z0 + 1)) * fx;
    return top + (bottom - top) * fz;
}

}  // namespace

void Terrain::onCreate() { rebuild(); }

void Terrain::takeColliderValues() {
    // By name through the reflection table: render does not link the physics module.
    for (const auto& c : object().components()) {
        const TypeInfo& t = c->typeInfo();
        // Matches the exact type name, and the return below ends the search, so the first such
        // collider on the object decides.
        if (t.name != "TerrainCollider") continue;
        NoRefs refs;
        const TypeInfo& mine = staticType();
        for (const char* name : {"resolution", "size", "heights", "seed", "hillSpacing", "center"}) {
            const FieldInfo* from = nullptr;
            t.forEachField([&](const FieldInfo& f) {
                if (f.name == name) from = &f;
            });
            const FieldInfo* to = mine.findField(name);
            // Overwrites the terrain's own field with the collider's value. A name that either
            // type lacks is skipped and keeps the terrain's value.
            if (from && to) to->read(static_cast<Component*>(this), from->write(c.get()), refs);
        }
        return;
    }
}

void Terrain::rebuild() {
    // Has to come first: everything below reads the fields this may replace.
    takeColliderValues();
    const int n = std::max(resolution, 2);
    if (n != resolution)
        logError(object().path() + ": Terrain: resolution " + std::to_string(resolution) + " is below 2; using 2");
    field_.resolution = n;
    field_.size = size;
    const size_t count = static_cast<size_t>(n) * n;
    if (heights.empty()) {
        // No authored heights means generated hills, which depend on seed and hillSpacing;
        // authored heights ignore hillSpacing.
        field_.heights = Heightfield::generateHills(n, vec2(size.x, size.z), seed, hillSpacing);
    } else if (heights.size() != count) {
        logError(object().path() + ": Terrain: " + std::to_string(heights.size()) + " heights for resolution " +
                 std::to_string(n) + " (needs " + std::to_string(count) + "); using a flat terrain");
        field_.heights.assign(count, 0.0f);
    } else {
        field_.heights.resize(count);
        for (size_t i = 0; i < count; ++i) field_.heights[i] = std::clamp(heights[i], 0.0f, 1.0f);
    }

    // The mask is indexed like the samples, so a length other than n * n would read the wrong
    // sample or past the end; it is then left out of both the key and the colours.
    const bool tracks = !trackMask.empty() && trackMask.size() == count;
    if (!trackMask.empty() && !tracks)
        logError(object().path() + ": Terrain: " + std::to_string(trackMask.size()) + " track mask values for " +
                 std::to_string(count) + " samples; no tracks drawn");

    // Scenes load again and again with the same ground: its mesh is built once per look.
    const uint64_t key = meshKey(n, tracks);
    // A hit skips just the mesh work. field_ is filled before this point because the key hashes
    // its heights and groundHeight() reads it whether or not the mesh came from the cache.
    if (std::shared_ptr<const Meshes> cached = cachedMeshes(key)) {
        meshes_ = std::move(cached);
        return;
    }
    auto built = std::make_shared<Meshes>();
    Mesh& m = built->whole;
    m.vertices.resize(count);
    const vec3 grass(grassColor.r, grassColor.g, grassColor.b), dirt(dirtColor.r, dirtColor.g, dirtColor.b),
        rock(rockColor.r, rockColor.g, rockColor.b), track(trackColor.r, trackColor.g, trackColor.b),
        snow(snowColor.r, snowColor.g, snowColor.b);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            Vertex& v = m.vertices[static_cast<size_t>(z) * n + x];
            const vec3 p = field_.samplePosition(x, z);
            // center is baked into the vertices, while normals, uv and colours use the position
            // before it, so moving the grid does not shift its pattern.
            v.position = p + center;
            v.normal = field_.normalAt(p.x, p.z);
            v.uv = {p.x / 8.0f, p.z / 8.0f};
            // 0 on level ground, 1 on a vertical face. It grows with the cosine, not the angle: a
            // 35 degree slope gives about 0.18.
            const float slope = 1.0f - v.normal.y;
            // The seed slides the noise by whole cells, here 11 metres per step along x, and in
            // the finer noise 2.5 metres per step along z.
            const float patch = patchNoise(p.x / 11.0f + seed, p.z / 11.0f);
            const float fine = patchNoise(p.x / 2.5f, p.z / 2.5f + seed);
            // Dirt starts at slope 0.10 and is complete at 0.26, so 0.18 is an even mix with
            // grass.
            float toDirt = std::clamp((slope - 0.10f) / 0.16f, 0.0f, 1.0f);
            // Bare patches on level ground: they begin where the noise passes 0.72 and stop at 60%
            // dirt, reached at 0.96. The larger of slope and patch wins, so the two do not add up.
            toDirt = std::max(toDirt, std::clamp((patch - 0.72f) * 2.5f, 0.0f, 0.6f));
            const float toRock = std::clamp((slope - 0.32f) / 0.15f, 0.0f, 1.0f);
            vec3 c = glm::mix(grass, dirt, toDirt);
            // The fine noise moves the snow edge by up to half a blend width either way. With
            // snowLine 100 and snowBlend 8, a height of 104 and noise 0.5 give half snow. The 0.01
            // floor prevents division by zero.
            const float toSnow = std::clamp((p.y - snowLine) / std::max(snowBlend, 0.01f) + (fine - 0.5f), 0.0f, 1.0f);
            // Rock is mixed in after snow so that steep faces stay bare; tracks follow and cover
            // both.
            c = glm::mix(glm::mix(c, snow, toSnow), rock, toRock);
            if (tracks) c = glm::mix(c, track, std::clamp(trackMask[static_cast<size_t>(z) * n + x], 0.0f, 1.0f));
            // Varies the brightness between 0.88 and 1.10.
            c *= 0.88f + 0.14f * patch + 0.08f * fine;
            v.color = vec4(c, 1.0f);
        }
    m.indices.clear();
    m.indices.reserve(static_cast<size_t>(n - 1) * (n - 1) * 6);
    // The cell diagonal runs from (x, z+1) to (x+1, z), as Heightfield::heightAt assumes.
    for (int z = 0; z + 1 < n; ++z)
        for (int x = 0; x + 1 < n; ++x) {
            // Samples are stored row by row, so the next row is n further on: with n = 65, the
            // cell at x = 0, z = 1 has corners 65, 66, 130 and 131.
            const auto a = static_cast<uint32_t>(z * n + x), b = a + 1, c = a + static_cast<uint32_t>(n), d = c + 1;
            m.indices.insert(m.indices.end(), {a, b, c, b, d, c});
        }
    m.changed();
    built->tiles = cutTiles(m, n);
    meshes_ = built;
    keepMeshes(key, std::move(built));
}

namespace {

/// The samples of one tile side from `first` to `last` taking every `step`-th, the last always.
std::vector<int> samplesAlong(int first, int last, int step) {
    std::vector<int> out;
    // Stops short of last so it is not added twice. From 16 to 21 by 4 gives 16, 20, 21; the final
    // interval may be shorter than the step. Needs first < last for at least one cell.
    for (int i = first; i < last; i += step) out.push_back(i);
    out.push_back(last);
    return out;
}

/// The tile of the whole mesh spanning samples [x0, x1] x [z0, z1], every `step`-th sample. A
/// coarse tile also gets a skirt: each edge vertex copied `skirt` metres lower, joined to the
/// edge by a wall facing out of the tile.
std::shared_ptr<Mesh> tileMesh(const Mesh& whole, int n, int x0, int x1, int z0, int z1, int step, float skirt) {
    const std::vector<int> xs = samplesAlong(x0, x1, step), zs = samplesAlong(z0, z1, step);
    const auto w = static_cast<uint32_t>(xs.size()), d = static_cast<uint32_t>(zs.size());
    auto tile = std::make_shared<Mesh>();
    tile->vertices.reserve(static_cast<size_t>(w) * d + (skirt > 0.0f ? 2 * (w + d) : 0));
    // Copies whole vertices, normals and colours included, instead of recomputing them; this is
    // what keeps shared tile edges identical.
    for (int z : zs)
        for (int x : xs) tile->vertices.push_back(whole.vertices[static_cast<size_t>(z) * n + x]);
    tile->indices.reserve(static_cast<size_t>(w - 1) * (d - 1) * 6 + (skirt > 0.0f ? 12 * (w + d) : 0));
    // Same split of every cell as the whole mesh (and as Heightfield::heightAt).
    for (uint32_t z = 0; z + 1 < d; ++z)
        for (uint32_t x = 0; x + 1 < w; ++x) {
            const uint32_t a = z * w + x, b = a + 1, c = a + w, e = c + 1;
            tile->indices.insert(tile->indices.end(), {a, b, c, b, e, c});
        }
    if (skirt > 0.0f) {
        // The border counter-clockwise seen from above (+Y): -Z edge along +X, +X edge along
        // +Z, +Z edge back along -X, -X edge back along -Z.
        std::vector<uint32_t> ring;
        // Each side leaves out its end corner, which the next side starts with, so every corner
        // appears once. A tile of 5 by 5 samples gives a ring of 4 * 4 = 16.
        for (uint32_t x = 0; x + 1 < w; ++x) ring.push_back(x);
        for (uint32_t z = 0; z + 1 < d; ++z) ring.push_back(z * w + w - 1);
        for (uint32_t x = w - 1; x > 0; --x) ring.push_back((d - 1) * w + x);
        for (uint32_t z = d - 1; z > 0; --z) ring.push_back(z * w);
        const auto base = static_cast<uint32_t>(tile->vertices.size());
        for (uint32_t i : ring) {
            // A copy, so the original edge vertex keeps its height. Normal and colour stay the
            // same, which shades the wall like the edge above it.
            Vertex v = tile->vertices[i];
            v.position.y -= skirt;
            tile->vertices.push_back(v);
        }
        const auto count = static_cast<uint32_t>(ring.size());
        for (uint32_t k = 0; k < count; ++k) {
            // The modulo closes the ring: the last vertex is joined to the first. low0 and low1
            // work because the lowered copies were appended in ring order from base.
            const uint32_t top0 = ring[k], top1 = ring[(k + 1) % count], low0 = base + k, low1 = base + (k + 1) % count;
            tile->indices.insert(tile->indices.end(), {top0, low0, top1, top1, low0, low1});
        }
    }
    tile->changed();
    return tile;
}

/// The largest height difference between the whole mesh and a coarse tile's triangles over the
/// samples they skip.
float coarseError(const Mesh& whole, int n, int x0, int x1, int z0, int z1, int step) {
    const std::vector<int> xs = samplesAlong(x0, x1, step), zs = samplesAlong(z0, z1, step);
    auto height = [&](int x, int z) { return whole.vertices[static_cast<size_t>(z) * n + x].position.y; };
    float worst = 0.0f;
    for (size_t j = 0; j + 1 < zs.size(); ++j)
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            const float xa = static_cast<float>(xs[i]), xb = static_cast<float>(xs[i + 1]);
            const float za = static_cast<float>(zs[j]), zb = static_cast<float>(zs[j + 1]);
            const float h00 = height(xs[i], zs[j]), h10 = height(xs[i + 1], zs[j]);
            const float h01 = height(xs[i], zs[j + 1]), h11 = height(xs[i + 1], zs[j + 1]);
            for (int z = zs[j]; z <= zs[j + 1]; ++z)
                for (int x = xs[i]; x <= xs[i + 1]; ++x) {
                    // Position inside the coarse cell, 0..1 on each axis; the divisors are not
                    // zero because samplesAlong returns rising values. With corner heights h00 =
                    // 10, h10 = 14, h01 = 12, the point u = v = 0.25 lies at 10 + 1 + 0.5 = 11.5;
                    // a true height of 13 there is an error of 1.5.
                    const float u = (static_cast<float>(x) - xa) / (xb - xa),
                                v = (static_cast<float>(z) - za) / (zb - za);
                    // The coarse cell's diagonal runs from (0, 1) to (1, 0), as in the whole mesh.
                    const float coarse = u + v <= 1.0f ? h00 + (h10 - h00) * u + (h01 - h00) * v
                                                       : h11 + (h01 - h11) * (1.0f - u) + (h10 - h11) * (1.0f - v);
                    worst = std::max(worst, std::abs(height(x, z) - coarse));
                }
        }
    return worst;
}

}  // namespace

std::vector<TerrainTile> Terrain::cutTiles(const Mesh& whole, int n) {
    std::vector<TerrainTile> tiles;
    const int cells = n - 1;
    for (int z0 = 0; z0 < cells; z0 += kTileCells)
        for (int x0 = 0; x0 < cells; x0 += kTileCells) {
            // The last row and column stop at the grid's edge. With n = 70 there are 69 cells, so
            // the fifth tile spans samples 64 to 69.
            const int x1 = std::min(x0 + kTileCells, cells), z1 = std::min(z0 + kTileCells, cells);
            TerrainTile tile;
            tile.mesh = tileMesh(whole, n, x0, x1, z0, z1, 1, 0.0f);
            // Deep enough for the largest step between the two forms, and never a hairline.
            const float skirt = coarseError(whole, n, x0, x1, z0, z1, kDistantStep) + 0.5f;
            auto distant = tileMesh(whole, n, x0, x1, z0, z1, kDistantStep, skirt);
            Bounds b = tile.mesh->bounds();
            const float bottom =
                std::min(b.center.y - b.extents.y, distant->bounds().center.y - distant->bounds().extents.y);
            // The full tile's top serves both forms, since the coarse one uses a subset of its
            // samples; just the skirt can reach lower. Full heights 2 to 6 with a skirt down to 1
            // give center 3.5 and extent 2.5.
            const float top = b.center.y + b.extents.y;
            b.center.y = 0.5f * (top + bottom);
            b.extents.y = 0.5f * (top - bottom);
            tile.distant = std::move(distant);
            tile.bounds = b;
            tiles.push_back(std::move(tile));
        }
    return tiles;
}

const std::vector<TerrainTile>& Terrain::tiles() const {
    // An empty list that outlives the call, so a reference can be returned before the first
    // rebuild().
    static const std::vector<TerrainTile> none;
    return meshes_ ? meshes_->tiles : none;
}

uint64_t Terrain::meshKey(int n, bool tracks) const {
    // FNV-1a over everything the mesh is made of.
    uint64_t h = 1469598103934665603ull;
    auto add = [&h](const void* data, size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    // A new field that affects vertices must be added here, or rebuild() would return a mesh with
    // the old look. hillSpacing is covered by the heights it produces, and material is not baked
    // into the mesh.
    add(&n, sizeof n);
    add(&size, sizeof size);
    add(&center, sizeof center);
    add(&seed, sizeof seed);
    for (const Color* c : {&grassColor, &dirtColor, &rockColor, &trackColor, &snowColor}) add(c, sizeof *c);
    add(&snowLine, sizeof snowLine);
    add(&snowBlend, sizeof snowBlend);
    add(field_.heights.data(), field_.heights.size() * sizeof(float));
    if (tracks) add(trackMask.data(), trackMask.size() * sizeof(float));
    return h;
}

namespace {
// The last few terrain meshes built, newest last. Meshes are never changed once built (a new
// look builds a new one), so a scene can share one with the scene loaded before it.
constexpr size_t kCachedMeshes = 4;
}  // namespace

std::vector<std::pair<uint64_t, std::shared_ptr<const Terrain::Meshes>>>& Terrain::meshCache() {
    static std::vector<std::pair<uint64_t, std::shared_ptr<const Meshes>>> cache;
    return cache;
}

std::shared_ptr<const Terrain::Meshes> Terrain::cachedMeshes(uint64_t key) {
    auto& cache = meshCache();
    for (size_t i = 0; i < cache.size(); ++i)
        if (cache[i].first == key) {
            // Moves the entry to the back, so the front is the one unused for longest and the next
            // to be dropped.
            auto entry = std::move(cache[i]);
            cache.erase(cache.begin() + static_cast<std::ptrdiff_t>(i));
            cache.push_back(std::move(entry));
            return cache.back().second;
        }
    return nullptr;
}

void Terrain::keepMeshes(uint64_t key, std::shared_ptr<const Meshes> meshes) {
    auto& cache = meshCache();
    cache.emplace_back(key, std::move(meshes));
    // Dropping an entry releases just the cache's share; a terrain still drawing that mesh keeps
    // it alive.
    if (cache.size() > kCachedMeshes) cache.erase(cache.begin());
}

float Terrain::groundHeight(float worldX, float worldZ) const {
    const Transform& t = transform();
    // Into the grid's space and back: the heightfield knows nothing of center or the transform.
    // The object's own height stands in for the unknown y, which has no effect on x and z while
    // the rotation is a heading.
    const vec3 local = t.inverseTransformPoint(vec3(worldX, t.position().y, worldZ)) - center;
    return t.transformPoint(vec3(local.x, field_.heightAt(local.x, local.z), local.z) + center).y;
}

Bounds Terrain::worldBounds() const {
    // Before the first rebuild() the bounds are a point at the object's position.
    if (!meshes_) return {transform().position(), vec3(0.0f)};
    return transformBounds(meshes_->whole.bounds(), transform().localToWorld());
}

}  // namespace eng
