#include "settings/settings.h"

#include "settings/buildOptions.h"

namespace settings {
namespace {

Settings* currentSettings = nullptr;

}  // namespace

Settings::Settings() {
  if (factoryPassword[0] != 0) accessPassword.form = AccessPassword::Form::factory;
  makeCurrent();
}

Settings::~Settings() {
  wipe(&accessPassword.field, sizeof accessPassword.field);
  if (currentSettings == this) currentSettings = nullptr;
}

void Settings::makeCurrent() { currentSettings = this; }

Settings* Settings::current() { return currentSettings; }

}  // namespace settings
