// The Gerber and Excellon readers: number formats and units, arcs, macros, step and
// repeat, drill formats, the file kinds, and the same objects whatever the pieces the
// bytes arrive in.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gerber/converter.h"
#include "gerber/excellon_reader.h"
#include "gerber/gerber_reader.h"
#include "gerber/macro_expression.h"

namespace doz::gerber {
namespace {

// Keeps what a reader reports, so a test can look at it after the reader is gone. Both vectors
// grow by one in the same call, so sizes[k] belongs to objects[k].
struct Collect : Sink {
  std::vector<Object> objects;  // their apertures gone with the reader: see `sizes`
  std::vector<double> sizes;    // each object's aperture size a, read as it came
  std::vector<std::pair<int, std::string>> warnings;
  void object(const Object& o) override {
    objects.push_back(o);
    // The size is taken here, while the reader that reports the object still exists. An object
    // without an aperture is entered as 0, which keeps the two vectors in step.
    sizes.push_back(o.aperture ? o.aperture->a : 0);
  }
  void warning(int line, const std::string& m) override { warnings.emplace_back(line, m); }
};

// Works with a reader that is built on a Sink and has feed, finish, error and error_line. The
// reader is local, so it ends with this call and the aperture pointers in the returned objects
// must not be followed.
template <class Reader>
Collect read(const std::string& text, std::string* error = nullptr, std::size_t piece = 0) {
  Collect c;
  Reader r(c);
  // A piece of 0 means one feed of the whole text. Otherwise substr shortens the last piece: 10
  // bytes in pieces of 7 arrive as 7 and 3.
  if (piece == 0) r.feed(text);
  else for (std::size_t at = 0; at < text.size(); at += piece) r.feed(std::string_view(text).substr(at, piece));
  r.finish();
  // Read after finish, so that a mistake found only at the end of the input counts too. The line
  // number is joined to the message, as in "2: aperture D10 has a negative size", and success
  // gives an empty string.
  if (error) *error = r.error().empty() ? "" : std::to_string(r.error_line()) + ": " + r.error();
  return c;
}

// In format 2.4 a number has six digits, four of them decimals. With leading zeros left off,
// "12345" is counted from the right and gives 1.2345 inches; with trailing zeros left off, "12" is
// filled up to 120000 and gives 12. In format 3.6, "1500000" is 1.5 mm.
TEST(GerberReader, CoordinateFormatsAndUnits) {
  struct Case {
    const char* header;
    const char* x;
    double mm;
  } cases[] = {
      {"%FSLAX24Y24*%%MOIN*%", "12345", 1.2345 * 25.4},    // leading zeros left off
      {"%FSLAX24Y24*%%MOIN*%", "-012345", -1.2345 * 25.4},
      {"%FSTAX24Y24*%%MOIN*%", "12", 12 * 25.4},            // trailing zeros left off
      {"%FSLAX36Y36*%%MOMM*%", "1500000", 1.5},
      {"%FSLAX36Y36*%%MOMM*%", "2.25", 2.25},               // a decimal point wins
      {"%FSLAX36Y36*%G71*", "1000", 0.001},                 // G71: millimetres
  };
  for (const Case& k : cases) {
    const std::string text = std::string(k.header) + "%ADD10C,0.1*%D10*X" + k.x + "Y0D03*M02*";
    std::string error;
    const Collect c = read<GerberReader>(text, &error);
    ASSERT_EQ(error, "") << text;
    // The count is asserted, not just expected, because the next check indexes the vector and an
    // empty one must stop the test first.
    ASSERT_EQ(c.objects.size(), 1u) << text;
    EXPECT_NEAR(c.objects[0].to.x, k.mm, 1e-9) << text;
  }
}

TEST(GerberReader, IncrementalCoordinatesAddUp) {
  const Collect c = read<GerberReader>("%FSLIX24Y24*%%MOIN*%%ADD10C,0.1*%D10*X10000Y0D03*X10000Y5000D03*M02*");
  ASSERT_EQ(c.objects.size(), 2u);
  EXPECT_NEAR(c.objects[1].to.x, 2 * 25.4, 1e-9);
  EXPECT_NEAR(c.objects[1].to.y, 0.5 * 25.4, 1e-9);
}

TEST(GerberReader, SingleQuadrantArcFindsItsCentre) {
  // From (1, 0) to (0, 1) counterclockwise with |I| = 1, |J| = 0: the centre is (0, 0),
  // not (2, 0), which would need more than a quarter turn.
  const Collect c = read<GerberReader>(
      "%FSLAX26Y26*%%MOMM*%%ADD10C,0.1*%D10*G74*X1000000Y0D02*G03X0Y1000000I1000000J0D01*M02*");
  ASSERT_EQ(c.objects.size(), 1u);
  EXPECT_EQ(c.objects[0].kind, Object::Kind::Arc);
  // In G74 the offsets carry no sign, so the reader has to choose between 1 - 1 and 1 + 1 for x.
  // Only (0, 0) is 1 mm from both ends of the arc; (2, 0) is about 2.24 mm from (0, 1).
  EXPECT_NEAR(c.objects[0].centre.x, 0, 1e-9);
  EXPECT_NEAR(c.objects[0].centre.y, 0, 1e-9);
}

// In G75 the offset is signed, so the centre is 1 - 1 = 0. Equal start and end points could also
// mean an arc of no length, hence the separate full_circle flag.
TEST(GerberReader, MultiQuadrantArcBackToItsStartIsAFullCircle) {
  const Collect c = read<GerberReader>(
      "%FSLAX26Y26*%%MOMM*%%ADD10C,0.1*%D10*G75*X1000000Y0D02*G02X1000000Y0I-1000000J0D01*M02*");
  ASSERT_EQ(c.objects.size(), 1u);
  EXPECT_TRUE(c.objects[0].full_circle);
  EXPECT_NEAR(c.objects[0].centre.x, 0, 1e-9);
}

// Three copies across and two up make six flashes at steps of 5 and 7 mm. The bare %SR*% ends the
// repeat, so the region after it comes once, as the seventh object.
TEST(GerberReader, RegionsStepAndRepeatAndPolarity) {
  const Collect c = read<GerberReader>(
      "%FSLAX26Y26*%%MOMM*%%ADD10C,0.1*%%SRX3Y2I5J7*%D10*X0Y0D03*%SR*%"
      "%LPC*%G36*X0Y0D02*G01X1000000Y0D01*X1000000Y1000000D01*X0Y0D01*G37*M02*");
  ASSERT_EQ(c.objects.size(), 7u);
  EXPECT_NEAR(c.objects[5].to.x, 10, 1e-9);  // the last copy: i = 2, j = 1
  EXPECT_NEAR(c.objects[5].to.y, 7, 1e-9);
  EXPECT_EQ(c.objects[6].kind, Object::Kind::Region);
  EXPECT_TRUE(c.objects[6].clear);
  ASSERT_EQ(c.objects[6].contours.size(), 1u);
  // The D02 start and three D01 ends make four points: the closing point stays in the contour
  // although it equals the first.
  EXPECT_EQ(c.objects[6].contours[0].size(), 4u);
}

// Pieces of one byte split each command, number and macro line, so the reader must carry
// unfinished input from one feed to the next. The coordinates are compared exactly, since the same
// digits must go through the same arithmetic.
TEST(GerberReader, PiecesOfAnySizeReadTheSame) {
  const std::string text =
      "G04 pieces*\n%FSLAX26Y26*%\n%MOMM*%\n%AMT*\n1,1,$1,0,0*\n21,1,$1,$2,0,0,30*%\n%ADD10T,1X0.5*%\n"
      "%ADD11C,0.2*%\nD10*\nX1000000Y2000000D03*\nD11*\nG75G03X3000000Y2000000I1000000J0D01*\nM02*\n";
  const Collect whole = read<GerberReader>(text);
  ASSERT_EQ(whole.objects.size(), 2u);
  for (std::size_t piece : {1u, 2u, 3u, 7u, 64u}) {
    const Collect part = read<GerberReader>(text, nullptr, piece);
    ASSERT_EQ(part.objects.size(), whole.objects.size()) << piece;
    for (std::size_t k = 0; k < whole.objects.size(); ++k) {
      EXPECT_EQ(part.objects[k].line, whole.objects[k].line) << piece;
      EXPECT_EQ(part.objects[k].to.x, whole.objects[k].to.x) << piece;
    }
  }
  EXPECT_EQ(whole.objects[0].line, 10);
  EXPECT_EQ(whole.objects[1].line, 12);
}

// Each message is compared whole, line number included. The first coordinate reads as almost 100
// 000 mm, or 100 m, against a bound of 10 m; the step and repeat asks for 1000 x 1000 copies, a
// million against 10000.
TEST(GerberReader, HostileNumbersAreErrorsWithTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"%FSLAX26Y26*%%MOMM*%\n%ADD10C,0.1*%D10*\nX99999999999Y0D03*", "3: a coordinate beyond 10 m: '99999999999'"},
      {"%FSLAX26Y26*%%MOMM*%\n%ADD10C,-1*%", "2: aperture D10 has a negative size"},
      {"%FSLAX26Y26*%%MOMM*%\n%ADD10R,1X1e9*%", "2: aperture D10 is larger than 1 m"},
      {"%FSLAX26Y26*%%MOMM*%\n%ADD5C,1*%", "2: an aperture definition (%AD) with D code 5 (below 10)"},
      {"%FSLAX26Y26*%%MOMM*%\n%ADD10P,1X40*%", "2: aperture D10 (a polygon) needs 3 to 12 vertices"},
      {"%FSLAX26Y26*%%MOMM*%\n%SRX1000Y1000I1J1*%", "2: a step and repeat (%SR) of more than 10000 copies"},
      {"%FSLAX26Y26*%%MOMM*%\n%FSLAX*%", "2: a format statement (%FS) without its X digits"},
  };
  for (const Case& k : cases) {
    std::string error;
    read<GerberReader>(k.text, &error);
    EXPECT_EQ(error, k.error) << k.text;
  }
}

