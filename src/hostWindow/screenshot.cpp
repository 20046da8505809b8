/*
 * Saves the visible page as a PNG file under a name made from the time. writeScreenshot checks
 * that there is a page, picks a free name, turns colour numbers into RGB bytes, encodes them in
 * memory and writes the result in one go. Each step that fails returns early with its own error
 * text, so nothing is written unless the encoding succeeded.
 */
#include "hostWindow/screenshot.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/drive/posixDrive.h"
#include "pc/dosServices.h"

namespace host {

namespace {

constexpr int bytesPerPixel = 3;
// Enough suffixes for screenshots taken many times a second.
constexpr int maxSuffix = 1000;

// The caller must have checked the visual page. Rows follow one another without padding, three
// bytes a pixel: colour 0x55FF00 becomes 55, FF, 00, since each cast keeps the low eight bits.
std::vector<std::uint8_t> visiblePageRgb(const pc::Graphics& graphics) {
  const std::size_t count = static_cast<std::size_t>(graphics.width()) * graphics.height();
  const std::uint8_t* pixels = graphics.page(graphics.visualPage());
  std::vector<std::uint8_t> bytes;
  bytes.reserve(count * bytesPerPixel);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t colour = graphics.rgb(pixels[i]);
    bytes.push_back(static_cast<std::uint8_t>(colour >> 16));
    bytes.push_back(static_cast<std::uint8_t>(colour >> 8));
    bytes.push_back(static_cast<std::uint8_t>(colour));
  }
  return bytes;
}

// The PNG file's bytes; empty when libpng could not make them.
std::vector<std::uint8_t> pngBytes(int width, int height, const std::vector<std::uint8_t>& rgb) {
  png_image image;
  // libpng expects the structure zeroed except for the fields set here.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  std::vector<std::uint8_t> bytes;
  // Encodes twice: the first pass only measures, the second fills the buffer and sets `size` to
  // the bytes written. The row stride of 0 tells libpng that rows are packed. After a failure the
  // vector stays empty, which is the caller's sign.
  if (png_image_write_get_memory_size(image, size, 0, rgb.data(), 0, nullptr)) {
    bytes.resize(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr)) bytes.clear();
    bytes.resize(std::min<std::size_t>(bytes.size(), size));
  }
  png_image_free(&image);
  return bytes;
}

// The first name in `directory` that no file has yet.
std::filesystem::path freeName(const std::filesystem::path& directory, const std::string& name) {
  const std::filesystem::path first = directory / name;
  std::error_code error;
  // With an error_code, a query that fails returns false instead of throwing, so the name counts
  // as free.
  if (!std::filesystem::exists(first, error)) return first;
  const std::string stem = first.stem().string();
  // A taken name gets -2, then -3, up to -999; after that the empty path reports that none is
  // free.
  for (int suffix = 2; suffix < maxSuffix; ++suffix) {
    const auto candidate = directory / (stem + "-" + std::to_string(suffix) + ".png");
    if (!std::filesystem::exists(candidate, error)) return candidate;
  }
  return {};
}

}  // namespace

// Names go down to the second, so two screenshots within one second rely on freeName for different
// names.
std::string screenshotName(const std::tm& when) {
  char name[64];
  std::strftime(name, sizeof name, "pbxcon-%Y-%m-%d-%H%M%S.png", &when);
  return name;
}

ScreenshotResult writeScreenshot(const pc::Graphics& graphics, const std::filesystem::path& directory,
                                 const std::tm& when) {
  ScreenshotResult result;
  // The page number is checked here because visiblePageRgb uses it to fetch the pixels without a
  // test of its own.
  if (!graphics.active() || graphics.visualPage() < 0 || graphics.visualPage() >= graphics.pageCount()) {
    result.error = "no screen to take a screenshot of";
    return result;
  }
  const std::filesystem::path path = freeName(directory, screenshotName(when));
  if (path.empty()) {
    result.error = "no free name for a screenshot in " + directory.string();
    return result;
  }
  const std::vector<std::uint8_t> png =
      pngBytes(graphics.width(), graphics.height(), visiblePageRgb(graphics));
  if (png.empty()) {
    result.error = "cannot make the screenshot " + path.string();
    return result;
  }
  PosixDrive drive;
  if (pc::writeWholeHostFile(drive, path, png.data(), png.size()) != pc::WriteResult::written) {
    result.error = "cannot write the screenshot " + path.string() + ": " + std::strerror(errno);
    return result;
  }
  // Reached only once the drive has reported the whole file written.
  result.written = true;
  result.path = path;
  return result;
}

}  // namespace host
