// Text and images: bitmap-font and stroke-font strings of growing length, the banner,
// and bitmap blocks at aligned and unaligned columns with every transform.
#include <random>
#include <string>

#include "support/figures.h"
#include "support/registry.h"

namespace doz::bench {

namespace {

// A seeded random block of `rows` rows of `width` bytes, the same in every run.
std::vector<std::uint8_t> block_bits(int width, int rows) {
  std::mt19937 random(20240611u);
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(width * rows));
  for (auto& b : bits) b = static_cast<std::uint8_t>(random());
  return bits;
}

void add_text(const std::string& name, int index, int length, int column, int size) {
  add(name + "/doz", [index, length, column, size](benchmark::State& s) {
    BenchHost h;
    const platform::Far text = h.place_counted(figures::text_of(length));
    const Words w = size > 0 ? words({}, text, {column, 150, size}) : words({}, text, {column, 150});
    const double changed = h.changed_by(index, w);
    const double px = h.pixels_of(index, w);
    for (auto _ : s) h.call(index, w);
    report(s, px);
    report_changed(s, changed);
  });
}

// Draws the block with its top-left corner at (column, 40): move_to puts the current
// point there once and the block is drawn at offset (0, 0), which leaves it in place.
void add_block(const std::string& name, const figures::Block& b, int column, int transform) {
  add(name + "/doz", [b, column, transform](benchmark::State& s) {
    BenchHost h;
    const std::vector<std::uint8_t> bits = block_bits(b.width_bytes, b.rows);
    const platform::Far at = h.place_bytes(bits);
    // The stored block is square, so every transform draws it with the same W and H.
    const int a = 8 * b.width_bytes - 1;
    const int bb = b.rows - 1;
    const Words w = words({}, at, {b.rows, b.width_bytes, 0, 0, a, bb, transform});
    const Words corner = words({column, 40});
    h.call(op("move_to"), corner);
    const double changed = h.changed_by(op("draw_bitmap_rel"), w);
    const double px = h.pixels_of(op("draw_bitmap_rel"), w);
    for (auto _ : s) h.call(op("draw_bitmap_rel"), w);
    report(s, px, double(b.width_bytes) * b.rows);
    report_changed(s, changed);
  });
}

}  // namespace

void register_text() {
  for (int length : figures::kTextLengths) {
    const std::string n = std::to_string(length);
    add_text("bitmap_text/" + n + "/aligned", op("bitmap_text"), length, 0, 0);
    add_text("bitmap_text/" + n + "/unaligned", op("bitmap_text"), length, 3, 0);
    for (int size : figures::kStrokeSizes) {
      if (length * 8 * size > 720) continue;
      add_text("stroke_text/" + n + "/s" + std::to_string(size), op("stroke_text"), length, 3, size);
    }
  }
  add_doz("draw_banner/80", op("draw_banner"), {});

  figures::for_each_block_figure(add_block);
}

}  // namespace doz::bench
