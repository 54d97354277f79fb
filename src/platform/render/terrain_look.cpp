/*
 * Copies a material, colours and a snow line onto a terrain each time the component is enabled,
 * then has that terrain build its mesh again.
 */
#include "platform/render/terrain_look.h"

#include "platform/core/reflect.h"
#include "platform/render/terrain.h"

namespace eng {

void TerrainLook::reflect(Reflect<TerrainLook>& r) {
    r.field("terrain", &TerrainLook::terrain).field("material", &TerrainLook::material);
    r.field("grassColor", &TerrainLook::grassColor).field("dirtColor", &TerrainLook::dirtColor);
    r.field("rockColor", &TerrainLook::rockColor).field("trackColor", &TerrainLook::trackColor);
    r.field("snowLine", &TerrainLook::snowLine).field("snowColor", &TerrainLook::snowColor);
}
TRACTOR_REGISTER(TerrainLook);

void TerrainLook::onEnable() {
    if (!terrain) return;
    terrain->material = material;
    terrain->grassColor = grassColor;
    terrain->dirtColor = dirtColor;
    terrain->rockColor = rockColor;
    terrain->trackColor = trackColor;
    terrain->snowLine = snowLine;
    terrain->snowColor = snowColor;
    // The colours are blended into the mesh's vertices, so the copied values show only after a
    // rebuild.
    terrain->rebuild();
}

}  // namespace eng
