// The Excellon drill reader: tool definitions and hits, handed to a Sink as flashes of
// round apertures with clear polarity (holes), and slots (G85) as draws. Line by line,
// in bounded memory.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "gerber/board.h"

namespace doz::gerber {

class ExcellonReader {
 public:
  explicit ExcellonReader(Sink& sink) : sink_(sink) {}

  void feed(std::string_view bytes);
  void finish();

  const std::string& error() const { return error_; }
  int error_line() const { return error_line_; }
  bool metric() const { return metric_; }

 private:
  void line(std::string_view text);
  bool number(std::string_view digits, double& out);
  bool coordinates(std::string_view text, Vec& at);
  void fail(const std::string& message);
  void warn(const std::string& message);

  Sink& sink_;
  std::string pending_;
  int line_number_ = 0;
  std::string error_;
  int error_line_ = 0;
  bool ended_ = false;
  bool metric_ = false;
  bool leading_zeros_ = false;  // LZ: leading zeros kept, trailing ones may be left off
  int integer_digits_ = 2, decimal_digits_ = 4;
  bool format_given_ = false;
  bool incremental_ = false;
  bool routing_ = false;
  Vec at_;
  std::map<int, std::unique_ptr<Aperture>> tools_;
  const Aperture* tool_ = nullptr;
  std::map<std::string, int> warned_;
};

}  // namespace doz::gerber
