// doz serve's HTTP transport on libmicrohttpd: the listening socket, the library's
// callbacks (each request's head checked before its body is read, the body kept under
// its cap, the quick requests answered at once, the others suspended and queued to the
// workers), the workers, and the reaper that holds every connection to its deadline.
// Used by server.cpp through http_server.h.
#include "serve/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace doz::serve {

namespace {

using Clock = std::chrono::steady_clock;

// Blocks of this size and more are mapped on their own and unmapped when freed
// [bytes]. Left to itself the allocator raises that line after every large free, and
// the workers' arenas would then keep a request's size of memory each, for good.
constexpr int kMapAlone = 256 * 1024;

// What the library may use per connection: the request's head and a piece of its body
// as it is read, the answer's headers [bytes]. Larger than the cap on the head, which
// the server checks itself, so that every head within the cap fits.
constexpr std::size_t kConnectionMemory = 48 * 1024;

// How often the reaper looks for connections past their deadline.
constexpr auto kReaperTurn = std::chrono::milliseconds(200);
// Sockets read out at once after a refusal; more are closed at once.
constexpr std::size_t kMostLingering = 256;

void settle_allocator() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, kMapAlone);
  mallopt(M_TRIM_THRESHOLD, kMapAlone);
#endif
}

// Hands the memory the requests and answers used back to the system once the server
// is idle: free blocks inside the arenas are otherwise kept.
void give_back_memory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

std::int64_t ticks(Clock::time_point t) { return t.time_since_epoch().count(); }
constexpr std::int64_t kNever = INT64_MAX;

}  // namespace

// One connection: its socket, which the reaper shuts when the connection passes its
// deadline (the library then closes it), and that deadline.
struct HttpServer::Link {
  int fd = -1;
  std::atomic<std::int64_t> deadline{kNever};  // in Clock ticks
  std::atomic<bool> linger{false};              // refused before its body was read
  bool shut = false;                            // under links_mutex_
};

// One request, from its request line to its end. Shared between the library's
// context for it and the worker that runs it, so that a request given up at a stop
// outlives its connection until the worker is done with it.
struct HttpServer::Exchange {
  MHD_Connection* connection = nullptr;
  Link* link = nullptr;
  std::string target;      // as sent
  HttpRequest request;
  bool head_seen = false;  // the first call (the headers) is past
  bool reserved = false;   // the declared length was counted in held_bodies_ at once
  std::atomic<std::size_t> held{0};  // bytes counted in held_bodies_
  // Under mutex_: the worker's answer, and whether a stop gave the request up.
  std::optional<HttpResponse> answer;
  bool given_up = false;
};

struct HttpServer::Callbacks {
  using Holder = std::shared_ptr<Exchange>;

  static void set_deadline(Exchange& e, std::int64_t when) {
    if (e.link) e.link->deadline.store(when);
  }

  static void free_body(void* text) { delete static_cast<std::string*>(text); }

