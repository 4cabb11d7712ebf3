// Reading an input of `doz run` (the script, the --image file) to its end, refusing
// what is not a file that ends within a stated size: a directory, anything that cannot
// be read, an endless device or pipe. Called by app/main.cpp and the emulator's reader.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace doz::host {

// The most bytes a script may have, and the most a driver image may have.
inline constexpr std::uint64_t kMaxScriptBytes = std::uint64_t{256} << 20;  // 256 MiB
inline constexpr std::uint64_t kMaxImageBytes = std::uint64_t{1} << 20;     // 1 MiB

// Reads `path` ('-': standard input) in pieces handed to `sink`, at most `limit` bytes.
// Returns an empty string when all of it was read, else why not ("Is a directory",
// "larger than 1 MiB"). The sink may have had pieces before a failure.
std::string read_input(const std::string& path, std::uint64_t limit,
                       const std::function<void(std::string_view)>& sink);

// The whole of `path`, read the same way.
std::string read_input(const std::string& path, std::uint64_t limit, std::vector<std::uint8_t>& bytes);

// "256 MiB", "1 MiB", or bytes.
std::string size_text(std::uint64_t bytes);

}  // namespace doz::host
