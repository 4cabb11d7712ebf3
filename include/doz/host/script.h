// The drawing-script language of `doz run`: one operation per line, by its table name,
// followed by its arguments in the table's order; `#` starts a comment. Parsing checks
// the whole script against the operation table before anything runs.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <doz/platform/far.h>

namespace doz::host {

struct Literal {
  enum class Kind { Integer, String, Bytes, Words, Address, Provided };
  Kind kind = Kind::Integer;
  std::uint16_t value = 0;           // Integer, as the 16-bit word
  std::string bytes;                 // String (unescaped) and Bytes
  std::vector<std::uint16_t> words;  // Words
  platform::Far address;             // Address
  int column = 0;
};

struct Statement {
  std::string name;
  int op = -1;  // index in the operation table; -1 for init_driver
  std::vector<Literal> args;
  int line = 0;
  int column = 0;
};

struct ScriptError {
  int line = 0;
  int column = 0;
  std::string message;
};

inline constexpr std::string_view kInitDriver = "init_driver";

// Parses and checks a whole script; on the first mistake returns it and leaves
// `statements` unspecified.
std::optional<ScriptError> parse_script(std::string_view text, std::vector<Statement>& statements);

// "FILE:LINE:COLUMN: error: MESSAGE"
std::string format_error(std::string_view file, const ScriptError& e);

}  // namespace doz::host
