// The real image's data area and the C++ entries the assembler stubs call: init_driver
// for the header's jump, one routine per operation for every other stub. Also the facts
// init_driver reports, taken from the link and the code segment register.
#include <array>
#include <cstdint>
#include <utility>

#include <doz/driver/dispatch.h>
#include <doz/data/driver.h>
#include <doz/data/identification.h>
#include "driver/dispatch_cases.h"
#include "driver/image.h"

// Symbols of the link (image.ld, header.asm): their addresses are the values.
extern "C" char doz_code_paragraphs[];
extern "C" char doz_data_paragraphs[];
extern "C" char doz_entry_table[];
extern "C" char doz_notice[];

namespace {

constinit doz::platform::Pc the_pc;
constinit doz::Driver the_driver{&the_pc, doz_display_memory};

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

namespace {

// One operation's routine: the table case of operation I alone, with the host's words
// in table order. The result packs a far address's segment in the high word.
template <std::size_t I>
[[gnu::regparm(1)]] std::uint32_t run_operation(const std::uint16_t* words) {
  const doz::driver::OpResult r = doz::driver::dispatch_operation(the_driver, static_cast<int>(I), words);
  return r.value | (std::uint32_t{r.segment} << 16);
}

typedef std::uint32_t (__attribute__((regparm(1))) * Routine)(const std::uint16_t*);

template <std::size_t... I>
constexpr std::array<Routine, sizeof...(I)> routines(std::index_sequence<I...>) {
  return {{&run_operation<I>...}};
}

}  // namespace

// The routine of each operation by table index: the stub of operation i calls entry i
// with the words' address in EAX (the image passes the first arguments in registers).
extern "C" [[gnu::used]] constinit const std::array<Routine, doz::driver::kOperationCount> doz_operations =
    routines(std::make_index_sequence<doz::driver::kOperationCount>{});

// init_driver with the InitBlock's far address, for the header's jump.
extern "C" [[gnu::regparm(1)]] std::uint32_t doz_init_entry(const std::uint16_t* words) {
  return doz::driver::init_driver(the_driver, doz::platform::Far{words[0], words[1]});
}
