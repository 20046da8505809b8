/*
 * Compares a screen page with a stored PNG, or stores the page as that PNG when the update switch
 * is set. The page is first turned into an image, so that both sides are a width, a height and a
 * row-by-row list of colours. The comparison then goes from the presence of the reference through
 * its size to the pixels, and a failure at any of these steps also saves the actual picture.
 */
#include "screenCompare.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim/png.h"
#include "support/testPaths.h"

namespace {

std::string referencePath(const std::string& name) {
  return sourceDir() + "/tests/reference/" + name + ".png";
}

std::string actualPath(const std::string& name) { return binaryDir() + "/" + name + ".actual.png"; }

bool updatingReferences() {
  const char* value = std::getenv("PBXCON_UPDATE_REFERENCES");
  // Only the exact value 1 switches to updating; an empty value or "yes" still compares.
  return value && std::strcmp(value, "1") == 0;
}

std::string hex(std::uint32_t colour) {
  // The mask keeps the number to six digits, which fit the buffer with their terminator.
  char text[8];
  std::snprintf(text, sizeof text, "%06X", colour & 0xFFFFFF);
  return text;
}

}  // namespace

::testing::AssertionResult matchesReference(const pc::Graphics& g, int page, const std::string& name) {
  if (page < 0 || page >= g.pageCount()) {
    return ::testing::AssertionFailure() << "the screen has no page " << page;
  }
  const sim::PngImage actual = sim::screenImage(g, page);
  if (updatingReferences()) {
    if (!sim::writePng(referencePath(name), actual)) {
      return ::testing::AssertionFailure() << "cannot write " << referencePath(name);
    }
    return ::testing::AssertionSuccess() << "wrote " << referencePath(name);
  }
  const auto expected = sim::readPng(referencePath(name));
  // Called only when a check has failed, so a passing comparison writes no picture.
  auto failure = [&]() {
    sim::writePng(actualPath(name), actual);
    return ::testing::AssertionFailure();
  };
  if (!expected) {
    return failure() << "no reference " << referencePath(name) << "; the screen is in " << actualPath(name)
                     << " (PBXCON_UPDATE_REFERENCES=1 writes the reference)";
  }
  // This has to come before the pixel loop, which indexes the reference by the actual image's
  // size.
  if (expected->width != actual.width || expected->height != actual.height) {
    return failure() << name << ": the screen is " << actual.width << "x" << actual.height
                     << ", the reference " << expected->width << "x" << expected->height << "; see "
                     << actualPath(name);
  }
  std::size_t differing = 0, first = 0;
  for (std::size_t i = 0; i < actual.rgb.size(); ++i) {
    // The counter is reached only for differing pixels, and its old value is 0 just once, so
    // `first` keeps the earliest one.
    if (actual.rgb[i] != expected->rgb[i] && differing++ == 0) first = i;
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  // Turns the index back into a position: at width 640, index 12811 is x = 11, y = 20.
  const int x = static_cast<int>(first % actual.width), y = static_cast<int>(first / actual.width);
  return failure() << name << ": " << differing << " pixels differ, the first at (" << x << ", " << y
                   << "): expected " << hex(expected->rgb[first]) << ", got " << hex(actual.rgb[first])
                   << "; see " << actualPath(name);
}
