// Stroke text: glyph steps scaled and drawn as world lines (checked against the same
// lines drawn with `line`), advance, vertical text, overbars, the alternate-index
// command and its flag, the bitmap hand-over, the zero-terminated forms, XOR, and that
// no arguments make it write outside display memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <doz/driver/write_mode_switch.h>
#include <doz/lines/world_lines.h>
#include <doz/state/state_ops.h>
#include <doz/text/bitmap_text.h>
#include <doz/text/stroke_text.h>
#include "support/picture.h"
#include "support/rig.h"

namespace doz {
namespace {

using testing::Rig;

// One stroke in world coordinates, before zoom, screen offset and clipping. The end points are 16
// bits wide like the arguments of `line`, which draws them as the reference picture.
struct Segment {
  std::int16_t x1, y1, x2, y2;
};

// Returns a copy of the 0x8000 bytes of display memory, so the picture taken before drawing stays
// as it was while the rig goes on drawing.
std::vector<std::uint8_t> screen(Rig& rig) { return {rig.fb(), rig.fb() + 0x8000}; }

::testing::AssertionResult same_screen(Rig& got, Rig& want) { return testing::same_screen(got.fb(), want.fb(), "got", "want"); }

// Draws through the same world-line routine on a second rig, so zoom, window and write mode affect
// the reference in the same way, and a difference points to the glyph steps or their scaling.
void draw_lines(Rig& rig, const std::vector<Segment>& segments) {
  for (const Segment& s : segments) lines::line(rig.d(), s.x1, s.y1, s.x2, s.y2);
}

// Sends a count byte of 0 followed by 0xFF. Position and size are plain zeros here: the command
// leaves the current point alone, so they have no effect.
void command(Rig& rig) { text::stroke_text(rig.d(), rig.place_bytes({0x00, 0xFF}), 0, 0, 0); }

state::Point current(Rig& rig) { return rig.d().state.current; }

// The glyph moves up 7 units, draws down 7, draws right 4 and moves right 4 more. At size 2 the
// pen goes (100,100), (100,86), (100,100), (108,100) and ends at (116,100), yet the current point
// must read (100,100) afterwards.
TEST(StrokeText, LAtSize2IsTwoLinesAndTheCurrentPointStaysAtTheStart) {
  Rig rig;
  text::stroke_text(rig.d(), rig.place_counted("L"), 100, 100, 2);
  // The picture starts at column 99, row 85, one pixel outside the glyph on each side, so a stroke
  // that runs one pixel too far shows up in the border. Index 1 is column 100 and row index 15 is
  // row 100.
  std::vector<std::string> expected(17, "...........");
  for (int row = 86 - 85; row <= 100 - 85; ++row) expected[row][1] = 'X';
  expected[100 - 85] = ".XXXXXXXXX.";
  EXPECT_TRUE(testing::picture_is(rig.fb(), 99, 85, expected));
  // The upright covers rows 86 to 100, 15 pixels, and the foot columns 100 to 108, 9 pixels. They
  // share the corner (100,100), hence the 1 taken off. Counting the whole screen also catches
  // stray pixels outside the picture.
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 15 + 9 - 1);
  EXPECT_EQ(current(rig), (state::Point{100, 100}));
}

// Each case worked by hand from the glyph's steps.
TEST(StrokeText, StepsScaledAndDrawnAsWorldLines) {
  // One string with the lines it must produce. A negative size means vertical text with the glyphs
  // scaled by its magnitude, and `lines` stays in world units whatever the zoom is.
  struct Case {
    const char* name;
    std::string text;
    std::int16_t x, y, size;
    std::uint16_t zoom;
    // When set, the command is sent first, so the first character is looked up in the alternate
    // index.
    bool alternate;
    std::vector<Segment> lines;
  };
  // The H case, traced from (50,50) at size 2: draw up 7 to (50,36), move down 3 to (50,42), draw
  // right 4 to (58,42), move up 3 to (58,36), draw down 7 to (58,50). Moves leave no line, so
  // three segments remain.
  const Case cases[] = {
      {"H size 2", "H", 50, 50, 2, 1, false, {{50, 50, 50, 36}, {50, 42, 58, 42}, {58, 36, 58, 50}}},
      {"LL size 2: the second L starts 16 on", "LL", 100, 100, 2, 1, false,
       {{100, 86, 100, 100}, {100, 100, 108, 100}, {116, 86, 116, 100}, {116, 100, 124, 100}}},
      {"LL size -2: the second L starts 20 below", "LL", 100, 100, -2, 1, false,
       {{100, 86, 100, 100}, {100, 100, 108, 100}, {100, 106, 100, 120}, {100, 120, 108, 120}}},
      {"0xCC: the bar, then L", "\xCC", 100, 100, 2, 1, false,
       {{100, 84, 116, 84}, {100, 86, 100, 100}, {100, 100, 108, 100}}},
      {"lone 0x07 at size 1 zoom 1 is stroked", "\x07", 200, 100, 1, 1, false, {{200, 100, 206, 94}, {200, 94, 206, 100}}},
      {"lone blank at size 1 zoom 1 draws nothing", " ", 200, 100, 1, 1, false, {}},
      {"size 1 at zoom 2 is stroked", "LL", 100, 100, 1, 2, false,
       {{100, 93, 100, 100}, {100, 100, 104, 100}, {108, 93, 108, 100}, {108, 100, 112, 100}}},
      {"alternate 0x16 size 2", "\x16", 100, 100, 2, 1, true, {{100, 98, 108, 98}, {108, 96, 100, 92}, {100, 92, 108, 88}}},
      {"alternate only for the first character", "\x16\x16", 100, 100, 2, 1, true,
       {{100, 98, 108, 98}, {108, 96, 100, 92}, {100, 92, 108, 88}}},
      {"alternate 0x96: bar and the sign", "\x96", 100, 100, 2, 1, true,
       {{100, 84, 116, 84}, {100, 98, 108, 98}, {108, 96, 100, 92}, {100, 92, 108, 88}}},
      {"main 0x16 is blank", "\x16L", 100, 100, 2, 1, false, {{116, 86, 116, 100}, {116, 100, 124, 100}}},
      {"a symbol leaves the pen where it ends", "\x13L", 100, 100, 1, 2, false,
       {{100, 100, 106, 100}, {106, 100, 106, 94}, {106, 94, 112, 94}, {112, 94, 112, 100}, {112, 100, 118, 100},
        {118, 93, 118, 100}, {118, 100, 122, 100}}},
  };
  for (const Case& c : cases) {
    // The argument is the largest zoom that the cases set. Each case gets two new rigs, so neither
    // pixels nor the flag carry over from the case before.
    Rig got(testing::with_zoom(2));
    Rig want(testing::with_zoom(2));
    // Both rigs need the same zoom, since the expected lines are given in world units and are
    // scaled by `line` itself. Zoom also decides the path: size 1 text of several characters goes
    // to the bitmap font at zoom 1 but is stroked at zoom 2.
    for (Rig* r : {&got, &want}) state::set_zoom(r->d(), c.zoom);
    // The reference rig needs no command, because its lines already spell out the alternate glyph.
    if (c.alternate) command(got);
    text::stroke_text(got.d(), got.place_counted(c.text), c.x, c.y, c.size);
    draw_lines(want, c.lines);
    EXPECT_TRUE(same_screen(got, want)) << c.name;
    EXPECT_EQ(current(got), (state::Point{c.x, c.y})) << c.name;
    // Holds for each case: either the flag was never raised, or the first character has used it
    // up.
    EXPECT_EQ(got.d().text.alternate_glyph, 0) << c.name;
  }
}

// Drawing the characters one call each, where the advance says they start, gives the
// same screen: 8 units per character, 9 after a comma or semicolon.
TEST(StrokeText, AdvanceIsEightUnitsAndNineAfterCommaAndSemicolon) {
  // `starts` holds pixel offsets at size 2, so a normal character adds 16 and a comma or semicolon
  // 18. For "A,B;C" the sums are 0, 16, 16+18=34, 34+16=50 and 50+18=68.
  struct Case { std::string text; std::vector<int> starts; };
  const Case cases[] = {
      {",A", {0, 18}}, {";A", {0, 18}}, {"A,B;C", {0, 16, 34, 50, 68}}, {"Hi.", {0, 16, 32}},
  };
  for (const Case& c : cases) {
    Rig got, want;
    text::stroke_text(got.d(), got.place_counted(c.text), 100, 200, 2);
    // Each character is drawn by its own call at its computed start. Size 2 keeps these single
    // characters on the stroke path; at size 1 most of them would be handed to the bitmap font.
    for (std::size_t i = 0; i < c.text.size(); ++i)
      text::stroke_text(want.d(), want.place_counted(c.text.substr(i, 1)), static_cast<std::int16_t>(100 + c.starts[i]),
                        200, 2);
    EXPECT_TRUE(same_screen(got, want)) << c.text;
  }
}

// The line step takes the pen back 8 units and down 10 from where a glyph ends, so a
// character after a comma (advance 9) stands one unit right of the column.
TEST(StrokeText, VerticalTextStandsInAColumnTenUnitsApart) {
  // At size -3 a line step is 10*3=30 pixels down. The comma advances 9 units and the step takes
  // back 8, so C starts 1*3=3 pixels to the right, at 303. The reference uses size +3, which shows
  // that the sign changes the layout and not the glyphs.
  Rig got, want;
  text::stroke_text(got.d(), got.place_counted("AB,C"), 300, 40, -3);
  const std::string each = "AB,C";
  const std::int16_t xs[] = {300, 300, 300, 303};
  for (int i = 0; i < 4; ++i)
    text::stroke_text(want.d(), want.place_counted(each.substr(static_cast<std::size_t>(i), 1)), xs[i],
                      static_cast<std::int16_t>(40 + 30 * i), 3);
  EXPECT_TRUE(same_screen(got, want));
  EXPECT_EQ(current(got), (state::Point{300, 40}));
}

// Drawing nothing still sets the current point. The relative calls build on the point left by the
// call before, so their order matters: (120,110) plus (5,-10) gives (125,100), and plus (1,1)
// gives (126,101).
TEST(StrokeText, SizeZeroAndEmptyStringsDrawNothingAndLeaveTheStart) {
  Rig rig;
  lines::move_to(rig.d(), 7, 9);
  text::stroke_text(rig.d(), rig.place_counted("HELLO"), 100, 100, 0);
  EXPECT_EQ(current(rig), (state::Point{100, 100}));
  text::stroke_text(rig.d(), rig.place_counted(""), 120, 110, 3);
  EXPECT_EQ(current(rig), (state::Point{120, 110}));
  text::stroke_text_rel(rig.d(), rig.place_counted(""), 5, -10, 3);
  EXPECT_EQ(current(rig), (state::Point{125, 100}));
  text::stroke_text_rel(rig.d(), rig.place_counted("AB"), 1, 1, 0);
  EXPECT_EQ(current(rig), (state::Point{126, 101}));
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);
}

