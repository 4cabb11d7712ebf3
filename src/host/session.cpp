// Loading the image, the init exchange and calls through the EntryTable.
#include <doz/host/session.h>

#include "driver/image.h"

namespace doz::host {

using platform::Far;

// Either `image_` or a native `driver_` serves the calls, not both. The test reads the member
// because the parameter has already been moved from. The native driver's second segment starts
// `code_paragraphs` after its code segment.
Session::Session(const platform::PcConfig& config, std::uint16_t code_segment,
                 std::shared_ptr<ImageEngine> image)
    : pc_(std::make_unique<platform::Pc>(config)),
      code_segment_(code_segment),
      image_(std::move(image)),
      driver_(image_ ? nullptr
                     : std::make_unique<Driver>(*pc_, code_segment,
                                                static_cast<std::uint16_t>(code_segment + driver::kImage.code_paragraphs))),
      host_(pc_->memory()) {}

// Turns an `Error` from the throwing overload into null plus its text; other exceptions pass
// through, and `error` is left alone on success.
std::unique_ptr<Session> Session::create(const SessionOptions& options, std::string& error) {
  try {
    return create(options);
  } catch (const Error& e) {
    error = e.what();
    return nullptr;
  }
}

Driver& Session::driver() {
  if (!driver_) throw Error("a session that runs another driver image has no native driver");
  return *driver_;
}

std::unique_ptr<Session> Session::create(const SessionOptions& options) {
  platform::PcConfig config = options.pc;
  // An explicit size wins over the image's own, and the built-in layout comes last.
  const std::uint16_t paragraphs = options.image_paragraphs.value_or(
      options.image ? options.image->load_paragraphs() : driver::kImage.paragraphs());
  // The image is the arena's first block: its control block, then the image.
  const std::uint16_t code_segment = static_cast<std::uint16_t>(config.arena_first + 1);
  // Summed in 32 bits so that a large image cannot wrap past 0xFFFF and slip through the checks
  // below.
  const std::uint32_t image_end = std::uint32_t{code_segment} + paragraphs;
  if (options.dos_memory) {
    // The extra paragraph holds the free block's control block: with the code segment at 0x1001,
    // 0x200 image paragraphs and 0x100 wanted free, the arena ends at 0x1302.
    const std::uint32_t end = image_end + 1 + *options.dos_memory;
    if (end > options.pc.arena_end) {
      throw Error("the DOS arena cannot leave " + std::to_string(*options.dos_memory) + " paragraphs free: at most " +
                  std::to_string(options.pc.arena_end - image_end - 1) + " are free after the driver is loaded");
    }
    config.arena_end = static_cast<std::uint16_t>(end);
  }
  if (image_end + 1 > config.arena_end) throw Error("the DOS arena cannot hold the driver image");
  std::unique_ptr<Session> s(new Session(config, code_segment, options.image));
  // The constructor has already fixed its segments from `code_segment`, so a block placed anywhere
  // else is refused.
  const platform::DosAnswer block = s->pc_->dos().allocate(paragraphs);
  if (!block.ok || block.value != code_segment) throw Error("the DOS arena cannot hold the driver image");
  if (s->image_) s->image_->load(*s->pc_, code_segment, paragraphs);
  else driver::write_image(s->pc_->memory(), code_segment);
  // Needs the image in memory, since it reads the entry jump from there. What the InitBlock
  // answered is copied into `init_` before the host memory is reset.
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
  // The jump's displacement counts from the byte after its three, modulo 0x10000: a displacement
  // of 0x0120 gives entry 0x0123.
  const auto entry = static_cast<std::uint16_t>(3 + memory.read16(image.plus(1)));
  InitAnswer a;
  if (image_) {
    // The host far-calls the image's first byte with the InitBlock's far address.
    const std::uint16_t words[2] = {block.offset, block.segment};
    // The ranges handed over as writable cover the answer words and `device_word`, but not
    // `host_signature`.
    const std::vector<WritableRange> writable = {
        {block.plus(driver::init_block::driver_code), 6}, {block.plus(driver::init_block::device_word), 2}};
    a.result = static_cast<std::uint16_t>(image_->far_call(image, words, 2, driver::ResultKind::Word, writable));
  } else if (memory.read8(image) == 0xE9 && entry == driver::kImage.init_offset) {
    // Runs only if the bytes in memory still jump to the known init routine; otherwise `result`
    // stays 0.
    a.result = driver::init_driver(*driver_, block);
  }
  a.driver_code = memory.read16(block.plus(driver::init_block::driver_code));
  a.table = Far{memory.read16(block.plus(driver::init_block::table_offset)),
                memory.read16(block.plus(driver::init_block::table_segment))};
  a.device_word = memory.read16(block.plus(driver::init_block::device_word));
  // `call` finds the EntryTable through this copy, so a later init redirects it.
  init_ = a;
  return a;
}

driver::OpResult Session::call(int index, const std::uint16_t* words) {
  if (index < 0 || index >= driver::kOperationCount) return {};
  // Entries are two-byte offsets, so index 5 is read at byte 10. Reading memory on each call lets
  // a changed entry take effect.
  const std::uint16_t routine =
      pc_->memory().read16(init_.table.plus(static_cast<std::uint16_t>(2 * index)));
  if (image_) return call_image(index, routine, words);
  return driver::call_operation(*driver_, driver::operation_at(routine), words);
}

[[gnu::noinline]] driver::OpResult Session::call_image(int index, std::uint16_t routine, const std::uint16_t* words) {
  const driver::OpInfo& info = driver::kOperations[static_cast<std::size_t>(index)];
  std::vector<WritableRange> writable;
  // The ranges depend on the argument words, so they are rebuilt for each call.
  info.for_each_written(words, [&](std::uint16_t offset, std::uint16_t segment, int bytes) {
    writable.push_back({Far{offset, segment}, static_cast<std::uint16_t>(bytes)});
  });
  // The table holds offsets only; its own segment completes the routine's address.
  const std::uint32_t dx_ax = image_->far_call(Far{routine, init_.table.segment}, words, info.word_count(), info.result, writable);
  const auto ax = static_cast<std::uint16_t>(dx_ax);
  // For 0x12345678, Word gives 0x5678, Byte 0x78, and Far 0x5678 with 0x1234 as its second word.
  switch (info.result) {
    case driver::ResultKind::None: return {};
    case driver::ResultKind::Word: return {driver::ResultKind::Word, ax, 0};
    case driver::ResultKind::Byte: return {driver::ResultKind::Byte, static_cast<std::uint8_t>(ax), 0};
    case driver::ResultKind::Far: return {driver::ResultKind::Far, ax, static_cast<std::uint16_t>(dx_ax >> 16)};
  }
  return {};
}

}  // namespace doz::host
