// The HTTP side of `doz serve`: the page's files and examples, and POST /run, which
// runs the request's script through playground.h. Requests are handled by a pool of
// threads, each in its own Session; nothing here touches the file system.
#include <httplib.h>
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <thread>

#include "serve/embedded_files.h"
#include "serve/json.h"
#include "serve/serve_command.h"
#include "serve/serve_options.h"

namespace doz::serve {

namespace {

struct Resource {
  std::string type;
  std::string body;
};

std::string content_type(std::string_view name) {
  auto ends = [&](std::string_view s) { return name.size() >= s.size() && name.substr(name.size() - s.size()) == s; };
  if (ends(".html")) return "text/html; charset=utf-8";
  if (ends(".js")) return "text/javascript; charset=utf-8";
  if (ends(".css")) return "text/css; charset=utf-8";
  if (ends(".svg")) return "image/svg+xml";
  if (ends(".json")) return "application/json";
  return "text/plain; charset=utf-8";
}

// Everything GET answers, by path; built once, before the first request.
std::map<std::string, Resource> resources() {
  std::map<std::string, Resource> r;
  for (const auto& f : web_files()) r["/" + std::string(f.name)] = {content_type(f.name), std::string(f.bytes)};
  if (auto index = r.find("/index.html"); index != r.end()) r["/"] = index->second;
  r["/examples.json"] = {"application/json", examples_json()};
  r["/ops.json"] = {"application/json", operations_json()};
  return r;
}

// The page loads only its own files; pictures come as data: URLs.
constexpr const char* kPagePolicy =
    "default-src 'self'; img-src 'self' data: blob:; object-src 'none'; base-uri 'none'; frame-ancestors 'none'";

// The request body may be somewhat larger than a script may be, so an oversized
// script is read whole and refused with its size rather than cut off mid-send.
std::size_t max_body(const Limits& limits) { return limits.max_script_bytes * 4; }

std::string refusal_json(const char* refusal, const std::string& message) {
  return "{\"ok\":false,\"refusal\":\"" + std::string(refusal) + "\",\"message\":" + json_string(message) + "}";
}

// The library listens with a backlog of 5, so a burst of connections overflows the
// kernel's queue and waits out SYN retransmissions (a second or more each). Listening
// again on the bound socket raises the backlog.
class Server : public httplib::Server {
 public:
  void raise_backlog() { ::listen(svr_sock_, SOMAXCONN); }
};

std::string too_large_json(const Limits& limits) {
  return refusal_json("too-large", "the request is larger than " + std::to_string(max_body(limits)) +
                                       " bytes; scripts of at most " + std::to_string(limits.max_script_bytes) +
                                       " bytes are run");
}

std::string url_host(const std::string& host) {
  return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

// Whether a request may be answered. Bound to loopback, the server answers only
// requests addressed to this machine by name or address, so a page elsewhere cannot
// reach it by pointing its own name at 127.0.0.1; and a script is run only for the
// page's own origin (or a client that sends no Origin, such as curl), so another page
// open in the browser cannot make the playground run scripts.
bool request_allowed(const httplib::Request& req, const ServeOptions& options, int port, std::string& why) {
  const std::string host = req.get_header_value("Host");
  if (is_loopback(options.host)) {
    const std::string p = ":" + std::to_string(port);
    if (host != "127.0.0.1" + p && host != "localhost" + p && host != "[::1]" + p &&
        host != url_host(options.host) + p) {
      why = "doz serve answers only requests addressed to this machine (Host: " + host + ")";
      return false;
    }
  }
  if (req.method == "POST" && req.has_header("Origin") && req.get_header_value("Origin") != "http://" + host) {
    why = "doz serve runs scripts only for its own page (Origin: " + req.get_header_value("Origin") + ")";
    return false;
  }
  return true;
}

}  // namespace

int run_server(const ServeOptions& options) {
  const auto files = resources();
  Server server;
  const unsigned threads = std::max(8u, std::thread::hardware_concurrency());
  server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  // One request per connection: an idle kept-alive connection would hold a worker.
  server.set_keep_alive_max_count(1);
  server.set_payload_max_length(max_body(options.limits));
  server.set_read_timeout(5);
  server.set_write_timeout(5);

  int port = options.port;
  server.set_pre_routing_handler([&options, &port](const httplib::Request& req, httplib::Response& res) {
    std::string why;
    if (request_allowed(req, options, port, why)) return Server::HandlerResponse::Unhandled;
    res.status = 403;
    res.set_content(refusal_json("origin", why), "application/json");
    return Server::HandlerResponse::Handled;
  });

  server.Get(R"(/[A-Za-z0-9_.-]*)", [&files](const httplib::Request& req, httplib::Response& res) {
    const auto it = files.find(req.path);
    if (it == files.end()) {
      res.status = 404;
      res.set_content("no such page: " + req.path + "\n", "text/plain; charset=utf-8");
      return;
    }
    res.set_header("Cache-Control", "no-cache");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Content-Security-Policy", kPagePolicy);
    res.set_content(it->second.body, it->second.type.c_str());
  });

  // The body is read here, not by the library, so that whatever Content-Type a client
  // sends (curl's default is a form) it is taken as the script, byte for byte.
  server.Post("/run", [&options](const httplib::Request& req, httplib::Response& res,
                                 const httplib::ContentReader& read) {
    std::string body;
    const bool whole = read([&body](const char* data, std::size_t length) {
      body.append(data, length);
      return true;
    });
    if (!whole) {  // over the library's cap on a body, or the client went away
      res.status = 413;
      res.set_content(too_large_json(options.limits), "application/json");
      return;
    }
    RunRequest request;
    request.script = body;
    request.trace = req.get_param_value("trace") == "1";
    request.shape.monitor = req.get_param_value("monitor") == "1";
    if (req.has_param("scale")) {
      const std::string s = req.get_param_value("scale");
      const int scale = s.size() <= 2 && !s.empty() && s.find_first_not_of("0123456789") == std::string::npos
                            ? std::stoi(s) : 0;
      if (scale < 1 || scale > 16) {
        res.status = 400;
        res.set_content(refusal_json("request", "scale must be a number from 1 to 16"), "application/json");
        return;
      }
      request.shape.scale = scale;
    }
    const RunOutcome outcome = run_script(request, options.limits);
    res.status = http_status(outcome);
    res.set_header("Cache-Control", "no-store");
    res.set_content(answer_json(outcome, request), "application/json");
  });

  server.set_error_handler([&options](const httplib::Request& req, httplib::Response& res) {
    if (!res.body.empty()) return;
    if (res.status == 413)
      res.set_content(too_large_json(options.limits), "application/json");
    else
      res.set_content("doz serve: " + std::to_string(res.status) + " for " + req.method + " " + req.path + "\n",
                      "text/plain; charset=utf-8");
  });
  server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    res.status = 500;
    res.set_content(refusal_json("server", "the server could not answer this request"), "application/json");
  });