// The move is added to the current point before drawing: (90,95) plus (10,5) is (100,100), where
// the absolute call draws.
TEST(StrokeText, RelativeFormDrawsAtTheMovedPoint) {
  Rig got, want;
  lines::move_to(got.d(), 90, 95);
  text::stroke_text_rel(got.d(), got.place_counted("Rev.B"), 10, 5, 2);
  text::stroke_text(want.d(), want.place_counted("Rev.B"), 100, 100, 2);
  EXPECT_TRUE(same_screen(got, want));
  EXPECT_EQ(current(got), (state::Point{100, 100}));
}

// --- The command and its flag ---------------------------------------------------------

TEST(StrokeTextCommand, SetsTheFlagAndTouchesNothingElse) {
  // The current point is set to something other than the command's own 0,0. If the command were
  // handled as an ordinary empty string, the point would become (0,0) and the check on (5,6) would
  // fail.
  Rig rig;
  lines::move_to(rig.d(), 5, 6);
  command(rig);
  EXPECT_EQ(rig.d().text.alternate_glyph, 1);
  EXPECT_EQ(current(rig), (state::Point{5, 6}));
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);
  // Only 00 FF is the command: 00 followed by anything else is an empty string.
  text::stroke_text(rig.d(), rig.place_bytes({0x00, 0xFE}), 40, 50, 2);
  EXPECT_EQ(rig.d().text.alternate_glyph, 0);
  EXPECT_EQ(current(rig), (state::Point{40, 50}));
}