  // Queues `response` on the connection; the client then has its own deadline to take it.
  static MHD_Result answer(HttpServer& s, MHD_Connection* connection, Exchange& e, HttpResponse response) {
    auto* body = new std::string(std::move(response.body));
    MHD_Response* r =
        MHD_create_response_from_buffer_with_free_callback_cls(body->size(), body->data(), &free_body, body);
    if (!r) {
      delete body;
      return MHD_NO;
    }
    MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, response.content_type.c_str());
    MHD_add_response_header(r, MHD_HTTP_HEADER_CONNECTION, "close");
    for (const auto& [name, value] : response.headers) MHD_add_response_header(r, name.c_str(), value.c_str());
    set_deadline(e, ticks(Clock::now() + s.limits_.answer_deadline));
    const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(response.status), r);
    MHD_destroy_response(r);
    return queued;
  }

  static HttpResponse refused(HttpServer& s, RequestRefusal why) {
    try {
      return s.refusal_(why);
    } catch (...) {
      HttpResponse r;
      r.status = why.status;
      r.body = "doz serve: " + why.why + "\n";
      return r;
    }
  }

  static MHD_Result busy(HttpServer& s, MHD_Connection* connection, Exchange& e) {
    return answer(s, connection, e, refused(s, {503, "the server is busy", std::nullopt}));
  }

  // Answers before the body is read. Closing with the rest of the request unread would
  // reset the connection, and the client could lose the answer: the socket is read out
  // for a while once the library lets it go.
  static MHD_Result refuse_early(HttpServer& s, MHD_Connection* connection, Exchange& e, HttpResponse response) {
    if (e.link) e.link->linger = true;
    return answer(s, connection, e, std::move(response));
  }

  // The request line has arrived: the request's context, which keeps the target as sent.
  static void* on_request_line(void* self, const char* uri, MHD_Connection* connection) {
    try {
      auto* holder = new Holder(std::make_shared<Exchange>());
      Exchange& e = **holder;
      e.connection = connection;
      if (uri) e.target = uri;
      if (const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT))
        e.link = static_cast<Link*>(info->socket_context);
      (void)self;
      return holder;
    } catch (...) {
      return nullptr;
    }
  }

  static MHD_Result collect_header(void* headers, MHD_ValueKind, const char* key, const char* value) {
    std::string name(key ? key : "");
    for (char& c : name)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    static_cast<std::vector<std::pair<std::string, std::string>>*>(headers)->emplace_back(std::move(name),
                                                                                          value ? value : "");
    return MHD_YES;
  }

  // The headers are in: check them before a byte of the body is read.
  static MHD_Result first_call(HttpServer& s, MHD_Connection* connection, Exchange& e, const char* method,
                               const char* version) {
    e.head_seen = true;
    HttpRequest& q = e.request;
    q.method = method ? method : "";
    q.version = version ? version : "";
    MHD_get_connection_values(connection, MHD_HEADER_KIND, &collect_header, &q.headers);
    if (!split_target(e.target, q.path, q.query) || e.target.find(' ') != std::string::npos)
      return refuse_early(
          s, connection, e,
          refused(s, {400, "the request's target is not a path (or has a broken %-escape)", std::nullopt}));
    std::size_t head_bytes = 0;
    if (const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE))
      head_bytes = info->header_size;
    const BodyFraming framing = check_head(q, head_bytes, s.limits_.caps);
    if (framing.refusal) return refuse_early(s, connection, e, refused(s, *framing.refusal));
    if (framing.length && *framing.length > 0) {
      // A declared length is counted against the bodies held at once before it is read.
      const auto length = static_cast<std::size_t>(*framing.length);
      if (s.held_bodies_.fetch_add(length) + length > s.limits_.max_held_bodies) {
        s.held_bodies_ -= length;
        return refuse_early(s, connection, e, refused(s, {503, "the server is busy", std::nullopt}));
      }
      e.held = length;
      e.reserved = true;
      q.body.reserve(length);
    }
    return MHD_YES;
  }

  // A piece of the body. A chunked body that passes the cap, or the bodies held at
  // once, ends the connection: nothing past the cap is kept or read.
  static MHD_Result body_piece(HttpServer& s, Exchange& e, const char* upload, std::size_t n) {
    if (e.request.body.size() + n > s.limits_.caps.max_body) return MHD_NO;
    if (!e.reserved) {
      e.held += n;
      if (s.held_bodies_.fetch_add(n) + n > s.limits_.max_held_bodies) return MHD_NO;
    }
    e.request.body.append(upload, n);
    return MHD_YES;
  }

  // The whole request is in (or, resumed, its worker has answered).
  static MHD_Result last_call(HttpServer& s, MHD_Connection* connection, const Holder& holder) {
    Exchange& e = *holder;
    {
      std::unique_lock lock(s.mutex_);
      if (e.answer) {
        HttpResponse r = std::move(*e.answer);
        e.answer.reset();
        lock.unlock();
        return answer(s, connection, e, std::move(r));
      }
      if (e.given_up) return MHD_NO;
    }
    if (!s.needs_worker_(e.request)) return answer(s, connection, e, s.handle(e.request));
    std::unique_lock lock(s.mutex_);
    if (s.stopping_) return MHD_NO;
    if (s.jobs_.size() >= s.limits_.max_queued) {
      lock.unlock();
      return busy(s, connection, e);
    }
    // A request waiting for or in a worker has no deadline; the library keeps it
    // suspended, reading nothing, until the worker resumes it with its answer.
    set_deadline(e, kNever);
    MHD_suspend_connection(connection);
    s.suspended_.emplace(&e, holder);
    s.jobs_.push_back(holder);
    lock.unlock();
    s.work_ready_.notify_one();
    return MHD_YES;
  }

  static MHD_Result on_request(void* self, MHD_Connection* connection, const char*, const char* method,
                               const char* version, const char* upload, std::size_t* upload_size, void** context) {
    auto& s = *static_cast<HttpServer*>(self);
    try {
      auto* holder = static_cast<Holder*>(*context);
      if (!holder) return MHD_NO;
      Exchange& e = **holder;
      if (!e.head_seen) return first_call(s, connection, e, method, version);
      if (*upload_size != 0) {
        const std::size_t n = *upload_size;
        *upload_size = 0;
        return body_piece(s, e, upload, n);
      }
      return last_call(s, connection, *holder);
    } catch (...) {
      return MHD_NO;  // out of memory: the connection is closed
    }
  }

  static void on_completed(void* self, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
    auto* holder = static_cast<Holder*>(*context);
    if (!holder) return;
    static_cast<HttpServer*>(self)->release_body(**holder);
    delete holder;
    *context = nullptr;
  }

  static void on_connection(void* self, MHD_Connection* connection, void** context, MHD_ConnectionNotificationCode what) {
    auto& s = *static_cast<HttpServer*>(self);
    if (what == MHD_CONNECTION_NOTIFY_STARTED) {
      auto* link = new (std::nothrow) Link;
      if (!link) return;
      const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
      link->fd = info ? info->connect_fd : -1;
      link->deadline = ticks(Clock::now() + s.limits_.request_deadline);
      std::lock_guard lock(s.links_mutex_);
      s.links_.insert(link);
      ++s.open_;
      *context = link;
      return;
    }
    // Closed: called before the library closes the socket, so the reaper, which shuts
    // sockets under the same lock, never reaches a descriptor that was reused.
    auto* link = static_cast<Link*>(*context);
    if (!link) return;  // its start found no memory for it
    bool none_open = false;
    {
      std::lock_guard lock(s.links_mutex_);
      s.links_.erase(link);
      none_open = --s.open_ == 0;
    }
    if (link->linger && !link->shut && link->fd >= 0) s.linger(link->fd);
    delete link;
    *context = nullptr;
    if (none_open) s.connection_closed();
  }
};

