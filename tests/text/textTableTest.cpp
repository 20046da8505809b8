/*
 * Fills a text table by category and entry number and reads it back. One test goes through the
 * free lookup functions, which use whichever table is current; the other uses the table's own
 * get(), for which it makes no table current.
 */
#include <gtest/gtest.h>

#include <optional>

#include "text/textTable.h"

namespace {

TEST(TextTable, LookupsReadTheCurrentTable) {
  {
    text::TextTable table;
    EXPECT_FALSE(text::TextTable::hasCurrent()) << "a table is current only once made so";
    table.set(text::Category::text, 1, "one");
    table.set(text::Category::menu, 8, "Exit");
    table.set(text::Category::keys, 8, "x");
    table.set(text::Category::flow, 29, "1");
    table.languageNumber = 44;
    table.makeCurrent();
    EXPECT_STREQ(text::text(1), "one");
    EXPECT_STREQ(text::menu(8), "Exit");
    EXPECT_EQ(text::keys(8), 'x');
    EXPECT_EQ(text::flow(29), '1');
    EXPECT_EQ(text::languageNumber(), 44);
    // Undefined and out-of-range entries read empty.
    EXPECT_STREQ(text::help(0), "");
    EXPECT_EQ(text::keys(9), 0);
    EXPECT_STREQ(text::text(-1), "");
    EXPECT_STREQ(text::text(500), "");
    EXPECT_STREQ(text::icon(160), "");
    EXPECT_EQ(text::flow(30), 0);
  }
  // A table that goes stops being current, and a lookup without one is a
  // wiring fault that ends the process.
  EXPECT_FALSE(text::TextTable::hasCurrent());
  EXPECT_DEATH(text::text(1), "the text table was used before it was created");
}

TEST(TextTable, LongestTextsStayWholeBesideTheirNeighbours) {
  text::TextTable table;
  for (const text::CategoryShape& shape : text::categoryShapes) {
    SCOPED_TRACE(shape.name);
    const std::string longest(shape.maxLength, 'a'), neighbour(shape.maxLength, 'b');
    table.set(shape.category, 0, longest);
    table.set(shape.category, 1, neighbour);
    EXPECT_EQ(table.get(shape.category, 0), longest);
    // Entries 0 and 1 are filled, so the last one is empty only while each category has at least
    // three entries.
    EXPECT_STREQ(table.get(shape.category, shape.count - 1), "");
    // Emptying entry 1 must leave entry 0 whole: a terminator written one place early would cut
    // its last a.
    table.set(shape.category, 1, "");
    EXPECT_EQ(table.get(shape.category, 0), longest);
  }
}

}  // namespace