// Code 0x16 has a sign in the alternate index and is blank in the main one. If the flag survived
// the A, the sign would appear after it; since it does not, the screen equals that of a lone A.
TEST(StrokeTextCommand, ACharacterFromTheMainIndexUsesTheFlagUp) {
  Rig got, want;
  command(got);
  text::stroke_text(got.d(), got.place_counted("A\x16"), 100, 100, 2);
  text::stroke_text(want.d(), want.place_counted("A"), 100, 100, 2);
  EXPECT_TRUE(same_screen(got, want));
  EXPECT_EQ(got.d().text.alternate_glyph, 0);
}

TEST(StrokeTextCommand, OutlivesOtherOperationsUntilTheNextStrokeText) {
  // Both rigs draw the same bitmap text and line, so the screens can differ only in the last
  // glyph. That glyph must come from the alternate index although two other operations ran after
  // the command.
  Rig got, want;
  command(got);
  text::bitmap_text(got.d(), got.place_counted("AB"), 10, 20);
  lines::line(got.d(), 0, 300, 700, 310);
  text::stroke_text(got.d(), got.place_counted("\x19"), 100, 100, 2);

  text::bitmap_text(want.d(), want.place_counted("AB"), 10, 20);
  lines::line(want.d(), 0, 300, 700, 310);
  // The sigma: M(7,-1) D(0,1) D(-7,0) D(3,-3) D(-3,-3) D(7,0) D(0,1), doubled.
  draw_lines(want, {{114, 98, 114, 100}, {114, 100, 100, 100}, {100, 100, 106, 94}, {106, 94, 100, 88},
                    {100, 88, 114, 88}, {114, 88, 114, 90}});
  EXPECT_TRUE(same_screen(got, want));
  EXPECT_EQ(got.d().text.alternate_glyph, 0);
}

