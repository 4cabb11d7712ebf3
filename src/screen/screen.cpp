// The typed screen: each operation's C++ arguments placed in host memory as the driver
// reads them, the call made through the session's table, and the words the driver
// wrote for the host read back as values.
#include <doz/screen.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>

#include <doz/driver/op_table.h>
#include "screen/driver_file.h"

namespace doz {

namespace {

using platform::Far;

// The lookup runs while the program is compiled, so each operation below passes a ready constant
// into the session's table and searches no name at run time.
consteval int index_of(std::string_view name) { return driver::find_operation(name); }

// Keeps the 16 bits of a signed coordinate as they are: -1 travels as 0xFFFF and is the same
// number again when read as signed.
constexpr std::uint16_t word(std::int16_t v) { return static_cast<std::uint16_t>(v); }
constexpr std::uint16_t flag(bool v) { return v ? 1 : 0; }

// Host memory for one call's far arguments, zero-filled; emptied before each call.
Far allocate(host::Session& s, std::size_t bytes) {
  // A size above 65,535 is turned away before the allocator is asked, because an offset within one
  // segment has 16 bits. That case and an allocator with no room both end as an empty optional, so
  // one error covers them.
  const auto at = bytes <= 0xFFFF ? s.host_memory().allocate(static_cast<std::uint32_t>(bytes)) : std::nullopt;
  if (!at) throw Error("an argument of " + std::to_string(bytes) + " bytes does not fit the host's memory");
  return *at;
}

// Copies `bytes` to the start of a block of `room` bytes; what `room` adds beyond them stays zero
// from the allocation. The caller must pass a `room` of at least `bytes.size()`.
Far place(host::Session& s, std::span<const std::uint8_t> bytes, std::size_t room) {
  const Far at = allocate(s, room);
  auto& memory = s.pc().memory();
  // The 16-bit cast loses nothing, since allocate has already refused a block longer than 65,535
  // bytes.
  for (std::size_t i = 0; i < bytes.size(); ++i) memory.write8(at.plus(static_cast<std::uint16_t>(i)), bytes[i]);
  return at;
}

// A view of the same characters, not a copy, so the text must stay alive while the result is used.
std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A CountedString: the count byte, then the characters.
Far place_counted(host::Session& s, std::string_view text) {
  // The count has to fit one byte. The test comes before the allocation, so a longer text writes
  // nothing; 255 characters take 256 bytes with their count.
  if (text.size() > 255) throw Error("a counted string holds at most 255 characters, not " + std::to_string(text.size()));
  const Far at = allocate(s, text.size() + 1);
  auto& memory = s.pc().memory();
  memory.write8(at, static_cast<std::uint8_t>(text.size()));
  // The characters begin at offset 1, behind the count: "AB" is stored as 02 41 42.
  for (std::size_t i = 0; i < text.size(); ++i)
    memory.write8(at.plus(static_cast<std::uint16_t>(i + 1)), static_cast<std::uint8_t>(text[i]));
  return at;
}

// A zero-terminated string: the characters and the zero the allocation left after them.
Far place_zero_terminated(host::Session& s, std::string_view text) { return place(s, as_bytes(text), text.size() + 1); }

// Turns a failure text held by the session into an exception. It is asked for once after the
// session is created and again after each operation.
void check_image(const host::Session& s) {
  if (const std::string failure = s.failure(); !failure.empty()) throw Error("the driver image failed: " + failure);
}

// The length of `words` is not passed on, so the array must hold as many words as the operation
// reads, in its order. The failure test runs before the result is returned, so a caller does not
// go on to read answers from a failed call.
driver::OpResult call(host::Session& s, int index, std::span<const std::uint16_t> words) {
  const driver::OpResult r = s.call(index, words.data());
  check_image(s);
  return r;
}

// An operation whose arguments are words only.
template <class... Words>
driver::OpResult call_words(host::Session& s, int index, Words... w) {
  // No far argument is placed here, but the reset still ends the life of the previous call's
  // blocks. Answers in host memory must therefore be read before the next operation.
  s.host_memory().reset();
  // The extra zero at the end gives the array an element even for an operation without arguments,
  // so `data()` points at a real word.
  const std::array<std::uint16_t, sizeof...(Words) + 1> words{static_cast<std::uint16_t>(w)..., 0};
  return call(s, index, words);
}

// The driver file for a screen that names none: the first that exists of $DOZ_DRIVER,
// ../share/doz/doz.drv beside the running program and the file installed with doz.
std::string find_driver_file(const ScreenOptions& options) {
  // `places` holds the candidates in the order they are tried, while `looked` gathers the text for
  // the error, including the note that DOZ_DRIVER is not set.
  std::vector<std::string> places;
  std::string looked;
  // An empty DOZ_DRIVER counts as not set.
  if (const char* named = std::getenv("DOZ_DRIVER"); named && *named) {
    places.push_back(named);
    looked += std::string(named) + " (DOZ_DRIVER)";
  } else {
    looked += "DOZ_DRIVER (not set)";
  }
  std::error_code error;
  // The error code form does not throw when the link cannot be read; the place beside the program
  // is then left out of the search.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    // A program at /usr/bin/doz gives /usr/bin/../share/doz/doz.drv, which is normalised to
    // /usr/share/doz/doz.drv by its text alone, without a look at the disk.
    places.push_back((program.parent_path() / ".." / "share" / "doz" / "doz.drv").lexically_normal().string());
    looked += ", " + places.back();
  }
  if (!options.installed_driver_file.empty()) {
    places.push_back(options.installed_driver_file);
    looked += ", " + places.back();
  }
  // A DOZ_DRIVER that names no regular file does not end the search; the later places are still
  // tried. A place that cannot be examined counts as absent, because the error code takes the
  // failure.
  for (const std::string& place : places)
    if (std::filesystem::is_regular_file(place, error)) return place;
  throw Error("the image backend found no doz.drv; it looked at " + looked +
              " (ScreenOptions::driver_file names one)");
}

}  // namespace