TEST(GerberReader, UnsupportedCommandsWarnOncePerKind) {
  // Transformations stated at their defaults say nothing.
  const Collect c = read<GerberReader>("%FSLAX26Y26*%%MOMM*%\nG99*\nG99*\n%IPNEG*%\n%SFA1.000B1.000*%%OFA0B0*%%IR0*%%LS1.0*%M02*");
  ASSERT_EQ(c.warnings.size(), 2u);
  EXPECT_EQ(c.warnings[0], (std::pair<int, std::string>{2, "G99 is not supported: ignored"}));
  EXPECT_EQ(c.warnings[1].first, 4);
}

// A variable's number is its index, so $1 is 2 and $2 is 5; entry 0 only fills the place. An unset
// variable and a division by zero both give 0 rather than an error.
TEST(MacroExpression, Arithmetic) {
  const std::vector<double> vars{0, 2, 5};
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"1+2x3", 7}, {"(1+2)X3", 9}, {"$2/$1", 2.5}, {"-$1+-1", -3}, {"$9", 0}, {"1/0", 0}, {"0.5x$2", 2.5}};
  for (const Case& k : cases) {
    double v = 0;
    std::string problem;
    ASSERT_TRUE(evaluate_expression(k.text, vars, v, problem)) << k.text << ": " << problem;
    EXPECT_DOUBLE_EQ(v, k.value) << k.text;
  }
  for (const std::string& bad : {std::string("1+"), std::string("(1"), std::string("$"), std::string("1x*2"),
                                 std::string(100, '(')}) {
    double v = 0;
    std::string problem;
    EXPECT_FALSE(evaluate_expression(bad, vars, v, problem)) << bad;
  }
}

