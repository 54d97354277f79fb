// Terrain: ground drawn from a heightfield as one lit mesh whose vertex colours blend grass,
// dirt and rock by slope (plus soft patches). The grid conventions are those of
// eng::Heightfield (core/heightfield.h): the object's origin is the terrain's corner.
//
// The ground you see must be the ground you drive on: on an object that also carries a
// TerrainCollider, the terrain takes the collider's authored resolution, size, heights, seed,
// hillSpacing and center, so the two are authored once:
//     { "type": "TerrainCollider", "resolution": 129, "size": [400, 18, 400], "seed": 3 },
//     { "type": "Terrain", "material": "Grass" }
// Without a collider the terrain's own fields of the same names are used.
//
// It is drawn as square tiles of kTileCells cells cut from the one mesh, so the renderer culls
// what is out of view tile by tile. Neighbouring tiles share their edge samples (the same
// vertices, bit for bit), so the seams are closed. The ground is the backdrop, so it is drawn up
// to the camera's far plane; beyond the quality's draw distance each tile takes its distant
// form: every kDistantStep-th sample, with a skirt hanging from its edges that hides the gaps
// where it meets a full tile.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/heightfield.h"
#include "platform/render/material.h"
#include "platform/render/renderable.h"

namespace eng {

/// A square piece of the drawn ground with its box in the terrain's local space.
struct TerrainTile {
    std::shared_ptr<const Mesh> mesh;     ///< every sample
    std::shared_ptr<const Mesh> distant;  ///< coarser, with skirts: for beyond the draw distance
    Bounds bounds;                        ///< holds both forms
};

class Terrain : public Renderable {
    TRACTOR_COMPONENT(Terrain)
public:
    static constexpr int kTileCells = 16;   ///< cells per tile side (the last row may be shorter)
    static constexpr int kDistantStep = 4;  ///< cells per cell of a distant tile

    int resolution = 65;               ///< samples per side, at least 2
    vec3 size{200.0f, 20.0f, 200.0f};  ///< metres: x width, y height range, z length
    std::vector<float> heights;        ///< resolution^2 fractions of size.y, or empty for hills
    int seed = 1;                      ///< generated hills
    float hillSpacing = 50.0f;         ///< generated hills: metres between neighbouring tops
    vec3 center{0.0f};                 ///< offset of the grid from the object's origin
    Material material;                 ///< texture and tint over the vertex colours
    Color grassColor{0.40f, 0.58f, 0.24f, 1.0f};
    Color dirtColor{0.55f, 0.45f, 0.30f, 1.0f};
    Color rockColor{0.50f, 0.49f, 0.46f, 1.0f};
    /// Worn tracks painted over the slope colours: resolution^2 fractions 0..1 (same layout as
    /// the heights) of `trackColor`, or empty for none. Roads drawn this way lie exactly on the
    /// ground they are driven on.
    std::vector<float> trackMask;
    Color trackColor{0.52f, 0.42f, 0.30f, 1.0f};
    /// Height in metres above the terrain's lowest point from which gentle ground turns to
    /// `snowColor` (soft over `snowBlend` metres; steep rock stays rock); very high: no snow.
    float snowLine = 1e6f;
    float snowBlend = 8.0f;
    Color snowColor{0.93f, 0.95f, 0.98f, 1.0f};

    /// The heights in use (built on creation; rebuild() after changing the fields).
    const Heightfield& heightfield() const { return field_; }
    /// World height of the ground under a world point (x, z); the rotation is assumed to be a
    /// heading at most.
    float groundHeight(float worldX, float worldZ) const;
    /// Builds the mesh from the fields (or takes the one built before from the same fields).
    void rebuild();
    /// The whole ground as one mesh (what the tiles are cut from).
    const Mesh* mesh() const { return meshes_ ? &meshes_->whole : nullptr; }
    /// What is drawn: the tiles, row by row along +X then +Z.
    const std::vector<TerrainTile>& tiles() const;
    Bounds worldBounds() const override;

    void onCreate() override;

private:
    void takeColliderValues();
    uint64_t meshKey(int resolution, bool tracks) const;
    struct Meshes {
        Mesh whole;
        std::vector<TerrainTile> tiles;
    };
    static std::vector<std::pair<uint64_t, std::shared_ptr<const Meshes>>>& meshCache();
    static std::shared_ptr<const Meshes> cachedMeshes(uint64_t key);
    static void keepMeshes(uint64_t key, std::shared_ptr<const Meshes> meshes);
    static std::vector<TerrainTile> cutTiles(const Mesh& whole, int resolution);

    Heightfield field_;
    std::shared_ptr<const Meshes> meshes_;  // shared with other loads of the same ground
};

}  // namespace eng