// A driver file named in the options is opened without any search. The image has to be opened
// before the session, which receives it through its options; if either step throws, no Screen
// comes into being.
Screen::Screen(const ScreenOptions& options) : backend_(options.backend) {
  host::SessionOptions so;
  so.dos_memory = options.dos_memory;
  if (backend_ == Backend::Image) {
    so.image = screen::open_driver_file(options.driver_file.empty() ? find_driver_file(options) : options.driver_file);
  }
  session_ = host::Session::create(so);
  // An image can fail while the session is being set up, so this is tested before the first
  // operation can be called.
  check_image(*session_);
}

Screen::~Screen() = default;
Screen::Screen(Screen&&) noexcept = default;
Screen& Screen::operator=(Screen&&) noexcept = default;

bool Screen::image_backend_available() { return screen::image_backend_built(); }

ScreenMemory Screen::memory() const { return ScreenMemory{session_->pc().display(), kScreenBytes}; }

OpenResult Screen::open_graphics(std::uint16_t max_zoom) {
  session_->host_memory().reset();
  const Far answers = allocate(*session_, 4);  // the segment word, then the status byte
  // Far pointers go as offset, then segment. The first points at the answer word, and the one
  // after `max_zoom` at the byte two further on in the same block.
  const std::uint16_t words[5] = {answers.offset, answers.segment, max_zoom, answers.plus(2).offset, answers.segment};
  call(*session_, index_of("open_graphics"), words);
  auto& memory = session_->pc().memory();
  // The status byte comes first in the result although it lies second in memory. Both are copied
  // out here, before a later call resets the block.
  return {memory.read8(answers.plus(2)), memory.read16(answers)};
}

void Screen::close_graphics() { call_words(*session_, index_of("close_graphics")); }

OpenResult Screen::alloc_buffers(std::uint16_t max_zoom) {
  session_->host_memory().reset();
  const Far answers = allocate(*session_, 4);
  // The same five words and the same answer block as in open_graphics; what differs is the
  // operation called.
  const std::uint16_t words[5] = {answers.offset, answers.segment, max_zoom, answers.plus(2).offset, answers.segment};
  call(*session_, index_of("alloc_buffers"), words);
  auto& memory = session_->pc().memory();
  return {memory.read8(answers.plus(2)), memory.read16(answers)};
}

void Screen::free_buffers() { call_words(*session_, index_of("free_buffers")); }

