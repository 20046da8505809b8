/*
 * Builds the factory image for ten pairs of model and software version and reads it back through
 * the console's own image views, so both sides must agree on the layout. The header is checked
 * first, because its format decides which line kinds the records may use. Then the 64 records are
 * checked against the lines in use and their charge counters.
 */
#include <gtest/gtest.h>

#include "config/exchangeModel.h"
#include "exchange/factoryImage.h"
#include "support/consoleImageExchange.h"

namespace exchangetest {
namespace {

using exchange::factoryImage;
using exchange::SoftwareVersion;

// Each model's image has the model's header, the long format only where the
// version gives it, every record its own index, and counts only on lines in
// use; settings that need the long header appear only with it.
TEST(FactoryImage, FitsEveryModel) {
  struct Case {
    int model;
    SoftwareVersion version;
    bool longFormat;
  };
  // Model 1 appears twice because the version decides its format: 2.10 gives the long one, 1.92
  // the short one.
  const Case cases[] = {
      {0, {2, 10}, true}, {1, {2, 10}, true}, {1, {1, 92}, false}, {2, {2, 10}, false}, {3, {2, 10}, false},
      {4, {3, 5}, false}, {5, {3, 5}, false}, {6, {3, 5}, false},  {7, {3, 5}, false},  {8, {3, 5}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("model " + std::to_string(c.model) + " version " + std::to_string(c.version.major) + "." +
                 std::to_string(c.version.minor));
    const config::ExchangeImage image = support::consoleImageOf(factoryImage(c.model, c.version));
    const config::ConstImageHeader h = image.header();
    const config::ExchangeModel& m = config::exchangeModels[c.model];
    EXPECT_EQ(config::exchangeModelOf(h), c.model);
    EXPECT_EQ(h.versionMajor(), c.version.major);
    EXPECT_EQ(h.versionMinor(), c.version.minor);
    EXPECT_EQ(h.hasLongFormat(), c.longFormat);
    EXPECT_EQ(h.specialLine(), c.longFormat ? 1 : 0);
    // In the short format the expected target depends on the model table: 21 where the model has a
    // nonzero line count, otherwise 51.
    EXPECT_EQ(h.targetNumber(), c.longFormat ? 0 : (m.lineCount ? 21 : 51));
    EXPECT_EQ(h.slotDigits(0), "0301234567");

    int counted = 0;
    for (int i = 0; i < config::lineCount; ++i) {
      const config::ConstLineRecord r = image.record(i);
      EXPECT_EQ(r.index(), i);
      EXPECT_LE(r.lineClass(), 4) << "line " << i;
      EXPECT_LE(r.lineKind(), c.longFormat ? 5 : 4) << "line " << i;
      // Values up to targetExternal name no line, so only larger ones are turned into a line
      // index.
      if (r.target() > config::record::targetExternal) {
        EXPECT_TRUE(image.lineInUse(config::lineIndexOf(r.target())))
            << "line " << i << " targets a line not in use";
      }
      if (image.lineInUse(i)) {
        // A line in use may still have a zero counter; the check after the loop needs just one
        // that has counted.
        counted += image.chargeCounter(i) != 0;
      } else {
        EXPECT_EQ(image.chargeCounter(i), 0) << "line " << i;
        // The OR is zero only when all five fields are zero.
        EXPECT_EQ(r.lineClass() | r.lineKind() | r.target() | r.switchA() | r.switchB(), 0) << "line " << i;
      }
    }
    EXPECT_GT(counted, 0);
  }
}

}  // namespace
}  // namespace exchangetest
