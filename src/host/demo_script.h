// The built-in demonstration: the script examples/demo.doz, embedded in the program at
// build time so `doz demo` needs no files.
#pragma once
#include <string_view>

namespace doz::host {

std::string_view demo_script();

}  // namespace doz::host