HttpServer::HttpServer(HttpLimits limits, Handler handler, NeedsWorker needs_worker, Refusal refusal)
    : limits_(limits),
      handler_(std::move(handler)),
      needs_worker_(std::move(needs_worker)),
      refusal_(std::move(refusal)) {}

HttpServer::~HttpServer() {
  stop();
  if (daemon_) MHD_stop_daemon(daemon_);  // closes the listening socket too
  else if (listener_ >= 0) ::close(listener_);
  {
    std::lock_guard lock(links_mutex_);
    reaper_stop_ = true;
  }
  reaper_wake_.notify_all();
  if (reaper_.joinable()) reaper_.join();
  {
    std::lock_guard lock(lingering_mutex_);
    lingering_stop_ = true;
  }
  lingering_added_.notify_all();
  if (lingerer_.joinable()) lingerer_.join();
  for (auto& w : workers_)
    if (w.joinable()) w.join();
}

bool HttpServer::listen(const std::string& host, int port, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (const int e = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); e != 0) {
    error = "cannot listen on " + host + ": " + gai_strerror(e);
    return false;
  }
  int last_errno = 0;
  for (addrinfo* a = found; a && listener_ < 0; a = a->ai_next) {
    // Non-blocking: the library's threads all wait on it, and only one takes each
    // connection.
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      last_errno = errno;
      continue;
    }
    // SO_REUSEADDR only lets a restarted server bind past its old connections' TIME_WAIT;
    // it never lets a second socket listen on a port in use. Port sharing is not set:
    // with it the kernel would split the connections between two servers.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, SOMAXCONN) == 0) {
      listener_ = fd;
    } else {
      last_errno = errno;
      ::close(fd);
    }
  }
  freeaddrinfo(found);
  if (listener_ < 0) {
    error = last_errno == EADDRINUSE ? "port " + std::to_string(port) + " is in use"
                                     : "cannot listen on " + host + " port " + std::to_string(port) + ": " +
                                           std::strerror(last_errno);
    return false;
  }
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &length);
  port_ = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                      : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  return true;
}

void HttpServer::stop() {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      stopping_ = true;
      // Every suspended request is resumed now and given up: the library may only stop
      // with none suspended, and a worker still running one answers nobody.
      for (auto& [e, holder] : suspended_) {
        holder->given_up = true;
        MHD_resume_connection(holder->connection);
      }
      suspended_.clear();
      jobs_.clear();
    }
  }
  work_ready_.notify_all();
  stopped_.notify_all();
}

HttpResponse HttpServer::handle(const HttpRequest& request) {
  try {
    return handler_(request);
  } catch (...) {
    HttpResponse failed;
    failed.status = 500;
    failed.body = "doz serve: the server could not answer this request\n";
    return failed;
  }
}

void HttpServer::release_body(Exchange& e) { held_bodies_ -= e.held.exchange(0); }

void HttpServer::connection_closed() {
  {
    std::lock_guard lock(mutex_);
    if (busy_ != 0 || !jobs_.empty()) return;
  }
  give_back_memory();
}

void HttpServer::work() {
  for (;;) {
    std::shared_ptr<Exchange> job;
    {
      std::unique_lock lock(mutex_);
      work_ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      ++busy_;
    }
    HttpResponse answer = handle(job->request);
    // The body is done with: given back before the answer goes out.
    std::string().swap(job->request.body);
    release_body(*job);
    std::lock_guard lock(mutex_);
    --busy_;
    if (!job->given_up) {
      job->answer = std::move(answer);
      suspended_.erase(job.get());
      MHD_resume_connection(job->connection);
    }
  }
}

