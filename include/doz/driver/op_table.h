// The table of the 52 operations as the host sees it: each entry's name, its word
// arguments in the order the host supplies them, and its result. The dispatcher, the
// image's entry table, `doz ops` and the script reader all read this one definition.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace doz::driver {

enum class ArgKind : std::uint8_t {
  Word,           // one 16-bit word
  WordOut,        // far address of a word the driver writes
  StatusOut,      // far address of the StatusByte
  CountedString,  // far address of a CountedString
  ZString,        // far address of a zero-terminated string
  PointList,      // far address of a list of (x, y) word pairs
  Bitmap,         // far address of a one-bit bitmap
  CaptureOut,     // far address of a CaptureDescriptor the driver writes
};

constexpr bool is_far(ArgKind k) { return k != ArgKind::Word; }
// Host bytes the driver writes through a far argument of this kind.
constexpr int written_bytes(ArgKind k) {
  switch (k) {
    case ArgKind::StatusOut: return 1;
    case ArgKind::WordOut: return 2;
    case ArgKind::CaptureOut: return 6;  // far address of the rows, bytes per row
    default: return 0;
  }
}
constexpr bool is_written(ArgKind k) { return written_bytes(k) != 0; }

enum class ResultKind : std::uint8_t { None, Word, Byte, Far };

struct ArgInfo {
  std::string_view name;
  ArgKind kind = ArgKind::Word;
};

struct OpInfo {
  std::string_view name;
  std::uint8_t arg_count = 0;
  std::array<ArgInfo, 8> args{};
  ResultKind result = ResultKind::None;

  // Words the operation consumes: a far address counts as two (offset, then segment).
  constexpr int word_count() const {
    int n = 0;
    for (int i = 0; i < arg_count; ++i) n += is_far(args[i].kind) ? 2 : 1;
    return n;
  }

  // Calls `f(offset, segment, bytes)` for each far argument the driver writes, its
  // address read from the call's words.
  template <class F>
  constexpr void for_each_written(const std::uint16_t* words, F&& f) const {
    int w = 0;
    for (int i = 0; i < arg_count; ++i) {
      if (!is_far(args[i].kind)) {
        ++w;
        continue;
      }
      if (is_written(args[i].kind)) f(words[w], words[w + 1], written_bytes(args[i].kind));
      w += 2;
    }
  }
};

inline constexpr int kOperationCount = 52;
inline constexpr int kMaxOperationWords = 9;

namespace detail {
using K = ArgKind;
using R = ResultKind;
constexpr ArgInfo W(std::string_view n) { return {n, K::Word}; }
constexpr ArgInfo F(std::string_view n, K k) { return {n, k}; }
}  // namespace detail