WorkBuffer Screen::get_work_buffer() {
  const driver::OpResult r = call_words(*session_, index_of("get_work_buffer"));
  // Segment 0 is taken as no buffer and gives an empty WorkBuffer.
  if (r.segment == 0) return {};
  // Real-mode addressing: the segment counts units of 16 bytes, so 0x9000:0x0010 is 0x90000 + 0x10
  // = 0x90010.
  const std::uint32_t at = (std::uint32_t{r.segment} << 4) + r.value;
  // 0x400 units of 16 bytes are 16,384 bytes.
  constexpr std::uint32_t kBytes = std::uint32_t{0x400} << 4;
  // A buffer that would run past the end of the machine's memory keeps its segment in the answer
  // but gets an empty view, so the pointer below stays within memory.
  if (at + kBytes > platform::kMemorySize) return {r.segment, {}};
  // The view points straight into the session's memory: later driver calls show through it, and it
  // must not be used once the session is gone.
  return {r.segment, {session_->pc().memory().data() + at, kBytes}};
}

void Screen::draw_banner() { call_words(*session_, index_of("draw_banner")); }

ScreenExtent Screen::get_screen_extent() {
  session_->host_memory().reset();
  // Two answer words, at offsets 0 and 2, each passed to the driver by its own far pointer.
  const Far answers = allocate(*session_, 4);
  const std::uint16_t words[4] = {answers.offset, answers.segment, answers.plus(2).offset, answers.segment};
  call(*session_, index_of("get_screen_extent"), words);
  auto& memory = session_->pc().memory();
  return {memory.read16(answers), memory.read16(answers.plus(2))};
}

std::uint8_t Screen::get_colour() {
  // Takes the low byte of the result word and drops the high one.
  return static_cast<std::uint8_t>(call_words(*session_, index_of("get_colour")).value);
}
void Screen::set_colour(std::uint16_t index) { call_words(*session_, index_of("set_colour"), index); }
std::uint16_t Screen::get_zoom() {
  return call_words(*session_, index_of("get_zoom")).value;
}
void Screen::set_zoom(std::uint16_t zoom) { call_words(*session_, index_of("set_zoom"), zoom); }
// The words go out in the order of the parameters, as in the other operations that take words
// alone. The window is not tested or put in order here.
void Screen::set_clip_window(std::int16_t xmin, std::int16_t ymin, std::int16_t xmax, std::int16_t ymax) {
  call_words(*session_, index_of("set_clip_window"), word(xmin), word(ymin), word(xmax), word(ymax));
}
void Screen::set_screen_offset(std::int16_t x, std::int16_t y) { call_words(*session_, index_of("set_screen_offset"), word(x), word(y)); }
void Screen::set_cursor(bool show, std::int16_t x, std::int16_t y) {
  call_words(*session_, index_of("set_cursor"), flag(show), word(x), word(y));
}
// The enumerator's number is what the driver receives, so changing the values of CursorKind
// changes the call.
void Screen::set_cursor_shape(CursorKind kind, std::int16_t size) {
  call_words(*session_, index_of("set_cursor_shape"), static_cast<std::uint16_t>(kind), word(size));
}
void Screen::push_state() { call_words(*session_, index_of("push_state")); }
void Screen::pop_state() { call_words(*session_, index_of("pop_state")); }
void Screen::thick_arc(std::int16_t xc, std::int16_t yc, std::int16_t xs, std::int16_t ys, std::int16_t xe,
                       std::int16_t ye, std::int16_t r, std::int16_t w) {
  call_words(*session_, index_of("thick_arc"), word(xc), word(yc), word(xs), word(ys), word(xe), word(ye), word(r), word(w));
}
void Screen::no_op3(std::uint16_t a, std::uint16_t b, std::uint16_t c) { call_words(*session_, index_of("no_op3"), a, b, c); }
void Screen::wide_line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  call_words(*session_, index_of("wide_line"), word(x1), word(y1), word(x2), word(y2));
}
void Screen::wide_line_rel(std::int16_t dx, std::int16_t dy) { call_words(*session_, index_of("wide_line_rel"), word(dx), word(dy)); }
void Screen::obround(std::int16_t x, std::int16_t y, std::int16_t a, std::int16_t b, bool filled) {
  call_words(*session_, index_of("obround"), word(x), word(y), word(a), word(b), flag(filled));
}
void Screen::obround_rel(std::int16_t dx, std::int16_t dy, std::int16_t a, std::int16_t b, bool filled) {
  call_words(*session_, index_of("obround_rel"), word(dx), word(dy), word(a), word(b), flag(filled));
}
void Screen::styled_line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  call_words(*session_, index_of("styled_line"), word(x1), word(y1), word(x2), word(y2));
}
void Screen::styled_line_rel(std::int16_t dx, std::int16_t dy) { call_words(*session_, index_of("styled_line_rel"), word(dx), word(dy)); }
void Screen::dot_grid(std::int16_t spacing) { call_words(*session_, index_of("dot_grid"), word(spacing)); }
void Screen::dot_grid_offset(std::int16_t spacing, std::int16_t ox, std::int16_t oy) {
  call_words(*session_, index_of("dot_grid_offset"), word(spacing), word(ox), word(oy));
}

