// Textures as CPU images: procedural generators (there are no texture files to ship), PNG/JPEG
// loading from content/textures/ and PNG writing.
//
// A material's texture name is one of the procedural names below or a file name under
// content/textures/ (e.g. "logo.png"). Procedural textures tile seamlessly:
//   "checker"  grey/white 8 x 8 checker      "noise"    soft grey value noise
//   "grass"    green speckled noise          "dirt"     brown noise
//   "rock"     grey cracked noise            "asphalt"  dark fine grain
//   "wood"     planks with grain             "metal"    brushed streaks
//   "tread"    tyre tread ribs               "soft"     white disc fading to its rim
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// RGBA8 pixels, rows top to bottom.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    /// Pixel at (x, y) as 0..255 values; (0, 0) is the top left.
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

/// A procedural texture by name (see above), 256 x 256; false for an unknown name.
bool proceduralTexture(std::string_view name, PixelImage& out);
const std::vector<std::string_view>& proceduralTextureNames();
/// Most pixels loadImage() decodes (256 MB as RGBA): a larger picture is refused, naming its file,
/// before it takes the memory.
inline constexpr int64_t kMaxImagePixels = int64_t{1} << 26;
/// Reads a PNG/JPEG/TGA/BMP file; false with a message on failure.
bool loadImage(const std::filesystem::path& file, PixelImage& out, std::string* error = nullptr);
/// `image` scaled down, keeping its shape, so that neither side is longer than `maxSide`.
PixelImage fitWithin(const PixelImage& image, int maxSide);
/// Writes a PNG file (atomically); false with a message on failure.
bool savePng(const std::filesystem::path& file, const PixelImage& image, std::string* error = nullptr);
/// The texture of a material texture name: procedural first, then content/textures/<name>.
/// Failures are logged once per name and give an empty image.
const PixelImage& textureImage(std::string_view name);

}  // namespace eng
