// init_driver: the one-time exchange through the host's InitBlock. The same routine
// serves the simulated and the real image; each supplies its own ImageFacts.
#include "driver/image.h"
#include "raster/frame_buffer.h"

namespace doz::driver {

std::uint16_t init_driver(Driver& d, platform::Far block) {
  auto& memory = d.pc->memory();
  const ImageFacts image = image_facts(d);
  const std::uint16_t signature = memory.read16(block.plus(init_block::host_signature));
  if (signature == kSignatureQuiet || signature == kSignatureLoud)
    memory.write16(block.plus(init_block::device_word), raster::kDeviceWord);
  if (signature != kSignatureQuiet) {
    d.pc->dos_resize(image.code_segment, image.paragraphs);  // outcome not examined
    d.pc->dos_print(platform::Far{image.notice_offset, image.code_segment});
  }
  memory.write16(block.plus(init_block::driver_code), kDriverCode);
  memory.write16(block.plus(init_block::table_offset), image.table_offset);
  memory.write16(block.plus(init_block::table_segment), image.code_segment);
  return image.paragraphs;
}

}  // namespace doz::driver
