/*
 * Holds the small stroked font as constant data and looks up the glyph for a character code. Each
 * glyph is an array of pen steps built by m and d, and the table pairs a view of that array with
 * the width the character takes up. strokeGlyph turns a code into a table index, so the order of
 * the entries decides which shape a character gets. Nothing is built or changed at run time:
 * callers receive references to constants that live as long as the program, and the drawing itself
 * is left to them.
 */
#include "pc/strokeFont.h"

namespace pc {

namespace {

// A move to (x, y) and a line drawn to (x, y), in font units.
constexpr StrokeStep m(int x, int y) {
  // The casts are needed because braces refuse to narrow an int parameter to int8_t. They would
  // also wrap a coordinate outside -128 to 127 silently, but the glyphs here stay within 0 to 8.
  return {static_cast<std::int8_t>(x), static_cast<std::int8_t>(y), false};
}
// A line starts wherever the previous step left the pen, so the steps of a glyph cannot be
// reordered, and a new separate stroke needs a move first.
constexpr StrokeStep d(int x, int y) {
  return {static_cast<std::int8_t>(x), static_cast<std::int8_t>(y), true};
}

// Capitals and digits stand on a grid five units wide (x 0-4) from the cell
// top (y 0) to the baseline (y 6); small letters start at y 2, and descenders
// reach y 8. Every glyph begins with a move and keeps its ink left of its
// advance, so that neighbours never touch. Digits all advance six units, so
// columns of numbers line up.

constexpr StrokeStep exclamation[] = {m(1, 0), d(1, 4), m(1, 6), d(1, 6)};
constexpr StrokeStep quote[] = {m(1, 0), d(1, 1), m(3, 0), d(3, 1)};
constexpr StrokeStep hash[] = {m(1, 1), d(1, 5), m(3, 1), d(3, 5), m(0, 2), d(4, 2), m(0, 4), d(4, 4)};
// The S-shaped stroke is kept to y 1 to 5 so that the vertical bar, y 0 to 6, sticks out one unit
// above and below it.
constexpr StrokeStep dollar[] = {m(4, 1), d(1, 1), d(0, 2), d(1, 3), d(3, 3),
                                 d(4, 4), d(3, 5), d(0, 5), m(2, 0), d(2, 6)};
// Three strokes: a closed one-unit square at the top left, the slash, and a second square at the
// bottom right, which returns to its start at (3, 5).
constexpr StrokeStep percent[] = {m(0, 0), d(1, 0), d(1, 1), d(0, 1), d(0, 0), m(4, 0),
                                  d(0, 6), m(3, 5), d(4, 5), d(4, 6), d(3, 6), d(3, 5)};
// Drawn without lifting the pen, from the foot at the lower right up around the small loop and
// back down through the bowl to (4, 4).
constexpr StrokeStep ampersand[] = {m(4, 6), d(1, 3), d(0, 2), d(0, 1), d(1, 0), d(2, 0),
                                    d(3, 1), d(0, 4), d(0, 5), d(1, 6), d(2, 6), d(4, 4)};
constexpr StrokeStep apostrophe[] = {m(1, 0), d(1, 1)};
constexpr StrokeStep leftParen[] = {m(2, 0), d(1, 1), d(1, 5), d(2, 6)};
constexpr StrokeStep rightParen[] = {m(0, 0), d(1, 1), d(1, 5), d(0, 6)};
constexpr StrokeStep asterisk[] = {m(2, 1), d(2, 5), m(0, 2), d(4, 4), m(0, 4), d(4, 2)};
constexpr StrokeStep plus[] = {m(2, 1), d(2, 5), m(0, 3), d(4, 3)};
// The tail ends at y 7, one unit below the baseline.
constexpr StrokeStep comma[] = {m(1, 5), d(1, 6), d(0, 7)};
constexpr StrokeStep minus[] = {m(0, 3), d(3, 3)};
// A dot is a draw to the point where the pen already stands. The move alone has draw set to false
// and would leave no ink, so the seemingly idle second step must stay.
constexpr StrokeStep period[] = {m(0, 6), d(0, 6)};
constexpr StrokeStep slash[] = {m(4, 0), d(0, 6)};

constexpr StrokeStep digit0[] = {m(1, 0), d(3, 0), d(4, 1), d(4, 5), d(3, 6),
                                 d(1, 6), d(0, 5), d(0, 1), d(1, 0)};
// The ink covers only x 1 to 3, yet the glyph still advances by digitAdvance, which leaves it
// roughly centred in its column.
constexpr StrokeStep digit1[] = {m(1, 1), d(2, 0), d(2, 6), m(1, 6), d(3, 6)};
constexpr StrokeStep digit2[] = {m(0, 1), d(1, 0), d(3, 0), d(4, 1), d(4, 2), d(0, 6), d(4, 6)};
// The pen runs along the middle bar to (1, 3), then lifts back to (3, 3) to begin the lower bowl
// where the upper one ended.
constexpr StrokeStep digit3[] = {m(0, 1), d(1, 0), d(3, 0), d(4, 1), d(4, 2), d(3, 3), d(1, 3),
                                 m(3, 3), d(4, 4), d(4, 5), d(3, 6), d(1, 6), d(0, 5)};
constexpr StrokeStep digit4[] = {m(3, 6), d(3, 0), d(0, 4), d(4, 4)};
constexpr StrokeStep digit5[] = {m(4, 0), d(0, 0), d(0, 2), d(3, 2), d(4, 3),
                                 d(4, 5), d(3, 6), d(1, 6), d(0, 5)};
constexpr StrokeStep digit6[] = {m(4, 1), d(3, 0), d(1, 0), d(0, 1), d(0, 5), d(1, 6),
                                 d(3, 6), d(4, 5), d(4, 4), d(3, 3), d(0, 3)};
constexpr StrokeStep digit7[] = {m(0, 0), d(4, 0), d(4, 1), d(2, 3), d(2, 6)};
// The upper loop closes on itself and already contains the middle bar from (3, 3) to (1, 3). The
// lower loop therefore starts at one end of that bar and stops at the other instead of drawing it
// twice.
constexpr StrokeStep digit8[] = {m(1, 0), d(3, 0), d(4, 1), d(4, 2), d(3, 3), d(1, 3),
                                 d(0, 2), d(0, 1), d(1, 0), m(1, 3), d(0, 4), d(0, 5),
                                 d(1, 6), d(3, 6), d(4, 5), d(4, 4), d(3, 3)};
// This is digit6 turned by half a circle: each point (x, y) there becomes (4 - x, 6 - y) here, so
// (4, 1) becomes (0, 5). A change to one shape calls for the same change to the other.
constexpr StrokeStep digit9[] = {m(0, 5), d(1, 6), d(3, 6), d(4, 5), d(4, 1), d(3, 0),
                                 d(1, 0), d(0, 1), d(0, 2), d(1, 3), d(4, 3)};

constexpr StrokeStep colon[] = {m(0, 2), d(0, 2), m(0, 6), d(0, 6)};
// After the upper dot come the same steps as in comma, tail below the baseline included.
constexpr StrokeStep semicolon[] = {m(1, 2), d(1, 2), m(1, 5), d(1, 6), d(0, 7)};
constexpr StrokeStep less[] = {m(3, 1), d(0, 3), d(3, 5)};
constexpr StrokeStep equals[] = {m(0, 2), d(4, 2), m(0, 4), d(4, 4)};
constexpr StrokeStep greater[] = {m(0, 1), d(3, 3), d(0, 5)};
constexpr StrokeStep question[] = {m(0, 1), d(1, 0), d(3, 0), d(4, 1), d(4, 2),
                                   d(2, 3), d(2, 4), m(2, 6), d(2, 6)};
// The line along y 4 closes the inner box at (3, 4) and runs on to x 4, where it turns up into the
// outer ring. The ring stays open at the lower right.
constexpr StrokeStep at[] = {m(3, 4), d(3, 2), d(1, 2), d(1, 4), d(4, 4), d(4, 1),
                             d(3, 0), d(1, 0), d(0, 1), d(0, 5), d(1, 6), d(4, 6)};

constexpr StrokeStep capitalA[] = {m(0, 6), d(0, 2), d(2, 0), d(4, 2), d(4, 6), m(0, 4), d(4, 4)};
constexpr StrokeStep capitalB[] = {m(0, 0), d(3, 0), d(4, 1), d(4, 2), d(3, 3), d(0, 3),
                                   m(3, 3), d(4, 4), d(4, 5), d(3, 6), d(0, 6), d(0, 0)};
constexpr StrokeStep capitalC[] = {m(4, 1), d(3, 0), d(1, 0), d(0, 1), d(0, 5), d(1, 6), d(3, 6), d(4, 5)};
constexpr StrokeStep capitalD[] = {m(0, 0), d(3, 0), d(4, 1), d(4, 5), d(3, 6), d(0, 6), d(0, 0)};
constexpr StrokeStep capitalE[] = {m(4, 0), d(0, 0), d(0, 6), d(4, 6), m(0, 3), d(3, 3)};
constexpr StrokeStep capitalF[] = {m(4, 0), d(0, 0), d(0, 6), m(0, 3), d(3, 3)};
constexpr StrokeStep capitalG[] = {m(4, 1), d(3, 0), d(1, 0), d(0, 1), d(0, 5),
                                   d(1, 6), d(3, 6), d(4, 5), d(4, 3), d(2, 3)};
constexpr StrokeStep capitalH[] = {m(0, 0), d(0, 6), m(4, 0), d(4, 6), m(0, 3), d(4, 3)};
constexpr StrokeStep capitalI[] = {m(0, 0), d(2, 0), m(1, 0), d(1, 6), m(0, 6), d(2, 6)};
constexpr StrokeStep capitalJ[] = {m(4, 0), d(4, 5), d(3, 6), d(1, 6), d(0, 5)};
constexpr StrokeStep capitalK[] = {m(0, 0), d(0, 6), m(4, 0), d(0, 4), m(1, 3), d(4, 6)};
constexpr StrokeStep capitalL[] = {m(0, 0), d(0, 6), d(3, 6)};
constexpr StrokeStep capitalM[] = {m(0, 6), d(0, 0), d(2, 3), d(4, 0), d(4, 6)};
constexpr StrokeStep capitalN[] = {m(0, 6), d(0, 0), d(4, 6), d(4, 0)};
// The same path as digit0, with the same advance of six units, so the two characters look alike on
// screen.
constexpr StrokeStep capitalO[] = {m(1, 0), d(3, 0), d(4, 1), d(4, 5), d(3, 6),
                                   d(1, 6), d(0, 5), d(0, 1), d(1, 0)};
constexpr StrokeStep capitalP[] = {m(0, 6), d(0, 0), d(3, 0), d(4, 1), d(4, 2), d(3, 3), d(0, 3)};
constexpr StrokeStep capitalQ[] = {m(1, 0), d(3, 0), d(4, 1), d(4, 5), d(3, 6), d(1, 6),
                                   d(0, 5), d(0, 1), d(1, 0), m(2, 4), d(4, 6)};
// The steps of capitalP followed by a leg from (2, 3) on the middle bar.
constexpr StrokeStep capitalR[] = {m(0, 6), d(0, 0), d(3, 0), d(4, 1), d(4, 2),
                                   d(3, 3), d(0, 3), m(2, 3), d(4, 6)};
constexpr StrokeStep capitalS[] = {m(4, 1), d(3, 0), d(1, 0), d(0, 1), d(0, 2), d(1, 3),
                                   d(3, 3), d(4, 4), d(4, 5), d(3, 6), d(1, 6), d(0, 5)};
constexpr StrokeStep capitalT[] = {m(0, 0), d(4, 0), m(2, 0), d(2, 6)};
constexpr StrokeStep capitalU[] = {m(0, 0), d(0, 5), d(1, 6), d(3, 6), d(4, 5), d(4, 0)};
constexpr StrokeStep capitalV[] = {m(0, 0), d(0, 2), d(2, 6), d(4, 2), d(4, 0)};
constexpr StrokeStep capitalW[] = {m(0, 0), d(0, 6), d(2, 4), d(4, 6), d(4, 0)};
constexpr StrokeStep capitalX[] = {m(0, 0), d(4, 6), m(4, 0), d(0, 6)};
constexpr StrokeStep capitalY[] = {m(0, 0), d(2, 3), d(4, 0), m(2, 3), d(2, 6)};
constexpr StrokeStep capitalZ[] = {m(0, 0), d(4, 0), d(0, 6), d(4, 6)};

constexpr StrokeStep leftBracket[] = {m(1, 0), d(0, 0), d(0, 6), d(1, 6)};
constexpr StrokeStep backslash[] = {m(0, 0), d(4, 6)};
constexpr StrokeStep rightBracket[] = {m(0, 0), d(1, 0), d(1, 6), d(0, 6)};
constexpr StrokeStep caret[] = {m(0, 2), d(2, 0), d(4, 2)};
// Reaches x 5, one unit further than the other glyphs, while advancing 6. Two underscores in a row
// are thus one unit apart, where the usual gap is two.
constexpr StrokeStep underscore[] = {m(0, 7), d(5, 7)};
constexpr StrokeStep backquote[] = {m(0, 0), d(1, 1)};

constexpr StrokeStep smallA[] = {m(1, 2), d(2, 2), d(3, 3), d(3, 6), m(3, 4),
                                 d(1, 4), d(0, 5), d(1, 6), d(3, 6)};
constexpr StrokeStep smallB[] = {m(0, 0), d(0, 6), d(2, 6), d(3, 5), d(3, 3), d(2, 2), d(0, 2)};
constexpr StrokeStep smallC[] = {m(3, 2), d(1, 2), d(0, 3), d(0, 5), d(1, 6), d(3, 6)};
constexpr StrokeStep smallD[] = {m(3, 0), d(3, 6), d(1, 6), d(0, 5), d(0, 3), d(1, 2), d(3, 2)};
constexpr StrokeStep smallE[] = {m(0, 4), d(3, 4), d(3, 3), d(2, 2), d(1, 2),
                                 d(0, 3), d(0, 5), d(1, 6), d(3, 6)};
constexpr StrokeStep smallF[] = {m(1, 6), d(1, 1), d(2, 0), d(3, 0), m(0, 2), d(2, 2)};
// The second stroke is the stem, which goes past the baseline to y 7 and hooks left at y 8; smallY
// ends with the same four steps.
constexpr StrokeStep smallG[] = {m(3, 3), d(2, 2), d(1, 2), d(0, 3), d(0, 5), d(1, 6),
                                 d(3, 6), m(3, 2), d(3, 7), d(2, 8), d(0, 8)};
constexpr StrokeStep smallH[] = {m(0, 0), d(0, 6), m(0, 3), d(1, 2), d(2, 2), d(3, 3), d(3, 6)};
constexpr StrokeStep smallI[] = {m(0, 2), d(0, 6), m(0, 0), d(0, 0)};
constexpr StrokeStep smallJ[] = {m(1, 2), d(1, 7), d(0, 8), m(1, 0), d(1, 0)};
constexpr StrokeStep smallK[] = {m(0, 0), d(0, 6), m(3, 2), d(1, 4), d(3, 6), m(0, 4), d(1, 4)};
constexpr StrokeStep smallL[] = {m(0, 0), d(0, 6)};
constexpr StrokeStep smallM[] = {m(0, 6), d(0, 2), m(0, 3), d(1, 2), d(2, 3),
                                 d(2, 6), m(2, 3), d(3, 2), d(4, 3), d(4, 6)};
constexpr StrokeStep smallN[] = {m(0, 2), d(0, 6), m(0, 3), d(1, 2), d(2, 2), d(3, 3), d(3, 6)};
constexpr StrokeStep smallO[] = {m(1, 2), d(2, 2), d(3, 3), d(3, 5), d(2, 6),
                                 d(1, 6), d(0, 5), d(0, 3), d(1, 2)};
// Starts at the bottom of the descender, so stem and bowl make one stroke.
constexpr StrokeStep smallP[] = {m(0, 8), d(0, 2), d(2, 2), d(3, 3), d(3, 5), d(2, 6), d(0, 6)};
constexpr StrokeStep smallQ[] = {m(3, 8), d(3, 2), d(1, 2), d(0, 3), d(0, 5), d(1, 6), d(3, 6)};
constexpr StrokeStep smallR[] = {m(0, 2), d(0, 6), m(0, 3), d(1, 2), d(2, 2), d(3, 3)};
constexpr StrokeStep smallS[] = {m(3, 2), d(1, 2), d(0, 3), d(1, 4), d(2, 4), d(3, 5), d(2, 6), d(0, 6)};
constexpr StrokeStep smallT[] = {m(1, 0), d(1, 5), d(2, 6), m(0, 2), d(2, 2)};
constexpr StrokeStep smallU[] = {m(0, 2), d(0, 5), d(1, 6), d(2, 6), d(3, 5), m(3, 2), d(3, 6)};
constexpr StrokeStep smallV[] = {m(0, 2), d(2, 6), d(4, 2)};
constexpr StrokeStep smallW[] = {m(0, 2), d(0, 5), d(1, 6), d(2, 5), d(3, 6),
                                 d(4, 5), d(4, 2), m(2, 5), d(2, 3)};
constexpr StrokeStep smallX[] = {m(0, 2), d(3, 6), m(3, 2), d(0, 6)};
constexpr StrokeStep smallY[] = {m(0, 2), d(0, 5), d(1, 6), d(3, 6), m(3, 2), d(3, 7), d(2, 8), d(0, 8)};
constexpr StrokeStep smallZ[] = {m(0, 2), d(3, 2), d(0, 6), d(3, 6)};

constexpr StrokeStep leftBrace[] = {m(2, 0), d(1, 1), d(1, 2), d(0, 3), d(1, 4), d(1, 5), d(2, 6)};
constexpr StrokeStep bar[] = {m(0, 0), d(0, 7)};
// The mirror image of leftBrace: each x there becomes 2 - x here.
constexpr StrokeStep rightBrace[] = {m(0, 0), d(1, 1), d(1, 2), d(2, 3), d(1, 4), d(1, 5), d(0, 6)};
constexpr StrokeStep tilde[] = {m(0, 3), d(1, 2), d(2, 3), d(3, 4), d(4, 3)};

// Used both for the space entry of the table and for blank, which keeps unknown characters as wide
// as a space.
constexpr int spaceAdvance = 4;
constexpr int digitAdvance = 6;

// Characters 32 to 126, in order.
constexpr StrokeGlyph glyphs[] = {
    {spaceAdvance, {}},
    {3, exclamation},
    {5, quote},
    {6, hash},
    {6, dollar},
    {6, percent},
    {6, ampersand},
    {3, apostrophe},
    {4, leftParen},
    {3, rightParen},
    {6, asterisk},
    {6, plus},
    {3, comma},
    {5, minus},
    {2, period},
    {6, slash},
    {digitAdvance, digit0},
    {digitAdvance, digit1},
    {digitAdvance, digit2},
    {digitAdvance, digit3},
    {digitAdvance, digit4},
    {digitAdvance, digit5},
    {digitAdvance, digit6},
    {digitAdvance, digit7},
    {digitAdvance, digit8},
    {digitAdvance, digit9},
    {2, colon},
    {3, semicolon},
    {5, less},
    {6, equals},
    {5, greater},
    {6, question},
    {6, at},
    {6, capitalA},
    {6, capitalB},
    {6, capitalC},
    {6, capitalD},
    {6, capitalE},
    {6, capitalF},
    {6, capitalG},
    {6, capitalH},
    {4, capitalI},
    {6, capitalJ},
    {6, capitalK},
    {5, capitalL},
    {6, capitalM},
    {6, capitalN},
    {6, capitalO},
    {6, capitalP},
    {6, capitalQ},
    {6, capitalR},
    {6, capitalS},
    {6, capitalT},
    {6, capitalU},
    {6, capitalV},
    {6, capitalW},
    {6, capitalX},
    {6, capitalY},
    {6, capitalZ},
    {3, leftBracket},
    {6, backslash},
    {3, rightBracket},
    {6, caret},
    {6, underscore},
    {3, backquote},
    {5, smallA},
    {5, smallB},
    {5, smallC},
    {5, smallD},
    {5, smallE},
    {5, smallF},
    {5, smallG},
    {5, smallH},
    {2, smallI},
    {3, smallJ},
    {5, smallK},
    {2, smallL},
    {6, smallM},
    {5, smallN},
    {5, smallO},
    {5, smallP},
    {5, smallQ},
    {5, smallR},
    {5, smallS},
    {4, smallT},
    {5, smallU},
    {6, smallV},
    {6, smallW},
    {5, smallX},
    {5, smallY},
    {5, smallZ},
    {4, leftBrace},
    {2, bar},
    {4, rightBrace},
    {6, tilde},
};

constexpr int firstGlyph = ' ';
// Counted from the table itself, so the range test in strokeGlyph follows when entries are added
// or removed.
constexpr int glyphCount = static_cast<int>(sizeof glyphs / sizeof glyphs[0]);
// With 95 entries the last code is 32 + 95 - 1 = 126, the tilde. This catches a missing or extra
// entry, but not two entries in the wrong order.
static_assert(firstGlyph + glyphCount - 1 == '~', "the table covers the printable ASCII characters");

// An empty span means no steps and so no ink. It is a namespace-scope constant because strokeGlyph
// returns a reference to it, which must outlive the call.
constexpr StrokeGlyph blank{spaceAdvance, {}};

}  // namespace

const StrokeGlyph& strokeGlyph(std::uint8_t ch) {
  // Codes below 32 would give a negative index and codes from 127 up would run past the table, so
  // both get blank, control characters and the upper half of the byte range included.
  if (ch < firstGlyph || ch >= firstGlyph + glyphCount) return blank;
  // For example 'A' is 65, and 65 - 32 = 33 is the index of capitalA.
  return glyphs[ch - firstGlyph];
}

}  // namespace pc
