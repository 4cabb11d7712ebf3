// The typed screen for C++ hosts: one driver session behind the 52 operations as C++
// calls, with the strings, point lists, bitmaps and answer words the driver needs placed
// in the simulated PC's memory for the caller. Runs the native driver or the real
// 16-bit image under emulation, chosen at construction. Failures throw doz::Error.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <doz/error.h>
#include <doz/host/picture.h>
#include <doz/host/session.h>

// Where the image backend looks last for doz.drv (ScreenOptions::installed_driver_file):
// the CMake package sets it to the installed share/doz/doz.drv (the build tree's doz.drv
// inside the project); pkg-config, which cannot pass a quoted string, gives the bare
// path instead.
#if !defined(DOZ_INSTALLED_DRIVER_FILE) && defined(DOZ_INSTALLED_DRIVER_PATH)
#define DOZ_STRINGIZE_(x) #x
#define DOZ_STRINGIZE(x) DOZ_STRINGIZE_(x)
#define DOZ_INSTALLED_DRIVER_FILE DOZ_STRINGIZE(DOZ_INSTALLED_DRIVER_PATH)
#endif
#ifndef DOZ_INSTALLED_DRIVER_FILE
#define DOZ_INSTALLED_DRIVER_FILE ""
#endif

namespace doz {

enum class Backend : std::uint8_t {
  Native,  // the driver compiled into this program
  Image,   // the real driver file doz.drv, run under x86 emulation
};

struct ScreenOptions {
  Backend backend = Backend::Native;
  // The driver file the image backend runs. Empty: the first of these that exists, the
  // file named by the environment variable DOZ_DRIVER, ../share/doz/doz.drv beside the
  // running program (a program installed in the same prefix as doz, wherever that tree
  // has moved), and installed_driver_file.
  std::string driver_file{};
  // Free paragraphs left in the DOS arena once the driver is loaded; unset: all of it.
  std::optional<std::uint16_t> dos_memory = std::nullopt;
  // The doz.drv of the prefix doz was installed to when this program was built.
  std::string installed_driver_file = DOZ_INSTALLED_DRIVER_FILE;
};

// A world point or offset, as the coordinate calls take them.
struct Point {
  std::int16_t x = 0;
  std::int16_t y = 0;
};

// A rectangle by two corners, edges included, passed as the table's x1, y1, x2, y2
// (xmin, ymin, xmax, ymax for set_clip_window).
struct Rect {
  Point first;
  Point second;
};

// A one-bit bitmap as stored: `height` rows from the top down, each (width + 7) / 8
// bytes, bit 7 of a byte the leftmost pixel, a 1 bit a set pixel.
struct Bitmap {
  std::span<const std::uint8_t> bytes;
  std::int16_t width = 0;   // [pixels]
  std::int16_t height = 0;  // [rows]
};

// Quarter turns and mirroring of draw_bitmap_rel, as seen on the screen.
enum class BlockTransform : std::uint8_t {
  None = 0,
  TurnLeft = 1,  // a quarter turn counter-clockwise
  HalfTurn = 2,
  TurnRight = 3,  // a quarter turn clockwise
  Mirror = 4,     // left to right
  MirrorTurnLeft = 5,
  MirrorHalfTurn = 6,  // flipped top to bottom
  MirrorTurnRight = 7,
};

enum class SegmentStyle : std::uint8_t { Outline = 0, Square = 1, Rounded = 2 };
enum class CursorKind : std::uint8_t { Arrow = 0, Crosshair = 1 };

// What open_graphics and alloc_buffers report.
struct OpenResult {
  std::uint8_t status = 0;         // 0, or the DOS error code (8: not enough memory)
  std::uint16_t work_buffer = 0;   // segment of the work buffer written for the host; 0: none
  bool ok() const { return status == 0; }
};

struct ScreenExtent {
  std::uint16_t last_column = 0;  // 719
  std::uint16_t last_row = 0;     // 347
};

// The driver's 16 KB scratch block: a view of it, valid while the screen lives; empty
// while the driver holds none. Its contents change with every operation that uses it.
struct WorkBuffer {
  std::uint16_t segment = 0;
  std::span<const std::uint8_t> bytes;
  explicit operator bool() const { return !bytes.empty(); }
};

// Rows copied out by capture_rows: `count` rows (at most 182) of `bytes_per_row` bytes,
// in display order (bit 0x80 of a row's first byte is column 0). Empty when the driver
// has no work buffer.
struct CapturedRows {
  std::uint16_t bytes_per_row = 0;
  std::vector<std::uint8_t> rows;
};

class Screen {
 public:
  // Loads the driver into a fresh simulated PC and initialises it (the driver is not yet
  // open). Throws doz::Error when the driver file cannot be run or memory is too small.
  explicit Screen(Backend backend = Backend::Native) : Screen(ScreenOptions{.backend = backend}) {}
  explicit Screen(const ScreenOptions& options);
  ~Screen();
  Screen(Screen&&) noexcept;
  Screen& operator=(Screen&&) noexcept;

