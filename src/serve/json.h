// The JSON answers of `doz serve` and of the page's WebAssembly module: documents built
// with nlohmann-json (members in the order they are added) and written compactly, and
// base64 for pictures. Writing only; the server reads no JSON.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

namespace doz::serve {

using Json = nlohmann::ordered_json;

// `json` as compact text. Bytes of its strings that are not valid UTF-8 are written as
// U+FFFD, so the answer is always valid JSON, whatever a script printed.
std::string json_text(const Json& json);

std::string base64(std::span<const std::uint8_t> bytes);

}  // namespace doz::serve