// With both parameters 1, $3 becomes 2 and the centre line is 2 x 1 inches before its turn.
TEST(MacroExpression, PrimitivesBecomeFigures) {
  std::vector<MacroFigure> figures;
  std::string problem;
  // A centre line 2 x 1 turned a quarter, a circle, a thermal; in inches.
  ASSERT_TRUE(expand_macro({"$3=$1x2", "21,1,$3,$2,0,0,90", "1,0,$2,1,0", "7,0,0,1,0.5,0.1,0"}, {1, 1}, 25.4, figures, problem))
      << problem;
  ASSERT_EQ(figures.size(), 3u);
  // The bounds start far outside the figure and the wrong way round, so the first point replaces
  // both.
  double x0 = 1e9, x1 = -1e9;
  for (const Vec& p : figures[0].points) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
  EXPECT_NEAR(x1 - x0, 25.4, 1e-9);  // 1 inch wide once turned (it was 2 x 1)
  EXPECT_FALSE(figures[1].exposure);
  EXPECT_NEAR(figures[1].centre.x, 25.4, 1e-9);
  EXPECT_EQ(figures[2].kind, MacroFigure::Kind::Thermal);
  // Three vertices need four points, since the outline repeats its first at the end, but only two
  // are given.
  EXPECT_FALSE(expand_macro({"4,1,3,0,0,1,0"}, {}, 1, figures, problem));  // an outline short of its points
}

