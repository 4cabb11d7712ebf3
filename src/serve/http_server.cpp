// The connection loop and the worker pool of `doz serve`'s HTTP transport: accepting,
// reading requests against their deadline, queueing whole ones to the workers, and
// writing the answers back. Used by server.cpp through http_server.h.
#include "serve/http_server.h"

#include <fcntl.h>
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace doz::serve {

namespace {

constexpr std::size_t kReadPiece = 64 * 1024;  // one recv [bytes]
constexpr int kReadsPerTurn = 16;               // so one fast sender cannot starve the others

// Blocks of this size and more are mapped on their own and unmapped when freed
// [bytes]. Left to itself the allocator raises that line after every large free, and
// the workers' arenas would then keep a request's size of memory each, for good.
constexpr int kMapAlone = 256 * 1024;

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

// The peer's address as text; empty for loopback peers, which are not counted.
std::string peer_address(const sockaddr_storage& peer) {
  char text[INET6_ADDRSTRLEN] = {};
  if (peer.ss_family == AF_INET) {
    const auto& a = reinterpret_cast<const sockaddr_in&>(peer);
    if ((ntohl(a.sin_addr.s_addr) >> 24) == 127) return {};
    ::inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
  } else if (peer.ss_family == AF_INET6) {
    const auto& a = reinterpret_cast<const sockaddr_in6&>(peer);
    if (IN6_IS_ADDR_LOOPBACK(&a.sin6_addr)) return {};
    if (IN6_IS_ADDR_V4MAPPED(&a.sin6_addr) && a.sin6_addr.s6_addr[12] == 127) return {};
    ::inet_ntop(AF_INET6, &a.sin6_addr, text, sizeof text);
  }
  return text;
}

}  // namespace

std::string serialize(const HttpResponse& r, bool head_only) {
  std::string s;
  s.reserve(r.body.size() + 256);
  s.append("HTTP/1.1 ").append(std::to_string(r.status)).append(" ").append(status_reason(r.status)).append("\r\n");
  s.append("Content-Type: ").append(r.content_type).append("\r\n");
  s.append("Content-Length: ").append(std::to_string(r.body.size())).append("\r\n");
  s.append("Connection: close\r\n");
  for (const auto& [name, value] : r.headers) s.append(name).append(": ").append(value).append("\r\n");
  s.append("\r\n");
  if (!head_only) s.append(r.body);
  return s;
}

HttpServer::HttpServer(HttpLimits limits, Handler handler, NeedsWorker needs_worker, Refusal refusal)
    : limits_(limits),
      handler_(std::move(handler)),
      needs_worker_(std::move(needs_worker)),
      refusal_(std::move(refusal)),
      buffer_(kReadPiece) {}

HttpServer::~HttpServer() {
  stop();
  for (auto& w : workers_)
    if (w.joinable()) w.join();
  for (auto& [fd, c] : connections_) ::close(fd);
  if (listener_ >= 0) ::close(listener_);
  for (int fd : wake_)
    if (fd >= 0) ::close(fd);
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
  if (::pipe2(wake_, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = std::string("cannot make the server's wake-up pipe: ") + std::strerror(errno);
    return false;
  }
  return true;
}

void HttpServer::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  if (wake_[1] >= 0) {
    const char byte = 's';
    [[maybe_unused]] const auto n = ::write(wake_[1], &byte, 1);
  }
}

void HttpServer::work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      work_ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      ++busy_;
    }
    std::string bytes = answer_bytes(job.request);
    job.request = HttpRequest{};
    {
      std::lock_guard lock(mutex_);
      answers_.push_back({job.fd, std::move(bytes), job.held});
      --busy_;
    }
    const char byte = 'a';
    [[maybe_unused]] const auto n = ::write(wake_[1], &byte, 1);
  }
}

std::string HttpServer::answer_bytes(const HttpRequest& request) {
  try {
    return serialize(handler_(request), request.method == "HEAD");
  } catch (...) {
    HttpResponse failed;
    failed.status = 500;
    failed.body = "doz serve: the server could not answer this request\n";
    return serialize(failed, false);
  }
}

void HttpServer::take_answers() {
  std::vector<Answer> ready;
  {
    std::lock_guard lock(mutex_);
    ready.swap(answers_);
  }
  for (auto& a : ready) {
    held_bodies_ -= a.held;
    const auto it = connections_.find(a.fd);
    if (it != connections_.end()) {
      it->second.held = 0;
      answer(a.fd, it->second, std::move(a.bytes), true);
    }
  }
}

void HttpServer::accept_all() {
  while (connections_.size() < limits_.max_connections) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    const int fd = ::accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      // Out of descriptors or memory: the connection stays queued; try again shortly.
      if (errno != EAGAIN && errno != EWOULDBLOCK) accept_pause_ = Clock::now() + std::chrono::milliseconds(100);
      return;
    }
    std::string address;
    if (limits_.max_per_address > 0) {
      address = peer_address(peer);
      // One peer past its share is closed at once: it cannot crowd the others out.
      if (!address.empty() && per_address_[address] >= limits_.max_per_address) {
        ::close(fd);
        continue;
      }
      if (!address.empty()) ++per_address_[address];
    }
    auto [it, added] = connections_.try_emplace(fd, limits_.caps);
    const auto now = Clock::now();
    it->second.deadline = now + limits_.request_deadline;
    it->second.address = std::move(address);
  }
}

void HttpServer::close_connection(int fd, Connection& c) {
  ::close(fd);
  held_bodies_ -= c.held;
  if (!c.address.empty()) {
    const auto it = per_address_.find(c.address);
    if (it != per_address_.end() && --it->second == 0) per_address_.erase(it);
  }
}

