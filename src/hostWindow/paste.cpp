/*
 * Cuts the text before converting it; a line break at the start leaves nothing.
 */
#include "hostWindow/paste.h"

#include "pc/codePage437.h"

namespace host {

std::vector<std::uint8_t> pastedKeys(std::string_view utf8) {
  const auto lineEnd = utf8.find_first_of("\r\n");
  if (lineEnd != std::string_view::npos) utf8 = utf8.substr(0, lineEnd);
  return pc::textToCp437(utf8);
}

}  // namespace host
