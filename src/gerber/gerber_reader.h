// The RS-274X reader: takes a Gerber layer in pieces of any size and hands its graphics
// objects to a Sink as each is complete, keeping only the apertures, macros and the
// region being read, so that a file of any length is read in bounded memory.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gerber/board.h"

namespace doz::gerber {

class GerberReader {
 public:
  explicit GerberReader(Sink& sink, ReadOptions options = {});
  ~GerberReader();
  GerberReader(const GerberReader&) = delete;
  GerberReader& operator=(const GerberReader&) = delete;

  // Reads the next piece. After an error, or once the file's end (M02) was read, the
  // rest is ignored.
  void feed(std::string_view bytes);
  // The input ends.
  void finish();

  // The first error, with its line; an error stops the reading.
  const std::string& error() const { return error_; }
  int error_line() const { return error_line_; }
  // Whether the file declared millimetres (%MOMM*% or G71); inches otherwise.
  bool metric() const { return metric_; }

 private:
  void word(std::string_view text, int line);
  void extended(const std::vector<std::pair<std::string, int>>& words);
  void function(std::string_view text, int line);
  void define_aperture(std::string_view text, int line);
  void define_macro(const std::vector<std::pair<std::string, int>>& words);
  bool coordinate(std::string_view digits, bool is_x, double& out, int line);
  void operate(int d, bool has_x, bool has_y, double x, double y, bool has_i, bool has_j, double i, double j,
               int line);
  void emit(Object&& o);
  void close_contour();
  void end_region(int line);
  void end_step_repeat();
  void fail(int line, const std::string& message);
  void warn(int line, const std::string& message);
  void add_region_point(const Vec& p, int line);

  Sink& sink_;
  ReadOptions options_;
  std::string error_;
  int error_line_ = 0;
  bool ended_ = false;

  // The lexer: words end at '*', extended commands sit between '%' signs.
  std::string word_;
  int word_line_ = 0;
  int line_ = 1;
  bool in_extended_ = false;
  int extended_line_ = 0;
  std::vector<std::pair<std::string, int>> extended_words_;
  std::size_t extended_bytes_ = 0;

  // The format and the graphics state.
  bool format_given_ = false;
  int integer_digits_ = 2, decimal_digits_ = 4;
  bool omit_trailing_ = false;
  bool incremental_ = false;
  bool metric_ = false;
  bool units_given_ = false;
  int interpolation_ = 1;  // 1 linear, 2 clockwise, 3 counterclockwise
  bool multi_quadrant_ = false;
  bool quadrant_given_ = false;
  bool clear_ = false;
  bool in_region_ = false;
  int region_line_ = 0;
  int last_d_ = 0;
  Vec point_;
  const Aperture* aperture_ = nullptr;
  int aperture_code_ = 0;

  std::map<int, std::unique_ptr<Aperture>> apertures_;
  std::vector<std::unique_ptr<Aperture>> replaced_;  // still referred to by buffered objects
  std::size_t aperture_count_ = 0;
  std::map<std::string, std::vector<std::string>> macros_;

  Object region_;
  std::vector<Vec> contour_;
  std::size_t region_points_ = 0;

  // Step and repeat: the block's objects, replayed once it ends.
  int repeat_x_ = 1, repeat_y_ = 1;
  double step_x_ = 0, step_y_ = 0;
  std::vector<Object> repeat_block_;
  std::size_t repeat_points_ = 0;

  // Warnings already given once, so a file with a million of one kind says it once.
  std::map<std::string, int> warned_;
};

}  // namespace doz::gerber
