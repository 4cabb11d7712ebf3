// A whole HTTP request as doz serve's handlers see it (method, path, query, headers,
// body), the answer they give, and the checks of a request's head that the HTTP
// library leaves to its user: the body's framing, the HTTP version, the size of the
// head and the body's declared length. Knows nothing of sockets; http_server.cpp
// fills it in from the library.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace doz::serve {

struct HttpRequest {
  std::string method;
  std::string version;  // "HTTP/1.1" or "HTTP/1.0"
  std::string path;     // percent-decoded, without the query
  std::string query;    // as sent, after the '?'
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case, in the order sent
  std::string body;     // de-chunked

  // The value of the (first) header `lower_name`, or nullptr.
  const std::string* header(std::string_view lower_name) const;
  // How many times the request has the header `lower_name`.
  std::size_t header_count(std::string_view lower_name) const;
  // The decoded value of query parameter `name` (the first of several); nullopt when it
  // is absent.
  std::optional<std::string> param(std::string_view name) const;
};

struct HttpResponse {
  int status = 200;
  std::string content_type = "text/plain; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

struct RequestCaps {
  std::size_t max_head = 16 * 1024;             // the request line and headers [bytes]
  std::size_t max_body = std::size_t{1} << 20;  // the body once de-chunked [bytes]
};

// Why a request is refused before its body is read: the status to answer (400, 413,
// 431, 501, 505) and one line saying why; for a 413 over a declared Content-Length,
// the length it declared.
struct RequestRefusal {
  int status = 0;
  std::string why;
  std::optional<std::uint64_t> declared_length;
};

// Splits a request target as sent into its decoded path and its query; false for a
// target that is no path, a broken %-escape or an escaped NUL.
bool split_target(std::string_view target, std::string& path, std::string& query);

// What the head of `request` (its method, version and headers; `head_bytes` the size of
// its request line and headers) says about the body: refused, or the length it
// declares (0 for none, nullopt for chunked).
struct BodyFraming {
  std::optional<RequestRefusal> refusal;
  std::optional<std::uint64_t> length;
};
BodyFraming check_head(const HttpRequest& request, std::size_t head_bytes, const RequestCaps& caps);

}  // namespace doz::serve
