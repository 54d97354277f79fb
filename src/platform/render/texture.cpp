/*
 * Supplies RGBA images by name and reads, shrinks and writes them. textureImage() is the cached
 * way in: it tries the built-in generators first, then a file in the content folder's textures
 * directory. The generators compute each pixel from its position and fixed seeds, so a name gives
 * the same picture on each run. The loading and saving functions report failure by returning false
 * with an optional message, while textureImage() logs a warning and hands out an empty image.
 */
#include "platform/render/texture.h"

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/log.h"

namespace eng {

namespace {

constexpr int kSize = 256;

uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
float lattice(int x, int y, int period, uint32_t seed) {
    // Wraps the coordinate into 0..period-1, which makes the noise tile. The second modulo is for
    // negatives, as % keeps their sign: with period 8, -1 becomes 7 and 8 becomes 0.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    return static_cast<float>(hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) & 0xffff) / 65535.0f;
}
/// Tiling value noise: `period` cells across the texture, smooth interpolation.
float valueNoise(float u, float v, int period, uint32_t seed) {
    const float x = u * period, y = v * period;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const float a = lattice(x0, y0, period, seed), b = lattice(x0 + 1, y0, period, seed);
    const float c = lattice(x0, y0 + 1, period, seed), d = lattice(x0 + 1, y0 + 1, period, seed);
    // Blends along x on the upper and lower cell edges, then between the two results along y.
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}
/// Octaves of value noise, 0..1.
float fractal(float u, float v, int period, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave doubles the cell count and halves the weight. Doubling keeps the count
        // whole, so the sum still tiles.
        sum += amp * valueNoise(u, v, period << o, seed + o);
        norm += amp;
        amp *= 0.5f;
    }
    // Divides by the total weight to get back to 0..1: three octaves weigh 0.5 + 0.25 + 0.125 =
    // 0.875. Needs at least one octave, or this is 0 / 0.
    return sum / norm;
}

// Adding 0.5 rounds instead of truncating: 0.5 becomes 128. Clamping first lets generators
// overshoot 1 without wrapping round to dark.
uint8_t byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

template <class F>
PixelImage generate(F&& colorAt) {
    PixelImage img;
    img.width = img.height = kSize;
    img.rgba.resize(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Samples at pixel centres, so u and v stay strictly between 0 and 1 and a cast such
            // as int(u * 8) cannot reach 8.
            const vec4 c = colorAt((x + 0.5f) / kSize, (y + 0.5f) / kSize);
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * kSize + x) * 4];
            p[0] = byte(c.r), p[1] = byte(c.g), p[2] = byte(c.b), p[3] = byte(c.a);
        }
    return img;
}

vec4 mix(vec3 a, vec3 b, float t) { return vec4(glm::mix(a, b, std::clamp(t, 0.0f, 1.0f)), 1.0f); }

struct Generator {
    std::string_view name;
    PixelImage (*make)();
};

