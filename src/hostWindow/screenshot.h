#pragma once

#include <ctime>
#include <filesystem>
#include <string>

#include "pc/graphics.h"

namespace host {

// The result of writing a screenshot: the file's path, or one line that says
// why there is none.
struct ScreenshotResult {
  bool written = false;
  std::filesystem::path path;
  std::string error;
};

// The name a screenshot taken at `when` (local time) gets, before any suffix:
// pbxcon-YYYY-MM-DD-HHMMSS.png.
std::string screenshotName(const std::tm& when);

// Writes the visible page as an 8-bit RGB PNG at the page's own size, each
// pixel the colour the screen shows for it, into `directory`. An existing file
// of the same name is kept: the new one gets a suffix (-2, -3, ...). The file
// appears whole or not at all (pc::writeWholeHostFile).
ScreenshotResult writeScreenshot(const pc::Graphics& graphics, const std::filesystem::path& directory,
                                 const std::tm& when);

}  // namespace host
