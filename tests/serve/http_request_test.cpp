// What doz serve checks of a request's head before reading its body (framing, version,
// head size, declared length), and the target and query as the handlers see them.
#include <gtest/gtest.h>

#include <string>

#include "serve/http_request.h"

namespace doz::serve {
namespace {

HttpRequest head(std::string version, std::vector<std::pair<std::string, std::string>> headers) {
  HttpRequest r;
  r.method = "POST";
  r.version = std::move(version);
  r.headers = std::move(headers);
  return r;
}

TEST(HttpRequest, HeadChecksRefuseWhatTwoReadersCouldReadTwoWays) {
  constexpr RequestCaps kCaps{96, 8};
  struct Case {
    const char* name;
    HttpRequest request;
    std::size_t head_bytes;
    int status;                           // 0: accepted
    std::optional<std::uint64_t> length;  // when accepted: the declared length, nullopt for chunked
  };
  const Case cases[] = {
      {"no body", head("HTTP/1.1", {{"host", "x"}}), 30, 0, 0},
      {"a length", head("HTTP/1.0", {{"content-length", "5"}}), 30, 0, 5},
      {"the same length twice", head("HTTP/1.1", {{"content-length", "2"}, {"content-length", "2"}}), 30, 0, 2},
      {"a length at the cap", head("HTTP/1.1", {{"content-length", "8"}}), 30, 0, 8},
      {"chunks", head("HTTP/1.1", {{"transfer-encoding", "Chunked"}}), 30, 0, std::nullopt},
      {"a head at the cap", head("HTTP/1.1", {}), 96, 0, 0},
      {"a length over the cap", head("HTTP/1.1", {{"content-length", "9"}}), 30, 413, {}},
      {"two different lengths", head("HTTP/1.1", {{"content-length", "2"}, {"content-length", "3"}}), 30, 400, {}},
      {"a length that is no number", head("HTTP/1.1", {{"content-length", "-1"}}), 30, 400, {}},
      {"a length past 64 bits", head("HTTP/1.1", {{"content-length", std::string(30, '9')}}), 30, 400, {}},
      {"a length and chunks", head("HTTP/1.1", {{"content-length", "3"}, {"transfer-encoding", "chunked"}}), 30, 400, {}},
      {"another transfer coding", head("HTTP/1.1", {{"transfer-encoding", "gzip"}}), 30, 501, {}},
      {"chunked twice", head("HTTP/1.1", {{"transfer-encoding", "chunked"}, {"transfer-encoding", "chunked"}}), 30, 501,
       {}},
      {"a head over the cap", head("HTTP/1.1", {}), 97, 431, {}},
      {"another version", head("HTTP/1.2", {}), 30, 505, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BodyFraming f = check_head(c.request, c.head_bytes, kCaps);
    ASSERT_EQ(f.refusal ? f.refusal->status : 0, c.status) << (f.refusal ? f.refusal->why : "");
    if (c.status == 0) {
      EXPECT_EQ(f.length, c.length);
    }
  }
  // A declared length over the cap is refused with the length, so the answer can say how
  // large the script was without reading it.
  const BodyFraming big = check_head(head("HTTP/1.1", {{"content-length", "67108864"}}), 30, RequestCaps{});
  ASSERT_TRUE(big.refusal);
  EXPECT_EQ(big.refusal->declared_length, 67108864u);
}

TEST(HttpRequest, TargetAndQuery) {
  std::string path, query;
  ASSERT_TRUE(split_target("/a%20b?scale=2&x=a+b%21&flag&x=second", path, query));
  EXPECT_EQ(path, "/a b");
  HttpRequest q;
  q.query = query;
  EXPECT_EQ(q.param("scale"), "2");
  EXPECT_EQ(q.param("x"), "a b!");  // the first of two
  EXPECT_EQ(q.param("flag"), "");
  EXPECT_EQ(q.param("missing"), std::nullopt);
  for (const char* bad : {"", "http://x/", "*", "/%zz", "/a%0", "/a%00b"}) EXPECT_FALSE(split_target(bad, path, query)) << bad;
}

}  // namespace
}  // namespace doz::serve
