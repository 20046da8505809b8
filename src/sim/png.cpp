/*
 * Turns screen pages into RGB pictures and moves pictures to and from PNG files through libpng's
 * simplified API. A page is first made a PngImage by screenImage, then packed into bytes and
 * written; reading unpacks the same byte order.
 */
#include "sim/png.h"

#include <png.h>

#include <cstring>

namespace sim {

namespace {

constexpr int bytesPerPixel = 3;

// libpng needs the version set and the rest zeroed, the opaque pointer above all, before it is
// handed the struct.
png_image blankImage() {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  return image;
}

}  // namespace

PngImage screenImage(const pc::Graphics& g, int page) {
  PngImage image;
  // An absent page gives a picture of 0 by 0.
  if (page < 0 || page >= g.pageCount()) return image;
  image.width = g.width();
  image.height = g.height();
  image.rgb.reserve(static_cast<std::size_t>(image.width) * image.height);
  const std::uint8_t* pixels = g.page(page);
  for (std::size_t i = 0; i < static_cast<std::size_t>(image.width) * image.height; ++i) {
    // A page holds one colour number per byte, which g.rgb turns into the colour.
    image.rgb.push_back(g.rgb(pixels[i]));
  }
  return image;
}

bool writePng(const std::string& path, const pc::Graphics& g, int page) {
  if (page < 0 || page >= g.pageCount()) return false;
  return writePng(path, screenImage(g, page));
}

bool writePng(const std::string& path, const PngImage& picture) {
  // The pixel count must match the size, as libpng reads width * height pixels from the buffer
  // unchecked: 4 by 2 needs exactly 8.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.rgb.size() != static_cast<std::size_t>(picture.width) * picture.height) {
    return false;
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(picture.rgb.size() * bytesPerPixel);
  for (std::uint32_t colour : picture.rgb) {
    // Red goes first: 0x123456 becomes the bytes 12, 34, 56 in hex.
    bytes.push_back(static_cast<std::uint8_t>(colour >> 16));
    bytes.push_back(static_cast<std::uint8_t>(colour >> 8));
    bytes.push_back(static_cast<std::uint8_t>(colour));
  }
  png_image image = blankImage();
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB;
  // A row stride of 0 means rows packed without padding, as `bytes` holds them.
  const bool written = png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return written;
}

std::optional<PngImage> readPng(const std::string& path) {
  png_image image = blankImage();
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  // Must be set between the two read calls: PNG_IMAGE_SIZE depends on it, and libpng converts
  // grey, palette or alpha images to it.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  PngImage picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.reserve(static_cast<std::size_t>(picture.width) * picture.height);
  for (std::size_t i = 0; i + 2 < bytes.size(); i += bytesPerPixel) {
    picture.rgb.push_back(std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 | bytes[i + 2]);
  }
  return picture;
}

}  // namespace sim
