// `doz gerber FILE...`: draws Gerber layers and drill files through the driver and
// writes the outputs `doz run` writes, or the script that draws them.
#pragma once
#include <string>
#include <vector>

namespace doz::gerber {

extern const char* const kGerberHelp;

int gerber_command(const std::vector<std::string>& args);

}  // namespace doz::gerber
