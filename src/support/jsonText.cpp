/*
 * Renders a JSON value as text by recursion: containers are laid out here, while scalars and keys
 * go through the library's own dump, apart from fractions. One-line output is the same walk with
 * depth 0, where no level counts as broken.
 */
#include "support/jsonText.h"

#include <cstdio>

namespace support {

namespace {

std::string scalarText(const Json& value) {
  if (value.is_number_float()) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value.get<double>());
    return text;
  }
  // The replace handler matters because dump's default throws on invalid UTF-8.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string keyText(const std::string& key) { return scalarText(Json(key)); }

// `level`: how deep `value` lies; containers above `depth` are broken.
std::string layout(const Json& value, int depth, int level) {
  if (!value.is_structured()) return scalarText(value);
  const bool isObject = value.is_object();
  std::string out(1, isObject ? '{' : '[');
  if (value.empty()) return out + (isObject ? '}' : ']');
  const bool broken = level < depth;
  // With depth 1, {"a":[1,2]} puts "a" on its own line after two spaces and keeps [1, 2] inline,
  // since its level 1 is not below 1.
  const std::string indent = broken ? std::string(1, '\n').append(2 * (level + 1), ' ') : std::string();
  bool first = true;
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (!first) out += broken ? "," : ", ";
    out += indent;
    first = false;
    if (isObject) out += keyText(it.key()) + ": ";
    out += layout(it.value(), depth, level + 1);
  }
  if (broken) out.append(1, '\n').append(2 * static_cast<std::size_t>(level), ' ');
  return out + (isObject ? '}' : ']');
}

}  // namespace

std::string oneLineJson(const Json& value) { return layout(value, 0, 0); }

std::string indentedJson(const Json& value, int depth) { return layout(value, depth, 0); }

}  // namespace support
