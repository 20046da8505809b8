#pragma once

#include <string>

// The source tree (language files, reference pictures) and the build tree
// (built programs, pictures of failed comparisons) of this build. They live
// in one file of their own, so that no other test file's compile command
// names a directory and a fresh clone elsewhere takes every other object
// from the compiler cache.
const std::string& sourceDir();
const std::string& binaryDir();
