// The streaming script reader that `doz run` and `doz serve` share: it takes a script
// in pieces of any size, checks each line against the table as it completes, and keeps
// the statements in a compact form about the size of their text, so that a script of
// millions of lines, or one enormous line, costs little more memory than its bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <doz/host/script.h>

namespace doz::host {

// Checked statements, encoded one after another in blocks that are never moved.
class CompiledScript {
 public:
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // Bytes the statements take in their blocks.
  std::size_t bytes() const;

  // Appends a statement as read_line checked it.
  void append(const Statement& st);

  // Walks the statements in order, decoding each into a Statement the caller keeps.
  class Cursor {
   public:
    bool next(Statement& st);

   private:
    friend class CompiledScript;
    explicit Cursor(const CompiledScript& s) : script_(&s) {}
    const CompiledScript* script_;
    std::size_t block_ = 0;
    std::size_t at_ = 0;
  };
  Cursor cursor() const { return Cursor(*this); }

 private:
  struct Block {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t capacity = 0;
    std::size_t used = 0;
  };
  std::vector<Block> blocks_;
  std::vector<std::uint8_t> scratch_;  // one statement being encoded
  std::size_t count_ = 0;
};

class ScriptReader {
 public:
  // The most bytes one line may hold; a longer line is a mistake of its own.
  static constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

  // Reads the next piece of the script. Once a mistake is found the rest is ignored.
  void feed(std::string_view bytes);
  // The script ends: reads its last line if it had no newline.
  void finish();

  // The first mistake, once found.
  const std::optional<ScriptError>& error() const { return error_; }
  // The statements checked so far (all of them after finish() without a mistake).
  const CompiledScript& script() const { return script_; }

 private:
  void line(std::string_view text);
  void too_long();

  std::string pending_;  // the start of a line whose newline has not come yet
  Statement statement_;
  int line_number_ = 0;
  std::optional<ScriptError> error_;
  CompiledScript script_;
};

}  // namespace doz::host
