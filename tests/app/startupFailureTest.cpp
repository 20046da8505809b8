/*
 * Starts the console in ways that must fail and compares its exit code, standard output and
 * standard error with what a user would get. One table of rows drives one loop: a Console is built
 * from the row's machine configuration, setUp prepares files and devices, start runs it with the
 * row's arguments, and the results are checked. Expected messages are looked up in the English
 * texts through textOf and usageText, except where the language file itself is missing or
 * malformed and the row spells the message out.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/consoleFixture.h"
#include "pc/graphics.h"
#include "text/languageFile.h"

namespace apptest {
namespace {

// The English texts, read by the program's own reader.
const text::TextTable& english() {
  // Loaded on the first call and kept for the rest of the run, so the reference handed out stays
  // good between tests.
  static const auto table = [] {
    auto loaded = std::make_unique<text::TextTable>();
    std::FILE* file = std::tmpfile();
    const std::string content = englishTexts();
    std::fwrite(content.data(), 1, content.size(), file);
    // Writing left the stream at its end; without the rewind the reader would find no text.
    std::rewind(file);
    // A true result means an error. ADD_FAILURE marks the running test as failed but does not stop
    // it, so a table is returned either way.
    if (text::readLanguageFile(file, *loaded)) ADD_FAILURE() << "the English texts do not load";
    std::fclose(file);
    return loaded;
  }();
  return *table;
}

std::string textOf(int n) { return english().get(text::Category::text, n); }

std::string usageText() {
  std::string usage;
  // Twenty help texts, each closed by a line feed, because standard error is compared whole.
  for (int n = 220; n <= 239; ++n) usage += std::string(english().get(text::Category::help, n)) + "\n";
  return usage;
}

struct Failure {
  const char* name;
  sim::TestMachineConfig config;
  // Called after the console is built and before it starts, the moment at which a file can be left
  // out or a device made to refuse.
  std::function<void(Console&)> setUp;
  std::vector<std::string> arguments;
  std::string standardOutput;
  std::string standardError;
  int exitCode;
};

sim::TestMachineConfig withMemory(std::uint32_t bytes) {
  sim::TestMachineConfig config;
  config.freeMemory = bytes;
  return config;
}

sim::TestMachineConfig withoutAdapter() {
  sim::TestMachineConfig config;
  config.adapter = pc::Adapter::none;
  return config;
}

const auto installed = [](Console& c) { c.withLanguage().withSettings(); };

TEST(StartupFailure, MessageAndExitCodeAsTheUserSeesThem) {
  // The rows share one named configuration rather than each building its
  // own from {}: GCC 12 at -O3 takes the copies of those temporaries for
  // uninitialised strings (-Wmaybe-uninitialized).
  const sim::TestMachineConfig standard;
  const std::vector<Failure> failures = {
      {"no language file",
       standard,
       [](Console& c) { c.withSettings(); },
       {},
       "Initalisation Failure - Could not find file DEFAULT.LNG",
       "",
       1},
      {"malformed language file",
       standard,
       [](Console& c) { c.withLanguage("texts\n#TEXT 001 \"unfinished\n#END\n").withSettings(); },
       {},
       "Missing \" in line 2",
       "",
       1},
      {"unknown argument", standard, installed, {"/BAD"}, "", usageText(), 1},
      {"port 0", standard, installed, {"PORT=0"}, "", usageText(), 1},
      {"port 5", standard, installed, {"port=5,2f8,3"}, "", usageText(), 1},
      {"a good argument before a bad one", standard, installed, {"PORT=2", "/NOLOG"}, "", usageText(), 1},
      {"no settings file",
       standard,
       [](Console& c) { c.withLanguage(); },
       {},
       "",
       textOf(243) + textOf(244) + textOf(245) + textOf(246),
       255},
      {"too little memory for the window tables",
       withMemory(1000),
       installed,
       {},
       "",
       textOf(300) + textOf(0) + textOf(301) + "1000" + textOf(302),
       255},
      {"no graphics adapter",
       withoutAdapter(),
       installed,
       {},
       "",
       textOf(303) + pc::Graphics::grapherrormsg(pc::grNotDetected) + textOf(304),
       255},
      {"a driver cannot be registered",
       standard,
       [](Console& c) {
         installed(c);
         // Language and settings are already in place, so the refused registration is the only
         // thing wrong with this start.
         c.machine().machine().graphics().setRegistrationFails(true);
       },
       {},
       "",
       textOf(303) + pc::Graphics::grapherrormsg(pc::grInvalidDriver) + textOf(304),
       255},
  };
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.name);
    Console console(failure.config);
    failure.setUp(console);
    // Empty in the row without a settings file, which skips the comparison below.
    const std::string settingsBefore =
        console.machine().fileExists(settingsName) ? console.machine().readFile(settingsName) : "";
    console.start(failure.arguments);
    // An exit code means something only once the program has ended; a failure here leaves the
    // test, and later rows do not run.
    ASSERT_TRUE(console.driver().ended());
    EXPECT_EQ(console.driver().exitCode(), failure.exitCode);
    EXPECT_EQ(console.standardOutput(), failure.standardOutput);
    EXPECT_EQ(console.standardError(), failure.standardError);
    // Every message is read on the text screen.
    EXPECT_FALSE(console.graphicsOn());
    // No failure writes the settings file or the window layout.
    if (!settingsBefore.empty()) {
      EXPECT_EQ(console.machine().readFile(settingsName), settingsBefore);
    }
    EXPECT_FALSE(console.machine().fileExists(layoutName));
  }
}

}  // namespace
}  // namespace apptest
