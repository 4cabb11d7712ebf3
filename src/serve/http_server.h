// The HTTP transport of `doz serve`, on libmicrohttpd: the library's own threads read
// every connection without blocking, each request within a deadline, and answer the
// quick requests through the handler at once; the requests that need it (script runs)
// are suspended in the library and handed whole to a pool of workers through a bounded
// queue, and resumed with their answer. A slow client therefore holds only a
// connection, never a worker, and a page's files never wait for a script. Used by
// server.cpp.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "serve/http_request.h"

struct MHD_Daemon;
struct MHD_Connection;

namespace doz::serve {

struct HttpLimits {
  RequestCaps caps;
  std::size_t max_connections = 1024;  // open at once; more wait to be accepted
  // Open at once from one peer address; 0: no cap.
  std::size_t max_per_address = 0;
  std::size_t max_queued = 512;        // whole requests waiting for a worker
  // Request bodies held at once, being read or waiting for or in a worker [bytes].
  std::size_t max_held_bodies = std::size_t{64} << 20;
  std::chrono::milliseconds request_deadline{10000};  // from accepting to the request's last byte
  std::chrono::milliseconds answer_deadline{10000};   // for the client to take the whole answer
  std::chrono::milliseconds linger{2000};             // reading out a refused request before closing
  unsigned workers = 8;                               // threads that run the requests that need one
  unsigned readers = 4;                               // the library's threads, which read and write
};

class HttpServer {
 public:
  // Answers a whole request: on a worker thread when `needs_worker` says so, else at
  // once on the library's thread (so it must be quick).
  using Handler = std::function<HttpResponse(const HttpRequest&)>;
  using NeedsWorker = std::function<bool(const HttpRequest&)>;
  // Answers a request refused before its body was read (413, 431, 400, 501, 505), or
  // refused with 503 because the workers' queue or the bodies held are full; runs on
  // the library's thread, so it must be quick.
  using Refusal = std::function<HttpResponse(const RequestRefusal&)>;

  HttpServer(HttpLimits limits, Handler handler, NeedsWorker needs_worker, Refusal refusal);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds `host`:`port` (0: any free port) for this server alone. On failure returns
  // false with `error`: "port N is in use", or what else went wrong.
  bool listen(const std::string& host, int port, std::string& error);
  int port() const { return port_; }

  // Serves until stop(); returns false if the library could not start.
  bool run();
  // Makes run() return; safe from any thread.
  void stop();

  struct Exchange;  // one request, from its request line to its end
  struct Link;      // one connection, with its deadline

 private:
  struct Callbacks;  // the library's calls into the server, in http_server.cpp
  friend struct Callbacks;

  HttpResponse handle(const HttpRequest& request);
  void work();
  void reap();
  void release_body(Exchange& e);
  void connection_closed();
  void linger(int fd);
  void drain();

  HttpLimits limits_;
  Handler handler_;
  NeedsWorker needs_worker_;
  Refusal refusal_;
  int listener_ = -1;
  int port_ = 0;
  MHD_Daemon* daemon_ = nullptr;
  std::atomic<std::size_t> held_bodies_{0};  // of the requests being read, waiting or running [bytes]

  // The workers' queue and the requests suspended for them; `mutex_` also orders every
  // suspend and resume, so that stop() finds each suspended request once.
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable stopped_;
  std::deque<std::shared_ptr<Exchange>> jobs_;
  std::unordered_map<Exchange*, std::shared_ptr<Exchange>> suspended_;  // queued or running
  unsigned busy_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;

  // The open connections with their deadlines, which the reaper enforces.
  std::mutex links_mutex_;
  std::condition_variable reaper_wake_;
  std::unordered_set<Link*> links_;
  std::size_t open_ = 0;  // connections open, for giving memory back when there are none
  std::thread reaper_;
  bool reaper_stop_ = false;

  // Sockets whose request was refused before its body was read: the library has let
  // them go, and they are read out and dropped for a while before they are closed.
  struct Lingering {
    int fd;
    std::chrono::steady_clock::time_point until;
  };
  std::mutex lingering_mutex_;
  std::condition_variable lingering_added_;
  std::vector<Lingering> lingering_;
  bool lingering_stop_ = false;
  std::thread lingerer_;
};

}  // namespace doz::serve