// Both the lookup and the list of names walk this table, so a new texture needs just an entry
// here.
const Generator kGenerators[] = {
    {"checker",
     [] {
         return generate([](float u, float v) {
             // Eight squares of 32 pixels a side; the even number keeps the pattern alternating
             // across the seam when it repeats.
             const bool odd = (static_cast<int>(u * 8) + static_cast<int>(v * 8)) % 2;
             return odd ? vec4(0.62f, 0.62f, 0.62f, 1) : vec4(0.95f, 0.95f, 0.95f, 1);
         });
     }},
    {"noise",
     [] {
         return generate([](float u, float v) {
             const float n = 0.55f + 0.45f * fractal(u, v, 8, 4, 11);
             return vec4(n, n, n, 1);
         });
     }},
    {"grass",
     [] {
         return generate([](float u, float v) {
             const float n = fractal(u, v, 8, 5, 21);
             // u * kSize truncates to the pixel's column (column 3 has u = 3.5 / 256), so the hash
             // gives each pixel its own unsmoothed value.
             const float blades =
                 static_cast<float>(hash(static_cast<uint32_t>(u * kSize), static_cast<uint32_t>(v * kSize), 5) &
                                    0xff) /
                 255.0f;
             vec4 c = mix({0.78f, 0.86f, 0.70f}, {1.0f, 1.0f, 0.86f}, n);
             return c * (0.85f + 0.15f * blades);
         });
     }},
    {"dirt",
     [] {
         return generate([](float u, float v) {
             const float n = fractal(u, v, 6, 5, 31);
             // Cells are small and the threshold high, so just the noise peaks show, as separate
             // light spots.
             const float pebbles = valueNoise(u, v, 48, 32) > 0.82f ? 0.12f : 0.0f;
             return mix({0.80f, 0.72f, 0.60f}, {1.0f, 0.94f, 0.82f}, n) + vec4(pebbles, pebbles, pebbles, 0);
         });
     }},
    {"rock",
     [] {
         return generate([](float u, float v) {
             const float n = fractal(u, v, 4, 6, 41);
             // Darkens a narrow band around the noise value 0.5, which traces thin winding lines,
             // not blobs.
             const float crack = std::abs(valueNoise(u, v, 12, 42) - 0.5f) < 0.03f ? 0.7f : 1.0f;
             return mix({0.70f, 0.69f, 0.67f}, {1.0f, 0.99f, 0.96f}, n) * crack;
         });
     }},
    {"asphalt",
     [] {
         return generate([](float u, float v) {
             const float grain =
                 static_cast<float>(hash(static_cast<uint32_t>(u * kSize), static_cast<uint32_t>(v * kSize), 51) &
                                    0xff) /
                 255.0f;
             const float n = 0.25f + 0.1f * fractal(u, v, 8, 3, 52) + 0.08f * grain;
             return vec4(n, n, n * 1.05f, 1);
         });
     }},
    {"wood",
     [] {
         return generate([](float u, float v) {
             const int plank = static_cast<int>(v * 4);
             const float edge = std::fmod(v * 4, 1.0f);
             // 40 half-waves make 20 whole cycles across the picture, so the grain meets itself at
             // the sides. The noise bends the lines, and adding the plank number to its seed gives
             // each of the four planks its own pattern.
             const float grain = 0.5f + 0.5f * std::sin((u * 40 + 6 * fractal(u, v, 4, 3, 61 + plank)) * 3.14159f);
             const float shade = 0.85f + 0.15f * lattice(plank, 0, 4, 62);
             vec4 c = mix({0.55f, 0.38f, 0.22f}, {0.74f, 0.55f, 0.34f}, grain) * shade;
             // Dark joints: each plank is 64 rows high, so 4% is about 3 rows at each edge.
             if (edge < 0.04f || edge > 0.96f) c *= 0.55f;
             // The scalings above also reduced alpha, so it is set back to opaque.
             c.a = 1;
             return c;
         });
     }},
    {"metal",
     [] {
         return generate([](float u, float v) {
             // Squeezing u to a twentieth stretches the noise sideways into long streaks.
             const float streak = fractal(u * 0.05f, v, 32, 3, 71);
             const float n = 0.82f + 0.18f * streak;
             return vec4(n, n, n, 1);
         });
     }},
    {"tread",
     [] {
         return generate([](float u, float v) {
             // Sixteen ribs across, with every second half of the height shifted by half a rib to
             // give a staggered pattern.
             const float rib = std::fmod(u * 16 + (std::fmod(v * 2, 1.0f) < 0.5f ? 0.0f : 0.5f), 1.0f);
             const float n = rib < 0.45f ? 0.55f : 1.0f;
             return vec4(n, n, n, 1);
         });
     }},
    {"soft",
     [] {
         return generate([](float u, float v) {
             // Scaled to reach 1 at the middle of each side; the corners lie beyond that and clamp
             // to transparent. Squaring the falloff softens it: halfway out, alpha is 0.25.
             const float d = glm::length(vec2(u - 0.5f, v - 0.5f)) * 2;
             const float a = std::clamp(1 - d, 0.0f, 1.0f);
             return vec4(1, 1, 1, a * a);
         });
     }},
};

}  // namespace

bool proceduralTexture(std::string_view name, PixelImage& out) {
    for (const auto& g : kGenerators)
        if (g.name == name) {
            out = g.make();
            return true;
        }
    return false;
}

const std::vector<std::string_view>& proceduralTextureNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n;
        for (const auto& g : kGenerators) n.push_back(g.name);
        return n;
    }();
    return names;
}

