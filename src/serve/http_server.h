// The HTTP transport of `doz serve`: one thread reads every connection's request
// without blocking, each within a deadline, answers the quick ones itself and hands the
// whole requests that need it (script runs) to a pool of workers through a bounded
// queue; answers go back through the same thread. A slow client therefore holds only a
// connection slot, never a worker, and a page's files never wait for a script. Used by
// server.cpp.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "serve/http_request.h"

namespace doz::serve {

struct HttpResponse {
  int status = 200;
  std::string content_type = "text/plain; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

struct HttpLimits {
  RequestCaps caps;
  std::size_t max_connections = 1024;                  // open at once; more wait to be accepted
  // Open at once from one peer address; 0: no cap. Loopback peers are never capped.
  std::size_t max_per_address = 0;
  std::size_t max_queued = 512;                        // whole requests waiting for a worker
  // Request bodies held at once, being read or waiting for or in a worker [bytes].
  std::size_t max_held_bodies = std::size_t{64} << 20;
  std::chrono::milliseconds request_deadline{10000};   // from accepting to the request's last byte
  std::chrono::milliseconds answer_deadline{10000};    // for the client to take the whole answer
  std::chrono::milliseconds linger{2000};              // reading out a refused request before closing
  unsigned workers = 8;
};

class HttpServer {
 public:
  // Answers a whole request: on a worker thread when `needs_worker` says so, else at
  // once on the connection thread (so it must be quick).
  using Handler = std::function<HttpResponse(const HttpRequest&)>;
  using NeedsWorker = std::function<bool(const HttpRequest&)>;
  // Answers a request refused while it was read (413, 408, 400, ...), or refused with
  // 503 because the workers' queue or the bodies held are full; runs on the connection
  // thread, so it must be quick.
  using Refusal = std::function<HttpResponse(int status, const RequestReader&)>;

  HttpServer(HttpLimits limits, Handler handler, NeedsWorker needs_worker, Refusal refusal);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds `host`:`port` (0: any free port) for this server alone. On failure returns
  // false with `error`: "port N is in use", or what else went wrong.
  bool listen(const std::string& host, int port, std::string& error);
  int port() const { return port_; }

  // Serves until stop(); returns false if the connection loop failed.
  bool run();
  // Makes run() return; safe from any thread.
  void stop();

 private:
  using Clock = std::chrono::steady_clock;
  struct Connection {
    enum class Phase { Reading, Working, Writing, Lingering };
    explicit Connection(const RequestCaps& caps) : reader(caps) {}
    RequestReader reader;
    Phase phase = Phase::Reading;
    Clock::time_point deadline;  // of the current phase
    std::string out;             // the answer being written
    std::size_t sent = 0;
    bool read_whole = false;     // every byte of the request was read: close at once when answered
    bool continued = false;      // "100 Continue" was sent
    bool gone = false;           // to be closed at the end of this turn of the loop
    std::string address;         // the peer's, when connections per address are counted
    std::size_t held = 0;        // bytes of its body counted in held_bodies_
  };
  struct Job {
    int fd;
    HttpRequest request;
    std::size_t held;
  };
  struct Answer {
    int fd;
    std::string bytes;
    std::size_t held;
  };

  void work();
  void accept_all();
  void on_readable(int fd, Connection& c);
  void on_writable(int fd, Connection& c);
  void answer(int fd, Connection& c, std::string bytes, bool read_whole);
  void take_answers();
  std::string answer_bytes(const HttpRequest& request);
  void close_connection(int fd, Connection& c);

  HttpLimits limits_;
  Handler handler_;
  NeedsWorker needs_worker_;
  Refusal refusal_;
  int listener_ = -1;
  int port_ = 0;
  int wake_[2] = {-1, -1};  // a pipe: workers and stop() write a byte to wake the loop
  std::unordered_map<int, Connection> connections_;
  std::vector<char> buffer_;
  Clock::time_point accept_pause_{};  // out of descriptors: accept again from then
  std::unordered_map<std::string, std::size_t> per_address_;  // open connections by peer
  std::size_t held_bodies_ = 0;       // of the connections and of the jobs [bytes]

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::deque<Job> jobs_;
  std::vector<Answer> answers_;
  unsigned busy_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

// The bytes of an answer: status line, Content-Type, Content-Length, Connection:
// close, the extra headers, and the body (left out for HEAD, its length kept).
std::string serialize(const HttpResponse& response, bool head_only);

}  // namespace doz::serve
