/*
 * Chooses the password's starting form and, on destruction, overwrites its field bytes in memory.
 */
#include "settings/settings.h"

#include "settings/buildOptions.h"

namespace settings {

Settings::Settings() {
  if (factoryPassword[0] != 0) accessPassword.form = AccessPassword::Form::factory;
}

Settings::~Settings() { wipe(&accessPassword.field, sizeof accessPassword.field); }

}  // namespace settings
