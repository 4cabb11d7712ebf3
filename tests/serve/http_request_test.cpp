// The request reader of doz serve: framing by Content-Length and chunks, the caps on
// head and body, refusals with their status, and the same result however the bytes
// are split into reads.
#include <gtest/gtest.h>

#include <string>

#include "serve/http_request.h"

namespace doz::serve {
namespace {

using State = RequestReader::State;

// Runs a table of raw requests through RequestReader under very small caps and checks where it
// ends up: still waiting, done with a body, or refused with a status. Two fresh readers take the
// same bytes, one in a single feed() and one a byte at a time, and both must agree with the table.
// Two further tests use the default caps to look at the parsed parts of a request and at what is
// left after a refusal.
struct Case {
  const char* name;
  std::string bytes;
  State state;
  // Compared only when state is Refused; the other rows put 0 here as a filler.
  int status;        // when Refused
  std::string body;  // when Done
};

// Caps small enough to reach: 8 bytes of body, 96 of head.
constexpr RequestCaps kCaps{96, 8};

// The blank line is already included, so whatever a case appends is body. These 50 bytes stay
// under the head cap of 96.
const std::string kChunked = "POST /run HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
// Stops after the request line: a case adds its own headers and the blank line that ends them.
const std::string kPost = "POST /run HTTP/1.1\r\n";

// Must stay below the two strings above: they are built at start-up in order of definition, and
// these rows copy from them. The body cap is inclusive, so 8 bytes pass and a declared 9 is
// refused before any body arrives. Chunks count together: 5 and then 4 make 9, refused at the
// second size line.
const Case kCases[] = {
    {"get", "GET /a HTTP/1.1\r\nHost: x\r\n\r\n", State::Done, 0, ""},
    {"bare newlines and a blank line first", "\r\nGET /a HTTP/1.0\nHost: x\n\n", State::Done, 0, ""},
    {"length", kPost + "Content-Length: 5\r\n\r\nhello", State::Done, 0, "hello"},
    {"the same length twice", kPost + "Content-Length: 2\r\nContent-Length: 2\r\n\r\nhi", State::Done, 0, "hi"},
    {"bytes after the request are not its body", kPost + "Content-Length: 2\r\n\r\nhiGET /", State::Done, 0, "hi"},
    {"length at the cap", kPost + "Content-Length: 8\r\n\r\n12345678", State::Done, 0, "12345678"},
    {"chunks, an extension and a trailer", kChunked + "3;x=y\r\nabc\r\n5\r\ndefgh\r\n0\r\nT: 1\r\n\r\n", State::Done, 0,
     "abcdefgh"},
    {"a chunk and bare newlines", kChunked + "2\nhi\n0\n\n", State::Done, 0, "hi"},
    {"unfinished head", "GET /a HTTP/1.1\r\nHost: x\r\n", State::Head, 0, ""},
    {"unfinished body", kPost + "Content-Length: 5\r\n\r\nhel", State::Body, 0, ""},
    {"unfinished chunks", kChunked + "3\r\nabc\r\n", State::Body, 0, ""},
    // Refused, with the status the answer carries.
    {"length over the cap", kPost + "Content-Length: 9\r\n\r\n", State::Refused, 413, ""},
    {"a chunk over the cap, before its data", kChunked + "9\r\n", State::Refused, 413, ""},
    {"chunks adding up over the cap", kChunked + "5\r\n12345\r\n4\r\n", State::Refused, 413, ""},
    {"a chunk size past 64 bits", kChunked + "fffffffffffffffffffff\r\n", State::Refused, 413, ""},
    {"a chunk longer than its size", kChunked + "2\r\nabc\r\n", State::Refused, 400, ""},
    {"a chunk size that is no number", kChunked + "zz\r\n", State::Refused, 400, ""},
    {"an endless chunk-size line", kChunked + "1" + std::string(2000, ' '), State::Refused, 400, ""},
    {"length and chunks at once", kPost + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n", State::Refused, 400,
     ""},
    {"two different lengths", kPost + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n", State::Refused, 400, ""},
    {"a length that is no number", kPost + "Content-Length: -1\r\n\r\n", State::Refused, 400, ""},
    {"another transfer coding", kPost + "Transfer-Encoding: gzip\r\n\r\n", State::Refused, 501, ""},
    {"a head over the cap", "GET /a HTTP/1.1\r\nX: " + std::string(100, 'a') + "\r\n\r\n", State::Refused, 431, ""},
    {"an endless header line", "GET /a HTTP/1.1\r\nX: " + std::string(500, 'a'), State::Refused, 431, ""},
    {"trailers over the cap", kChunked + "0\r\n" + std::string(100, 'a') + "\r\n\r\n", State::Refused, 431, ""},
    {"another version", "GET /a HTTP/2.0\r\n\r\n", State::Refused, 505, ""},
    {"no version", "GET /a\r\n\r\n", State::Refused, 400, ""},
    {"a target that is no path", "GET http://x/ HTTP/1.1\r\n\r\n", State::Refused, 400, ""},
    {"a broken escape in the path", "GET /%zz HTTP/1.1\r\n\r\n", State::Refused, 400, ""},
    {"a stray carriage return", "GET /a HTTP/1.1\r\nX: a\rb\r\n\r\n", State::Refused, 400, ""},
    {"a folded header", "GET /a HTTP/1.1\r\nX: a\r\n b\r\n\r\n", State::Refused, 400, ""},
};

TEST(HttpRequest, FramingAndRefusalsAlikeForEverySplit) {
  for (const Case& c : kCases) {
    // New readers for each row, so no state carries over from the row before.
    RequestReader whole(kCaps), bytewise(kCaps);
    whole.feed(c.bytes);
    // The view points at the loop variable, so its byte is there only until feed() returns.
    // Feeding goes on after Done or Refused too: in "hiGET /" the last five bytes arrive after the
    // body is complete and must not change it.
    for (char b : c.bytes) bytewise.feed(std::string_view(&b, 1));
    for (RequestReader* r : {&whole, &bytewise}) {
      SCOPED_TRACE(std::string(c.name) + (r == &whole ? " (whole)" : " (byte by byte)"));
      // Leaves the test at the first wrong state, because the checks below read values that belong
      // to the expected state.
      ASSERT_EQ(r->state(), c.state) << r->refusal();
      if (c.state == State::Refused) {
        EXPECT_EQ(r->refusal_status(), c.status) << r->refusal();
      }
      if (c.state == State::Done) {
        EXPECT_EQ(r->request().body, c.body);
      }
    }
  }
}

TEST(HttpRequest, PathQueryHeadersAndExpect) {
  RequestReader r(RequestCaps{});
  // The blank line completes the head, but four body bytes are still due, so the state is Body and
  // not Done.
  EXPECT_EQ(r.feed("POST /a%20b?scale=2&x=a+b%21&flag&x=second HTTP/1.1\r\nHOST: h:1\r\n"
                   "Expect: 100-Continue\r\nContent-Length: 4\r\n\r\n"),
            State::Body);
  // True between the head and the body, when a client that sent Expect is waiting to go on. The
  // value matches although it is written 100-Continue.
  EXPECT_TRUE(r.wants_continue());
  EXPECT_EQ(r.feed("body"), State::Done);
  EXPECT_FALSE(r.wants_continue());
  const HttpRequest& q = r.request();
  EXPECT_EQ(q.method, "POST");
  // The path ends at the question mark and %20 is decoded to a space.
  EXPECT_EQ(q.path, "/a b");
  // Sent as HOST and found as host. The pointer is null for an absent header, so it is checked
  // before it is read.
  ASSERT_NE(q.header("host"), nullptr);
  EXPECT_EQ(*q.header("host"), "h:1");
  EXPECT_EQ(q.param("scale"), "2");
  // In the query a plus stands for a space and %21 for an exclamation mark.
  EXPECT_EQ(q.param("x"), "a b!");  // the first of two
  // A name without an equals sign is present with an empty value, which differs from the nullopt
  // of a missing one.
  EXPECT_EQ(q.param("flag"), "");
  EXPECT_EQ(q.param("missing"), std::nullopt);
}

// A body over the cap declared by Content-Length is refused with the size it declared,
// so the answer can say how large the script was without reading it.
TEST(HttpRequest, DeclaredLengthOfARefusedBody) {
  RequestReader r(RequestCaps{});
  // 67108864 bytes is 64 MiB, more than the default body cap.
  EXPECT_EQ(r.feed("POST /run HTTP/1.1\r\nContent-Length: 67108864\r\n\r\n"), State::Refused);
  EXPECT_EQ(r.refusal_status(), 413);
  EXPECT_EQ(r.declared_length(), 67108864u);
  EXPECT_EQ(r.feed(std::string(1000, 'x')), State::Refused);  // what follows is not kept
  EXPECT_TRUE(r.request().body.empty());
}

}  // namespace
}  // namespace doz::serve
