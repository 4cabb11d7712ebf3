// The operation table as text for `doz ops`: index, name, arguments and result, made
// from the same definition the dispatcher and the script reader use.
#pragma once
#include <string>

namespace doz::host {

std::string operation_listing();

}  // namespace doz::host
