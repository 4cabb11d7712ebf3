// The typed screen: every example script drawn through its C++ calls on both backends
// gives the picture the word-level table gives; its answers come back as values; its
// failures are doz::Error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <doz/host/script.h>
#include <doz/host/script_runner.h>
#include <doz/host/session.h>
#include <doz/screen.h>
#include "serve/embedded_files.h"
#include "support/picture.h"

namespace doz {
namespace {

using host::Literal;
using host::Statement;

// Native is in the list unconditionally, and Image joins it only when the build has that backend.
// The script comparison loops over this list and the ScreenBackends suite is instantiated from it,
// so a build without the image still runs both, on Native alone.
std::vector<Backend> backends() {
  std::vector<Backend> b{Backend::Native};
  if (Screen::image_backend_available()) b.push_back(Backend::Image);
  return b;
}

// Draws one script statement through the screen's typed calls. False when the statement
// says something the typed calls cannot (a far address of its own, a list or bitmap
// whose stated size is not its own).
bool draw(Screen& s, const Statement& st) {
  const auto& a = st.args;
  // Script words are unsigned; this reader takes the low 16 bits as signed, so 0xFFFF arrives as
  // -1. Coordinates, distances and sizes go through i, while colours, flags, counts and segments
  // go through u unchanged.
  auto i = [&](std::size_t k) { return static_cast<std::int16_t>(a[k].value); };
  auto u = [&](std::size_t k) { return a[k].value; };
  auto text = [&](std::size_t k) { return std::string_view(a[k].bytes); };
  // A counted string given as bytes carries its own count byte.
  const auto counted = [&](std::size_t k) -> std::optional<std::string_view> {
    // The bytes 03 41 42 43 44 give "ABC" and drop the fifth; 03 41 42 is one letter short and
    // gives nullopt, which makes draw refuse the statement. The empty test comes first because
    // b[0] needs a byte to read, and the cast to uint8_t keeps a count of 128 or more from turning
    // negative where char is signed.
    const std::string_view b = text(k);
    if (a[k].kind != Literal::Kind::Bytes) return b;
    if (b.empty() || b.size() < std::size_t{1} + static_cast<std::uint8_t>(b[0])) return std::nullopt;
    return b.substr(1, static_cast<std::uint8_t>(b[0]));
  };
  // One address literal anywhere rules the statement out, so this runs before the name is looked
  // at and the branches below can read their arguments without checking for it.
  for (const Literal& l : a)
    if (l.kind == Literal::Kind::Address) return false;
  const std::string_view n = st.name;
  if (n == "init_driver") return false;
  // The typed call takes only the second script argument. Answers are dropped here and in the
  // other (void) branches, because the script test compares display memory and nothing else.
  if (n == "open_graphics") (void)s.open_graphics(u(1));
  else if (n == "alloc_buffers") (void)s.alloc_buffers(u(1));
  else if (n == "close_graphics") s.close_graphics();
  else if (n == "free_buffers") s.free_buffers();
  else if (n == "get_work_buffer") (void)s.get_work_buffer();
  else if (n == "draw_banner") s.draw_banner();
  else if (n == "get_screen_extent") (void)s.get_screen_extent();
  else if (n == "get_colour") (void)s.get_colour();
  else if (n == "set_colour") s.set_colour(u(0));
  else if (n == "get_zoom") (void)s.get_zoom();
  else if (n == "set_zoom") s.set_zoom(u(0));
  else if (n == "set_clip_window") s.set_clip_window(i(0), i(1), i(2), i(3));
  else if (n == "set_screen_offset") s.set_screen_offset(i(0), i(1));
  else if (n == "set_cursor") {
    // The typed flag is a bool, so a 2 would silently become true and the word the script gave
    // would be lost. Such a statement is refused, as it is for the obround flag below.
    if (u(0) > 1) return false;
    s.set_cursor(u(0) != 0, i(1), i(2));
  } else if (n == "set_cursor_shape") {
    // Checked before the cast, so that no CursorKind outside 0 and 1 is made from a script word.
    if (u(0) > 1) return false;
    s.set_cursor_shape(static_cast<CursorKind>(u(0)), i(1));
  } else if (n == "push_state") s.push_state();
  else if (n == "pop_state") s.pop_state();
  else if (n == "thick_arc") s.thick_arc(i(0), i(1), i(2), i(3), i(4), i(5), i(6), i(7));
  else if (n == "no_op3") s.no_op3(u(0), u(1), u(2));
  else if (n == "wide_line") s.wide_line(i(0), i(1), i(2), i(3));
  else if (n == "wide_line_rel") s.wide_line_rel(i(0), i(1));
  else if (n == "obround" || n == "obround_rel") {
    if (u(4) > 1) return false;
    if (n == "obround") s.obround(i(0), i(1), i(2), i(3), u(4) != 0);
    else s.obround_rel(i(0), i(1), i(2), i(3), u(4) != 0);
  } else if (n == "styled_line") s.styled_line(i(0), i(1), i(2), i(3));
  else if (n == "styled_line_rel") s.styled_line_rel(i(0), i(1));
  else if (n == "dot_grid") s.dot_grid(i(0));
  else if (n == "dot_grid_offset") s.dot_grid_offset(i(0), i(1), i(2));
  else if (n == "plot_points") {
    // No pair past n - 1 is read, and n of 0 or 1 both plot pair 0 alone.
    const auto& w = a[1].words;
    const std::size_t count = std::max<std::size_t>(u(0), 1);
    // The loop reads up to index 2 * count - 1, so the list must hold that many whole pairs: seven
    // words make three pairs, and a count of 4 is refused instead of being read past the end.
    if (count > w.size() / 2) return false;
    std::vector<Point> points;
    for (std::size_t k = 0; k < count; ++k)
      points.push_back({static_cast<std::int16_t>(w[2 * k]), static_cast<std::int16_t>(w[2 * k + 1])});
    s.plot_points(points);
  } else if (n == "line") s.line(i(0), i(1), i(2), i(3));
  else if (n == "line_rel") s.line_rel(i(0), i(1));
  else if (n == "move_to") s.move_to(i(0), i(1));
  else if (n == "move_rel") s.move_rel(i(0), i(1));
  else if (n == "draw_bitmap_rel") {
    // The stored size: W bytes by H rows untransformed, else (A + 1) by (B + 1) pixels.
    const auto t = static_cast<std::uint8_t>(u(7));
    // t is the low byte of the argument, so 0x0102 counts as transform 2. The test keeps the
    // BlockTransform cast further down within 0 to 7.
    if (t > 7) return false;
    // The bitmap only borrows the statement's bytes. Untransformed, 2 bytes by 5 rows becomes 16 x
    // 5 pixels; with a transform, A = 9 and B = 4 become 10 x 5.
    const Bitmap b{std::span(reinterpret_cast<const std::uint8_t*>(a[0].bytes.data()), a[0].bytes.size()),
                   static_cast<std::int16_t>(t == 0 ? 8 * u(2) : u(5) + 1),
                   static_cast<std::int16_t>(t == 0 ? u(1) : u(6) + 1)};
    // For an odd transform the stated rows are held against the width and the stated bytes per row
    // against the height. The 10 x 5 example with transform 1 must therefore state 10 rows of (5 -
    // 1) / 8 + 1 = 1 byte.
    const bool quarter = (t & 1) != 0;
    const int rows = quarter ? b.width : b.height;
    const int row_bytes = quarter ? (b.height - 1) / 8 + 1 : (b.width - 1) / 8 + 1;
    // The typed call has no arguments for rows and bytes per row, so a statement whose own figures
    // differ from the derived ones cannot be passed on. Untransformed, a width of W bytes gives
    // (8W - 1) / 8 + 1 = W back, except that W = 0 gives 1 and is refused.
    if (rows != u(1) || row_bytes != u(2)) return false;
    s.draw_bitmap_rel(b, i(3), i(4), static_cast<BlockTransform>(t));
  } else if (n == "bitmap_text_z") s.bitmap_text_z(u(0), text(1), i(2), i(3));
  else if (n == "bitmap_text_z_rel") s.bitmap_text_z_rel(u(0), text(1), i(2), i(3));
  else if (n == "stroke_text_z") s.stroke_text_z(u(0), text(1), i(2), i(3), i(4));
  else if (n == "stroke_text_z_rel") s.stroke_text_z_rel(u(0), text(1), i(2), i(3), i(4));
  else if (n == "stroke_text" && a[0].kind == Literal::Kind::Bytes && text(0).substr(0, 2) == std::string_view("\0\xFF", 2))
    s.select_alternate_glyph();
  else if (n == "bitmap_text" || n == "bitmap_text_rel" || n == "stroke_text" || n == "stroke_text_rel") {
    // The stroke_text bytes 00 FF have to be caught by the branch before this one: counted would
    // take their first byte as a count of zero and hand on an empty text.
    const auto t = counted(0);
    if (!t) return false;
    if (n == "bitmap_text") s.bitmap_text(*t, i(1), i(2));
    else if (n == "bitmap_text_rel") s.bitmap_text_rel(*t, i(1), i(2));
    else if (n == "stroke_text") s.stroke_text(*t, i(1), i(2), i(3));
    else s.stroke_text_rel(*t, i(1), i(2), i(3));
  }
  else if (n == "thick_segment" || n == "thick_segment_rel") {
    // The relative form has two coordinates fewer, which moves the style from argument 5 to
    // argument 3.
    const std::uint16_t style = n == "thick_segment" ? u(5) : u(3);
    if (style > 2) return false;
    if (n == "thick_segment") s.thick_segment(i(0), i(1), i(2), i(3), i(4), static_cast<SegmentStyle>(style));
    else s.thick_segment_rel(i(0), i(1), i(2), static_cast<SegmentStyle>(style));
  } else if (n == "clear_rect") s.clear_rect(i(0), i(1), i(2), i(3));
  else if (n == "fill_rect") s.fill_rect(i(0), i(1), i(2), i(3));
  else if (n == "invert_rect") s.invert_rect(i(0), i(1), i(2), i(3));
  else if (n == "set_xor_mode") s.set_xor_mode();
  else if (n == "set_or_mode") s.set_or_mode();
  else if (n == "save_rect") s.save_rect(i(0), i(1), i(2), i(3));
  else if (n == "restore_rect") s.restore_rect();
  else if (n == "capture_rows") (void)s.capture_rows(u(0), u(1));
  else return false;
  // Each refusal above returns before any call on the screen, so false means the statement left
  // the screen untouched and true means it made one typed call.
  return true;
}

TEST(Screen, ExampleScriptsDrawAsTheTableDoesOnBothBackends) {
  int drawn = 0;
  bool demo = false;
  for (const auto& file : serve::example_scripts()) {
    std::vector<Statement> statements;
    // A true result from parse_script means the script did not parse, and the assertion then ends
    // the whole test, not just this file.
    ASSERT_FALSE(host::parse_script(file.bytes, statements)) << file.name;
    auto reference = host::Session::create();
    std::vector<std::string> lines;
    host::run_script(*reference, statements, lines);
    const std::vector<std::uint8_t> expected(reference->pc().display(), reference->pc().display() + kScreenBytes);
    for (Backend backend : backends()) {
      Screen screen(backend);
      bool expressible = true;
      // The && stops calling draw after the first refused statement, so a half-drawn screen is
      // never compared.
      for (const Statement& st : statements) expressible = expressible && draw(screen, st);
      // Leaves the loop over backends, not just this round: what draw refuses depends on the
      // statement alone, so the other backend would refuse it too.
      if (!expressible) break;
      const ScreenMemory m = screen.memory();
      EXPECT_TRUE(testing::same_screen(m.data(), expected.data(), "screen", "table"))
          << file.name << (backend == Backend::Native ? " (native)" : " (image)");
      // Counted on Native only, so drawn is a number of scripts and does not double when the image
      // backend is present.
      if (backend == Backend::Native) ++drawn;
      demo = demo || file.name == "demo.doz";
    }
  }
  // Scripts that cannot be expressed are skipped without a failure. This check and the next keep
  // the test from passing when draw refuses nearly everything.
  EXPECT_TRUE(demo) << "the demonstration must be drawn through the screen";
  EXPECT_GE(drawn, 5);
}

class ScreenBackends : public ::testing::TestWithParam<Backend> {};

TEST_P(ScreenBackends, AnswersComeBackAsValues) {
  Screen s(GetParam());
  EXPECT_FALSE(s.get_work_buffer()) << "no work buffer before opening";
  const OpenResult open = s.open_graphics(4);
  ASSERT_TRUE(open.ok());
  ASSERT_NE(open.work_buffer, 0);
  // Held until after the capture below, where the same view has to show the bytes that
  // capture_rows wrote.
  const WorkBuffer wb = s.get_work_buffer();
  ASSERT_TRUE(wb);
  EXPECT_EQ(wb.segment, open.work_buffer);
  EXPECT_EQ(wb.bytes.size(), 0x4000u);

  const ScreenExtent extent = s.get_screen_extent();
  // Both figures are the last index, not a size: 720 columns by 348 rows, which makes 720 / 8 = 90
  // bytes a row.
  EXPECT_EQ(extent.last_column, 719);
  EXPECT_EQ(extent.last_row, 347);
  s.set_colour(5);
  EXPECT_EQ(s.get_colour(), 0x0F) << "colours 1 to 15 are stored as 0x0F";
  s.set_zoom(4);
  EXPECT_EQ(s.get_zoom(), 4);

  // Rows 0 to 9 set, the rest clear: the capture copies whole rows, at most 182 of them.
  s.set_zoom(1);
  s.set_clip_window(0, 0, 719, 347);
  s.set_screen_offset(0, 0);
  // Spans every column, so each of rows 0 to 9 becomes 90 bytes of 0xFF and the captured rows can
  // be checked as whole bytes.
  s.fill_rect(0, 0, 719, 9);
  // Starts at row 8 to straddle the edge of the fill: rows 8 and 9 are set, 10 and 11 clear, so
  // the first 2 x 90 = 180 bytes are 0xFF and the other 180 are zero.
  const CapturedRows c = s.capture_rows(8, 4);
  EXPECT_EQ(c.bytes_per_row, 90);
  // An assertion rather than an expectation, because the iterators below step 180 bytes into the
  // rows.
  ASSERT_EQ(c.rows.size(), 4u * 90);
  EXPECT_TRUE(std::all_of(c.rows.begin(), c.rows.begin() + 180, [](std::uint8_t b) { return b == 0xFF; }));
  EXPECT_TRUE(std::all_of(c.rows.begin() + 180, c.rows.end(), [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(wb.bytes[0], 0xFF) << "the work buffer's view sees the captured rows";
  // 182 rows take 16380 of the work buffer's 16384 bytes, and a 183rd would need 16470, so a
  // request for 300 is cut down and does not fail.
  EXPECT_EQ(s.capture_rows(0, 300).rows.size(), 182u * 90);

  s.close_graphics();
  EXPECT_FALSE(s.get_work_buffer());
  EXPECT_TRUE(s.capture_rows(0, 1).rows.empty()) << "no work buffer, no rows";
}

TEST_P(ScreenBackends, OpeningWithoutMemoryReportsItsStatus) {
  // 0x100 free paragraphs hold no 16 KB work buffer.
  Screen s(ScreenOptions{.backend = GetParam(), .dos_memory = 0x100});
  // 0x100 paragraphs of 16 bytes are 4096 bytes, against the 16384 the buffer takes. The failure
  // comes back in the result and does not throw.
  const OpenResult open = s.open_graphics();
  EXPECT_FALSE(open.ok());
  EXPECT_EQ(open.status, 8);
  EXPECT_EQ(open.work_buffer, 0);
}

TEST_P(ScreenBackends, ArgumentsItCannotPassThrow) {
  Screen s(GetParam());
  ASSERT_TRUE(s.open_graphics().ok());
  EXPECT_THROW(s.bitmap_text(std::string(256, 'A'), 0, 0), Error) << "a counted string holds 255";
  // The longest text a one-byte count can state must still pass; a throw here would fail the test.
  s.bitmap_text(std::string(255, 'A'), 0, 0);
  const std::uint8_t bytes[3] = {0xFF, 0xFF, 0xFF};
  EXPECT_THROW(s.draw_bitmap_rel({bytes, 16, 2}, 0, 0), Error) << "16 x 2 needs 4 bytes";
  EXPECT_THROW(s.draw_bitmap_rel({bytes, 0, 1}, 0, 0), Error);
  // Three rows of one byte use the array exactly, so the size check has to accept the bitmap with
  // a turn as well.
  s.draw_bitmap_rel({bytes, 8, 3}, 0, 0, BlockTransform::TurnRight);
}

INSTANTIATE_TEST_SUITE_P(Both, ScreenBackends, ::testing::ValuesIn(backends()),
                         [](const auto& param) { return param.param == Backend::Native ? "Native" : "Image"; });

// The message of the doz::Error that `f` throws; empty when it throws none.
template <class F>
std::string error_of(F&& f) {
  // Catches only Error, so an exception of an unrelated type passes through and fails the calling
  // test instead of being taken for a message.
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return {};
}

TEST(Screen, FailuresAreErrors) {
  Screen s;
  EXPECT_THROW(write_png("/nonexistent-folder/screen.png", s.memory()), Error);
  EXPECT_THROW(write_pbm("/nonexistent-folder/screen.pbm", s.memory()), Error);
  EXPECT_THROW(write_raw("/nonexistent-folder/screen.raw", s.memory()), Error);
  // The monitor's picture is written the same way: a picture of no pixels is no PNG.
  EXPECT_THROW(write_png("screen.png", platform::ScannedPicture{}), Error);
  EXPECT_THROW(write_pbm("/nonexistent-folder/seen.pbm", s.session().pc().scanned_picture()), Error);
  // There is no availability check here, so an Error is expected whether or not the build has the
  // image backend.
  EXPECT_THROW(Screen(ScreenOptions{.backend = Backend::Image, .driver_file = "/nonexistent-folder/doz.drv"}), Error);
  // A library's message names no option of the doz program (it said "--dos-memory").
  const std::string memory = error_of([] { Screen(ScreenOptions{.dos_memory = 0xFFF0}); });
  // 0xFFF0 is 65520, so the message must give the caller's own figure in decimal.
  EXPECT_NE(memory.find("cannot leave 65520 paragraphs free"), std::string::npos) << memory;
  EXPECT_EQ(memory.find("--"), std::string::npos) << memory;
}

// Each call with points and rectangles draws what its word-for-word form draws.
TEST(Screen, PointAndRectFormsDrawAsTheWordForms) {
  const std::uint8_t block[2] = {0xF0, 0x3C};
  const Bitmap bitmap{block, 8, 2};
  struct Case {
    const char* name;
    // Plain function pointers, so the lambdas in the table cannot capture. The bitmap comparison
    // needs the local bitmap and is therefore written out after the loop.
    void (*words)(Screen&);
    void (*values)(Screen&);
  };
  const Case cases[] = {
      {"line", [](Screen& s) { s.line(10, 20, 300, 200); }, [](Screen& s) { s.line({10, 20}, {300, 200}); }},
      {"line_rel", [](Screen& s) { s.move_to(5, 5); s.line_rel(40, 70); },
       [](Screen& s) { s.move_to({5, 5}); s.line_rel({40, 70}); }},
      {"move_rel", [](Screen& s) { s.move_rel(9, 9); s.line_rel(3, 50); },
       [](Screen& s) { s.move_rel({9, 9}); s.line_rel({3, 50}); }},
      {"wide_line", [](Screen& s) { s.wide_line(0, 300, 700, 20); s.wide_line_rel(-50, 5); },
       [](Screen& s) { s.wide_line({0, 300}, {700, 20}); s.wide_line_rel({-50, 5}); }},
      {"styled_line", [](Screen& s) { s.styled_line(3, 3, 500, 9); s.styled_line_rel(0, 80); },
       [](Screen& s) { s.styled_line({3, 3}, {500, 9}); s.styled_line_rel({0, 80}); }},
      {"rectangles", [](Screen& s) { s.fill_rect(10, 10, 200, 100); s.invert_rect(50, 50, 300, 90); s.clear_rect(60, 20, 70, 95); },
       [](Screen& s) { s.fill_rect({{10, 10}, {200, 100}}); s.invert_rect({{50, 50}, {300, 90}}); s.clear_rect({{60, 20}, {70, 95}}); }},
      {"window and offset", [](Screen& s) { s.set_clip_window(100, 100, 400, 300); s.set_screen_offset(7, 9); s.fill_rect(0, 0, 719, 347); },
       [](Screen& s) { s.set_clip_window({{100, 100}, {400, 300}}); s.set_screen_offset({7, 9}); s.fill_rect({{0, 0}, {719, 347}}); }},
      {"obround", [](Screen& s) { s.obround(200, 150, 60, 30, true); s.obround_rel(100, 0, 20, 20, false); },
       [](Screen& s) { s.obround({200, 150}, 60, 30, true); s.obround_rel({100, 0}, 20, 20, false); }},
      {"thick_segment", [](Screen& s) { s.thick_segment(50, 50, 400, 250, 12, SegmentStyle::Rounded); s.thick_segment_rel(0, 60, 8, SegmentStyle::Square); },
       [](Screen& s) { s.thick_segment({50, 50}, {400, 250}, 12, SegmentStyle::Rounded); s.thick_segment_rel({0, 60}, 8, SegmentStyle::Square); }},
      {"thick_arc", [](Screen& s) { s.thick_arc(300, 170, 340, 130, 340, 210, 40, 9); },
       [](Screen& s) { s.thick_arc({300, 170}, {340, 130}, {340, 210}, 40, 9); }},
      {"dot_grid_offset", [](Screen& s) { s.dot_grid_offset(16, 3, 5); }, [](Screen& s) { s.dot_grid_offset(16, {3, 5}); }},
      {"text", [](Screen& s) { s.bitmap_text("AB", 10, 30); s.bitmap_text_rel("C", 20, 0); s.stroke_text("DOZ", 100, 200, 3); s.stroke_text_rel("R1", 0, 40, 2); },
       [](Screen& s) { s.bitmap_text("AB", {10, 30}); s.bitmap_text_rel("C", {20, 0}); s.stroke_text("DOZ", {100, 200}, 3); s.stroke_text_rel("R1", {0, 40}, 2); }},
      {"z text", [](Screen& s) { s.bitmap_text_z(9, "zero", 10, 30); s.bitmap_text_z_rel(9, "z", 8, 8); s.stroke_text_z(9, "Z", 300, 100, 4); s.stroke_text_z_rel(9, "Q", 40, 0, 2); },
       [](Screen& s) { s.bitmap_text_z(9, "zero", {10, 30}); s.bitmap_text_z_rel(9, "z", {8, 8}); s.stroke_text_z(9, "Z", {300, 100}, 4); s.stroke_text_z_rel(9, "Q", {40, 0}, 2); }},
      {"cursor and save", [](Screen& s) { s.save_rect(0, 0, 100, 50); s.fill_rect(0, 0, 719, 347); s.restore_rect(); s.set_cursor(true, 300, 100); },
       [](Screen& s) { s.save_rect({{0, 0}, {100, 50}}); s.fill_rect({{0, 0}, {719, 347}}); s.restore_rect(); s.set_cursor(true, {300, 100}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh screens for each case, so no position, mode or window set by one case reaches the
    // next.
    Screen words, values;
    for (Screen* s : {&words, &values}) {
      ASSERT_TRUE(s->open_graphics().ok());
      s->set_clip_window(0, 0, 719, 347);
    }
    c.words(words);
    c.values(values);
    EXPECT_TRUE(std::ranges::equal(words.memory(), values.memory()));
    // Two blank screens would also compare equal, so the case must leave at least one byte set.
    EXPECT_FALSE(std::ranges::all_of(values.memory(), [](std::uint8_t b) { return b == 0; })) << "nothing drawn";
  }
  Screen words, values;
  for (Screen* s : {&words, &values}) ASSERT_TRUE(s->open_graphics().ok());
  words.draw_bitmap_rel(bitmap, 30, 40, BlockTransform::TurnLeft);
  values.draw_bitmap_rel(bitmap, {30, 40}, BlockTransform::TurnLeft);
  EXPECT_TRUE(std::ranges::equal(words.memory(), values.memory()));
}

// A screen that names no driver file looks for one: DOZ_DRIVER, then share/doz/doz.drv
// beside the running program, then the prefix doz was installed to; a host built
// before the installed tree moved finds it still, and a miss says where it looked.
TEST(Screen, TheImageBackendLooksForItsDriverFile) {
  if (!Screen::image_backend_available()) GTEST_SKIP() << "built without the image backend";
  const std::string nowhere = "/nonexistent-folder/doz.drv";
  ::unsetenv("DOZ_DRIVER");
  // The variable is cleared first because it would be tried before the other places. The next
  // construction differs only in its installed path and must fail, so this one finds its file
  // through that option's default.
  EXPECT_NO_THROW(Screen(ScreenOptions{.backend = Backend::Image})) << "the build's own doz.drv";
  const std::string missed = error_of([&] { Screen(ScreenOptions{.backend = Backend::Image, .installed_driver_file = nowhere}); });
  EXPECT_NE(missed.find("DOZ_DRIVER (not set)"), std::string::npos) << missed;
  // The path in nowhere does not contain this text, so a match shows that the place beside the
  // program was listed as well.
  EXPECT_NE(missed.find("/share/doz/doz.drv"), std::string::npos) << missed;
  EXPECT_NE(missed.find(nowhere), std::string::npos) << missed;
  ::setenv("DOZ_DRIVER", DOZ_IMAGE_FILE, 1);
  // The installed path is still the missing one, so success here can come only from the variable.
  EXPECT_NO_THROW(Screen(ScreenOptions{.backend = Backend::Image, .installed_driver_file = nowhere}));
  ::setenv("DOZ_DRIVER", "/nonexistent-folder/named.drv", 1);
  // A variable that names a missing file is an error, and the message puts the variable's name
  // after the path so that the bad setting can be traced.
  const std::string named = error_of([&] { Screen(ScreenOptions{.backend = Backend::Image, .installed_driver_file = nowhere}); });
  EXPECT_NE(named.find("/nonexistent-folder/named.drv (DOZ_DRIVER)"), std::string::npos) << named;
  ::unsetenv("DOZ_DRIVER");
}

TEST(Screen, AnImageSessionHasNoNativeDriver) {
  // Session::driver() used to dereference the null driver of a session running the image.
  if (!Screen::image_backend_available()) GTEST_SKIP() << "built without the image backend";
  Screen s(Backend::Image);
  EXPECT_THROW((void)s.session().driver(), Error);
  // Made without options, a screen runs the native driver, so the call that throws above returns
  // one here.
  Screen native;
  EXPECT_NO_THROW((void)native.session().driver());
}

}  // namespace
}  // namespace doz