  Backend backend() const { return backend_; }
  // True when this doz was built with the image backend.
  static bool image_backend_available();

  // The display memory, 32 KB, rows interleaved over four banks; write it out with
  // doz::write_png, write_pbm or write_raw.
  [[nodiscard]] ScreenMemory memory() const;

  // The operations, in the order of the driver's table. Coordinates are world units
  // unless the name says screen pixels; each throws doz::Error if the image backend fails.
  [[nodiscard]] OpenResult open_graphics(std::uint16_t max_zoom = 1);
  void close_graphics();
  [[nodiscard]] OpenResult alloc_buffers(std::uint16_t max_zoom = 1);
  void free_buffers();
  [[nodiscard]] WorkBuffer get_work_buffer();
  void draw_banner();
  [[nodiscard]] ScreenExtent get_screen_extent();
  [[nodiscard]] std::uint8_t get_colour();
  void set_colour(std::uint16_t index);
  [[nodiscard]] std::uint16_t get_zoom();
  void set_zoom(std::uint16_t zoom);
  void set_clip_window(std::int16_t xmin, std::int16_t ymin, std::int16_t xmax, std::int16_t ymax);
  void set_screen_offset(std::int16_t x, std::int16_t y);  // [screen pixels]
  void set_cursor(bool show, std::int16_t x, std::int16_t y);
  void set_cursor_shape(CursorKind kind, std::int16_t size);
  void push_state();
  void pop_state();
  void thick_arc(std::int16_t xc, std::int16_t yc, std::int16_t xs, std::int16_t ys, std::int16_t xe,
                 std::int16_t ye, std::int16_t r, std::int16_t w);
  void no_op3(std::uint16_t a, std::uint16_t b, std::uint16_t c);
  void wide_line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
  void wide_line_rel(std::int16_t dx, std::int16_t dy);
  void obround(std::int16_t x, std::int16_t y, std::int16_t a, std::int16_t b, bool filled);
  void obround_rel(std::int16_t dx, std::int16_t dy, std::int16_t a, std::int16_t b, bool filled);
  void styled_line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
  void styled_line_rel(std::int16_t dx, std::int16_t dy);
  void dot_grid(std::int16_t spacing);
  void dot_grid_offset(std::int16_t spacing, std::int16_t ox, std::int16_t oy);
  // Point 0 is a world point, each later one an offset from it; the list ends early at
  // an offset (0, 0). An empty list draws nothing.
  void plot_points(std::span<const Point> points);
  void line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
  void line_rel(std::int16_t dx, std::int16_t dy);
  void move_to(std::int16_t x, std::int16_t y);
  void move_rel(std::int16_t dx, std::int16_t dy);
  // Draws `bitmap` turned or mirrored by `transform` at CurrentPoint + (dx, dy). Throws
  // doz::Error when the bytes are fewer than its size needs, or a transformed copy
  // would not fit half of the work buffer.
  void draw_bitmap_rel(const Bitmap& bitmap, std::int16_t dx, std::int16_t dy,
                       BlockTransform transform = BlockTransform::None);
  // The text up to its first zero byte, at most limit + 1 characters (255 at most).
  void bitmap_text_z(std::uint16_t limit, std::string_view text, std::int16_t x, std::int16_t y);
  void bitmap_text_z_rel(std::uint16_t limit, std::string_view text, std::int16_t dx, std::int16_t dy);
  void stroke_text_z(std::uint16_t limit, std::string_view text, std::int16_t x, std::int16_t y, std::int16_t size);
  void stroke_text_z_rel(std::uint16_t limit, std::string_view text, std::int16_t dx, std::int16_t dy,
                         std::int16_t size);
  // At most 255 characters: longer text throws doz::Error.
  void bitmap_text(std::string_view text, std::int16_t x, std::int16_t y);
  void bitmap_text_rel(std::string_view text, std::int16_t dx, std::int16_t dy);
  void stroke_text(std::string_view text, std::int16_t x, std::int16_t y, std::int16_t size);
  void stroke_text_rel(std::string_view text, std::int16_t dx, std::int16_t dy, std::int16_t size);
  // stroke_text's one-shot command: the next stroke character whose low seven bits are
  // below 0x20 is taken from the alternate glyph index.
  void select_alternate_glyph();
  void thick_segment(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t w,
                     SegmentStyle style);
  void thick_segment_rel(std::int16_t dx, std::int16_t dy, std::int16_t w, SegmentStyle style);
  void clear_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
  void fill_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
  void invert_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
  void set_xor_mode();  // table entries 46 and 48
  void set_or_mode();
  void save_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);  // [screen pixels]
  void restore_rect();
  [[nodiscard]] CapturedRows capture_rows(std::uint16_t first, std::uint16_t count);

