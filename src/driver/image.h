// The driver image as the host finds it in memory: the header (entry jump, far pointer
// to DeviceName, OwnershipNotice, EntryTable), one entry point per routine in the code
// part, and the data part after it. init_driver answers the host's InitBlock.
#pragma once
#include <array>
#include <cstdint>

#include <doz/data/driver.h>
#include <doz/data/identification.h>
#include <doz/driver/op_table.h>
#include <doz/platform/far.h>
#include <doz/platform/memory.h>

namespace doz::driver {

inline constexpr char OwnershipNotice[] =
    "doz display driver for the DOZ-9000  720x348 monochrome, V4.02\r\n$";

inline constexpr std::uint16_t kDriverCode = 13;
inline constexpr std::uint16_t kSignatureQuiet = 0xA55A;  // no resize, no notice
inline constexpr std::uint16_t kSignatureLoud = 0xA55B;   // device word, resize and notice

// Offsets of the InitBlock's fields.
namespace init_block {
inline constexpr std::uint16_t driver_code = 0;
inline constexpr std::uint16_t table_offset = 2;
inline constexpr std::uint16_t table_segment = 4;
inline constexpr std::uint16_t host_signature = 6;
inline constexpr std::uint16_t device_word = 8;
inline constexpr std::uint16_t size = 10;
}  // namespace init_block

constexpr std::uint16_t paragraphs_for(std::uint32_t bytes) {
  return static_cast<std::uint16_t>((bytes + 15) / 16);
}

struct ImageLayout {
  std::uint16_t notice_offset = 7;
  std::uint16_t table_offset = 0;   // EntryTable, 52 words
  std::uint16_t init_offset = 0;    // init_driver's entry point
  std::array<std::uint16_t, kOperationCount> routine{};  // each operation's entry point
  std::uint16_t code_bytes = 0;
  std::uint16_t code_paragraphs = 0;
  std::uint16_t data_bytes = 0;     // DeviceName and the driver's data area
  std::uint16_t data_paragraphs = 0;
  std::uint16_t device_name_offset = 0;  // within the data part

  // What init_driver reports: both parts and two paragraphs more.
  constexpr std::uint16_t paragraphs() const {
    return static_cast<std::uint16_t>(code_paragraphs + data_paragraphs + 2);
  }
};

// Entry points are one byte each (a far return on the real target), in table order;
// index 48 shares the routine of index 46.
inline constexpr std::uint16_t kSharedXorIndex = op_index("set_xor_mode", 1);
inline constexpr std::uint16_t kXorIndex = op_index("set_xor_mode");

inline constexpr ImageLayout kImage = [] {
  ImageLayout l;
  l.table_offset = static_cast<std::uint16_t>(l.notice_offset + sizeof OwnershipNotice - 1);
  l.init_offset = static_cast<std::uint16_t>(l.table_offset + 2 * kOperationCount);
  std::uint16_t next = static_cast<std::uint16_t>(l.init_offset + 1);
  for (int i = 0; i < kOperationCount; ++i) {
    if (i == kSharedXorIndex) {
      l.routine[i] = l.routine[kXorIndex];
    } else {
      l.routine[i] = next++;
    }
  }
  l.code_bytes = next;
  l.code_paragraphs = paragraphs_for(l.code_bytes);
  l.data_bytes = static_cast<std::uint16_t>(sizeof text::DeviceName + sizeof(Driver));
  l.data_paragraphs = paragraphs_for(l.data_bytes);
  return l;
}();

// Writes the image at `code_segment`:0, with its segment references fixed up to that
// load address. The block must hold kImage.paragraphs() paragraphs.
void write_image(platform::Memory& memory, std::uint16_t code_segment);

// For every offset of the code part, the operation whose routine starts there, or -1:
// one lookup per call through the table instead of a search.
inline constexpr auto kOperationAt = [] {
  std::array<std::int8_t, kImage.code_bytes> at{};
  for (auto& a : at) a = -1;
  for (int i = kOperationCount - 1; i >= 0; --i) at[kImage.routine[i]] = static_cast<std::int8_t>(i);
  return at;
}();

// The operation whose routine starts at `code_offset` of the code part, or -1. In line:
// every call through the table asks it.
inline int operation_at(std::uint16_t code_offset) {
  return code_offset < kOperationAt.size() ? kOperationAt[code_offset] : -1;
}

// Where the running image lies and what it tells the host: the simulated image takes
// them from kImage, the real image from its link and its code segment register.
struct ImageFacts {
  std::uint16_t code_segment = 0;
  std::uint16_t paragraphs = 0;     // what init_driver reports
  std::uint16_t notice_offset = 0;  // OwnershipNotice, in the code part
  std::uint16_t table_offset = 0;   // EntryTable, in the code part
};
ImageFacts image_facts(const Driver& d);

// The initialisation exchange: answers the host's InitBlock and returns the number of
// paragraphs the image needs.
std::uint16_t init_driver(Driver& d, platform::Far init_block);

}  // namespace doz::driver
