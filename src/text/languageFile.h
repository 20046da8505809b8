#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "text/textTable.h"

namespace text {

// The language file's name, opened in text mode from the current directory.
inline constexpr const char* languageFileName = "default.lgn";

// Reads the language file into `table`. Returns only when the whole file up to
// its end entry was read; on any fault it writes its one message to standard
// output (no line feed) and ends the process with exit code 1.
void loadLanguageFile(TextTable& table);

// The reader behind loadLanguageFile: reads an open language file character
// by character into `table`. Gives the fault's message, or nothing when the
// end entry was reached. Entries read before a fault stay in the table.
std::optional<std::string> readLanguageFile(std::FILE* file, TextTable& table);

}  // namespace text
