// The language file as the program reads it at start-up: any bytes through
// the reader into a fresh table, then every entry looked up.
#include "text/languageFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "text/textTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // fmemopen refuses an empty buffer; an empty file reads as one at its end.
  static char empty[1] = {};
  char* buffer = size ? reinterpret_cast<char*>(const_cast<std::uint8_t*>(data)) : empty;
  std::FILE* file = fmemopen(buffer, size, "r");
  if (!file) file = fmemopen(empty, 1, "r");
  if (!file) return 0;

  auto table = std::make_unique<text::TextTable>();
  static_cast<void>(text::readLanguageFile(file, *table));
  std::fclose(file);

  // Whatever the file held, each entry stays within its category's length.
  for (const text::CategoryShape& shape : text::categoryShapes) {
    for (int n = -1; n <= shape.count; ++n) {
      const char* entry = table->get(shape.category, n);
      if (!entry || std::strlen(entry) > static_cast<std::size_t>(shape.maxLength)) std::abort();
    }
  }
  return 0;
}
