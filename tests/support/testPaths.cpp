/*
 * Hands out two directories set at build time, each string made on first use.
 */
#include "testPaths.h"

const std::string& sourceDir() {
  static const std::string dir = PBXCON_SOURCE_DIR;
  return dir;
}

const std::string& binaryDir() {
  static const std::string dir = PBXCON_BINARY_DIR;
  return dir;
}
