// The transport's queue of worker requests: while every worker is busy and the queue is
// full, the next request that needs a worker is answered at once with the refusal's 503,
// and a request that needs none is answered at once all the same.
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

// Sends `request` to the server on loopback port `port` and reads the answer to its end.
std::string exchange(int port, const std::string& request) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    ::close(fd);
    return "no connection";
  }
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string answer;
  char piece[4096];
  for (ssize_t n; (n = ::recv(fd, piece, sizeof piece, 0)) > 0;) answer.append(piece, static_cast<std::size_t>(n));
  ::close(fd);
  return answer;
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
  auto refuse = [](int status, const RequestReader&) {
    HttpResponse r;
    r.status = status;
    r.body = "refused";
    return r;
  };
  HttpServer server(limits, handle, needs_worker, refuse);
  std::string error;
  ASSERT_TRUE(server.listen("127.0.0.1", 0, error)) << error;
  std::thread loop([&] { server.run(); });
  const std::string slow = "GET /slow HTTP/1.1\r\nHost: x\r\n\r\n";
  std::string first;
  std::thread a([&] { first = exchange(server.port(), slow); });
  // The first takes the worker; the second then waits in the queue.
  for (int i = 0; i < 2000 && started == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(started, 1);
  // Two more: one waits in the queue, the other finds it full (whichever comes second).
  std::atomic<int> refused{0};
  std::string second, third;
  auto queued = [&](std::string& out) {
    out = exchange(server.port(), slow);
    if (out.rfind("HTTP/1.1 503 ", 0) == 0) ++refused;
  };
  std::thread b([&] { queued(second); });
  std::thread c([&] { queued(third); });
  for (int i = 0; i < 2000 && refused == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(refused, 1);
  const std::string quick = exchange(server.port(), "GET /quick HTTP/1.1\r\nHost: x\r\n\r\n");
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
  server.stop();
  loop.join();
}

}  // namespace
}  // namespace doz::serve
