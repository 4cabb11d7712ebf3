// Random host arguments by operation and argument name.
#include "support/random_calls.h"

#include <algorithm>
#include <string>
#include <vector>

#include <doz/state/state_ops.h>

namespace doz::testing {

namespace {

// Negative values wrap to their 16-bit two's complement form: -30 becomes FFE2.
std::uint16_t w16(int v) { return static_cast<std::uint16_t>(v); }

}  // namespace

void apply(Rig& rig, const View& view) {
  state::set_clip_window(rig.d(), view.xmin, view.ymin, view.xmax, view.ymax);
  state::set_screen_offset(rig.d(), view.offset_x, view.offset_y);
  state::set_zoom(rig.d(), view.zoom);
}

// Operations with special ranges are handled by index first; the rest go by argument name, and an
// unknown name gets any 16-bit value.
std::uint16_t RandomCalls::word_for(int index, std::string_view name, const View& view) {
  // Zoom 0 counts as 1, since a factor of 0 would collapse the ranges scaled by it.
  const int z = view.zoom == 0 ? 1 : view.zoom;
  // Points reach past the window on both sides so that clipping is exercised: a window of 0 to 719
  // at zoom 2 gives -80 to 799.
  const auto x = [&] { return w16(uniform(view.xmin - 40 * z, view.xmax + 40 * z)); };
  const auto y = [&] { return w16(uniform(view.ymin - 40 * z, view.ymax + 40 * z)); };
  switch (index) {
    case 8: return w16(uniform(0, 20));                                   // set_colour
    case 10: return w16(uniform(1, 4));                                   // set_zoom
    case 11:                                                              // set_clip_window
      // The two ranges overlap from 150 to 200, so now and then a minimum exceeds its maximum, as
      // with 180 and 160.
      return name == "xmin" || name == "ymin" ? w16(uniform(-50, 200)) : w16(uniform(150, 800));
    case 12: return w16(uniform(-30, 120));                               // set_screen_offset
    case 14: return name == "kind" ? w16(uniform(0, 1)) : w16(uniform(0, 40));  // set_cursor_shape
    case 51: return name == "first" ? w16(uniform(0, 360)) : w16(uniform(0, 190));  // capture_rows
    default: break;
  }
  if (name == "x" || name == "x1" || name == "x2" || name == "xc" || name == "xs" || name == "xe") return x();
  if (name == "y" || name == "y1" || name == "y2" || name == "yc" || name == "ys" || name == "ye") return y();
  if (name == "dx" || name == "dy") return w16(uniform(-150 * z, 150 * z));
  if (name == "r") return w16(uniform(0, 100 * z));
  if (name == "w") return w16(uniform(0, 30 * z));
  if (name == "a" || name == "b") return w16(uniform(0, 60 * z));
  if (name == "filled" || name == "style" || name == "show") return w16(uniform(0, 1));
  // About one call in eleven gets a tiny, zero or negative spacing; the others get a usable one
  // scaled by the zoom.
  if (name == "spacing") return w16(uniform(0, 10) == 0 ? uniform(-3, 1) : uniform(2, 30) * z);
  if (name == "ox" || name == "oy") return w16(uniform(-50, 50));
  if (name == "size") return w16(uniform(1, 5));
  if (name == "limit") return w16(uniform(0, 30));
  if (name == "max_zoom") return w16(uniform(0, 1) ? 1 : 10);
  return w16(uniform(0, 0xFFFF));
}

Words RandomCalls::arguments(Rig& rig, int index, const View& view, bool wild) {
  const driver::OpInfo& info = driver::kOperations[static_cast<std::size_t>(index)];
  // Starts as all zeros, so words beyond the operation's own arguments are 0.
  Words words{};
  std::size_t w = 0;
  const auto put_far = [&](platform::Far at) {
    words[w++] = at.offset;
    words[w++] = at.segment;
  };
  // Up to 20 characters, about one in eight from 80h up. No zero byte is produced, so a
  // zero-terminated string keeps its full length.
  const auto text = [&] {
    std::string s;
    const int n = uniform(0, 20);
    for (int i = 0; i < n; ++i)
      s += static_cast<char>(uniform(0, 7) == 0 ? uniform(0x80, 0xFF) : uniform(0x20, 0x7F));
    return s;
  };

  if (index == 32) {  // draw_bitmap_rel: bitmap, H, W, dx, dy, A, B, transform
    // Transform 0 comes up in 2 of 9 calls, more often than each of the others.
    const int transform = uniform(0, 8) == 0 ? 0 : uniform(0, 7);
    const int a = uniform(0, 47), b = uniform(0, 47);
    int h = uniform(1, 40), bytes = uniform(1, 6);
    if (transform != 0) {
      const bool quarter = transform & 1;
      // For the other transforms the size follows from A and B, with their roles exchanged when
      // the transform is odd. A = 20, B = 9 gives 21 rows of 2 bytes when odd, and 10 rows of 3
      // bytes when even.
      h = quarter ? a + 1 : b + 1;
      bytes = quarter ? b / 8 + 1 : a / 8 + 1;
    }
    // Large enough for both layouts: the example above with an odd transform takes max(21 * 2, 10
    // * 3) = 42 bytes.
    const std::size_t size = static_cast<std::size_t>(std::max(h * bytes, (b + 1) * (a / 8 + 1)));
    std::vector<std::uint8_t> bitmap(size);
    for (auto& v : bitmap) v = static_cast<std::uint8_t>(uniform(0, 255));
    put_far(rig.place_bytes(bitmap));
    const int z = view.zoom == 0 ? 1 : view.zoom;
    // A braced list is evaluated left to right, so the random draws keep their order and a seed
    // repeats its call.
    for (int v : {h, bytes, uniform(-150 * z, 150 * z), uniform(-150 * z, 150 * z), a, b, transform})
      words[w++] = w16(v);
    return words;
  }

  // Set by the argument `n` and used by a point list, which must therefore come after `n` in the
  // operation's arguments.
  int points = 0;
  for (int i = 0; i < info.arg_count; ++i) {
    const driver::ArgInfo& arg = info.args[static_cast<std::size_t>(i)];
    switch (arg.kind) {
      case driver::ArgKind::Word: {
        std::uint16_t v = word_for(index, arg.name, view);
        if (wild && uniform(0, 15) == 0) v = w16(uniform(0, 0xFFFF));
        // Replaces even a wild value, because the count has to match the list placed in memory.
        if (arg.name == "n") {
          points = uniform(0, 50);
          v = w16(points);
        }
        words[w++] = v;
        break;
      }
      case driver::ArgKind::CountedString: put_far(rig.place_counted(text())); break;
      case driver::ArgKind::ZString: put_far(rig.place_zstring(text())); break;
      case driver::ArgKind::PointList: {
        std::vector<std::uint16_t> list;
        // Two points more than `n` are placed, so even a count of 0 has real data behind its
        // address.
        for (int p = 0; p < points + 2; ++p) {
          list.push_back(word_for(index, "x", view));
          list.push_back(word_for(index, "y", view));
        }
        put_far(rig.place_words(list));
        break;
      }
      case driver::ArgKind::Bitmap: put_far(rig.place_bytes(std::vector<std::uint8_t>(64, 0xA5))); break;
      case driver::ArgKind::WordOut:
      case driver::ArgKind::StatusOut:
      case driver::ArgKind::CaptureOut: put_far(rig.reserve(8)); break;
    }
  }
  return words;
}

}  // namespace doz::testing
