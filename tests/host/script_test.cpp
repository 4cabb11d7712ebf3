// The script reader: literals, the check against the table, and the messages that
// point at the mistake.
#include <gtest/gtest.h>

#include <cstdio>

#include <doz/host/script.h>
#include <doz/host/script_runner.h>
#include "driver/image.h"
#include "host/script_reader.h"
#include "support/rig.h"

namespace doz::host {
namespace {

TEST(Script, ReadsEveryKindOfLiteral) {
  std::vector<Statement> st;
  const auto e = parse_script(
      "# comment\n"
      "  bitmap_text \"a\\x41\\\\\\\"\" -5 0x1F   # trailing comment\n"
      "plot_points 2 [1 -2 65535 0x10]\n"
      "draw_bitmap_rel {00 FF 1} 1 8 0 0 0 0 0\n"
      "get_screen_extent _ B000:0010\n"
      "init_driver 0xA55B\n",
      st);
  ASSERT_FALSE(e) << e->message;
  ASSERT_EQ(st.size(), 5u);
  EXPECT_EQ(st[0].args[0].bytes, "aA\\\"");
  EXPECT_EQ(st[0].args[1].value, 0xFFFB);
  EXPECT_EQ(st[0].args[2].value, 0x1F);
  EXPECT_EQ(st[1].args[1].words, (std::vector<std::uint16_t>{1, 0xFFFE, 65535, 16}));
  EXPECT_EQ(st[2].args[0].bytes, std::string("\x00\xFF\x01", 3));
  EXPECT_EQ(st[3].args[0].kind, Literal::Kind::Provided);
  EXPECT_EQ(st[3].args[1].address, (platform::Far{0x0010, 0xB000}));
  EXPECT_EQ(st[4].op, -1);
}

TEST(Script, MistakesPointAtLineAndColumn) {
  struct Case { const char* text; int line, column; const char* message; };
  const Case cases[] = {
      {"lnie 1 2 3 4", 1, 1, "unknown operation 'lnie'; did you mean 'line'?"},
      {"fillrect 1 2 3 4", 1, 1, "unknown operation 'fillrect'; did you mean 'fill_rect'?"},
      {"frobnicate 1", 1, 1, "unknown operation 'frobnicate'"},
      // Names are lower case; one written in capitals is pointed at its own.
      {"FILL_RECT 1 2 3 4", 1, 1, "unknown operation 'FILL_RECT'; did you mean 'fill_rect'?"},
      {"Lnie 1 2 3 4", 1, 1, "unknown operation 'Lnie'; did you mean 'line'?"},
      // A number with anything joined to it is bad from its first character on, and
      // the message quotes it as far as it runs.
      {"line 1 2 3 1.5", 1, 12, "bad integer '1.5'"},
      {"line 1 2 3 1e5", 1, 12, "bad integer '1e5'"},
      {"line 1 2 3 -0x1G # comment", 1, 12, "bad integer '-0x1G'"},
      {"plot_points 1 [1 2.5]", 1, 18, "bad integer '2.5'"},
      {"line 1 2 3 -", 1, 12, "bad integer '-'"},
      {"\n\nline 1 2 3", 3, 1, "'line' takes 4 arguments (x1, y1, x2, y2), got 3"},
      {"line 1 2 3 65536", 1, 12, "integer out of range -32768..65535"},
      {"line 1 2 3 -32769", 1, 12, "integer out of range -32768..65535"},
      {"line 1 2 3 4x", 1, 12, "bad integer '4x'"},
      {"line 1 \"a\" 3 4", 1, 8, "argument 2 of 'line' (y1) must be an integer"},
      {"bitmap_text \"abc 1 2", 1, 13, "unterminated string"},
      {"bitmap_text \"\\q\" 1 2", 1, 14, "bad escape in string (use \\xNN, \\\\ or \\\")"},
      {"draw_bitmap_rel {0 1FF} 1 1 0 0 0 0 0", 1, 20, "too many digits in byte"},
      {"plot_points 1 [1 2", 1, 15, "unterminated word list '['"},
      {"get_zoom 1", 1, 1, "'get_zoom' takes 0 arguments, got 1"},
      {"open_graphics 5 1 _", 1, 15, "argument 1 of 'open_graphics' (segment) must be '_' or a far address SSSS:OOOO"},
      {"move_to 1 @", 1, 11, "unexpected '@'"},
      {"init_driver", 1, 1, "'init_driver' takes 1 argument (signature), got 0"},
  };
  for (const Case& c : cases) {
    std::vector<Statement> st;
    const auto e = parse_script(c.text, st);
    ASSERT_TRUE(e) << c.text;
    EXPECT_EQ(e->line, c.line) << c.text;
    EXPECT_EQ(e->column, c.column) << c.text;
    EXPECT_EQ(e->message, c.message) << c.text;
  }
  EXPECT_EQ(format_error("a.doz", ScriptError{3, 7, "bad"}), "a.doz:3:7: error: bad");
}

// An unknown name of 100 000 letters was echoed whole; a message quotes at most 40
// characters of it.
TEST(Script, LongTokensAreQuotedShort) {
  std::vector<Statement> st;
  const auto e = parse_script(std::string(100000, 'q') + " 1", st);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->message, "unknown operation '" + std::string(40, 'q') + "...'");
}

// A script arrives in pieces of any size (a pipe, a socket) and reads exactly as when
// it is given whole; a byte-order mark before the first line is skipped.
TEST(ScriptReader, PiecesReadAsTheWhole) {
  const std::string text =
      "\xEF\xBB\xBFopen_graphics _ 1 _\nbitmap_text \"ab\\x41\" 1 2\r\n\n# note\n"
      "plot_points 2 [1 2 3 4]\ndraw_bitmap_rel {FF 0} 1 8 0 0 0 0 0\nget_screen_extent _ B000:0010\ninit_driver 7";
  std::vector<Statement> whole;
  ASSERT_FALSE(parse_script(text, whole));
  ASSERT_EQ(whole.size(), 6u);
  EXPECT_EQ(whole[0].name, "open_graphics");
  EXPECT_EQ(whole[1].line, 2);
  EXPECT_EQ(whole[5].line, 8);
  EXPECT_EQ(whole[5].args[0].value, 7);
  for (std::size_t piece : {1u, 2u, 7u, 64u}) {
    ScriptReader reader;
    for (std::size_t at = 0; at < text.size(); at += piece) reader.feed(std::string_view(text).substr(at, piece));
    reader.finish();
    ASSERT_FALSE(reader.error()) << reader.error()->message;
    ASSERT_EQ(reader.script().size(), whole.size());
    auto cursor = reader.script().cursor();
    Statement st;
    for (const Statement& w : whole) {
      ASSERT_TRUE(cursor.next(st));
      EXPECT_EQ(st.op, w.op);
      EXPECT_EQ(st.line, w.line);
      ASSERT_EQ(st.args.size(), w.args.size());
      for (std::size_t i = 0; i < st.args.size(); ++i) {
        EXPECT_EQ(st.args[i].kind, w.args[i].kind);
        EXPECT_EQ(st.args[i].value, w.args[i].value);
        EXPECT_EQ(st.args[i].bytes, w.args[i].bytes);
        EXPECT_EQ(st.args[i].words, w.args[i].words);
        EXPECT_EQ(st.args[i].address, w.args[i].address);
      }
    }
    EXPECT_FALSE(cursor.next(st));
  }
  // The mark counts only at the very start: on a later line it is a stray character.
  std::vector<Statement> st;
  const auto e = parse_script("get_zoom\n\xEF\xBB\xBFget_zoom\n", st);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->line, 2);
}

