// The converter's pictures on a known view: a 72 x 34.8 mm window, so a pixel is
// 0.1 mm (20 units of 0.005 mm) and pixel (c, r) has its middle at board
// (0.1 c + 0.0475, 34.8 - 0.1 r - 0.0475) mm. Figures, clear polarity and holes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gerber/converter.h"
#include "support/picture.h"

namespace doz::gerber {
namespace {

using doz::testing::picture_is;

struct Drawn {
  SessionCanvas screen;
  std::vector<std::string> lines;
  Conversion result;
};

// Draws the files (name, text) on the known view.
std::unique_ptr<Drawn> draw(const std::vector<std::pair<std::string, std::string>>& texts,
                            const Budget& budget = {}) {
  auto d = std::make_unique<Drawn>();
  std::vector<InputFile> files;
  for (const auto& [name, text] : texts)
    files.push_back({name, [text](const std::function<void(std::string_view)>& sink) {
                       sink(text);
                       return std::string();
                     }});
  ViewRequest request;
  request.window = std::array<double, 4>{0, 0, 72, 34.8};
  struct Both : Canvas {
    Drawn* d;
    void op(std::string_view line) override {
      d->lines.emplace_back(line);
      d->screen.op(line);
    }
  } both;
  both.d = d.get();
  d->result = convert(files, request, both, budget);
  return d;
}

const std::uint8_t* fb(Drawn& d) { return d.screen.session().pc().display(); }

constexpr const char* kHead = "%FSLAX26Y26*%%MOMM*%";

TEST(Converter, TheViewIsTheWindowAsked) {
  auto d = draw({{"a.gbr", std::string(kHead) + "M02*"}});
  ASSERT_EQ(d->result.status, 0) << d->result.message;
  EXPECT_EQ(d->result.view.zoom, 20);
  EXPECT_DOUBLE_EQ(d->result.view.unit, 0.005);
  EXPECT_EQ(d->lines[0].rfind("# Drawn by doz gerber. 1 world unit = 0.005 mm;", 0), 0u) << d->lines[0];
}

TEST(Converter, RectangleFlashSetsThePixelsItsMiddlesCover) {
  // 0.4 x 0.2 mm about (1.0, 34.0): x 0.8 to 1.2 holds the middles of columns 8 to 11,
  // y 33.9 to 34.1 those of rows 7 and 8.
  auto d = draw({{"a.gbr", std::string(kHead) + "%ADD10R,0.4X0.2*%D10*X1000000Y34000000D03*M02*"}});
  EXPECT_TRUE(picture_is(fb(*d), 7, 6, {"......", ".XXXX.", ".XXXX.", "......"}));
  EXPECT_EQ(doz::testing::set_pixel_count(fb(*d)), 8);
}

TEST(Converter, ClearPolarityCutsOnlyWhatItCovers) {
  // A 1 x 0.6 mm block (columns 5 to 14, rows 5 to 10), then a clear 0.2 x 0.2 mm
  // square in its middle (columns 9 and 10, rows 7 and 8).
  auto d = draw({{"a.gbr", std::string(kHead) +
                               "%ADD10R,1X0.6*%%ADD11R,0.2X0.2*%D10*X1000000Y34000000D03*%LPC*%D11*X1000000Y34000000D03*M02*"}});
  EXPECT_TRUE(picture_is(fb(*d), 4, 4, {"............",
                                        ".XXXXXXXXXX.",
                                        ".XXXXXXXXXX.",
                                        ".XXXX..XXXX.",
                                        ".XXXX..XXXX.",
                                        ".XXXXXXXXXX.",
                                        ".XXXXXXXXXX.",
                                        "............"}));
  bool cleared = false;
  for (const auto& l : d->lines) cleared = cleared || l.rfind("clear_rect ", 0) == 0;
  EXPECT_TRUE(cleared);
}

TEST(Converter, ALaterLayersClearObjectsLeaveEarlierLayersAlone) {
  // Layer one: the block. Layer two: a clear square over it, then a dark dot elsewhere.
  auto d = draw({{"one.gbr", std::string(kHead) + "%ADD10R,1X0.6*%D10*X1000000Y34000000D03*M02*"},
                 {"two.gbr", std::string(kHead) + "%ADD11R,0.2X0.2*%%LPC*%D11*X1000000Y34000000D03*%LPD*%X3000000Y34000000D03*M02*"}});
  EXPECT_EQ(doz::testing::set_pixel_count(fb(*d)), 60 + 4);
}

TEST(Converter, DrillHolesClearLayersAndShowAlone) {
  const std::string layer = std::string(kHead) + "%ADD10R,1X1*%D10*X1000000Y34000000D03*M02*";
  const std::string drill = "M48\nMETRIC\nT1C0.4\n%\nT1\nX1.0Y34.0\nM30\n";
  auto both = draw({{"l.gbr", layer}, {"d.drl", drill}});
  auto alone = draw({{"d.drl", drill}});
  const int hole = doz::testing::set_pixel_count(fb(*alone));
  EXPECT_GT(hole, 8);
  EXPECT_EQ(doz::testing::set_pixel_count(fb(*both)), 100 - hole);
}

TEST(Converter, RegionCutInMakesAHole) {
  // One contour: the outer square 1 mm, a cut-in to the inner square 0.4 mm, back out.
  const std::string region = std::string(kHead) +
      "G36*X500000Y33500000D02*G01X1500000Y33500000D01*X1500000Y34500000D01*X500000Y34500000D01*"
      "X500000Y33500000D01*X800000Y33800000D01*X800000Y34200000D01*X1200000Y34200000D01*X1200000Y33800000D01*"
      "X800000Y33800000D01*X500000Y33500000D01*G37*M02*";
  auto d = draw({{"r.gbr", region}});
  ASSERT_EQ(d->result.status, 0) << d->result.message;
  EXPECT_EQ(doz::testing::set_pixel_count(fb(*d)), 100 - 16);
}

TEST(Converter, FullCircleArcIsAClosedRing) {
  // A ring of radius 1 mm about (5, 17.4) with a 0.2 mm round aperture: thick_arc in
  // four halves' worth of pieces, every side set, the middle clear.
  auto d = draw({{"c.gbr", std::string(kHead) + "%ADD10C,0.2*%D10*G75*X6000000Y17400000D02*G02X6000000Y17400000I-1000000J0D01*M02*"}});
  bool arcs = false;
  for (const auto& l : d->lines) arcs = arcs || l.rfind("thick_arc ", 0) == 0;
  EXPECT_TRUE(arcs);
  const std::uint8_t* f = fb(*d);
  // The middle (5.0, 17.4) is pixel (49 or 50, 174); the ring passes 10 pixels away.
  EXPECT_FALSE(doz::testing::pixel(f, 50, 174));
  for (auto [c, r] : {std::pair{60, 174}, {40, 174}, {50, 164}, {50, 184}}) EXPECT_TRUE(doz::testing::pixel(f, c, r)) << c << "," << r;
}

TEST(Converter, NotGerberWritesNothing) {
  auto d = draw({{"x.txt", "hello\n"}});
  EXPECT_EQ(d->result.status, 2);
  EXPECT_EQ(d->result.message, "x.txt: error: not a Gerber (RS-274X) or Excellon drill file");
  EXPECT_TRUE(d->lines.empty());
}

TEST(Converter, AFileBeyondItsBudgetStopsWithTheBoundPassed) {
  // 30 pads, each one operation and 5 rows at zoom 1; a region of 20 rows.
  std::string pads = std::string(kHead) + "%ADD10C,0.4*%D10*";
  for (int k = 0; k < 30; ++k) pads += "X" + std::to_string(1000000 + k * 500000) + "Y10000000D03*";
  const std::string region = std::string(kHead) + "G36*X0Y0D02*X2000000Y0D01*X2000000Y2000000D01*X0Y0D01*G37*M02*";
  struct Case {
    std::string text;
    Budget budget;
    std::string says;
  };
  const Case cases[] = {
      {pads + "M02*", Budget{20, 3e8, 1e8}, "more than 20 driver operations"},
      {pads + "M02*", Budget{20'000'000, 3e8, 100}, "more than 100 screen rows of figures"},
      {pads + "M02*", Budget{20'000'000, 3e8, 3e6}, ""},
      {region, Budget{20'000'000, 20, 1e8}, "more than 20 pixels to scan-convert"},
      {region, Budget{}, ""},
  };
  for (const Case& c : cases) {
    auto d = draw({{"b.gbr", c.text}}, c.budget);
    if (c.says.empty()) {
      EXPECT_EQ(d->result.status, 0) << d->result.message;
    } else {
      EXPECT_EQ(d->result.status, 2);
      EXPECT_NE(d->result.message.find("b.gbr:1: error: too much to draw: " + c.says), std::string::npos)
          << d->result.message;
    }
  }
}

}  // namespace
}  // namespace doz::gerber
