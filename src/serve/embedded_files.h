// The files compiled into the program for `doz serve`: the page (web/) and the example
// scripts (examples/*.doz). Generated from those folders at build time.
#pragma once
#include <span>
#include <string_view>

namespace doz::serve {

struct EmbeddedFile {
  std::string_view name;   // the file's name, without its folder
  std::string_view bytes;  // its contents
};

std::span<const EmbeddedFile> web_files();
std::span<const EmbeddedFile> example_scripts();

}  // namespace doz::serve
