/*
 * Converts materials between JSON and plain values, with a library of named ones behind both
 * directions. Reading copies a library entry for a string, or lays the given keys over defaults or
 * over a base entry for an object. Writing goes the other way and falls back to a full object once
 * a value no longer equals its entry. Library entries pass through the same key parser as inline
 * materials.
 */
#include "platform/render/material.h"

#include "platform/core/content_library.h"

namespace eng {

namespace {

void readInline(Material& m, const json& j, RefResolver& refs) {
    for (auto& [key, value] : j.items()) {
        try {
            // Codec<Material>::read has already applied the base by now; without this skip the key
            // would be rejected as unknown.
            if (key == "base") continue;
            if (key == "shader")
                Codec<ShaderKind>::read(m.shader, value, refs);
            else if (key == "color")
                Codec<Color>::read(m.color, value, refs);
            else if (key == "secondColor")
                Codec<Color>::read(m.secondColor, value, refs);
            else if (key == "texture")
                Codec<std::string>::read(m.texture, value, refs);
            else if (key == "tiling")
                Codec<vec2>::read(m.tiling, value, refs);
            else if (key == "emission")
                Codec<Color>::read(m.emission, value, refs);
            else if (key == "smoothness")
                Codec<float>::read(m.smoothness, value, refs);
            else
                throw ReflectError("unknown material key '" + key + "'");
        } catch (const ReflectError& e) {
            // This message already names its key, so it passes through unchanged; other errors get
            // the key in front, as in "tiling: ...".
            if (std::string_view(e.what()).starts_with("unknown material key")) throw;
            throw ReflectError(key + ": " + e.what());
        }
    }
}

void readLibraryMaterial(Material& m, const std::string& name, const json& value) {
    if (!value.is_object()) throw ReflectError("expected an object of material keys");
    if (value.contains("base")) throw ReflectError("a library material cannot have a base");
    NoRefs refs;  // the library file has no references
    readInline(m, value, refs);
    // No JSON key sets the name, so write() can rely on it being the library key the value was
    // copied from.
    m.name = name;
}

ContentLibrary<Material>& library() {
    static ContentLibrary<Material> lib("materials.json", "material", &readLibraryMaterial);
    return lib;
}

}  // namespace

const Material* Material::find(std::string_view name) { return library().find(name); }

Material Material::defaultSky() {
    Material m;
    m.shader = ShaderKind::Sky;
    m.color = {0.22f, 0.45f, 0.80f, 1};
    m.secondColor = {0.80f, 0.86f, 0.90f, 1};
    return m;
}

json Codec<Material>::write(const Material& m) {
    // Equality covers each field, so a named material whose colour was changed at run time is
    // written in full, without its name, and reads back as inline.
    if (!m.name.empty())
        if (const Material* lib = Material::find(m.name); lib && *lib == m) return m.name;
    json j = json::object();
    j["shader"] = Codec<ShaderKind>::write(m.shader);
    j["color"] = Codec<Color>::write(m.color);
    j["secondColor"] = Codec<Color>::write(m.secondColor);
    j["texture"] = m.texture;
    j["tiling"] = Codec<vec2>::write(m.tiling);
    j["emission"] = Codec<Color>::write(m.emission);
    j["smoothness"] = m.smoothness;
    return j;
}

void Codec<Material>::read(Material& m, const json& j, RefResolver& refs) {
    auto named = [](const std::string& name) {
        const Material* found = Material::find(name);
        if (!found) throw ReflectError("unknown material '" + name + "' (not in materials.json)");
        return *found;
    };
    if (j.is_string()) {
        m = named(j.get<std::string>());
        return;
    }
    if (!j.is_object()) detail::badValue("a material name or an object of material keys", j);
    // Filled separately so that a throw leaves `m` as it was. Keys left out take the defaults or
    // the base's values, not what `m` held before.
    Material out;
    if (auto base = j.find("base"); base != j.end()) {
        if (!base->is_string()) throw ReflectError("base: expected a material name");
        out = named(base->get<std::string>());
        // A material built on a base counts as inline even if no other key follows, so write()
        // spells it out in full.
        out.name.clear();
    }
    readInline(out, j, refs);
    m = std::move(out);
}

}  // namespace eng
