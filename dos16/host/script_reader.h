// The script reader of the host program: the lines of a drawing script (an operation's
// name and its arguments: integers, "strings", {bytes}, [words], SSSS:OOOO and _) turned
// into the words of the driver's operations, with literals placed in the program's own
// memory. Used by host_main.cpp.
#pragma once
#include <cstdint>
#include <string_view>

namespace dozhost {

using CallDriver = std::uint32_t (*)(int index, const std::uint16_t* words, int count);

class ScriptReader {
 public:
  ScriptReader(const char* name, const char* text, CallDriver call) : name_(name), text_(text), call_(call) {}

  // Reads every line without calling the driver; on the first mistake prints
  // "NAME:LINE:COLUMN: error: MESSAGE" and returns false.
  bool check();
  // Runs the lines. Opens graphics first (at zoom 1) unless the script begins with
  // open_graphics; returns 0, or DOS's error code when that opening failed.
  int run();
  void report_open_failure(int code) const;

 private:
  bool pass(bool execute);
  bool statement(bool execute);
  bool error(const char* message, const char* detail = nullptr);
  // "unknown operation 'NAME'", and the operation it most likely meant, if one is close.
  bool unknown_operation(std::string_view name);
  bool argument_error(int index, const char* op, const char* arg, const char* must);

  const char* name_;
  const char* text_;
  CallDriver call_;
  const char* p_ = nullptr;           // the next character
  const char* line_start_ = nullptr;
  int line_ = 0;
  int first_op_ = -1;
};

}  // namespace dozhost