// Every stroke-text call that is not itself the command clears the flag, whichever
// path it takes and whether it draws or not.
TEST(StrokeTextCommand, EveryOtherStrokeCallClearsTheFlag) {
  // `call` is a plain function pointer, so the lambdas in the table cannot capture anything and
  // get the rig as their argument.
  struct Case { const char* name; void (*call)(Rig&); };
  const Case cases[] = {
      {"size 0", [](Rig& r) { text::stroke_text(r.d(), r.place_counted("\x16"), 10, 10, 0); }},
      {"empty string", [](Rig& r) { text::stroke_text(r.d(), r.place_counted(""), 10, 10, 2); }},
      {"bitmap hand-over", [](Rig& r) { text::stroke_text(r.d(), r.place_counted("AB"), 10, 10, 1); }},
      {"relative hand-over", [](Rig& r) { text::stroke_text_rel(r.d(), r.place_counted("AB"), 1, 1, 1); }},
      {"command to the relative form", [](Rig& r) { text::stroke_text_rel(r.d(), r.place_bytes({0, 0xFF}), 1, 1, 2); }},
      {"command to the relative form at size 1",
       [](Rig& r) { text::stroke_text_rel(r.d(), r.place_bytes({0, 0xFF}), 1, 1, 1); }},
      {"zero-terminated", [](Rig& r) { text::stroke_text_z(r.d(), 10, r.place_zstring("A"), 10, 10, 2); }},
      {"zero-terminated relative", [](Rig& r) { text::stroke_text_z_rel(r.d(), 10, r.place_zstring(""), 1, 1, 2); }},
      {"negative limit", [](Rig& r) { text::stroke_text_z(r.d(), 0xFFFF, r.place_zstring("A"), 10, 10, 2); }},
      {"wholly outside the window", [](Rig& r) { text::stroke_text(r.d(), r.place_counted("A"), -900, -900, 2); }},
  };
  // The flag is raised anew on a new rig for each case. Without that, a 0 at the end would prove
  // nothing, as an earlier call might have cleared it.
  for (const Case& c : cases) {
    Rig rig;
    command(rig);
    c.call(rig);
    EXPECT_EQ(rig.d().text.alternate_glyph, 0) << c.name;
  }
}

// The relative form does not recognise the command. It moves by (5,6) from (30,40) to (35,46), and
// it clears the flag that the absolute form had raised just before.
TEST(StrokeTextCommand, GivenToTheRelativeFormItIsAnEmptyString) {
  Rig rig;
  lines::move_to(rig.d(), 30, 40);
  command(rig);
  text::stroke_text_rel(rig.d(), rig.place_bytes({0x00, 0xFF}), 5, 6, 2);
  EXPECT_EQ(current(rig), (state::Point{35, 46}));
  EXPECT_EQ(rig.d().text.alternate_glyph, 0);
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);
}