void Screen::plot_points(std::span<const Point> points) {
  // An empty list returns before host memory is reset or the driver is called.
  if (points.empty()) return;
  session_->host_memory().reset();
  // Each point takes four bytes: 16,383 points need 65,532 and fit one block, while 16,384 would
  // need 65,536.
  if (points.size() > 0xFFFF / 4) throw Error("plot_points takes at most 16383 points, not " + std::to_string(points.size()));
  const Far at = allocate(*session_, points.size() * 4);
  auto& memory = session_->pc().memory();
  // x lies at 4i and y two bytes after it, so point 2 occupies offsets 8 and 10. With the limit
  // above, the largest offset is 65,530 and the casts do not wrap.
  for (std::size_t i = 0; i < points.size(); ++i) {
    memory.write16(at.plus(static_cast<std::uint16_t>(4 * i)), word(points[i].x));
    memory.write16(at.plus(static_cast<std::uint16_t>(4 * i + 2)), word(points[i].y));
  }
  // The count goes before the far address of the points.
  const std::uint16_t words[3] = {static_cast<std::uint16_t>(points.size()), at.offset, at.segment};
  call(*session_, index_of("plot_points"), words);
}

void Screen::line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  call_words(*session_, index_of("line"), word(x1), word(y1), word(x2), word(y2));
}
void Screen::line_rel(std::int16_t dx, std::int16_t dy) { call_words(*session_, index_of("line_rel"), word(dx), word(dy)); }
void Screen::move_to(std::int16_t x, std::int16_t y) { call_words(*session_, index_of("move_to"), word(x), word(y)); }
void Screen::move_rel(std::int16_t dx, std::int16_t dy) { call_words(*session_, index_of("move_rel"), word(dx), word(dy)); }

