// The simulated image: laying it into memory, finding a routine by its entry offset,
// and the facts init_driver reports about it.
#include "driver/image.h"

#include <array>

#include <doz/data/identification.h>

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

ImageFacts image_facts(const Driver& d) {
  return {d.code_segment, kImage.paragraphs(), kImage.notice_offset, kImage.table_offset};
}

}  // namespace doz::driver