// --- The bitmap hand-over ---------------------------------------------------------------

TEST(StrokeTextBitmap, SizeOneAtZoomOneIsTheBitmapFont) {
  // At size 1 and zoom 1 a stroke glyph would have the size of its raw units, and the text is
  // handed to the bitmap routine with the same string and position.
  Rig got, want;
  text::stroke_text(got.d(), got.place_counted("AB"), 10, 20, 1);
  text::bitmap_text(want.d(), want.place_counted("AB"), 10, 20);
  // Guards the comparison below, which would also hold if both screens were blank.
  EXPECT_GT(testing::set_pixel_count(want.fb()), 0);
  EXPECT_TRUE(same_screen(got, want));
  EXPECT_EQ(current(got), (state::Point{10, 20}));

  // The relative form must add the move once before the hand-over: (4,8) plus (100,100) is
  // (104,108). A second addition inside the bitmap routine would shift both the text and the
  // current point.
  Rig got_rel, want_rel;
  for (Rig* r : {&got_rel, &want_rel}) lines::move_to(r->d(), 4, 8);
  text::stroke_text_rel(got_rel.d(), got_rel.place_counted("Q1 \xC3\xD3"), 100, 100, 1);
  text::bitmap_text_rel(want_rel.d(), want_rel.place_counted("Q1 \xC3\xD3"), 100, 100);
  EXPECT_TRUE(same_screen(got_rel, want_rel));
  EXPECT_EQ(current(got_rel), (state::Point{104, 108}));
}

// Only a lone character below 0x21 stays with the strokes; codes are compared unsigned,
// so a lone 0x80 goes to the bitmap font, where it has no glyph and draws nothing.
TEST(StrokeTextBitmap, OnlyALoneControlCharacterOrSpaceIsStroked) {
  // `counted` holds the count byte first and then the codes. {1, 0x00} is therefore one character
  // with code 0 and not the command, which has a count of 0.
  struct Case { std::vector<std::uint8_t> counted; bool bitmap; };
  const Case cases[] = {
      {{1, '!'}, true}, {{1, 0x7F}, true}, {{1, 0x80}, true}, {{1, 0xA1}, true},
      {{2, 0x07, 0x07}, true}, {{1, 0x00}, false}, {{1, 0x15}, false},
  };
  for (const Case& c : cases) {
    Rig got, bitmap;
    text::stroke_text(got.d(), got.place_bytes(c.counted), 200, 100, 1);
    text::bitmap_text(bitmap.d(), bitmap.place_bytes(c.counted), 200, 100);
    // With `bitmap` false the two screens must differ, which shows that the character was stroked.
    // The result object is turned into a bool so that it can be compared with the expected
    // outcome.
    EXPECT_EQ(static_cast<bool>(same_screen(got, bitmap)), c.bitmap) << "code 0x" << std::hex << int{c.counted[1]};
  }
}

// --- Zero-terminated forms -------------------------------------------------------------

TEST(StrokeTextZ, LimitAsTheCopyRuleSays) {
  // The limit is the index of the last character that may be copied, so up to limit+1 characters
  // are taken: 0 gives "H" and 3 gives "HELL". With 10 the terminating zero comes first and all
  // five are drawn.
  struct Case { std::uint16_t limit; std::string drawn; };
  const Case cases[] = {{0, "H"}, {3, "HELL"}, {10, "HELLO"}};
  for (const Case& c : cases) {
    Rig got, want;
    text::stroke_text_z(got.d(), c.limit, got.place_zstring("HELLO"), 50, 60, 2);
    text::stroke_text(want.d(), want.place_counted(c.drawn), 50, 60, 2);
    EXPECT_TRUE(same_screen(got, want)) << "limit " << c.limit;
    // The copy is stored as a counted string: byte 0 of the buffer is the number of characters
    // copied, without the terminator.
    EXPECT_EQ(got.d().text.buffer[0], c.drawn.size());
    EXPECT_EQ(current(got), (state::Point{50, 60}));

    Rig got_bitmap, want_bitmap;  // at size 1 zoom 1 the copy goes to the bitmap font
    text::stroke_text_z(got_bitmap.d(), c.limit, got_bitmap.place_zstring("HELLO"), 50, 60, 1);
    text::bitmap_text(want_bitmap.d(), want_bitmap.place_counted(c.drawn), 50, 60);
    EXPECT_TRUE(same_screen(got_bitmap, want_bitmap)) << "limit " << c.limit;
  }
}