// Units and zero rule change midway. Under INCH,TZ "000665" is read from the right as 0.0665 inch;
// after METRIC,LZ "0123" is filled up on the right to 012.300 mm. The G85 line gives one Draw
// ending at 1.5, not two hits.
TEST(ExcellonReader, FormatsToolsHitsAndSlots) {
  std::string error;
  const Collect c = read<ExcellonReader>(
      "M48\nINCH,TZ\nT1C0.028\n%\nT1\nX000665Y023500\nY1.5\nM72\nMETRIC,LZ\nX0123Y01\nX0.5Y0.5G85X1.5Y0.5\nM30\n", &error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(c.objects.size(), 4u);
  EXPECT_NEAR(c.objects[0].to.x, 0.0665 * 25.4, 1e-9);
  EXPECT_NEAR(c.objects[0].to.y, 2.35 * 25.4, 1e-9);
  EXPECT_NEAR(c.objects[1].to.y, 1.5 * 25.4, 1e-9);  // a decimal point, and x kept
  EXPECT_NEAR(c.objects[2].to.x, 12.3, 1e-9);         // LZ, 3.3: "0123" is 012.300
  EXPECT_NEAR(c.sizes[0], 0.028 * 25.4, 1e-9);
  EXPECT_TRUE(c.objects[0].clear);
  EXPECT_EQ(c.objects[3].kind, Object::Kind::Draw);
  EXPECT_NEAR(c.objects[3].to.x, 1.5, 1e-9);
}

TEST(FileKind, FromTheFirstBytes) {
  EXPECT_EQ(detect_kind("G04 x*\n%FSLAX24Y24*%\n"), FileKind::Gerber);
  EXPECT_EQ(detect_kind("%MOMM*%"), FileKind::Gerber);
  EXPECT_EQ(detect_kind("G04 old*\nD10*\nX0Y0D02*\n"), FileKind::Gerber);
  EXPECT_EQ(detect_kind("; drill\nM48\nMETRIC\n"), FileKind::Excellon);
  EXPECT_EQ(detect_kind("T1C0.8\nX1Y1\nM30\n"), FileKind::Excellon);
  EXPECT_EQ(detect_kind("open_graphics _ 1 _\nfill_rect 0 0 9 9\n"), FileKind::Unknown);
  // The length is given because the text holds zero bytes, and a plain C string would end at the
  // first of them.
  EXPECT_EQ(detect_kind(std::string("\x89PNG\r\n\x1a\n\0\0\0", 11)), FileKind::Unknown);
  EXPECT_EQ(detect_kind(""), FileKind::Unknown);
}

}  // namespace
}  // namespace doz::gerber