void Screen::draw_bitmap_rel(const Bitmap& bitmap, std::int16_t dx, std::int16_t dy, BlockTransform transform) {
  // This test comes first so that `a` and `b` below are not negative.
  if (bitmap.width < 1 || bitmap.height < 1)
    throw Error("a bitmap is at least 1 x 1 pixels, not " + std::to_string(bitmap.width) + " x " +
                std::to_string(bitmap.height));
  // `a` and `b` are the last column and the last row, counted from 0, not the width and height.
  const std::int32_t a = bitmap.width - 1, b = bitmap.height - 1;
  // Rows are padded to whole bytes. A 9 x 3 bitmap has a = 8, so 8 / 8 + 1 = 2 bytes per row and 6
  // bytes in all.
  const std::size_t stored = static_cast<std::size_t>(a / 8 + 1) * static_cast<std::size_t>(bitmap.height);
  if (bitmap.bytes.size() < stored)
    throw Error("a " + std::to_string(bitmap.width) + " x " + std::to_string(bitmap.height) + " bitmap needs " +
                std::to_string(stored) + " bytes, not " + std::to_string(bitmap.bytes.size()));
  // The drawn form: a quarter turn swaps rows and columns.
  const auto t = static_cast<std::uint16_t>(transform);
  // The lowest bit of the transform's number marks the quarter turns, so the values of
  // BlockTransform must keep that meaning.
  const bool quarter = (t & 1) != 0;
  // For the 9 x 3 bitmap a quarter turn gives 9 rows of 2 / 8 + 1 = 1 byte; without one it stays
  // at 3 rows of 2 bytes.
  const std::int32_t rows = quarter ? a + 1 : b + 1;
  const std::int32_t row_bytes = quarter ? b / 8 + 1 : a / 8 + 1;
  // Transform 0 skips these limits and has to fit a host memory block alone. The last product is a
  // separate limit: 256 x 256 pixels take exactly 8,192 bytes before and after, yet 264 * 264 =
  // 69,696 is refused, while 256 x 240 gives 264 * 248 = 65,472 and passes.
  if (t != 0 && (stored > 0x2000 || rows * row_bytes > 0x2000 || (a + 9) * (b + 9) >= 0x10000))
    throw Error("a transformed bitmap must fit 8 KB before and after the transform");
  session_->host_memory().reset();
  // Bytes beyond the needed size are left behind; a longer span is accepted and its first `stored`
  // bytes are used.
  const Far at = place(*session_, bitmap.bytes.first(stored), stored);
  // `rows` and `row_bytes` describe the drawn form, while `a` and `b` still describe the bitmap as
  // stored. After a quarter turn the two pairs differ, so they cannot stand in for each other.
  const std::uint16_t words[9] = {at.offset,
                                  at.segment,
                                  static_cast<std::uint16_t>(rows),
                                  static_cast<std::uint16_t>(row_bytes),
                                  word(dx),
                                  word(dy),
                                  static_cast<std::uint16_t>(a),
                                  static_cast<std::uint16_t>(b),
                                  t};
  call(*session_, index_of("draw_bitmap_rel"), words);
}

// The text operations: the string's far address after the limit (zero-terminated) or
// first (counted), then the coordinates and size.
namespace {

// `limit` is passed on as given, without a comparison with the text's length. An empty text still
// gets a block of one byte, its closing zero.
template <class... Words>
void z_text(host::Session& s, int index, std::uint16_t limit, std::string_view text, Words... w) {
  s.host_memory().reset();
  const Far at = place_zero_terminated(s, text);
  const std::array<std::uint16_t, 3 + sizeof...(Words)> words{limit, at.offset, at.segment, static_cast<std::uint16_t>(w)...};
  call(s, index, words);
}

// There is no limit word here because the count byte carries the length. A text over 255
// characters throws in place_counted, before the driver is called.
template <class... Words>
void counted_text(host::Session& s, int index, std::string_view text, Words... w) {
  s.host_memory().reset();
  const Far at = place_counted(s, text);
  const std::array<std::uint16_t, 2 + sizeof...(Words)> words{at.offset, at.segment, static_cast<std::uint16_t>(w)...};
  call(s, index, words);
}

}  // namespace

void Screen::bitmap_text_z(std::uint16_t limit, std::string_view text, std::int16_t x, std::int16_t y) {
  z_text(*session_, index_of("bitmap_text_z"), limit, text, word(x), word(y));
}
void Screen::bitmap_text_z_rel(std::uint16_t limit, std::string_view text, std::int16_t dx, std::int16_t dy) {
  z_text(*session_, index_of("bitmap_text_z_rel"), limit, text, word(dx), word(dy));
}
// The stroke operations send `size` as one more word after the coordinates; the bitmap ones above
// have none.
void Screen::stroke_text_z(std::uint16_t limit, std::string_view text, std::int16_t x, std::int16_t y,
                           std::int16_t size) {
  z_text(*session_, index_of("stroke_text_z"), limit, text, word(x), word(y), word(size));
}
void Screen::stroke_text_z_rel(std::uint16_t limit, std::string_view text, std::int16_t dx, std::int16_t dy,
                               std::int16_t size) {
  z_text(*session_, index_of("stroke_text_z_rel"), limit, text, word(dx), word(dy), word(size));
}
void Screen::bitmap_text(std::string_view text, std::int16_t x, std::int16_t y) {
  counted_text(*session_, index_of("bitmap_text"), text, word(x), word(y));
}
void Screen::bitmap_text_rel(std::string_view text, std::int16_t dx, std::int16_t dy) {
  counted_text(*session_, index_of("bitmap_text_rel"), text, word(dx), word(dy));
}
void Screen::stroke_text(std::string_view text, std::int16_t x, std::int16_t y, std::int16_t size) {
  counted_text(*session_, index_of("stroke_text"), text, word(x), word(y), word(size));
}
void Screen::stroke_text_rel(std::string_view text, std::int16_t dx, std::int16_t dy, std::int16_t size) {
  counted_text(*session_, index_of("stroke_text_rel"), text, word(dx), word(dy), word(size));
}