// The limit of 100 is larger than the string, so the terminator ends the copy. The start is
// (40+60, 50+50), and the negative size checks that vertical layout also works through the copy.
TEST(StrokeTextZ, RelativeFormMovesThenDraws) {
  Rig got, want;
  lines::move_to(got.d(), 40, 50);
  text::stroke_text_z_rel(got.d(), 100, got.place_zstring("GND"), 60, 50, -2);
  text::stroke_text(want.d(), want.place_counted("GND"), 100, 100, -2);
  EXPECT_TRUE(same_screen(got, want));
  EXPECT_EQ(current(got), (state::Point{100, 100}));
}

// Read as signed words these limits are -1, -32768 and -256, so the copy is empty. The point still
// moves to (50,60), on the stroke path at size 2 as well as at size 1, where text may be handed to
// the bitmap font.
TEST(StrokeTextZ, NegativeLimitDrawsNothing) {
  for (std::uint16_t limit : {std::uint16_t{0xFFFF}, std::uint16_t{0x8000}, std::uint16_t{0xFF00}}) {
    Rig rig;
    text::stroke_text_z(rig.d(), limit, rig.place_zstring("HELLO"), 50, 60, 2);
    text::stroke_text_z(rig.d(), limit, rig.place_zstring("HELLO"), 50, 60, 1);
    EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0) << limit;
    EXPECT_EQ(current(rig), (state::Point{50, 60}));
  }
}

// The TextBuffer keeps the bytes of earlier, longer copies after its count. An empty
// copy must not read a leftover 0xFF there as the command: it is an empty string.
TEST(StrokeTextZ, EmptyCopyIsNeverTheCommand) {
  // The first call leaves count 1 and 0xFF in the buffer, and the empty copy then resets just the
  // count, which makes the buffer start with 00 FF. Taken as the command, this would raise the
  // flag and leave the point at (1,2); the checks want 0 and (30,40).
  Rig rig;
  text::stroke_text_z(rig.d(), 5, rig.place_zstring("\xFF"), 10, 10, 2);
  // Stops the test if the leftover byte is not there, because the rest would then pass without
  // testing anything.
  ASSERT_EQ(rig.d().text.buffer[1], 0xFF);
  lines::move_to(rig.d(), 1, 2);
  text::stroke_text_z(rig.d(), 5, rig.place_zstring(""), 30, 40, 2);
  EXPECT_EQ(rig.d().text.alternate_glyph, 0);
  EXPECT_EQ(current(rig), (state::Point{30, 40}));
  text::stroke_text_z_rel(rig.d(), 0xFFFF, rig.place_zstring("A"), 1, 1, 2);
  EXPECT_EQ(rig.d().text.alternate_glyph, 0);
}

// --- Write mode, clipping, the table path and safety ---------------------------------------

TEST(StrokeText, UnderXorStrokesThatMeetFlipTheirCommonPixelTwice) {
  // The upright and the foot both draw (100,100), so XOR sets it and clears it again. In the
  // picture, which starts at column 99 and row 98, the upright ends at row 99 and the foot runs
  // from column 101 to 108.
  Rig rig;
  driver::set_xor_mode(rig.d());
  text::stroke_text(rig.d(), rig.place_counted("L"), 100, 100, 2);
  EXPECT_TRUE(testing::picture_is(rig.fb(), 99, 98, {
      ".X.........",
      ".X.........",
      "..XXXXXXXX.",
      "...........",
  }));
}

// Gives 0 to max_length characters of any byte value, including 0 and 0xFF. Zeros are fine in a
// counted string. The numbers are drawn as int because the standard distribution is not defined
// for char types.
std::string random_text(std::mt19937& rng, int max_length) {
  std::string s(std::uniform_int_distribution<int>(0, max_length)(rng), ' ');
  for (char& c : s) c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
  return s;
}

