// Calling an operation by its table index with the host's word arguments: the one
// path the command-line program, the fuzzer and the table tests use. Each case
// decodes exactly the words the table lists and calls the typed operation.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>
#include <doz/driver/op_table.h>

namespace doz::driver {

// Eight bytes, each one a member and set: such a result is built in one register and
// returned in it. With six bytes and a padding byte the compiler stored the parts to the
// stack and loaded them back as one, a load waiting on two stores on every call.
struct OpResult {
  constexpr OpResult() = default;
  constexpr OpResult(ResultKind k, std::uint16_t v, std::uint16_t s) : kind(k), value(v), segment(s) {}

  ResultKind kind = ResultKind::None;
  std::uint8_t unused_byte = 0;
  std::uint16_t value = 0;    // the word or byte; the offset of a far address
  std::uint16_t segment = 0;  // the segment of a far address
  std::uint16_t unused_word = 0;
};

// `words` holds kOperations[index].word_count() words. Indexes outside 0-51 do nothing.
OpResult call_operation(Driver& d, int index, const std::uint16_t* words);

}  // namespace doz::driver
