// Laying the image into memory, finding a routine by its entry offset, and init_driver.
#include "driver/image.h"

#include "raster/frame_buffer.h"
#include "text/identification.h"

namespace doz::driver {

void write_image(platform::Memory& memory, std::uint16_t code_segment) {
  using platform::Far;
  const Far code{0, code_segment};
  const auto data_segment = static_cast<std::uint16_t>(code_segment + kImage.code_paragraphs);
  for (std::uint32_t i = 0; i < std::uint32_t{kImage.paragraphs()} * 16; ++i)
    memory.write8(code.linear() + i, 0);

  // Near jump to init_driver, relative to the end of the three-byte instruction.
  memory.write8(code, 0xE9);
  memory.write16(code.plus(1), static_cast<std::uint16_t>(kImage.init_offset - 3));
  memory.write16(code.plus(3), kImage.device_name_offset);
  memory.write16(code.plus(5), data_segment);
  for (std::uint16_t i = 0; i + 1u < sizeof OwnershipNotice; ++i)
    memory.write8(code.plus(static_cast<std::uint16_t>(kImage.notice_offset + i)),
                  static_cast<std::uint8_t>(OwnershipNotice[i]));
  for (int i = 0; i < kOperationCount; ++i)
    memory.write16(code.plus(static_cast<std::uint16_t>(kImage.table_offset + 2 * i)), kImage.routine[i]);
  // Each entry point is a far return, so the code part is a faithful shape of the real one.
  memory.write8(code.plus(kImage.init_offset), 0xCB);
  for (int i = 0; i < kOperationCount; ++i) memory.write8(code.plus(kImage.routine[i]), 0xCB);

  const Far data{kImage.device_name_offset, data_segment};
  for (std::uint16_t i = 0; i < sizeof text::DeviceName; ++i)
    memory.write8(data.plus(i), static_cast<std::uint8_t>(text::DeviceName[i]));
}

int operation_at(std::uint16_t code_offset) {
  for (int i = 0; i < kOperationCount; ++i)
    if (kImage.routine[i] == code_offset) return i;
  return -1;
}

std::uint16_t init_driver(Driver& d, platform::Far block) {
  auto& memory = d.pc->memory();
  const std::uint16_t signature = memory.read16(block.plus(init_block::host_signature));
  if (signature == kSignatureQuiet || signature == kSignatureLoud)
    memory.write16(block.plus(init_block::device_word), raster::kDeviceWord);
  const std::uint16_t paragraphs = kImage.paragraphs();
  if (signature != kSignatureQuiet) {
    d.pc->dos_resize(d.code_segment, paragraphs);  // outcome not examined
    d.pc->dos_print(platform::Far{kImage.notice_offset, d.code_segment});
  }
  memory.write16(block.plus(init_block::driver_code), kDriverCode);
  memory.write16(block.plus(init_block::table_offset), kImage.table_offset);
  memory.write16(block.plus(init_block::table_segment), d.code_segment);
  return paragraphs;
}

}  // namespace doz::driver