TEST(StrokeText, XorTwiceRestoresTheScreen) {
  std::mt19937 rng(515);
  for (int round = 0; round < 60; ++round) {
    Rig rig(testing::with_zoom(3));
    // Two bytes of mixed bits make the starting screen non-blank, so the test would notice strokes
    // that clear or overwrite pixels instead of flipping them.
    rig.fb()[0x1234] = 0x5A;
    rig.fb()[0x4321] = 0xA5;
    state::set_zoom(rig.d(), static_cast<std::uint16_t>(1 + round % 3));
    driver::set_xor_mode(rig.d());
    const auto before = screen(rig);
    const std::string s = random_text(rng, 12);
    const auto x = static_cast<std::int16_t>(std::uniform_int_distribution<int>(-100, 800)(rng));
    const auto y = static_cast<std::int16_t>(std::uniform_int_distribution<int>(-100, 400)(rng));
    const auto size = static_cast<std::int16_t>(std::uniform_int_distribution<int>(-5, 5)(rng));
    // The command is repeated in both passes, since the first text call uses the flag up. Without
    // it the second pass would take the first character from the main index, and the two drawings
    // would not cancel.
    for (int twice = 0; twice < 2; ++twice) {
      if (round % 4 == 0) command(rig);
      text::stroke_text(rig.d(), rig.place_counted(s), x, y, size);
    }
    EXPECT_TRUE(testing::same_screen(screen(rig), before)) << "round " << round << " size " << size;
  }
}

// The window's corner (100,100) appears at the offset (300,50), so the window covers columns 300
// to 400 and rows 50 to 100, both ends included. Each text starts inside or outside the window and
// runs across its edges.
TEST(StrokeText, StrokesAreClippedToTheWindow) {
  Rig rig;
  state::set_clip_window(rig.d(), 100, 100, 200, 150);
  state::set_screen_offset(rig.d(), 300, 50);
  text::stroke_text(rig.d(), rig.place_counted("WINDOW \x7F\x04"), 60, 160, 6);
  text::stroke_text(rig.d(), rig.place_counted("clip"), 180, 130, -4);
  // The loop below checks just the pixels that are set, so it would pass on a blank screen; this
  // makes sure something was drawn.
  EXPECT_GT(testing::set_pixel_count(rig.fb()), 0);
  for (int row = 0; row < 348; ++row)
    for (int column = 0; column < 720; ++column)
      if (testing::pixel(rig.fb(), column, row)) {
        ASSERT_TRUE(column >= 300 && column <= 400 && row >= 50 && row <= 100) << column << ", " << row;
      }
}

// Each call passes plain 16-bit words: a far pointer goes as offset then segment, the
// zero-terminated forms take the limit before it, and -2 is passed as its unsigned bit pattern.
// The typed calls repeat the same sequence in the same order, because the relative forms depend on
// the point left before them.
TEST(StrokeText, TablePathAgreesWithTypedCalls) {
  Rig got, want;
  const platform::Far counted = got.place_counted("Rev.B");
  const platform::Far z = got.place_zstring("J1-2");
  const platform::Far cmd = got.place_bytes({0x00, 0xFF});
  const platform::Far sym = got.place_counted("\x19");
  got.call(39, {cmd.offset, cmd.segment, 0, 0, 0});
  got.call(39, {sym.offset, sym.segment, 10, 40, 3});
  got.call(40, {counted.offset, counted.segment, 20, 30, static_cast<std::uint16_t>(-2)});
  got.call(35, {3, z.offset, z.segment, 300, 100, 2});
  got.call(36, {0xFFFF, z.offset, z.segment, 5, 5, 2});
  got.call(36, {10, z.offset, z.segment, 5, 100, 2});

  command(want);
  text::stroke_text(want.d(), want.place_counted("\x19"), 10, 40, 3);
  text::stroke_text_rel(want.d(), want.place_counted("Rev.B"), 20, 30, -2);
  text::stroke_text_z(want.d(), 3, want.place_zstring("J1-2"), 300, 100, 2);
  text::stroke_text_z_rel(want.d(), 0xFFFF, want.place_zstring("J1-2"), 5, 5, 2);
  text::stroke_text_z_rel(want.d(), 10, want.place_zstring("J1-2"), 5, 100, 2);
  EXPECT_TRUE(same_screen(got, want));
  EXPECT_EQ(current(got), current(want));
  // Traced: (10,40) plus (20,30) is (30,70); the absolute call sets (300,100); the empty copy
  // still adds (5,5) for (305,105); the last adds (5,100) for (310,205).
  EXPECT_EQ(current(got), (state::Point{310, 205}));
}

