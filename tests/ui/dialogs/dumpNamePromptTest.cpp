/*
 * Types into askDumpName, first on its own and then as the hook that names the file screenDump
 * writes.
 */
#include <string>
#include <vector>

#include "dialogTestFixture.h"
#include "ui/windows/screenDump.h"

namespace ui::dialogTest {
namespace {

class DumpNamePromptTest : public DialogTest {};

TEST_F(DumpNamePromptTest, AsksForAtMostEightCharactersAndGivesNoNameWhenCancelled) {
  static std::vector<std::string> names;
  names.clear();
  sim::Driver& d = run(
      [] {
        const char* name = askDumpName();
        names.emplace_back(name ? name : "(none)");
        return 0;
      },
      true);
  EXPECT_TRUE(page().showsText("Dump name:", 0));
  // Ten letters are typed: the first eight make SCREENSH, the last two are dropped, and Enter
  // still accepts the name.
  d.typeText("SCREENSHOT\r");
  d.typeText("A.B\r");
  d.typeText("X\x1b");
  EXPECT_EQ(names, (std::vector<std::string>{"SCREENSH", "A.B", "(none)"}));
}

TEST_F(DumpNamePromptTest, NamesTheScreenDumpFile) {
  store.dumpNameHook = askDumpName;
  sim::Driver& d = runVoid(screenDump, true);
  d.typeText("SHOT\r");
  ASSERT_TRUE(machine().fileExists("SHOT.IMG"));
  EXPECT_EQ(machine().readFile("SHOT.IMG").size(), 350u * 330u);
  // Escape must stop the dump itself, even with a name already typed.
  d.typeText("NONE\x1b");
  EXPECT_FALSE(machine().fileExists("NONE.IMG"));
}

}  // namespace
}  // namespace ui::dialogTest
