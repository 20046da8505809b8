// A configuration file in the program directory, of any length and content,
// loaded as the file menu loads it: read, an old form converted and written
// back, tested against the model and version, and put into the image. Each
// file is loaded once into an offline image and once into one that took its
// header from an exchange.
#include "session/configurationFile.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/exchangeImage.h"
#include "link/link.h"
#include "session/protocol.h"
#include "session/session.h"
#include "sim/testMachine.h"
#include "support/quietScreen.h"
#include "text/textTable.h"

namespace {

constexpr const char* fileName = "FUZZ.IC";

struct Rig {
  Rig() {
    texts.makeCurrent();
    image.applyStartupDefaults();
    std::copy(image.bytes().begin(), image.bytes().end(), defaults.begin());
    session.screen = &screen;
    session.programDirectory = "C:\\";
    screen.chosenFile = std::string("C:\\") + fileName;
  }

  sim::TestMachine tm;
  text::TextTable texts;
  config::ExchangeImage image;
  serial::Link link;
  session::Session session{image, link};
  support::QuietScreen screen;
  std::array<std::uint8_t, config::imageSize> defaults{};
};

Rig& rig() {
  static Rig r;
  return r;
}

void loadOnce(Rig& r, std::string_view content, bool offline) {
  r.tm.writeFile(fileName, content);
  std::copy(r.defaults.begin(), r.defaults.end(), r.image.bytes().begin());
  r.image.offline = offline;
  r.image.modified = !offline;
  const session::LoadResult result = session::loadConfiguration(r.session);
  if (result != session::LoadResult::loaded && result != session::LoadResult::converted &&
      result != session::LoadResult::convertedNotRewritten) {
    return;
  }
  // What the program asks of an image right after a load.
  for (int i = 0; i < config::lineCount; ++i) static_cast<void>(r.image.lineInUse(i));
  static_cast<void>(session::lastExpectedRecord(r.image));
  static_cast<void>(session::recordsToSend(r.image));
  static_cast<void>(r.image.trunkPositionsPerCard());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Rig& r = rig();
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  loadOnce(r, content, true);
  loadOnce(r, content, false);

  // The file functions on their own, as a program without a console uses them.
  std::vector<std::uint8_t> bytes;
  const session::FileRead form = session::readConfigurationFile(std::string("C:\\") + fileName, bytes);
  session::ConfigurationBytes file = session::configurationBytes(r.image);
  if (form == session::FileRead::old) {
    session::convertOldForm(
        std::span<const std::uint8_t, session::oldConfigurationFileSize>(bytes.data(), bytes.size()), file);
  } else if (form == session::FileRead::current) {
    std::copy(bytes.begin(), bytes.end(), file.begin());
  } else {
    return 0;
  }
  static_cast<void>(session::fitsModel(r.image.header(), session::headerOf(file)));
  static_cast<void>(session::refusedByVersion(file));
  session::putConfiguration(r.image, file);
  return 0;
}