void HttpServer::linger(int fd) {
  // A descriptor of its own for the socket: the library closes its descriptor next.
  const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (own < 0) return;
  {
    std::lock_guard lock(lingering_mutex_);
    if (!lingering_stop_ && lingering_.size() < kMostLingering) {
      lingering_.push_back({own, Clock::now() + limits_.linger});
      lingering_added_.notify_one();
      return;
    }
  }
  ::close(own);
}

void HttpServer::drain() {
  std::vector<pollfd> polled;
  std::unique_lock lock(lingering_mutex_);
  for (;;) {
    lingering_added_.wait(lock, [this] { return lingering_stop_ || !lingering_.empty(); });
    if (lingering_stop_) break;
    polled.clear();
    for (const Lingering& l : lingering_) polled.push_back({l.fd, POLLIN, 0});
    lock.unlock();
    ::poll(polled.data(), polled.size(), 20);
    char dropped[16 * 1024];
    for (pollfd& p : polled) {
      if (p.revents == 0) continue;
      ssize_t n = 0;
      for (int turn = 0; turn < 16 && (n = ::recv(p.fd, dropped, sizeof dropped, MSG_DONTWAIT)) > 0; ++turn) {
      }
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) p.fd = -1;  // done
    }
    lock.lock();
    const auto now = Clock::now();
    // Sockets added meanwhile come after those polled: only this thread removes any.
    std::size_t i = 0;
    for (auto it = lingering_.begin(); it != lingering_.end(); ++i) {
      if ((i < polled.size() && polled[i].fd < 0) || now >= it->until) {
        ::close(it->fd);
        it = lingering_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (const Lingering& l : lingering_) ::close(l.fd);
  lingering_.clear();
}

void HttpServer::reap() {
  std::unique_lock lock(links_mutex_);
  while (!reaper_stop_) {
    reaper_wake_.wait_for(lock, kReaperTurn);
    const std::int64_t now = ticks(Clock::now());
    for (Link* link : links_) {
      // Past its deadline: still reading its request, or not taking its answer. The
      // socket is shut, not closed: the library sees the end and closes it itself.
      if (!link->shut && link->fd >= 0 && now > link->deadline.load()) {
        ::shutdown(link->fd, SHUT_RDWR);
        link->shut = true;
      }
    }
  }
}

bool HttpServer::run() {
  settle_allocator();
  for (unsigned i = 0; i < std::max(1u, limits_.workers); ++i) workers_.emplace_back([this] { work(); });
  reaper_ = std::thread([this] { reap(); });
  lingerer_ = std::thread([this] { drain(); });
  const unsigned polling = MHD_is_feature_supported(MHD_FEATURE_EPOLL) == MHD_YES ? MHD_USE_EPOLL_INTERNAL_THREAD
                                                                                  : MHD_USE_POLL_INTERNAL_THREAD;
  // The library's own idle timeout is the request deadline too; the reaper also holds
  // a connection that keeps trickling to it.
  const auto idle_seconds = static_cast<unsigned>(
      std::max<long long>(1, std::chrono::duration_cast<std::chrono::seconds>(limits_.request_deadline).count()));
  daemon_ = MHD_start_daemon(
      polling | MHD_ALLOW_SUSPEND_RESUME, 0, nullptr, nullptr, &Callbacks::on_request, this,
      MHD_OPTION_LISTEN_SOCKET, listener_,
      MHD_OPTION_THREAD_POOL_SIZE, std::max(1u, limits_.readers),
      MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(limits_.max_connections),
      MHD_OPTION_PER_IP_CONNECTION_LIMIT, static_cast<unsigned>(limits_.max_per_address),
      MHD_OPTION_CONNECTION_TIMEOUT, idle_seconds,
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, std::max(kConnectionMemory, limits_.caps.max_head * 3),
      MHD_OPTION_URI_LOG_CALLBACK, &Callbacks::on_request_line, this,
      MHD_OPTION_NOTIFY_COMPLETED, &Callbacks::on_completed, this,
      MHD_OPTION_NOTIFY_CONNECTION, &Callbacks::on_connection, this,
      MHD_OPTION_END);
  const bool started = daemon_ != nullptr;
  if (started) {
    std::unique_lock lock(mutex_);
    stopped_.wait(lock, [this] { return stopping_; });
  }
  stop();
  if (daemon_) {
    MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
  } else if (listener_ >= 0) {
    ::close(listener_);
  }
  listener_ = -1;
  {
    std::lock_guard lock(links_mutex_);
    reaper_stop_ = true;
  }
  reaper_wake_.notify_all();
  reaper_.join();
  {
    std::lock_guard lock(lingering_mutex_);
    lingering_stop_ = true;
  }
  lingering_added_.notify_all();
  lingerer_.join();
  for (auto& w : workers_) w.join();
  workers_.clear();
  return started;
}

}  // namespace doz::serve
