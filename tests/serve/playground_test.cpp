// One playground run without HTTP: the size and time limits, a script error's place,
// the state the page reads coordinates from, and the JSON and base64 it is sent in.
#include <gtest/gtest.h>

#include <string>

#include "raster/frame_buffer.h"
#include "serve/embedded_files.h"
#include "serve/json.h"
#include "serve/playground.h"
#include "serve/serve_command.h"

namespace doz::serve {
namespace {

// Hands scripts straight to run_script() and checks the outcome: the refusal, the printed output,
// the final state, the display bytes and the trace. The same outcome then goes through
// http_status() and answer_json(), so that status and text are checked against the run they came
// from. The remaining tests take the helpers alone: string escaping, base64, the JSON writer, the
// loopback test and the embedded examples. Scripts that begin with kOpening have two statements on
// two lines before their own text, which the expected counts and line numbers include.
constexpr const char* kOpening = "open_graphics _ 1 _\nset_clip_window 0 0 719 347\n";

// Asks for the trace on each run; a test that needs it absent builds its own RunRequest.
RunOutcome run(const std::string& script, Limits limits = {}) {
  RunRequest r;
  r.script = script;
  r.trace = true;
  return run_script(r, limits);
}

TEST(Playground, RunsLikeDozRunAndKeepsTheFinalState) {
  const auto o = run(std::string(kOpening) +
                     "set_screen_offset 10 20\nset_zoom 1\nfill_rect 0 0 13 0\ninit_driver 0\nget_zoom\n");
  ASSERT_EQ(o.refusal, Refusal::None) << o.message;
  // Two statements from kOpening and five added here.
  EXPECT_EQ(o.statements, 7u);
  // The driver's notice (a signature other than 0xA55A) comes before the line of the
  // init_driver that printed it, as on doz run's standard output.
  const std::string opened = "open_graphics: result=0 segment=0x9BFF status=0\n";
  // rfind with position 0 looks at the start of the text alone, so this is a test for a prefix.
  ASSERT_EQ(o.output.rfind(opened, 0), 0u) << o.output;
  const std::string after = o.output.substr(opened.size());
  EXPECT_EQ(after.rfind("doz display driver for", 0), 0u) << o.output;
  // The notice ends its lines with a carriage return and a newline, so the first such pair marks
  // its first line, which has to come before the result line.
  EXPECT_LT(after.find("\r\n"), after.find("init_driver: result=")) << o.output;
  EXPECT_NE(o.output.find("get_zoom: result=1\n"), std::string::npos);
  EXPECT_EQ(o.state.zoom, 1);
  EXPECT_EQ(o.state.window, (state::ClipWindow{0, 0, 719, 347}));
  EXPECT_EQ(o.state.offset, (state::Point{10, 20}));
  // Stops here on a wrong size, since the checks below index into the display.
  ASSERT_EQ(o.display.size(), std::size_t{raster::kDisplayBytes});
  // World x 0..13 on row 0 lands on columns 10..23 of row 20.
  EXPECT_EQ(o.display[raster::RowTable[20] + 1], 0x3F);
  // Eight columns share a byte, the leftmost in the highest bit. Byte 1 holds columns 8 to 15, of
  // which 10 to 15 are set, giving 0x3F; byte 2 holds 16 to 23, all set, giving 0xFF.
  EXPECT_EQ(o.display[raster::RowTable[20] + 2], 0xFF);
  EXPECT_FALSE(o.trace.empty());
}

TEST(Playground, AScriptErrorRunsNothingAndSaysWhere) {
  const auto o = run(std::string(kOpening) + "\n  fill_rect 1 2 3\n");
  EXPECT_EQ(o.refusal, Refusal::Script);
  ASSERT_TRUE(o.error);
  EXPECT_EQ(o.error->line, 4);
  EXPECT_EQ(o.error->column, 3);
  EXPECT_EQ(o.message, "script.doz:4:3: error: 'fill_rect' takes 4 arguments (x1, y1, x2, y2), got 3");
  // The two correct statements before the error have not run either: the whole script is checked
  // first.
  EXPECT_EQ(o.statements, 0u);
  EXPECT_EQ(http_status(o), 422);
  const std::string json = answer_json(o, {});
  EXPECT_NE(json.find(R"("error":{"line":4,"column":3,)"), std::string::npos) << json;
  EXPECT_EQ(json.find("\"png\""), std::string::npos);
}

TEST(Playground, SizeLimitIsInclusive) {
  Limits limits;
  limits.max_script_bytes = 64;
  // The first 20 characters of kOpening are its first line with the newline. A comment of 43
  // characters and a newline add 44, which makes exactly 64 bytes.
  const std::string fits = std::string(kOpening).substr(0, 20) + std::string(44 - 1, '#') + "\n";
  ASSERT_EQ(fits.size(), 64u);
  EXPECT_EQ(run(fits, limits).refusal, Refusal::None);
  // One more newline adds no statement, but it counts as a byte and takes the script to 65.
  const auto over = run(fits + "\n", limits);
  EXPECT_EQ(over.refusal, Refusal::TooLarge);
  EXPECT_EQ(http_status(over), 413);
  EXPECT_NE(over.message.find("65 bytes"), std::string::npos) << over.message;
  EXPECT_NE(over.message.find("at most 64 bytes"), std::string::npos) << over.message;
}

TEST(Playground, TimeLimitStopsBetweenStatements) {
  Limits limits;
  limits.max_run_time = std::chrono::milliseconds(0);
  // With no time at all the first statement still runs; the check comes before the
  // next one, whose line the message names (comments and blank lines do not count).
  const auto o = run("open_graphics _ 1 _\n# a comment\n\nget_zoom\nget_zoom\n", limits);
  EXPECT_EQ(o.refusal, Refusal::TooLong);
  // The statement that ran is counted although the run was refused.
  EXPECT_EQ(o.statements, 1u);
  EXPECT_EQ(http_status(o), 422);
  EXPECT_NE(o.message.find("longer than 0 ms"), std::string::npos) << o.message;
  EXPECT_NE(o.message.find("before line 4"), std::string::npos) << o.message;
  // The total counts statements and not lines: five lines hold three.
  EXPECT_NE(o.message.find("1 of 3 statements"), std::string::npos) << o.message;
  // A one-statement script is never stopped: nothing comes after it.
  EXPECT_EQ(run("get_zoom\n", limits).refusal, Refusal::None);
}

TEST(Playground, AnswerCarriesPicturesAndState) {
  // Fills the request itself instead of calling run(), which would ask for the trace that the last
  // check expects to be absent.
  RunRequest r;
  // A named string that lives as long as r, so the text stays valid whether or not the request
  // keeps its own copy.
  const std::string script = std::string(kOpening) + "set_zoom 1\nset_screen_offset -3 4\n";
  r.script = script;
  r.shape = {2, true};
  const auto o = run_script(r, {});
  const std::string json = answer_json(o, r);
  EXPECT_EQ(json.rfind(R"({"ok":true,"refusal":"none",)", 0), 0u) << json.substr(0, 80);
  // The display of 720 by 348 comes out twice as wide, and its height makes the picture 4 to 3
  // instead of the 696 that doubling would give. The match covers just the start of the data, so
  // the compressed bytes are free to change.
  EXPECT_NE(json.find(R"("width":1440,"height":1080,"png":"iVBORw0KGgo)"), std::string::npos);
  EXPECT_NE(json.find(R"("pbm":"UDQKNzIwIDM0OAo)"), std::string::npos);  // "P4\n720 348\n"
  EXPECT_NE(json.find(R"("state":{"zoom":1,"window":{"xmin":0,"ymin":0,"xmax":719,"ymax":347},)"
                      R"("offset":{"x":-3,"y":4}})"),
            std::string::npos)
      << json.substr(json.find("\"state\""));
  EXPECT_EQ(json.find("\"trace\""), std::string::npos);  // not asked for
}

// A script of many open/close pairs once kept its whole trace whether or not it was
// asked for, and answered all of it: 25 MB for a 1 MB script.
TEST(Playground, TheTraceIsKeptOnlyWhenAskedAndTheAnswerCarriesABoundedPart) {
  std::string pairs;
  for (int i = 0; i < 400; ++i) pairs += "open_graphics _ 1 _\nclose_graphics\n";
  Limits limits;
  limits.max_answer_part = 4096;
  RunRequest r;
  r.script = pairs;
  const auto quiet = run_script(r, limits);
  ASSERT_EQ(quiet.refusal, Refusal::None) << quiet.message;
  EXPECT_TRUE(quiet.trace.empty());

  const auto traced = run(pairs, limits);
  ASSERT_EQ(traced.refusal, Refusal::None) << traced.message;
  ASSERT_FALSE(traced.trace.empty());
  std::size_t bytes = 0;
  for (const auto& line : traced.trace) bytes += line.size() + 1;
  EXPECT_LE(bytes, 4096u + 100);
  EXPECT_EQ(traced.trace.back(), "trace cut here: its lines passed 4096 bytes");
  // The output lines are cut the same way.
  EXPECT_LE(traced.output.size(), 4096u + 100);
  EXPECT_NE(traced.output.find("output cut here: it passed 4096 bytes\n"), std::string::npos);
  const auto short_run = run("open_graphics _ 1 _\n", limits);
  EXPECT_EQ(short_run.output.find("cut here"), std::string::npos);
  EXPECT_NE(short_run.trace.back().find("out 0x3B8 0x0A"), std::string::npos) << short_run.trace.back();
}

// Whatever bytes a script prints, the answer is valid JSON: escapes for quotes and
// control characters, UTF-8 kept, and bytes that are not UTF-8 written as U+FFFD.
TEST(Json, StringsAreEscapedAndAlwaysValid) {
  struct Case { std::string in; const char* out; };
  const std::string replacement = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"q\"b\\", R"("q\"b\\")"},
      {"a\nb\tc\r", R"("a\nb\tc\r")"},
      {std::string("\x01\x1F", 2), R"("\u0001\u001f")"},
      {std::string("\0", 1), R"("\u0000")"},
      {"\xC3\xA9 \xE2\x80\xA6", "\"\xC3\xA9 \xE2\x80\xA6\""},   // é and … pass through
  };
  for (const auto& c : cases) EXPECT_EQ(json_text(Json(c.in)), c.out) << c.out;
  for (const std::string bad : {"\xFF", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "a\xFF" "b"}) {
    const std::string text = json_text(Json(bad));
    EXPECT_NE(text.find(replacement), std::string::npos) << text;
    EXPECT_EQ(text.find('\xFF'), std::string::npos) << text;
  }
}

TEST(Json, Base64) {
  struct Case { const char* in; const char* out; };
  // Covers the three lengths modulo 3, hence two, one or no padding signs. The last row gives the
  // six-bit values 63, 63 and 56, so it fixes the slash of the standard alphabet.
  const Case cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
                        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xFF\xFE", "//4="}};
  for (const auto& c : cases) {
    const std::string in = c.in;
    EXPECT_EQ(base64({reinterpret_cast<const std::uint8_t*>(in.data()), in.size()}), c.out) << c.in;
  }
}

TEST(Serve, LoopbackAddresses) {
  struct Case { const char* host; bool loopback; };
  const Case cases[] = {{"127.0.0.1", true}, {"127.1.2.3", true}, {"localhost", true}, {"::1", true},
                        {"::ffff:127.0.0.1", true}, {"0.0.0.0", false}, {"::", false}, {"10.0.0.1", false},
                        {"128.0.0.1", false}, {"example", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(is_loopback(c.host), c.loopback) << c.host;
}

TEST(Serve, ExamplesAreEmbeddedWithTitlesDemonstrationFirst) {
  bool demo = false, glyphs = false;
  for (const auto& f : example_scripts()) {
    // Collected over the whole list, so this loop accepts any order; the JSON prefix below is what
    // fixes the demonstration as first.
    demo = demo || f.name == "demo.doz";
    glyphs = glyphs || f.name == "glyphs.doz";
    EXPECT_FALSE(f.bytes.empty()) << f.name;
  }
  EXPECT_TRUE(demo && glyphs);
  const std::string json = examples_json();
  EXPECT_EQ(json.rfind(R"([{"name":"demo.doz","title":"The built-in demonstration","text":)", 0), 0u)
      << json.substr(0, 120);
  EXPECT_NE(json.find(R"(},{"name":"glyphs.doz","title":"The bitmap font",)"), std::string::npos);
  const std::string ops = operations_json();
  // These are the argument names that the script error for fill_rect lists.
  EXPECT_NE(ops.find(R"({"name":"fill_rect","args":["x1","y1","x2","y2"]})"), std::string::npos);
  EXPECT_NE(ops.find(R"({"name":"init_driver","args":["signature"]})"), std::string::npos);
}

}  // namespace
}  // namespace doz::serve
