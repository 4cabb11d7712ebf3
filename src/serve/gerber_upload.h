// A Gerber or drill file opened on the playground page: converted to a script as
// `doz gerber --script` converts it, answered as JSON {"ok", "script", "warnings",
// "message"}. Shared by POST /gerber of the server and the WebAssembly module.
#pragma once
#include <string>
#include <string_view>

namespace doz::serve {

std::string gerber_json(std::string_view name, std::string_view bytes);

}  // namespace doz::serve
