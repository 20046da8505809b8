#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gridFixture.h"
#include "pc/bgi.h"
#include "support/screenCompare.h"

namespace lineGrid::test {
namespace {

class LineGridPaint : public GridTest {
 protected:
  const pc::Graphics& graphics() { return tm.machine().graphics(); }
};

// A 24-line exchange with four cards of ten, its lines set as in use.
TEST_F(LineGridPaint, MatchTheReferences) {
  fillRealisticLines();
  const int configuration = openConfigurationWindow(10, 5);
  const int charges = openChargesWindow(25, 120);
  redraw();
  EXPECT_TRUE(matchesReference(graphics(), graphics().visualPage(), "lineGridCharges"));
  ui::activateWindow(configuration);
  EXPECT_TRUE(matchesReference(graphics(), graphics().visualPage(), "lineGridConfiguration"));
  ui::selectColourScheme(0);
  redraw();
  EXPECT_TRUE(matchesReference(graphics(), graphics().visualPage(), "lineGridConfigurationMonochrome"));
  static_cast<void>(charges);
}

}  // namespace
}  // namespace lineGrid::test
