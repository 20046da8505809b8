#pragma once

#include <gtest/gtest.h>

#include <string>

#include "pc/graphics.h"

// Compares a page of the screen with the reference picture
// tests/reference/<name>.png. On a mismatch the page is written as
// <name>.actual.png into the build directory and the first differing pixel
// and the count of differing pixels are reported. With the environment
// variable PBXCON_UPDATE_REFERENCES=1 the reference is (re)written instead
// and the comparison passes.
::testing::AssertionResult matchesReference(const pc::Graphics& g, int page, const std::string& name);
