// Writing the JSON answers of `doz serve`: quoted strings with escapes, base64 for
// pictures, and a small builder for objects and arrays. Writing only; the server
// reads no JSON.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace doz::serve {

// `text` as a JSON string literal, quotes included. Bytes that are not valid UTF-8 are
// written as U+FFFD, so the answer is always valid JSON.
std::string json_string(std::string_view text);

std::string base64(std::span<const std::uint8_t> bytes);

// Appends members or elements with the commas between them.
class JsonWriter {
 public:
  JsonWriter& begin_object();
  JsonWriter& end_object();
  JsonWriter& begin_array();
  JsonWriter& end_array();
  JsonWriter& key(std::string_view name);  // inside an object, before each value
  JsonWriter& value(std::string_view text);
  JsonWriter& value(const char* text) { return value(std::string_view(text)); }
  JsonWriter& value(bool flag);
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
  JsonWriter& value(T n) {
    return number(static_cast<long long>(n));
  }
  JsonWriter& number(long long n);
  JsonWriter& raw(std::string_view json);  // an already written value

  const std::string& text() const { return out_; }

 private:
  void separate();
  std::string out_;
  bool first_ = true;
};

}  // namespace doz::serve
