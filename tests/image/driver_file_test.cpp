// The driver file doz.drv as a host finds it: the MZ wrapper with its one relocation,
// the header (entry jump, DeviceName pointer, notice, EntryTable), both parts on
// paragraph boundaries and under 64 KB, and init_driver's answers when it runs.
#ifdef DOZ_HAVE_IMAGE
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <doz/data/identification.h>
#include "driver/image.h"
#include "support/image_runs.h"

namespace doz::testing {
namespace {

// Reads a little-endian word, low byte first: bytes 34 12 give 0x1234. There is no bounds check,
// so the caller must know that at + 1 lies inside the vector.
std::uint16_t word_at(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

TEST(DriverFile, HeaderAsTheHostFindsIt) {
  const emulator::MzFile& f = real_image_file();
  const auto& image = f.load_module;
  // Stops the test here on a short image, since the header words at offsets 1, 3 and 5 are read
  // below without a check.
  ASSERT_GT(image.size(), 0x100u);
  EXPECT_EQ(f.entry_offset, 0);
  EXPECT_EQ(f.entry_segment, 0);
  // The segment word of the far pointer to DeviceName is the one relocation.
  EXPECT_EQ(f.relocations, (std::vector<std::uint32_t>{5}));

  const std::string notice(driver::OwnershipNotice);
  // The notice starts at 7, after the three-byte jump and the four-byte far pointer.
  EXPECT_EQ(std::string(image.begin() + 7, image.begin() + 7 + static_cast<long>(notice.size())), notice);
  EXPECT_EQ(notice.substr(notice.size() - 3), "\r\n$");

  const std::uint16_t code_paragraphs = word_at(image, 5);  // before relocation: the data part's paragraph
  const std::uint32_t code_bytes = std::uint32_t{code_paragraphs} * 16;
  // If the code part claimed more than the image holds, this unsigned difference would wrap to a
  // huge value and fail the 64 KB check below.
  const std::uint32_t data_bytes = static_cast<std::uint32_t>(image.size()) - code_bytes;
  EXPECT_LT(code_bytes, 0x10000u);
  EXPECT_LT(data_bytes, 0x10000u);
  // The code part is a whole number of paragraphs by construction, so this shows that the data
  // part is too.
  EXPECT_EQ(image.size() % 16, 0u);

  const std::uint16_t name = word_at(image, 3);
  const std::string device_name(text::DeviceName);
  // Strictly less, which leaves room for the terminating zero compared next.
  ASSERT_LT(code_bytes + name + device_name.size(), image.size());
  EXPECT_EQ(std::string(image.begin() + code_bytes + name, image.begin() + code_bytes + name + static_cast<long>(device_name.size()) + 1),
            device_name + std::string(1, '\0'));

  const std::size_t table = 7 + notice.size();
  EXPECT_EQ(image[0], 0xE9);
  // A near jump counts from the next instruction, at offset 3: a displacement of 0x0104 would lead
  // to 0x0107.
  const auto init = static_cast<std::uint16_t>(3 + word_at(image, 1));
  EXPECT_EQ(init, table + 2 * driver::kOperationCount) << "init_driver follows the table";
  std::set<std::uint16_t> routines;
  for (int i = 0; i < driver::kOperationCount; ++i) {
    const std::uint16_t r = word_at(image, table + 2 * static_cast<std::size_t>(i));
    EXPECT_GT(r, init) << i;
    EXPECT_LT(r, code_bytes) << i;
    // The shared entry is left out, so any other repeated routine makes the set smaller than the
    // count expected below.
    if (i != driver::kSharedXorIndex) routines.insert(r);
  }
  EXPECT_EQ(word_at(image, table + 2 * 48), word_at(image, table + 2 * 46));
  EXPECT_EQ(routines.size(), static_cast<std::size_t>(driver::kOperationCount - 1)) << "one routine per entry but 48";
}

TEST(DriverFile, InitDriverAnswersForEachSignature) {
  const emulator::MzFile& f = real_image_file();
  const std::uint16_t paragraphs = f.load_paragraphs();
  const std::uint16_t code_paragraphs = word_at(f.load_module, 5);
  // The code part cancels out, leaving the whole image plus two: an image of 0x2000 bytes needs
  // 512 + 2 = 514 paragraphs.
  EXPECT_EQ(paragraphs, code_paragraphs + (f.load_module.size() / 16 - code_paragraphs) + 2)
      << "both parts and two paragraphs";
  struct Case {
    std::uint16_t signature;
    std::uint16_t device_word;
    bool loud;
  };
  // Only 0xA55A keeps the driver quiet; 0xA55B gets the same device word but also the resize and
  // the notice, and other values get 0 with both.
  for (const Case& c : {Case{0xA55A, 2, false}, Case{0xA55B, 2, true}, Case{0x0000, 0, true}, Case{0x1234, 0, true}}) {
    host::SessionOptions o;
    o.signature = c.signature;
    const Outcome r = run_real("init_driver " + std::to_string(c.signature) + "\n", o);
    ASSERT_EQ(r.failure, "");
    ASSERT_EQ(r.lines.size(), 1u);
    const std::string table = "2001:" + [] {
      char s[8];
      std::snprintf(s, sizeof s, "%04X", static_cast<unsigned>(7 + sizeof driver::OwnershipNotice - 1));
      return std::string(s);
    }();
    EXPECT_EQ(r.lines[0], "init_driver: result=" + std::to_string(paragraphs) + " driver_code=13 table=" + table +
                              " device_word=" + std::to_string(c.device_word));
    char resize[64];
    std::snprintf(resize, sizeof resize, "dos 4Ah resize 0x2001 to 0x%04X -> ok", paragraphs);
    // The first exchange (at load) and the script's own.
    const std::size_t expected = (c.loud ? 2u : 0u) * 2u;
    ASSERT_EQ(r.trace.size(), expected) << c.signature;
    if (c.loud) {
      EXPECT_EQ(r.trace[0], resize);
      EXPECT_EQ(r.trace[1].rfind("dos 09h print \"doz display driver", 0), 0u);
      // The array's size counts the closing '$' and the zero byte. DOS stops at the '$' without
      // printing it, so both are cut, and the text appears once per exchange.
      EXPECT_EQ(r.console, std::string(driver::OwnershipNotice).substr(0, sizeof driver::OwnershipNotice - 2) +
                               std::string(driver::OwnershipNotice).substr(0, sizeof driver::OwnershipNotice - 2));
    }
  }
}

TEST(DriverFile, DeviceNameThroughTheRelocatedPointer) {
  std::string error;
  host::SessionOptions o;
  o.image = real_image();
  auto s = host::Session::create(o, error);
  ASSERT_TRUE(s) << error;
  auto& memory = s->pc().memory();
  const platform::Far image{0, s->code_segment()};
  const platform::Far name{memory.read16(image.plus(3)), memory.read16(image.plus(5))};
  std::string read;
  // The limit of 64 ends the loop even if a wrong pointer leads to memory without a zero byte.
  for (std::uint16_t i = 0; memory.read8(name.plus(i)) != 0 && i < 64; ++i)
    read += static_cast<char>(memory.read8(name.plus(i)));
  EXPECT_EQ(read, text::DeviceName);
  // Loading added the load segment to the file's word: with code at 0x2001, a stored 0x0100 would
  // become 0x2101.
  EXPECT_EQ(name.segment, s->code_segment() + word_at(real_image_file().load_module, 5));
}

}  // namespace
}  // namespace doz::testing
#endif  // DOZ_HAVE_IMAGE
