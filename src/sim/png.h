#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pc/graphics.h"

namespace sim {

// An RGB picture: width * height pixels, row by row, each 0xRRGGBB.
struct PngImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;
};

// Writes a page of the screen as an 8-bit RGB PNG file, in the colours the
// screen shows. False when the file cannot be written or the page is absent.
bool writePng(const std::string& path, const pc::Graphics& g, int page);
bool writePng(const std::string& path, const PngImage& image);

// Reads any PNG file as 8-bit RGB; nothing when the file is missing or not a
// PNG.
std::optional<PngImage> readPng(const std::string& path);

// The picture of a page of the screen.
PngImage screenImage(const pc::Graphics& g, int page);

}  // namespace sim
