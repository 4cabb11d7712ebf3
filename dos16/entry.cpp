// The real image's data area and the one C++ entry the assembler stubs call: init_driver
// for the header's jump, the table of operations for every other stub. Also the facts
// init_driver reports, taken from the link and the code segment register.
#include <cstdint>

#include <doz/driver/dispatch.h>
#include <doz/data/driver.h>
#include <doz/text/identification.h>
#include "driver/image.h"

// Symbols of the link (image.ld, header.asm): their addresses are the values.
extern "C" char doz_code_paragraphs[];
extern "C" char doz_data_paragraphs[];
extern "C" char doz_entry_table[];
extern "C" char doz_notice[];

namespace {

constinit doz::platform::Pc the_pc;
constinit doz::Driver the_driver{&the_pc, doz_display_memory};

constexpr std::int32_t kInitIndex = 0xFF;

std::uint16_t value_of(const char* symbol) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(symbol));
}

}  // namespace

// The far pointer of the header addresses DeviceName (by its symbol) in the data part:
// kept in the image even where no drawing code reads it.
extern "C" [[gnu::used]] const char* const doz_device_name = doz::text::DeviceName;

namespace doz::driver {

ImageFacts image_facts(const Driver&) {
  std::uint16_t cs;
  __asm__("movw %%cs, %0" : "=r"(cs));
  return {cs, static_cast<std::uint16_t>(value_of(doz_code_paragraphs) + value_of(doz_data_paragraphs) + 2),
          value_of(doz_notice), value_of(doz_entry_table)};
}

}  // namespace doz::driver

// index 0-51: the operation with the host's words in table order; kInitIndex:
// init_driver with the InitBlock's far address. The result packs a far address's
// segment in the high word.
extern "C" std::uint32_t doz_entry(std::int32_t index, const std::uint16_t* words) {
  if (index == kInitIndex)
    return doz::driver::init_driver(the_driver, doz::platform::Far{words[0], words[1]});
  const doz::driver::OpResult r = doz::driver::call_operation(the_driver, index, words);
  return r.value | (std::uint32_t{r.segment} << 16);
}
