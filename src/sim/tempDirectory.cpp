/*
 * Creates a uniquely named host directory and ties its removal to one object's lifetime.
 */
#include "sim/tempDirectory.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace sim {

TempDirectory::TempDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pbxcon-sim-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory " + pattern);
  path_ = std::filesystem::canonical(pattern);
}

TempDirectory::~TempDirectory() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace sim
