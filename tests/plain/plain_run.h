// One script drawn by the driver built with the real image's forms of its drawing paths
// (the core compiled once more, apart, by tests/plain/plain_run.cpp): what it leaves
// behind, in plain standard types, so that a test can compare it with the host's forms.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plain_forms {

struct Run {
  std::string error;                 // a script that did not parse, a session not made
  std::vector<std::string> lines;    // result lines
  std::vector<std::string> trace;    // DOS, BIOS and port calls
  std::vector<std::uint8_t> memory;  // all 1 MiB
};

// `dos_memory`: free paragraphs left once the image is loaded; unset: plenty.
Run run(const std::string& script, std::optional<std::uint16_t> dos_memory);

}  // namespace plain_forms
