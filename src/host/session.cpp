// Loading the image, the init exchange and calls through the EntryTable.
#include "host/session.h"

#include "driver/image.h"

namespace doz::host {

using platform::Far;

Session::Session(const platform::PcConfig& config, std::uint16_t code_segment)
    : pc_(std::make_unique<platform::Pc>(config)),
      code_segment_(code_segment),
      driver_(std::make_unique<Driver>(*pc_, code_segment)),
      host_(pc_->memory()) {}

std::unique_ptr<Session> Session::create(const SessionOptions& options, std::string& error) {
  platform::PcConfig config = options.pc;
  const std::uint16_t paragraphs = driver::kImage.paragraphs();
  // The image is the arena's first block: its control block, then the image.
  const std::uint16_t code_segment = static_cast<std::uint16_t>(config.arena_first + 1);
  const std::uint32_t image_end = std::uint32_t{code_segment} + paragraphs;
  if (options.dos_memory) {
    const std::uint32_t end = image_end + 1 + *options.dos_memory;
    if (end > options.pc.arena_end) {
      error = "--dos-memory: at most " + std::to_string(options.pc.arena_end - image_end - 1) +
              " paragraphs are free after the driver is loaded";
      return nullptr;
    }
    config.arena_end = static_cast<std::uint16_t>(end);
  }
  if (image_end + 1 > config.arena_end) {
    error = "the DOS arena cannot hold the driver image";
    return nullptr;
  }
  std::unique_ptr<Session> s(new Session(config, code_segment));
  const platform::DosAnswer block = s->pc_->dos().allocate(paragraphs);
  if (!block.ok || block.value != code_segment) {
    error = "the DOS arena cannot hold the driver image";
    return nullptr;
  }
  driver::write_image(s->pc_->memory(), code_segment);
  s->init(options.signature);
  s->host_.reset();
  return s;
}

InitAnswer Session::init(std::uint16_t signature, std::uint16_t device_word) {
  auto& memory = pc_->memory();
  const Far block = *host_.allocate(driver::init_block::size);
  memory.write16(block.plus(driver::init_block::host_signature), signature);
  memory.write16(block.plus(driver::init_block::device_word), device_word);
  // The entry point is the target of the near jump at the start of the image.
  const Far image{0, code_segment_};
  const auto entry = static_cast<std::uint16_t>(3 + memory.read16(image.plus(1)));
  InitAnswer a;
  if (memory.read8(image) == 0xE9 && entry == driver::kImage.init_offset)
    a.result = driver::init_driver(*driver_, block);
  a.driver_code = memory.read16(block.plus(driver::init_block::driver_code));
  a.table = Far{memory.read16(block.plus(driver::init_block::table_offset)),
                memory.read16(block.plus(driver::init_block::table_segment))};
  a.device_word = memory.read16(block.plus(driver::init_block::device_word));
  init_ = a;
  return a;
}

driver::OpResult Session::call(int index, const std::uint16_t* words) {
  if (index < 0 || index >= driver::kOperationCount) return {};
  const std::uint16_t routine =
      pc_->memory().read16(init_.table.plus(static_cast<std::uint16_t>(2 * index)));
  return driver::call_operation(*driver_, driver::operation_at(routine), words);
}

}  // namespace doz::host