bool loadImage(const std::filesystem::path& file, PixelImage& out, std::string* error) {
    const auto bytes = readFile(file);
    if (!bytes) {
        if (error) *error = "cannot read " + file.string();
        return false;
    }
    int w = 0, h = 0, n = 0;
    // Reads the size from the header before decoding, so an oversized picture is refused before
    // its pixels are unpacked. The product is 64-bit because 50000 x 50000 would overflow an int.
    // If the header cannot be read, the decoder below reports the error.
    if (stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()), static_cast<int>(bytes->size()), &w, &h,
                              &n) &&
        int64_t{w} * h > kMaxImagePixels) {
        if (error)
            *error = file.string() + ": " + std::to_string(w) + "x" + std::to_string(h) + " pixels, more than the " +
                     std::to_string(kMaxImagePixels) + " a picture may have";
        return false;
    }
    // The final 4 asks for RGBA whatever the file holds; n receives the file's own channel count
    // and is not used.
    stbi_uc* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()),
                                        static_cast<int>(bytes->size()), &w, &h, &n, 4);
    if (!px) {
        if (error) *error = file.string() + ": not a readable image (" + stbi_failure_reason() + ")";
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    return true;
}

PixelImage fitWithin(const PixelImage& image, int maxSide) {
    if (image.width <= maxSide && image.height <= maxSide) return image;
    const double scale = static_cast<double>(maxSide) / std::max(image.width, image.height);
    PixelImage out;
    // The lower bound matters for thin pictures: 4000 x 2 fitted to 1024 scales by 0.256, and the
    // height would truncate to 0. maxSide must be at least 1.
    out.width = std::clamp(static_cast<int>(image.width * scale), 1, maxSide);
    out.height = std::clamp(static_cast<int>(image.height * scale), 1, maxSide);
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    stbir_resize_uint8(image.rgba.data(), image.width, image.height, 0, out.rgba.data(), out.width, out.height, 0, 4);
    return out;
}

bool savePng(const std::filesystem::path& file, const PixelImage& image, std::string* error) {
    // The encoder reads width * height * 4 bytes, so a shorter buffer would be read past its end.
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        if (error) *error = "no image to write to " + file.string();
        return false;
    }
    std::string png;
    auto sink = [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size);
    };
    // Encodes into memory first, so a failed encode leaves an existing file untouched.
    if (!stbi_write_png_to_func(sink, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        if (error) *error = "cannot encode " + file.string();
        return false;
    }
    if (file.has_parent_path()) {
        // Folders are made only inside the data folder: a path from a script or the command
        // line must not create folders anywhere else.
        std::error_code ec;
        const std::filesystem::path folder = file.parent_path();
        if (!std::filesystem::is_directory(folder, ec)) {
            if (!isInside(folder, dataDir())) {
                if (error)
                    *error = "the folder " + folder.string() +
                             " does not exist (folders are made only inside the data folder " + dataDir().string() +
                             ")";
                return false;
            }
            // A failure here is not reported by itself; the write below decides the result.
            std::filesystem::create_directories(folder, ec);
        }
    }
    return writeFileAtomic(file, png, error);
}

const PixelImage& textureImage(std::string_view name) {
    struct Cached {
        std::filesystem::path contentDir;
        PixelImage image;
    };
    // Map entries do not move when others are added, so returned references stay valid. Loading
    // the same name after contentDir changes replaces the image behind an earlier reference.
    static std::map<std::string, Cached, std::less<>> cache;
    const auto& dir = engine().contentDir;
    if (auto it = cache.find(name); it != cache.end() && it->second.contentDir == dir) return it->second.image;
    Cached c{dir, {}};
    // A built-in name takes precedence over a file of the same name.
    if (!proceduralTexture(name, c.image)) {
        std::string err;
        if (!loadImage(dir / "textures" / std::string(name), c.image, &err))
            logWarning("texture '" + std::string(name) + "': " + err);
    }
    // Failures are stored too, as an empty image, so a missing file is tried and warned about once
    // per content folder, not on each call.
    return cache.insert_or_assign(std::string(name), std::move(c)).first->second.image;
}

}  // namespace eng
