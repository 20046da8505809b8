#include "settings/accessPassword.h"

#include <openssl/crypto.h>

#include <array>

#include "settings/buildOptions.h"

namespace settings {
namespace {

using Form = AccessPassword::Form;

// The password hashed with a fresh salt into `password`; false, with
// `password` unchanged, when the derivation failed.
bool hashInto(Settings& settings, const char* text, AccessPassword& password) {
  std::array<std::uint8_t, hashedField::saltSize> salt{};
  settings.saltSource(salt);
  TextField field;
  if (!hashPassword(text, settings.passwordCost, salt, field)) return false;
  password.form = Form::field;
  password.field = field;
  return true;
}

// The text padded with zeros to a whole field, so that two texts compare
// over the same number of bytes whatever their lengths.
std::array<char, maxTextLength + 1> padded(const char* text) {
  std::array<char, maxTextLength + 1> buffer{};
  for (int i = 0; i < maxTextLength && text[i] != 0; ++i) buffer[i] = text[i];
  return buffer;
}

bool longerThanAnyPassword(const char* text) {
  for (int i = 0; i <= maxTextLength; ++i) {
    if (text[i] == 0) return false;
  }
  return true;
}

}  // namespace

void loadAccessPassword(Settings& settings, const TextField& stored) {
  if (isHashedField(stored)) {
    settings.accessPassword = {Form::field, stored};
    return;
  }
  TextBuffer text = unpackText(stored);
  if (text[0] == 0) {
    settings.accessPassword = {Form::none, {}};
  } else if (!hashInto(settings, text.data(), settings.accessPassword)) {
    // Kept as read, so that the file does not lose the password.
    settings.accessPassword = {Form::field, stored};
  }
  wipe(text.data(), text.size());
}

TextField storeAccessPassword(Settings& settings) {
  AccessPassword& password = settings.accessPassword;
  if (password.form == Form::factory && !hashInto(settings, factoryPassword, password)) {
    // The factory password is no secret: the program carries it.
    return packText(factoryPassword);
  }
  if (password.form == Form::none) return packText("");
  return password.field;
}

bool passwordMatches(const char* entered) {
  const AccessPassword& password = Settings::current().accessPassword;
  switch (password.form) {
    case Form::none:
      return entered[0] == 0;
    case Form::factory: {
      if (longerThanAnyPassword(entered)) return false;
      std::array<char, maxTextLength + 1> a = padded(entered);
      const std::array<char, maxTextLength + 1> b = padded(factoryPassword);
      const bool same = CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
      wipe(a.data(), a.size());
      return same;
    }
    case Form::field:
      return verifyPassword(entered, password.field);
  }
  return false;
}

int setAccessPassword(const char* newPassword) {
  Settings& settings = Settings::current();
  if (newPassword[0] == 0) {
    settings.accessPassword = {Form::none, {}};
  } else if (!hashInto(settings, newPassword, settings.accessPassword)) {
    return 0;
  }
  writeSettingsFile();
  return 1;
}

bool passwordRequired() { return Settings::current().accessPassword.form != Form::none; }

}  // namespace settings
