#pragma once

#include <string>
#include <string_view>

namespace cli {

// Text in the PC character set (code page 437), as the language file and
// the image hold it, turned into UTF-8 for a terminal or a JSON document.
// The lower half is ASCII and passes unchanged, control characters
// included; every byte of the upper half becomes the character the code
// page shows for it (0xFA, the dot of the mask texts, is U+00B7).
std::string cp437ToUtf8(std::string_view text);

}  // namespace cli
