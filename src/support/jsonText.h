#pragma once

#include <nlohmann/json.hpp>
#include <string>

// The JSON documents the command line writes: built as nlohmann values,
// whose keys keep the order they were added in, and laid out for a person
// reading them in a terminal.
//
// Strings are written as UTF-8, escaped only where JSON requires it; a byte
// that is no UTF-8 becomes U+FFFD, so the document stays valid. A number with
// a fraction is an amount of money in whole cents and keeps both decimals
// (1.50, not 1.5).

namespace support {

using Json = nlohmann::ordered_json;

// The value on one line: ", " between items, ": " after each key.
std::string oneLineJson(const Json& value);

// The value with its objects and arrays down to `depth` levels broken over
// lines, one item a line, indented two spaces a level; those below stay on
// one line each. An empty object or array is "{}" or "[]" at any level.
std::string indentedJson(const Json& value, int depth);

}  // namespace support