void Screen::select_alternate_glyph() {
  // The command is a CountedString of count 0 followed by 0xFF.
  session_->host_memory().reset();
  // place_counted cannot build this: an empty text would give the count alone, and a text of one
  // 0xFF would give a count of 1.
  const std::uint8_t command[2] = {0x00, 0xFF};
  const Far at = place(*session_, command, sizeof command);
  // The coordinates and the size are sent as zeros, since stroke_text reads five words whatever
  // the string holds.
  const std::uint16_t words[5] = {at.offset, at.segment, 0, 0, 0};
  call(*session_, index_of("stroke_text"), words);
}

// The style's number goes last, after the width.
void Screen::thick_segment(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t w,
                           SegmentStyle style) {
  call_words(*session_, index_of("thick_segment"), word(x1), word(y1), word(x2), word(y2), word(w), static_cast<std::uint16_t>(style));
}
void Screen::thick_segment_rel(std::int16_t dx, std::int16_t dy, std::int16_t w, SegmentStyle style) {
  call_words(*session_, index_of("thick_segment_rel"), word(dx), word(dy), word(w), static_cast<std::uint16_t>(style));
}
void Screen::clear_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  call_words(*session_, index_of("clear_rect"), word(x1), word(y1), word(x2), word(y2));
}
void Screen::fill_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  call_words(*session_, index_of("fill_rect"), word(x1), word(y1), word(x2), word(y2));
}
void Screen::invert_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  call_words(*session_, index_of("invert_rect"), word(x1), word(y1), word(x2), word(y2));
}
void Screen::set_xor_mode() { call_words(*session_, index_of("set_xor_mode")); }
void Screen::set_or_mode() { call_words(*session_, index_of("set_or_mode")); }
// Nothing comes back to the caller, and restore_rect takes no arguments, so the two are linked by
// what the driver keeps between the calls.
void Screen::save_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  call_words(*session_, index_of("save_rect"), word(x1), word(y1), word(x2), word(y2));
}
void Screen::restore_rect() { call_words(*session_, index_of("restore_rect")); }

CapturedRows Screen::capture_rows(std::uint16_t first, std::uint16_t count) {
  session_->host_memory().reset();
  // Six bytes for three words: the far address of the rows in the first two and the bytes per row
  // in the third.
  const Far descriptor = allocate(*session_, 6);
  const std::uint16_t words[4] = {first, count, descriptor.offset, descriptor.segment};
  call(*session_, index_of("capture_rows"), words);
  auto& memory = session_->pc().memory();
  const Far rows{memory.read16(descriptor), memory.read16(descriptor.plus(2))};
  CapturedRows c;
  c.bytes_per_row = memory.read16(descriptor.plus(4));
  // A null segment gives an empty result. So does a row length of 0, which would otherwise be the
  // divisor in the next step.
  if (rows.segment == 0 || c.bytes_per_row == 0) return {};
  // The rows lie in the 16 KB work buffer: never more than it holds.
  const std::size_t bytes = std::min<std::size_t>(std::size_t{count} * c.bytes_per_row,
                                                  0x4000 / c.bytes_per_row * std::size_t{c.bytes_per_row});
  // The cap is cut to whole rows. At 90 bytes per row 16,384 / 90 = 182 rows, or 16,380 bytes, so
  // a request for 200 rows (18,000 bytes) gets those 182.
  c.rows.resize(bytes);
  // The rows are copied out, so the result stays valid when a later call reuses the buffer.
  for (std::size_t i = 0; i < bytes; ++i) c.rows[i] = memory.read8(rows.plus(static_cast<std::uint16_t>(i)));
  return c;
}

}  // namespace doz
