// The table of operations as the host program keeps it: every operation's name and its
// arguments' names in one block of zero-terminated strings, and each argument's kind,
// made at compile time from doz::driver::kOperations (which itself holds a string view
// per name and eight argument slots per operation, four times the room). Used by
// script_reader.cpp and host_main.cpp.
#pragma once
#include <cstdint>
#include <string_view>

#include <doz/driver/op_table.h>

namespace dozhost {

namespace op_names_detail {
constexpr int text_bytes() {
  int n = 0;
  for (const auto& op : doz::driver::kOperations) {
    n += static_cast<int>(op.name.size()) + 1;
    for (int a = 0; a < op.arg_count; ++a) n += static_cast<int>(op.args[a].name.size()) + 1;
  }
  return n;
}
}  // namespace op_names_detail

struct OpNames {
  static constexpr int kOperations = doz::driver::kOperationCount;
  // Per operation: its name, then its arguments' names, each ending in a zero byte.
  char text[op_names_detail::text_bytes()] = {};
  std::uint16_t start[kOperations] = {};  // where each operation's name begins in text
  std::uint8_t arg_count[kOperations] = {};
  doz::driver::ArgKind kind[kOperations][8] = {};

  const char* name(int op) const { return text + start[op]; }
  // The name of argument `arg` of operation `op`.
  const char* arg_name(int op, int arg) const {
    const char* p = name(op);
    for (int i = 0; i <= arg; ++i) {
      while (*p) ++p;
      ++p;
    }
    return p;
  }
  // The first operation of this name, or -1.
  int find(std::string_view wanted) const {
    for (int op = 0; op < kOperations; ++op)
      if (wanted == name(op)) return op;
    return -1;
  }
};

inline constexpr OpNames kOpNames = [] {
  OpNames t;
  int at = 0;
  auto put = [&](std::string_view s) {
    for (char c : s) t.text[at++] = c;
    t.text[at++] = 0;
  };
  for (int op = 0; op < OpNames::kOperations; ++op) {
    const auto& info = doz::driver::kOperations[op];
    t.start[op] = static_cast<std::uint16_t>(at);
    t.arg_count[op] = info.arg_count;
    put(info.name);
    for (int a = 0; a < info.arg_count; ++a) {
      put(info.args[a].name);
      t.kind[op][a] = info.args[a].kind;
    }
  }
  return t;
}();

// Table indexes the program calls by name, fixed when it is compiled.
inline constexpr int kOpenGraphics = doz::driver::find_operation("open_graphics");
inline constexpr int kCloseGraphics = doz::driver::find_operation("close_graphics");

}  // namespace dozhost
