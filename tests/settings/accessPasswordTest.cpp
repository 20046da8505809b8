/*
 * Carries the access password into the settings file and back: a password is set, or an older file
 * rewritten, under one Rig, and a second Rig with fresh settings reads the bytes and must accept
 * the same entry. The field has two forms, the scrambled text that packText makes and a hash that
 * isHashedField recognises. Both can be read, while writing a password that is not empty produces
 * the hash. The Rig's fixed salt and low cost make the start of a hashed field predictable, and
 * its Settings object has to exist during the calls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "settings/buildOptions.h"
#include "settings/passwordHash.h"
#include "settings/settings.h"
#include "settings/textField.h"
#include "settingsRig.h"

namespace settingstest {
namespace {

using settings::packText;
using settings::settingsLayout::accessPassword;

// 26 letters and 4 digits: the longest password that is kept whole, with its terminator at index
// 30 of the field.
const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";

settings::TextField passwordField(const std::string& fileBytes) { return decoded(fileBytes).accessPassword; }

// A settings file whose password field holds `field`.
std::string fileWithPassword(const settings::TextField& field) {
  settings::SettingsFile f;
  f.screenMaxX = 639;
  f.screenMaxY = 349;
  f.selectedPort = 1;
  f.graphicsMode = pc::VGAMED;
  f.portAddress = serial::PortTable{}.portAddress;
  f.accessPassword = field;
  f.spareText1 = packText("");
  f.spareText2 = packText("");
  return bytesOf(f);
}

// Entries that differ from `password` by one character, its case, its length.
void expectOnlyTheSamePasswordMatches(const std::string& password) {
  // The password must not be empty, since back() and size() - 1 below count on a last character.
  EXPECT_TRUE(settings::passwordMatches(password.c_str())) << password;
  std::string other = password;
  // Flipping bit 0x20 turns the last s of "Old pass" into S, and a final digit into a control
  // character: 7 (0x37) becomes 0x17.
  other.back() ^= 0x20;
  // For a password of 30 characters the entry with x added has 31 and must be refused, although
  // setting a password cuts it at 30.
  const std::string wrong[] = {"", password.substr(0, password.size() - 1), password + "x", other};
  for (const std::string& w : wrong)
    EXPECT_FALSE(settings::passwordMatches(w.c_str())) << password << " / " << w;
}

TEST(AccessPassword, HashedPasswordCannotBeReadFromTheFileAndStillVerifies) {
  // 26 and more characters reach the key's zero bytes, where scrambling keeps them as they are.
  for (const std::string& password :
       {std::string("Secret7"), std::string("Old pass"), thirty, thirty.substr(0, 27)}) {
    std::string bytes;
    {
      // The block ends this rig before the next begins, so what the second one knows of the
      // password comes from the file alone.
      Rig rig;
      // Writing does not create the settings file, so one of the full 122 bytes has to be there
      // first.
      rig.tm.writeFile(settingsName, std::string(122, '\0'));
      ASSERT_EQ(settings::setAccessPassword(password.c_str()), 1);
      bytes = rig.tm.readFile(settingsName);
    }
    const settings::TextField field = passwordField(bytes);
    EXPECT_TRUE(settings::isHashedField(field)) << password;
    EXPECT_EQ(field[1], testCost) << password << ": the cost travels in the field";
    EXPECT_EQ(field[2], 0xC0) << password << ": the salt comes from the salt source";
    EXPECT_EQ(bytes.find(password.substr(0, 4)), std::string::npos) << password << ": the plain text";
    // Only four bytes are compared because scrambling repeats its bytes just up to the terminator;
    // the shortest password here has seven characters.
    const settings::TextField scrambled = packText(password.c_str());
    EXPECT_EQ(bytes.find(fieldText(scrambled, 4)), std::string::npos) << password << ": the scrambled text";

    Rig rig;
    rig.tm.writeFile(settingsName, bytes);
    rig.read();
    EXPECT_TRUE(settings::passwordRequired()) << password;
    expectOnlyTheSamePasswordMatches(password);
  }
}

TEST(AccessPassword, OldScrambledFieldStillLogsInAndIsWrittenHashedNextTime) {
  for (const std::string& password : {std::string("Old pass"), thirty}) {
    std::string rewritten;
    {
      Rig rig;
      const settings::TextField old = packText(password.c_str());
      // Byte 30 lies past the scrambled bytes, so the terminator stays a plain zero, which also
      // keeps the field from counting as hashed.
      if (password.size() == 30) {
        EXPECT_EQ(old[30], 0) << "the terminator of 30 characters is byte 30";
      }
      rig.tm.writeFile(settingsName, fileWithPassword(old));
      rig.read();
      expectOnlyTheSamePasswordMatches(password);
      // No password is set here: writing the settings that were read is enough to replace the
      // scrambled field by a hash.
      settings::writeSettingsFile();
      rewritten = rig.tm.readFile(settingsName);
    }
    EXPECT_TRUE(settings::isHashedField(passwordField(rewritten))) << password;
    EXPECT_EQ(rewritten.find(password.substr(0, 4)), std::string::npos) << password;

    Rig rig;
    rig.tm.writeFile(settingsName, rewritten);
    rig.read();
    expectOnlyTheSamePasswordMatches(password);
  }
}

TEST(AccessPassword, EmptyPasswordLeavesEditingUnguarded) {
  std::string bytes;
  {
    Rig rig;
    rig.tm.writeFile(settingsName, fileWithPassword(packText("Old pass")));
    rig.read();
    ASSERT_EQ(settings::setAccessPassword(""), 1);
    EXPECT_FALSE(settings::passwordRequired());
    EXPECT_FALSE(settings::passwordMatches("Old pass"));
    bytes = rig.tm.readFile(settingsName);
  }
  const settings::TextField field = passwordField(bytes);
  EXPECT_FALSE(settings::isHashedField(field));
  EXPECT_EQ(field[0], settings::scrambleKey[0]) << "stored as the scrambled empty text";

  Rig rig;
  rig.tm.writeFile(settingsName, bytes);
  rig.read();
  EXPECT_FALSE(settings::passwordRequired());
  EXPECT_TRUE(settings::passwordMatches(""));
  EXPECT_FALSE(settings::passwordMatches("x"));
}

TEST(AccessPassword, NewPasswordReplacesTheOld) {
  Rig rig;
  rig.tm.writeFile(settingsName, fileWithPassword(packText("Old pass")));
  rig.read();
  ASSERT_EQ(settings::setAccessPassword("New pass"), 1);
  EXPECT_FALSE(settings::passwordMatches("Old pass"));
  EXPECT_TRUE(settings::passwordMatches("New pass"));
  // Only the first 30 characters of a longer entry count.
  ASSERT_EQ(settings::setAccessPassword((thirty + "tail").c_str()), 1);
  EXPECT_TRUE(settings::passwordMatches(thirty.c_str()));
}

TEST(AccessPassword, FactoryPasswordIsWrittenHashed) {
  const std::string factory = settings::factoryPassword;
  std::string bytes;
  {
    Rig rig;
    // No file has been read yet, so the password in force is the factory one, and it is required
    // only if it is not empty.
    EXPECT_EQ(settings::passwordRequired(), !factory.empty());
    EXPECT_TRUE(settings::passwordMatches(factory.c_str()));
    EXPECT_FALSE(settings::passwordMatches((factory + "x").c_str()));
    rig.tm.writeFile(settingsName, std::string(122, '\0'));
    settings::writeSettingsFile();
    bytes = rig.tm.readFile(settingsName);
  }
  // An empty password is stored unhashed, and find of an empty string gives 0, so the checks below
  // hold only for a factory password with characters.
  if (factory.empty()) GTEST_SKIP() << "built without a factory password";
  EXPECT_TRUE(settings::isHashedField(passwordField(bytes)));
  EXPECT_EQ(bytes.find(factory), std::string::npos);
  Rig rig;
  rig.tm.writeFile(settingsName, bytes);
  rig.read();
  EXPECT_TRUE(settings::passwordMatches(factory.c_str()));
}

TEST(AccessPassword, MarkedFieldNeedsKnownFormatAndCostToCountAsHashed) {
  settings::TextField field{};
  const std::uint8_t salt[settings::hashedField::saltSize] = {};
  ASSERT_TRUE(settings::hashPassword("Secret7", testCost, salt, field));
  EXPECT_TRUE(settings::verifyPassword("Secret7", field));
  // One damage at a time: byte 0 holds the format, byte 1 the cost, for which 0 and 25 are not
  // accepted, and a zero in byte 30 or 31 alone is enough to rule out a hash.
  const struct { int offset, value; } damages[] = {{0, 2}, {1, 0}, {1, 25}, {30, 0}, {31, 0}};
  for (const auto& d : damages) {
    settings::TextField damaged = field;
    damaged[d.offset] = static_cast<std::uint8_t>(d.value);
    EXPECT_FALSE(settings::isHashedField(damaged)) << "byte " << d.offset << " = " << d.value;
    EXPECT_FALSE(settings::verifyPassword("Secret7", damaged)) << "byte " << d.offset << " = " << d.value;
  }
  // A scrambled text as this program writes it has zeros in bytes 30 and 31.
  for (const std::string& text : {std::string(""), std::string("Secret7"), thirty}) {
    EXPECT_FALSE(settings::isHashedField(packText(text.c_str()))) << text;
  }
}

// Without a Settings nothing answers "no password" or "not written": the
// program ends, naming what was missing, also once the last one is gone.
TEST(AccessPassword, NoSettingsIsAWiringFault) {
  { const settings::Settings gone; }
  struct Case {
    const char* what;
    std::function<void()> reach;
  };
  const Case cases[] = {
      {"passwordRequired", [] { settings::passwordRequired(); }},
      {"passwordMatches", [] { settings::passwordMatches(""); }},
      {"setAccessPassword", [] { settings::setAccessPassword("x"); }},
      {"writeSettingsFile", [] { settings::writeSettingsFile(); }},
      {"readSettingsFile", [] { settings::readSettingsFile(pc::VGA); }},
  };
  for (const Case& c : cases) {
    // EXPECT_DEATH runs the call in a child process, so the test can go on to the next case after
    // the program has ended there.
    EXPECT_DEATH(c.reach(), "the settings object was used before it was created") << c.what;
  }
}

}  // namespace
}  // namespace settingstest
