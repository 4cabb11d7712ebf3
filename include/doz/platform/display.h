// The byte types through which the driver reaches display memory (d.fb) and a DOS block
// (Pc::block). In the simulated PC both are plain bytes of its memory; the real image
// reaches them through segment registers, with its own definitions of these names.
#pragma once
#include <cstdint>
#include <cstring>

namespace doz::platform {

// The host has room for the larger drawing paths that only make a figure faster; the
// real image's code part is near its 64 KB limit and leaves them out (same output).
// DOZ_PLAIN_FORMS builds the host with the image's forms, for the tests that compare
// both on the host.
#ifdef DOZ_PLAIN_FORMS
inline constexpr bool kRoomForFastPaths = false;
#else
inline constexpr bool kRoomForFastPaths = true;
#endif

using DisplayByte = std::uint8_t;
using BlockByte = std::uint8_t;

// Inverts `count` bytes of display memory from `p`: the whole bytes of an XOR span, in
// 16-byte vectors four at a time, then eight bytes, then single bytes.
inline void invert_display(DisplayByte* p, std::uint16_t count) {
  using Wide = std::uint64_t __attribute__((vector_size(16)));
  std::size_t i = 0;
  for (; i + 64 <= count; i += 64) {
    Wide a, b, c, e;
    std::memcpy(&a, p + i, sizeof a);
    std::memcpy(&b, p + i + 16, sizeof b);
    std::memcpy(&c, p + i + 32, sizeof c);
    std::memcpy(&e, p + i + 48, sizeof e);
    a = ~a;
    b = ~b;
    c = ~c;
    e = ~e;
    std::memcpy(p + i, &a, sizeof a);
    std::memcpy(p + i + 16, &b, sizeof b);
    std::memcpy(p + i + 32, &c, sizeof c);
    std::memcpy(p + i + 48, &e, sizeof e);
  }
  for (; i + 8 <= count; i += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, p + i, sizeof eight);
    eight = ~eight;
    std::memcpy(p + i, &eight, sizeof eight);
  }
  for (; i < count; ++i) p[i] = static_cast<std::uint8_t>(~p[i]);
}

}  // namespace doz::platform
