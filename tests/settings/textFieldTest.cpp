#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings/buildOptions.h"
#include "settings/textField.h"
#include "settingsRig.h"

namespace settingstest {
namespace {

using settings::TextField;

// The text in a working buffer whose bytes after the terminator still hold
// what an earlier use left there.
TextField workingBuffer(const std::string& text) {
  TextField b;
  b.fill(0x77);
  std::memcpy(b.data(), text.c_str(), text.size() + 1);
  return b;
}

TEST(TextField, SameTextScramblesToTheSameBytesUpToItsTerminator) {
  const std::string texts[] = {
      "",
      "A",
      "Secret7",
      std::string(26, 'k'),              // the last character under the key
      "abcdefghijklmnopqrstuvwxyz012",   // 29: three characters past the key
      "abcdefghijklmnopqrstuvwxyz0123",  // 30: the terminator is byte 30
  };
  for (const std::string& text : texts) {
    const int n = static_cast<int>(text.size());
    TextField first = workingBuffer(text);
    TextField second = workingBuffer(text);
    settings::scrambleText(first);
    settings::scrambleText(second);
    const int compared = std::min(n + 1, settings::textFieldSize);
    EXPECT_EQ(fieldText(first, compared), fieldText(second, compared)) << '"' << text << '"';

    // Characters 26 to 29 meet the key's zero bytes; the terminator is the key's byte.
    for (int i = 26; i < n; ++i) EXPECT_EQ(first[i], text[i]) << '"' << text << "\" at " << i;
    if (n < settings::scrambledBytes) {
      EXPECT_EQ(first[n], settings::scrambleKey[n]) << '"' << text << '"';
      for (int i = n + 1; i < settings::scrambledBytes; ++i) EXPECT_LE(first[i], 254) << "filler at " << i;
    }
    EXPECT_EQ(first[30], n == 30 ? 0 : 0x77) << "byte 30 is not scrambled";
    EXPECT_EQ(first[31], 0x77) << "byte 31 is not scrambled";

    settings::unscrambleText(first);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.data())), text) << "unscrambled";
    EXPECT_EQ(settings::unpackText(settings::packText(text.c_str())).data(), text) << "packed and unpacked";
  }
}

TEST(TextField, EmptyTextIsTheKeysFirstByte) {
  const TextField field = settings::packText("");
  EXPECT_EQ(field[0], settings::scrambleKey[0]);
  EXPECT_EQ(settings::unpackText(field)[0], 0);
}

TEST(TextField, FieldWithoutTerminatorGivesItsFirstThirtyCharacters) {
  TextField field;
  field.fill('A');
  settings::scrambleText(field);
  EXPECT_EQ(std::string(settings::unpackText(field).data()), std::string(30, 'A'));
}

}  // namespace
}  // namespace settingstest
