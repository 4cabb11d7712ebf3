// The transport of doz serve over loopback: requests framed every way a client may
// frame them, and refused the way docs/serve.md says (before their body where the head
// tells); a connection that trickles is closed at the request deadline; and while every
// worker is busy and the queue is full, the next request that needs a worker is
// answered at once with the refusal's 503, and a request that needs none is answered
// at once all the same.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "serve/http_server.h"

namespace doz::serve {
namespace {

int connect_to(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Bounded, so that a server that never answers fails the test instead of hanging it.
  const timeval patience{30, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads to the end of the connection; "timed out" if it stays open 30 s.
std::string read_all(int fd) {
  std::string answer;
  char piece[4096];
  for (;;) {
    const ssize_t n = ::recv(fd, piece, sizeof piece, 0);
    if (n > 0) {
      answer.append(piece, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return "timed out";
    return answer;  // closed (or reset)
  }
}

// Sends `request` to the server on loopback port `port` and reads the answer to its end.
std::string exchange(int port, const std::string& request) {
  const int fd = connect_to(port);
  if (fd < 0) return "no connection";
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string answer = read_all(fd);
  ::close(fd);
  return answer;
}

HttpResponse refuse(const RequestRefusal& why) {
  HttpResponse r;
  r.status = why.status;
  r.body = "refused: " + why.why;
  return r;
}

// A server on a free loopback port, serving on its own thread until the end of the test.
struct Running {
  Running(HttpLimits limits, HttpServer::Handler handle, HttpServer::NeedsWorker needs_worker)
      : server(limits, std::move(handle), std::move(needs_worker), refuse) {
    std::string error;
    listening = server.listen("127.0.0.1", 0, error);
    if (listening) loop = std::thread([this] { server.run(); });
  }
  ~Running() {
    server.stop();
    if (loop.joinable()) loop.join();
  }
  HttpServer server;
  bool listening = false;
  std::thread loop;
};

HttpResponse echo(const HttpRequest& req) {
  HttpResponse r;
  r.body = "answered " + req.method + " " + req.path + " [" + req.body + "]";
  return r;
}

TEST(HttpServer, FramingAndRefusals) {
  HttpLimits limits;
  limits.caps = RequestCaps{256, 8};
  limits.workers = 2;
  Running s(limits, echo, [](const HttpRequest& req) { return req.path == "/work"; });
  ASSERT_TRUE(s.listening);
  const std::string post = "POST /work HTTP/1.1\r\nHost: x\r\n";
  const std::string chunked = post + "Transfer-Encoding: chunked\r\n\r\n";
  struct Case {
    const char* name;
    std::string request;
    std::string answer;  // how the answer starts; empty: closed without one
    std::string body;    // what the answer holds
  };
  const Case cases[] = {
      {"get", "GET /a HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200 ", "answered GET /a []"},
      {"bare newlines and a blank line first", "\r\nGET /a HTTP/1.0\nHost: x\n\n", "HTTP/1.1 200 ", "answered GET /a"},
      {"an escaped path", "GET /a%20b?x=1 HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200 ", "answered GET /a b"},
      {"head: the length without the body", "HEAD /a HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200 ", "Content-Length: 19\r\n\r\n"},
      {"a length, to a worker", post + "Content-Length: 5\r\n\r\nhello", "HTTP/1.1 200 ", "[hello]"},
      {"a length at the cap", post + "Content-Length: 8\r\n\r\n12345678", "HTTP/1.1 200 ", "[12345678]"},
      {"chunks, an extension and a trailer", chunked + "3;x=y\r\nabc\r\n5\r\ndefgh\r\n0\r\nT: 1\r\n\r\n",
       "HTTP/1.1 200 ", "[abcdefgh]"},
      {"a length over the cap, before its body", post + "Content-Length: 9\r\n\r\n", "HTTP/1.1 413 ", "larger than 8"},
      {"two different lengths", post + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nabc", "HTTP/1.1 400 ",
       "two different"},
      {"a length and chunks", post + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n", "HTTP/1.1 400 ",
       "both"},
      {"another transfer coding", post + "Transfer-Encoding: gzip\r\n\r\n", "HTTP/1.1 501 ", "chunked"},
      {"a later version", "GET /a HTTP/1.2\r\nHost: x\r\n\r\n", "HTTP/1.1 505 ", "only HTTP/1.0"},
      {"another version", "GET /a HTTP/2.0\r\nHost: x\r\n\r\n", "HTTP/1.1 505 ", ""},
      {"a head over the cap", "GET /a HTTP/1.1\r\nX: " + std::string(300, 'a') + "\r\n\r\n", "HTTP/1.1 431 ",
       "larger than 256"},
      {"a head far over the cap", "GET /a HTTP/1.1\r\nX: " + std::string(100000, 'a') + "\r\n\r\n", "HTTP/1.1 431 ",
       ""},
      {"a target that is no path", "GET http://x/ HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 400 ", "not a path"},
      {"a broken escape", "GET /%zz HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 400 ", "not a path"},
      {"a space in the target", "GET /a b HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 400 ", ""},
      {"a chunk longer than its size", chunked + "2\r\nabc\r\n0\r\n\r\n", "HTTP/1.1 400 ", ""},
      {"a chunk size past 64 bits", chunked + "fffffffffffffffffffff\r\n", "HTTP/1.1 413 ", ""},
      // A chunked body has no length to refuse before it is read: once it passes the
      // cap the connection is closed, and nothing past the cap is read.
      {"chunks adding up over the cap", chunked + "5\r\n12345\r\n4\r\n1234\r\n0\r\n\r\n", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string answer = exchange(s.server.port(), c.request);
    if (c.answer.empty()) {
      EXPECT_EQ(answer, "");
      continue;
    }
    EXPECT_EQ(answer.rfind(c.answer, 0), 0u) << answer;
    EXPECT_NE(answer.find(c.body), std::string::npos) << answer;
    EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;
    if (c.request.rfind("HEAD ", 0) == 0) {
      EXPECT_EQ(answer.substr(answer.size() - 4), "\r\n\r\n");
    }
  }
}

// The bodies held at once are counted from the declared length as soon as the headers
// arrive: a body that would pass the budget is answered 503 before a byte of it is sent.
TEST(HttpServer, ADeclaredLengthPastTheBodiesHeldIsAnswered503BeforeItsBody) {
  HttpLimits limits;
  limits.caps = RequestCaps{16 * 1024, 100};
  limits.max_held_bodies = 60;
  Running s(limits, echo, [](const HttpRequest&) { return true; });
  ASSERT_TRUE(s.listening);
  const std::string post = "POST /work HTTP/1.1\r\nHost: x\r\nContent-Length: ";
  EXPECT_EQ(exchange(s.server.port(), post + "61\r\n\r\n").rfind("HTTP/1.1 503 ", 0), 0u);
  // What was counted for a request is given back once it is answered.
  for (int i = 0; i < 3; ++i) {
    const std::string answer = exchange(s.server.port(), post + "60\r\n\r\n" + std::string(60, 'a'));
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 ", 0), 0u) << answer;
  }
}

// A client that keeps sending a byte of its head now and then is still closed at the
// request deadline, without an answer, and the server serves others meanwhile.
TEST(HttpServer, ATricklingClientIsClosedAtTheRequestDeadline) {
  HttpLimits limits;
  limits.request_deadline = std::chrono::milliseconds(1000);
  Running s(limits, echo, [](const HttpRequest&) { return false; });
  ASSERT_TRUE(s.listening);
  const int fd = connect_to(s.server.port());
  ASSERT_GE(fd, 0);
  std::atomic<bool> done{false};
  std::thread trickle([&] {
    const std::string head = "GET /a HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(3000, 'x');
    for (std::size_t i = 0; i < head.size() && !done; ++i) {
      if (::send(fd, &head[i], 1, MSG_NOSIGNAL) != 1) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  EXPECT_NE(exchange(s.server.port(), "GET /b HTTP/1.1\r\nHost: x\r\n\r\n").find("answered GET /b"), std::string::npos);
  EXPECT_EQ(read_all(fd), "");  // closed, long before the 30 s the head would take
  done = true;
  trickle.join();
  ::close(fd);
}

TEST(HttpServer, AFullQueueIsAnswered503AtOnceAndQuickRequestsNeverWait) {
  std::mutex mutex;
  std::condition_variable released_cv;
  bool released = false;
  std::atomic<int> started{0};
  HttpLimits limits;
  limits.workers = 1;
  limits.max_queued = 1;
  auto handle = [&](const HttpRequest& req) {
    HttpResponse r;
    if (req.path == "/slow") {
      ++started;
      std::unique_lock lock(mutex);
      released_cv.wait(lock, [&] { return released; });
    }
    r.body = "answered " + req.path;
    return r;
  };
  auto needs_worker = [](const HttpRequest& req) { return req.path == "/slow"; };
  Running s(limits, handle, needs_worker);
  ASSERT_TRUE(s.listening);
  const int port = s.server.port();
  const std::string slow = "GET /slow HTTP/1.1\r\nHost: x\r\n\r\n";
  std::string first;
  std::thread a([&] { first = exchange(port, slow); });
  // The first takes the worker; the second then waits in the queue.
  for (int i = 0; i < 2000 && started == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(started, 1);
  // Two more: one waits in the queue, the other finds it full (whichever comes second).
  std::atomic<int> refused{0};
  std::string second, third;
  auto queued = [&](std::string& out) {
    out = exchange(port, slow);
    if (out.rfind("HTTP/1.1 503 ", 0) == 0) ++refused;
  };
  std::thread b([&] { queued(second); });
  std::thread c([&] { queued(third); });
  for (int i = 0; i < 2000 && refused == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(refused, 1);
  const std::string quick = exchange(port, "GET /quick HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(quick.rfind("HTTP/1.1 200 ", 0), 0u) << quick;
  EXPECT_NE(quick.find("answered /quick"), std::string::npos);
  {
    std::lock_guard lock(mutex);
    released = true;
  }
  released_cv.notify_all();
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(refused, 1);
  EXPECT_NE(first.find("answered /slow"), std::string::npos) << first;
  EXPECT_NE((second + third).find("answered /slow"), std::string::npos) << second << third;
}

}  // namespace
}  // namespace doz::serve