// The statements wait for their run in a compact form: a script of the shortest
// statements takes no more memory than its text, so millions of them fit.
TEST(ScriptReader, StatementsTakeNoMoreThanTheirText) {
  ScriptReader reader;
  std::size_t text = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string line = i % 2 ? "fill_rect 1 2 3 4\n" : "bitmap_text {} 1 2\n";
    reader.feed(line);
    text += line.size();
  }
  reader.finish();
  ASSERT_FALSE(reader.error());
  EXPECT_EQ(reader.script().size(), 20000u);
  EXPECT_LE(reader.script().bytes(), text);
}

// A line of millions of arguments was held as one literal each (about 90 bytes a
// number); a line now has a size limit with its own mistake, and below it the extra
// arguments are counted but not kept.
TEST(ScriptReader, LongLines) {
  std::string line = "fill_rect";
  while (line.size() < ScriptReader::kMaxLineBytes - 2) line += " 1";
  std::vector<Statement> st;
  auto e = parse_script("get_zoom\n" + line + "\n", st);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->line, 2);
  EXPECT_EQ(e->message, "'fill_rect' takes 4 arguments (x1, y1, x2, y2), got " +
                            std::to_string((line.size() - 9) / 2));
  ScriptReader reader;
  reader.feed("get_zoom\n" + line);
  reader.feed(" 1 1 1");
  EXPECT_EQ(reader.error()->line, 2);
  EXPECT_EQ(reader.error()->column, 1);
  EXPECT_EQ(reader.error()->message, "the line is longer than 1048576 bytes, the most a line may hold");
}

TEST(Script, ResultLinesNameWhatTheDriverAnswered) {
  testing::Rig rig(testing::closed());
  std::vector<Statement> st;
  ASSERT_FALSE(parse_script("open_graphics _ 1 _\nget_zoom\nget_colour\nget_screen_extent _ _\n"
                            "get_work_buffer\nset_zoom 1\ninit_driver 0xA55A\n",
                            st));
  std::vector<std::string> out;
  run_script(rig.session(), st, out);
  const std::vector<std::string> want = {
      "open_graphics: result=0 segment=0x9BFF status=0",
      "get_zoom: result=1",
      "get_colour: result=15",
      "get_screen_extent: column=719 row=347",
      "get_work_buffer: result=9BFF:0000",
      "init_driver: result=" + std::to_string(driver::kImage.paragraphs()) + " driver_code=13 table=2001:" +
          [] { char s[8]; std::snprintf(s, sizeof s, "%04X", driver::kImage.table_offset); return std::string(s); }() +
          " device_word=2",
  };
  EXPECT_EQ(out, want);
}

}  // namespace
}  // namespace doz::host