  // The same calls with points, offsets and rectangles as values (a Point's x and y, a
  // Rect's two corners, in the order the word-for-word forms take them).
  void set_clip_window(Rect window) { set_clip_window(window.first.x, window.first.y, window.second.x, window.second.y); }
  void set_screen_offset(Point at) { set_screen_offset(at.x, at.y); }  // [screen pixels]
  void set_cursor(bool show, Point at) { set_cursor(show, at.x, at.y); }
  void thick_arc(Point centre, Point start, Point end, std::int16_t r, std::int16_t w) {
    thick_arc(centre.x, centre.y, start.x, start.y, end.x, end.y, r, w);
  }
  void wide_line(Point from, Point to) { wide_line(from.x, from.y, to.x, to.y); }
  void wide_line_rel(Point d) { wide_line_rel(d.x, d.y); }
  void obround(Point at, std::int16_t a, std::int16_t b, bool filled) { obround(at.x, at.y, a, b, filled); }
  void obround_rel(Point d, std::int16_t a, std::int16_t b, bool filled) { obround_rel(d.x, d.y, a, b, filled); }
  void styled_line(Point from, Point to) { styled_line(from.x, from.y, to.x, to.y); }
  void styled_line_rel(Point d) { styled_line_rel(d.x, d.y); }
  void dot_grid_offset(std::int16_t spacing, Point origin) { dot_grid_offset(spacing, origin.x, origin.y); }
  void line(Point from, Point to) { line(from.x, from.y, to.x, to.y); }
  void line_rel(Point d) { line_rel(d.x, d.y); }
  void move_to(Point at) { move_to(at.x, at.y); }
  void move_rel(Point d) { move_rel(d.x, d.y); }
  void draw_bitmap_rel(const Bitmap& bitmap, Point d, BlockTransform transform = BlockTransform::None) {
    draw_bitmap_rel(bitmap, d.x, d.y, transform);
  }
  void bitmap_text_z(std::uint16_t limit, std::string_view text, Point at) { bitmap_text_z(limit, text, at.x, at.y); }
  void bitmap_text_z_rel(std::uint16_t limit, std::string_view text, Point d) { bitmap_text_z_rel(limit, text, d.x, d.y); }
  void stroke_text_z(std::uint16_t limit, std::string_view text, Point at, std::int16_t size) {
    stroke_text_z(limit, text, at.x, at.y, size);
  }
  void stroke_text_z_rel(std::uint16_t limit, std::string_view text, Point d, std::int16_t size) {
    stroke_text_z_rel(limit, text, d.x, d.y, size);
  }
  void bitmap_text(std::string_view text, Point at) { bitmap_text(text, at.x, at.y); }
  void bitmap_text_rel(std::string_view text, Point d) { bitmap_text_rel(text, d.x, d.y); }
  void stroke_text(std::string_view text, Point at, std::int16_t size) { stroke_text(text, at.x, at.y, size); }
  void stroke_text_rel(std::string_view text, Point d, std::int16_t size) { stroke_text_rel(text, d.x, d.y, size); }
  void thick_segment(Point from, Point to, std::int16_t w, SegmentStyle style) {
    thick_segment(from.x, from.y, to.x, to.y, w, style);
  }
  void thick_segment_rel(Point d, std::int16_t w, SegmentStyle style) { thick_segment_rel(d.x, d.y, w, style); }
  void clear_rect(Rect r) { clear_rect(r.first.x, r.first.y, r.second.x, r.second.y); }
  void fill_rect(Rect r) { fill_rect(r.first.x, r.first.y, r.second.x, r.second.y); }
  void invert_rect(Rect r) { invert_rect(r.first.x, r.first.y, r.second.x, r.second.y); }
  void save_rect(Rect r) { save_rect(r.first.x, r.first.y, r.second.x, r.second.y); }  // [screen pixels]

  // The word-level table for experts: the session, its simulated PC and Session::call.
  host::Session& session() { return *session_; }

 private:
  Backend backend_;
  std::unique_ptr<host::Session> session_;
};

}  // namespace doz