// clang-format off
inline constexpr std::array<OpInfo, kOperationCount> kOperations = [] {
  using namespace detail;
  return std::array<OpInfo, kOperationCount>{{
    /* 0*/ {"open_graphics", 3, {F("segment", K::WordOut), W("max_zoom"), F("status", K::StatusOut)}, R::Word},
    /* 1*/ {"close_graphics", 0, {}, R::None},
    /* 2*/ {"alloc_buffers", 3, {F("segment", K::WordOut), W("max_zoom"), F("status", K::StatusOut)}, R::Word},
    /* 3*/ {"free_buffers", 0, {}, R::None},
    /* 4*/ {"get_work_buffer", 0, {}, R::Far},
    /* 5*/ {"draw_banner", 0, {}, R::None},
    /* 6*/ {"get_screen_extent", 2, {F("column", K::WordOut), F("row", K::WordOut)}, R::None},
    /* 7*/ {"get_colour", 0, {}, R::Byte},
    /* 8*/ {"set_colour", 1, {W("index")}, R::None},
    /* 9*/ {"get_zoom", 0, {}, R::Word},
    /*10*/ {"set_zoom", 1, {W("zoom")}, R::None},
    /*11*/ {"set_clip_window", 4, {W("xmin"), W("ymin"), W("xmax"), W("ymax")}, R::None},
    /*12*/ {"set_screen_offset", 2, {W("x"), W("y")}, R::None},
    /*13*/ {"set_cursor", 3, {W("show"), W("x"), W("y")}, R::None},
    /*14*/ {"set_cursor_shape", 2, {W("kind"), W("size")}, R::None},
    /*15*/ {"push_state", 0, {}, R::None},
    /*16*/ {"pop_state", 0, {}, R::None},
    /*17*/ {"thick_arc", 8, {W("xc"), W("yc"), W("xs"), W("ys"), W("xe"), W("ye"), W("r"), W("w")}, R::None},
    /*18*/ {"no_op3", 3, {W("a"), W("b"), W("c")}, R::None},
    /*19*/ {"wide_line", 4, {W("x1"), W("y1"), W("x2"), W("y2")}, R::None},
    /*20*/ {"wide_line_rel", 2, {W("dx"), W("dy")}, R::None},
    /*21*/ {"obround", 5, {W("x"), W("y"), W("a"), W("b"), W("filled")}, R::None},
    /*22*/ {"obround_rel", 5, {W("dx"), W("dy"), W("a"), W("b"), W("filled")}, R::None},
    /*23*/ {"styled_line", 4, {W("x1"), W("y1"), W("x2"), W("y2")}, R::None},
    /*24*/ {"styled_line_rel", 2, {W("dx"), W("dy")}, R::None},
    /*25*/ {"dot_grid", 1, {W("spacing")}, R::None},
    /*26*/ {"dot_grid_offset", 3, {W("spacing"), W("ox"), W("oy")}, R::None},
    /*27*/ {"plot_points", 2, {W("n"), F("points", K::PointList)}, R::None},
    /*28*/ {"line", 4, {W("x1"), W("y1"), W("x2"), W("y2")}, R::None},
    /*29*/ {"line_rel", 2, {W("dx"), W("dy")}, R::None},
    /*30*/ {"move_to", 2, {W("x"), W("y")}, R::None},
    /*31*/ {"move_rel", 2, {W("dx"), W("dy")}, R::None},
    /*32*/ {"draw_bitmap_rel", 8, {F("bitmap", K::Bitmap), W("h"), W("w"), W("dx"), W("dy"), W("a"), W("b"), W("transform")}, R::None},
    /*33*/ {"bitmap_text_z", 4, {W("limit"), F("text", K::ZString), W("x"), W("y")}, R::None},
    /*34*/ {"bitmap_text_z_rel", 4, {W("limit"), F("text", K::ZString), W("dx"), W("dy")}, R::None},
    /*35*/ {"stroke_text_z", 5, {W("limit"), F("text", K::ZString), W("x"), W("y"), W("size")}, R::None},
    /*36*/ {"stroke_text_z_rel", 5, {W("limit"), F("text", K::ZString), W("dx"), W("dy"), W("size")}, R::None},
    /*37*/ {"bitmap_text", 3, {F("text", K::CountedString), W("x"), W("y")}, R::None},
    /*38*/ {"bitmap_text_rel", 3, {F("text", K::CountedString), W("dx"), W("dy")}, R::None},
    /*39*/ {"stroke_text", 4, {F("text", K::CountedString), W("x"), W("y"), W("size")}, R::None},
    /*40*/ {"stroke_text_rel", 4, {F("text", K::CountedString), W("dx"), W("dy"), W("size")}, R::None},
    /*41*/ {"thick_segment", 6, {W("x1"), W("y1"), W("x2"), W("y2"), W("w"), W("style")}, R::None},
    /*42*/ {"thick_segment_rel", 4, {W("dx"), W("dy"), W("w"), W("style")}, R::None},
    /*43*/ {"clear_rect", 4, {W("x1"), W("y1"), W("x2"), W("y2")}, R::None},
    /*44*/ {"fill_rect", 4, {W("x1"), W("y1"), W("x2"), W("y2")}, R::None},
    /*45*/ {"invert_rect", 4, {W("x1"), W("y1"), W("x2"), W("y2")}, R::None},
    /*46*/ {"set_xor_mode", 0, {}, R::None},
    /*47*/ {"set_or_mode", 0, {}, R::None},
    /*48*/ {"set_xor_mode", 0, {}, R::None},
    /*49*/ {"save_rect", 4, {W("x1"), W("y1"), W("x2"), W("y2")}, R::None},
    /*50*/ {"restore_rect", 0, {}, R::None},
    /*51*/ {"capture_rows", 3, {W("first"), W("count"), F("descriptor", K::CaptureOut)}, R::None},
  }};
}();
// clang-format on

// The index of the first operation with this name, or -1.
constexpr int find_operation(std::string_view name) {
  for (int i = 0; i < kOperationCount; ++i)
    if (kOperations[i].name == name) return i;
  return -1;
}

namespace detail {
// Never defined: op_index reaches it only for a name the table lacks, and a call of it
// cannot be evaluated at compile time, so such a name does not compile.
int no_operation_of_this_name();
}  // namespace detail

// The table index of an operation, for code that names operations in constants (the
// dispatcher's cases): the first entry with the name, or with `later` = 1 the next one
// (set_xor_mode stands at two indexes).
consteval int op_index(std::string_view name, int later = 0) {
  for (int i = 0; i < kOperationCount; ++i)
    if (kOperations[i].name == name && later-- == 0) return i;
  return detail::no_operation_of_this_name();
}

}  // namespace doz::driver
