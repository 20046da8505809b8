#pragma once

#include <cstdio>
#include <memory>

namespace support {

// An open C stream that is closed when its owner lets it go, on every way out.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace support
