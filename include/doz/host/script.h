// The drawing-script language of `doz run`: one operation per line, by its table name,
// followed by its arguments in the table's order; `#` starts a comment. Parsing checks
// the whole script against the operation table before anything runs. The streaming
// reader that `doz run` and `doz serve` use is in host/script_reader.h.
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
  std::string_view name;  // the table's own name (or kInitDriver), not the script's text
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

// Parses and checks a whole script held in memory; on the first mistake returns it and
// leaves `statements` unspecified. For tests and small hosts: each Statement takes far
// more memory than its text, so large scripts go through ScriptReader.
std::optional<ScriptError> parse_script(std::string_view text, std::vector<Statement>& statements);

// Reads and checks one line (without its newline) as line `line_number`; returns the
// mistake, if any. Sets `has_statement` and fills `st` when the line holds a statement
// (blank and comment lines hold none); `st` keeps only the arguments the operation takes.
std::optional<ScriptError> read_line(std::string_view text, int line_number, Statement& st, bool& has_statement);

// "FILE:LINE:COLUMN: error: MESSAGE"
std::string format_error(std::string_view file, const ScriptError& e);

}  // namespace doz::host
