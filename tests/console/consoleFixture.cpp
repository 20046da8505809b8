/*
 * Builds the inputs a test console needs (language text, settings bytes, window records) and runs
 * the program on a simulated machine. The with... methods store files on the machine and return
 * the console, so they can be chained before start(), which hands the program to a driver as a
 * callable. From then on the test steers through the driver and reads the result from the graphics
 * page on view.
 */
#include "console/consoleFixture.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "pc/graphics.h"
#include "settings/textField.h"
#include "support/testPaths.h"
#include "ui/windows/windowRecord.h"

namespace apptest {

std::string englishTexts() {
  const std::string path = sourceDir() + "/lang/english.lgn";
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The screen limits are the highest coordinates, so 639 and 349 mean 640 by 350 pixels.
settings::SettingsFile vgaSettings(int colourMode) {
  settings::SettingsFile file;
  file.screenMaxX = 639;
  file.screenMaxY = 349;
  file.colourMode = static_cast<std::int16_t>(colourMode);
  file.selectedPort = 1;
  file.graphicsMode = pc::VGAMED;
  file.portAddress = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
  file.portIrq = {4, 3, 4, 3};
  file.accessPassword = settings::packText("");
  file.spareText1 = settings::packText("");
  file.spareText2 = settings::packText("");
  return file;
}

std::string settingsFileBytes(const settings::SettingsFile& file) {
  const settings::SettingsBytes bytes = settings::encodeSettingsFile(file);
  return std::string(bytes.begin(), bytes.end());
}

settings::SettingsFile decodeSettings(const std::string& bytes) {
  settings::SettingsBytes raw{};
  // The copy below indexes by the size of raw, so a shorter string would be read past its end and
  // a longer one cut without notice.
  if (bytes.size() != raw.size())
    throw std::runtime_error("the settings file has " + std::to_string(bytes.size()) + " bytes");
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>(bytes[i]);
  return settings::decodeSettingsFile(raw);
}

// Appends the records in index order, each ui::recordLayout::size bytes long. Window 0 is always
// closed; the arguments open windows 1 and 2.
std::string windowLayout(bool chargesOpen, bool configurationOpen) {
  std::string layout;
  const struct {
    std::int16_t x, y, width, height, minWidth, minHeight;
    bool open;
  } windows[] = {{50, 10, 500, 170, 300, 120, false},
                 {5, 5, 600, 300, 600, 300, chargesOpen},
                 {400, 400, 600, 300, 600, 300, configurationOpen}};
  for (int i = 0; i < 3; ++i) {
    ui::WindowRecord record;
    record.index = static_cast<std::int16_t>(i);
    record.open = windows[i].open ? 1 : 0;
    record.x = windows[i].x;
    record.y = windows[i].y;
    record.width = windows[i].width;
    record.minWidth = windows[i].minWidth;
    record.height = windows[i].height;
    record.minHeight = windows[i].minHeight;
    std::uint8_t bytes[ui::recordLayout::size];
    ui::writeRecordBytes(record, bytes);
    layout.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }
  return layout;
}

std::string englishWithoutHelpPages() {
  std::istringstream in(englishTexts());
  std::string kept, line;
  while (std::getline(in, line)) {
    // Compares only the start of the line, so "#HELP 12" is dropped as well as "#HELP 1", while
    // "#HELP 2" stays.
    const bool helpPage = line.rfind("#HELP 1", 0) == 0;
    if (!helpPage) kept += line + "\n";
  }
  return kept;
}

Console::Console(const sim::TestMachineConfig& config) : machine_(config) {}

// The driver's callable uses this object, so the driver ends here, while all other members still
// exist.
Console::~Console() { driver_.reset(); }

Console& Console::withLanguage(const std::string& content) {
  machine_.writeFile(languageName, content);
  return *this;
}

Console& Console::withSettings(const settings::SettingsFile& file) {
  machine_.writeFile(settingsName, settingsFileBytes(file));
  return *this;
}

// Works once per console; a second call throws. `prepare` runs after the defaults are set and
// before run(), so it can override them.
sim::Driver& Console::start(std::vector<std::string> arguments, std::function<void(app::Program&)> prepare) {
  if (driver_) throw std::logic_error("the console was started already");
  arguments.insert(arguments.begin(), "C:\\PBXCON.EXE");
  driver_ = std::make_unique<sim::Driver>(machine_, [this, arguments, prepare]() mutable {
    const auto program = std::make_unique<app::Program>();
    // The callable owns the program; this pointer is good only until the callable returns.
    program_ = program.get();
    // Passwords are hashed cheaply: the tests run under the sanitizers.
    program->settings.passwordCost = 4;
    program->session.linkRestartPending = startupFetch_;
    if (prepare) prepare(*program);
    std::vector<char*> argv;
    for (std::string& word : arguments) argv.push_back(word.data());
    // The closing null is not counted: one argument besides the program name gives a count of 2
    // and three entries in argv.
    argv.push_back(nullptr);
    program->run(static_cast<int>(arguments.size()), argv.data());
  });
  driver_->start();
  return *driver_;
}

// Returns a copy, one byte per pixel in row order, so later drawing does not alter it.
std::vector<std::uint8_t> Console::snapshot() {
  const pc::Graphics& g = graphics();
  const std::uint8_t* page = g.page(g.visualPage());
  return std::vector<std::uint8_t>(page, page + g.width() * g.height());
}

support::PageReader Console::screen() {
  const pc::Graphics& g = graphics();
  return support::PageReader(g, g.visualPage());
}

}  // namespace apptest
