// The settings file beside the program, of any length and content, read as
// at start-up and applied: colour scheme, ports, password, spare texts and
// graphics mode.
#include "settings/settingsFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "settingsMachine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzing::SettingsMachine m;
  m.reset();
  m.write(fuzzing::settingsName, std::string_view(reinterpret_cast<const char*>(data), size));
  settingsMenu::readSettingsFiles(pc::VGA);

  // The fields are kept as they were read, so that writing them back gives
  // the same bytes.
  if (size == settings::settingsLayout::size) {
    settings::SettingsBytes bytes;
    std::copy(data, data + size, bytes.begin());
    if (settings::encodeSettingsFile(settings::decodeSettingsFile(bytes)) != bytes) std::abort();
  }
  return 0;
}