void HttpServer::on_readable(int fd, Connection& c) {
  for (int turn = 0; turn < kReadsPerTurn; ++turn) {
    const ssize_t n = ::recv(fd, buffer_.data(), buffer_.size(), 0);
    if (n == 0) {  // the client is gone (or, lingering, done sending)
      c.gone = true;
      return;
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) c.gone = true;
      return;
    }
    if (c.phase == Connection::Phase::Lingering) continue;  // what a refused client still sends
    const RequestReader::State state = c.reader.feed(std::string_view(buffer_.data(), static_cast<std::size_t>(n)));
    const std::size_t body = c.reader.request().body.size();
    held_bodies_ += body - c.held;
    c.held = body;
    if (state != RequestReader::State::Refused && held_bodies_ > limits_.max_held_bodies) {
      answer(fd, c, serialize(refusal_(503, c.reader), false), false);
      return;
    }
    switch (state) {
      case RequestReader::State::Done: {
        HttpRequest& request = c.reader.request();
        if (!needs_worker_(request)) {
          answer(fd, c, answer_bytes(request), true);
          return;
        }
        {
          std::lock_guard lock(mutex_);
          if (jobs_.size() < limits_.max_queued) {
            jobs_.push_back({fd, std::move(request), c.held});
            c.phase = Connection::Phase::Working;
          }
        }
        if (c.phase != Connection::Phase::Working) {
          answer(fd, c, serialize(refusal_(503, c.reader), false), true);
          return;
        }
        work_ready_.notify_one();
        return;
      }
      case RequestReader::State::Refused:
        answer(fd, c, serialize(refusal_(c.reader.refusal_status(), c.reader), false), false);
        return;
      default:
        break;
    }
    if (c.reader.wants_continue() && !c.continued) {
      // The first bytes on a fresh connection: its send buffer takes them whole.
      static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
      c.continued = true;
      if (::send(fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof kContinue - 1)) {
        c.gone = true;
        return;
      }
    }
  }
}

void HttpServer::answer(int fd, Connection& c, std::string bytes, bool read_whole) {
  // The request is answered: its body (if still here) no longer counts as held.
  held_bodies_ -= c.held;
  c.held = 0;
  c.reader.request().body = std::string();
  c.out = std::move(bytes);
  c.sent = 0;
  c.read_whole = read_whole;
  c.phase = Connection::Phase::Writing;
  c.deadline = Clock::now() + limits_.answer_deadline;
  on_writable(fd, c);
}

void HttpServer::on_writable(int fd, Connection& c) {
  while (c.sent < c.out.size()) {
    const ssize_t n = ::send(fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) c.gone = true;
      return;
    }
    c.sent += static_cast<std::size_t>(n);
  }
  std::string().swap(c.out);
  if (c.read_whole) {
    c.gone = true;
    return;
  }
  // Closing with the rest of a refused request unread would reset the connection, and
  // the client could lose the answer; so the rest is read and dropped for a while.
  ::shutdown(fd, SHUT_WR);
  c.phase = Connection::Phase::Lingering;
  c.deadline = Clock::now() + limits_.linger;
}

bool HttpServer::run() {
  settle_allocator();
  for (unsigned i = 0; i < std::max(1u, limits_.workers); ++i) workers_.emplace_back([this] { work(); });
  std::vector<pollfd> polled;
  bool ok = true;
  bool trimmed = true;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
    }
    const auto now = Clock::now();
    const bool accepting = connections_.size() < limits_.max_connections && now >= accept_pause_;
    auto next = now + std::chrono::seconds(60);
    if (now < accept_pause_) next = accept_pause_;
    polled.clear();
    polled.push_back({wake_[0], POLLIN, 0});
    if (accepting) polled.push_back({listener_, POLLIN, 0});
    for (const auto& [fd, c] : connections_) {
      if (c.phase == Connection::Phase::Working) continue;
      polled.push_back({fd, static_cast<short>(c.phase == Connection::Phase::Writing ? POLLOUT : POLLIN), 0});
      next = std::min(next, c.deadline);
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1;
    if (::poll(polled.data(), polled.size(), static_cast<int>(std::max<long long>(wait, 0))) < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }

    std::size_t i = 0;
    if (polled[i++].revents != 0) {
      char drained[256];
      while (::read(wake_[0], drained, sizeof drained) > 0) {
      }
      take_answers();
    }
    const bool listener_ready = accepting && polled[i++].revents != 0;
    for (; i < polled.size(); ++i) {
      if (polled[i].revents == 0) continue;
      const auto it = connections_.find(polled[i].fd);
      if (it == connections_.end() || it->second.gone) continue;
      if (it->second.phase == Connection::Phase::Writing)
        on_writable(it->first, it->second);
      else if (it->second.phase != Connection::Phase::Working)
        on_readable(it->first, it->second);
    }

    const auto later = Clock::now();
    for (auto& [fd, c] : connections_) {
      if (c.gone || c.phase == Connection::Phase::Working || later < c.deadline) continue;
      if (c.phase == Connection::Phase::Reading)
        answer(fd, c, serialize(refusal_(408, c.reader), false), false);
      else
        c.gone = true;  // the answer was not taken in time, or the lingering is over
    }
    for (auto it = connections_.begin(); it != connections_.end();) {
      if (it->second.gone) {
        close_connection(it->first, it->second);
        it = connections_.erase(it);
        trimmed = false;
      } else {
        ++it;
      }
    }
    if (!trimmed && connections_.empty()) {
      std::unique_lock lock(mutex_);
      if (busy_ == 0 && jobs_.empty()) {
        lock.unlock();
        give_back_memory();
        trimmed = true;
      }
    }
    if (listener_ready) accept_all();
  }
  stop();
  for (auto& w : workers_) w.join();
  workers_.clear();
  return ok;
}

}  // namespace doz::serve