  // SIGINT and SIGTERM stop the server cleanly: every thread blocks them and one
  // waits for them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  const bool bound = port == 0 ? (port = server.bind_to_any_port(options.host)) > 0
                               : server.bind_to_port(options.host, port);
  if (!bound) {
    std::fprintf(stderr, "doz: cannot listen on %s port %d (is the port in use? see --port)\n",
                 options.host.c_str(), options.port);
    return 1;
  }
  server.raise_backlog();
  if (!is_loopback(options.host))
    std::fprintf(stderr,
                 "doz serve: warning: listening on %s, not on this machine only: anyone who can reach "
                 "port %d can run scripts here\n",
                 options.host.c_str(), port);
  std::printf("doz serve: the playground is at http://%s:%d/ (Ctrl-C stops it)\n", url_host(options.host).c_str(),
              port);
  std::fflush(stdout);

  std::thread watcher([&server, &stop_signals] {
    int signal = 0;
    sigwait(&stop_signals, &signal);
    server.stop();
  });
  const bool served = server.listen_after_bind();
  pthread_kill(watcher.native_handle(), SIGTERM);  // wakes the watcher if no signal came
  watcher.join();
  std::printf("doz serve: stopped\n");
  return served ? 0 : 1;
}

}  // namespace doz::serve