// Whatever the window, offset, zoom, size, position, limit and string, stroke text
// writes nothing outside display memory: every other byte of the PC stays as it was.
TEST(StrokeText, NoArgumentsWriteOutsideDisplayMemory) {
  // The fixed seed makes a failing round repeatable. One rig serves all rounds, and its string
  // area is reserved once and overwritten each time.
  std::mt19937 rng(90210);
  Rig rig(testing::with_zoom(4));
  auto word = [&] { return static_cast<std::int16_t>(std::uniform_int_distribution<int>(-32768, 32767)(rng)); };
  auto near = [&](int lo, int hi) { return static_cast<std::int16_t>(std::uniform_int_distribution<int>(lo, hi)(rng)); };
  const platform::Far text = rig.reserve(300);
  const std::uint8_t* memory = rig.memory().data();
  // A real-mode segment times 16 is its linear address, which is used as an index into the flat
  // copy of memory.
  const std::uint32_t display = std::uint32_t{platform::kDisplaySegment} * 16;
  std::vector<std::uint8_t> before;
  for (int round = 0; round < 300; ++round) {
    // Every third round takes any 16-bit values, to reach overflow and reversed windows. The
    // others stay near the screen, so that much of the text really gets drawn.
    const bool wild = round % 3 == 0;
    state::set_zoom(rig.d(), static_cast<std::uint16_t>(1 + round % 4));
    state::set_clip_window(rig.d(), wild ? word() : near(-50, 300), wild ? word() : near(-50, 200),
                           wild ? word() : near(300, 1500), wild ? word() : near(200, 800));
    state::set_screen_offset(rig.d(), wild ? word() : near(-40, 700), wild ? word() : near(-40, 340));
    const std::string s = random_text(rng, 40);
    rig.memory().write8(text, static_cast<std::uint8_t>(s.size()));
    for (std::size_t i = 0; i < s.size(); ++i)
      rig.memory().write8(text.plus(static_cast<std::uint16_t>(1 + i)), static_cast<std::uint8_t>(s[i]));
    if (round % 5 == 0) command(rig);
    if (round % 2 == 0) driver::set_xor_mode(rig.d()); else driver::set_or_mode(rig.d());
    // The snapshot must come after the string has been written, or the test's own writes would
    // count as changes made by the text call.
    before.assign(memory, memory + platform::kMemorySize);
    const std::int16_t size = wild ? word() : near(-8, 8);
    const std::int16_t x = wild ? word() : near(-200, 900);
    const std::int16_t y = wild ? word() : near(-200, 500);
    switch (round % 4) {
      case 0: text::stroke_text(rig.d(), text, x, y, size); break;
      case 1: text::stroke_text_rel(rig.d(), text, x, y, size); break;
      // Skips the count byte to reach the characters. No terminator is written after them, so the
      // copy ends at the first zero byte it meets or at the limit.
      case 2: text::stroke_text_z(rig.d(), static_cast<std::uint16_t>(word()), text.plus(1), x, y, size); break;
      default: text::stroke_text_z_rel(rig.d(), static_cast<std::uint16_t>(near(0, 300)), text.plus(1), x, y, size);
    }
    // Memory is compared in two parts, below the display and from its end upwards, since changes
    // within display memory are expected.
    const std::uint32_t after_display = display + platform::kDisplaySize;
    if (std::memcmp(memory, before.data(), display) != 0 ||
        std::memcmp(memory + after_display, before.data() + after_display, platform::kMemorySize - after_display) != 0) {
      // Searches for the first changed byte outside the display, so that the message names its
      // linear address.
      std::uint32_t a = 0;
      while (a < platform::kMemorySize && (memory[a] == before[a] || (a >= display && a < after_display))) ++a;
      FAIL() << "round " << round << " wrote linear 0x" << std::hex << a;
    }
  }
}

}  // namespace
}  // namespace doz
