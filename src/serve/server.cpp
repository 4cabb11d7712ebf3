// The HTTP side of `doz serve`: the page's files and examples, and POST /run, which
// runs the request's script through playground.h; the transport (http_server.h, on
// libmicrohttpd) hands each whole script run to a worker, each run in its own Session.
// Nothing here touches the file system.
#include <pthread.h>
#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <map>
#include <thread>

#include "serve/embedded_files.h"
#include "serve/http_server.h"
#include "serve/gerber_upload.h"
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

std::string refusal_json(const char* refusal, const std::string& message) {
  return json_text(Json{{"ok", false}, {"refusal", refusal}, {"message", message}});
}

HttpResponse json_response(int status, std::string body) {
  HttpResponse r;
  r.status = status;
  r.content_type = "application/json";
  r.headers.emplace_back("Cache-Control", "no-store");
  r.body = std::move(body);
  return r;
}

// Plain text; the browser must not guess another type from it (a 404 shows the path
// it was asked for).
HttpResponse text_response(int status, std::string body) {
  HttpResponse r;
  r.status = status;
  r.headers.emplace_back("X-Content-Type-Options", "nosniff");
  r.body = std::move(body);
  return r;
}

// Connections open at once from one peer, when listening beyond loopback.
constexpr std::size_t kMostPerAddress = 32;
// How long a stop signal waits for the workers [milliseconds].
constexpr int kStopMilliseconds = 1500;

// The connections the descriptor limit leaves room for, at most `wanted`: the soft
// limit is raised to the hard one first.
std::size_t connection_room(std::size_t wanted) {
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) != 0) return std::min<std::size_t>(wanted, 128);
  if (files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
    ::getrlimit(RLIMIT_NOFILE, &files);
  }
  constexpr rlim_t kReserved = 64;  // the listener, the wake-up pipe, standard streams, files
  if (files.rlim_cur == RLIM_INFINITY) return wanted;
  return files.rlim_cur > kReserved * 2 ? std::min<std::size_t>(wanted, files.rlim_cur - kReserved) : 64;
}

std::string url_host(const std::string& host) {
  return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

// Whether a request may be answered. Bound to loopback, the server answers only
// requests addressed to this machine by name or address, so a page elsewhere cannot
// reach it by pointing its own name at 127.0.0.1; and a script is run only for the
// page's own origin (or a client that sends no Origin, such as curl), so another page
// open in the browser cannot make the playground run scripts.
bool request_allowed(const HttpRequest& req, const ServeOptions& options, int port, std::string& why) {
  const std::string* host_header = req.header("host");
  const std::string host = host_header ? *host_header : std::string();
  if (is_loopback(options.host)) {
    // On the default port a browser leaves the port out of Host.
    const std::string p = ":" + std::to_string(port);
    auto named = [&](const std::string& name) { return host == name + p || (port == 80 && host == name); };
    if (!named("127.0.0.1") && !named("localhost") && !named("[::1]") && !named(url_host(options.host))) {
      why = "doz serve answers only requests addressed to this machine (Host: " + host + ")";
      return false;
    }
  }
  const std::string* origin = req.header("origin");
  if (req.method == "POST" && origin && *origin != "http://" + host) {
    why = "doz serve runs scripts only for its own page (Origin: " + *origin + ")";
    return false;
  }
  return true;
}

// POST /run: the body is the script, byte for byte, whatever Content-Type it came with
// (curl's default is a form).
HttpResponse run(const HttpRequest& req, const Limits& limits) {
  RunRequest request;
  request.script = req.body;
  request.trace = req.param("trace") == "1";
  request.shape.monitor = req.param("monitor") == "1";
  if (const auto s = req.param("scale")) {
    const int scale = s->size() <= 2 && !s->empty() && s->find_first_not_of("0123456789") == std::string::npos
                          ? std::stoi(*s) : 0;
    if (scale < 1 || scale > 16)
      return json_response(400, refusal_json("request", "scale must be a number from 1 to 16"));
    request.shape.scale = scale;
  }
  const RunOutcome outcome = run_script(request, limits);
  return json_response(http_status(outcome), answer_json(outcome, request));
}

}  // namespace

int run_server(const ServeOptions& options) {
  const auto files = resources();
  int port = options.port;

  Limits run_limits = options.limits;
  std::atomic<bool> stopping{false};
  run_limits.stop = &stopping;
  auto handle = [&files, &options, &port, &run_limits](const HttpRequest& req) {
    // Two Host or Origin headers could be read differently by the checks below and by
    // a proxy on the way.
    for (const char* name : {"host", "origin"})
      if (req.header_count(name) > 1)
        return text_response(400, std::string("doz serve: more than one ") + (name[0] == 'h' ? "Host" : "Origin") +
                                      " header\n");
    if (std::string why; !request_allowed(req, options, port, why)) return json_response(403, refusal_json("origin", why));
    if (req.method == "GET" || req.method == "HEAD") {
      const auto it = files.find(req.path);
      if (it == files.end()) return text_response(404, "no such page: " + req.path + "\n");
      HttpResponse r;
      r.content_type = it->second.type;
      r.headers = {{"Cache-Control", "no-cache"}, {"X-Content-Type-Options", "nosniff"},
                   {"Content-Security-Policy", kPagePolicy}};
      r.body = it->second.body;
      return r;
    }
    if (req.method == "POST") {
      if (req.path == "/run") return run(req, run_limits);
      if (req.path == "/gerber") return json_response(200, gerber_json(req.param("name").value_or(""), req.body));
      return text_response(404, "no such endpoint: " + req.path + "\n");
    }
    HttpResponse r = text_response(405, "doz serve answers GET, HEAD and POST, not " + req.method + "\n");
    r.headers.emplace_back("Allow", "GET, HEAD, POST");
    return r;
  };

  // Refusals made while a request is read, before it reaches a worker.
  HttpLimits limits;
  limits.caps.max_body = options.limits.max_script_bytes;
  limits.workers = std::max(8u, std::thread::hardware_concurrency());
  limits.max_connections = connection_room(limits.max_connections);
  if (!is_loopback(options.host)) limits.max_per_address = kMostPerAddress;
  // Only a script run or a Gerber file's conversion needs a worker; the page's files and
  // the small JSON are answered at once, whatever the workers are doing.
  auto needs_worker = [](const HttpRequest& req) {
    return req.method == "POST" && (req.path == "/run" || req.path == "/gerber");
  };
  auto refuse = [&options](const RequestRefusal& refusal) {
    if (refusal.status == 503) {
      HttpResponse r = json_response(503, refusal_json("busy", "doz serve is running as many scripts as it can take; try again shortly"));
      r.headers.emplace_back("Retry-After", "1");
      return r;
    }
    if (refusal.status == 413) {
      RunOutcome o;
      o.refusal = Refusal::TooLarge;
      o.message = too_large_message(refusal.declared_length, options.limits.max_script_bytes);
      return json_response(413, answer_json(o, {}));
    }
    return text_response(refusal.status, "doz serve: " + refusal.why + "\n");
  };

  // SIGINT and SIGTERM stop the server cleanly: every thread blocks them and one
  // waits for them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  HttpServer server(limits, handle, needs_worker, refuse);
  if (std::string error; !server.listen(options.host, options.port, error)) {
    std::fprintf(stderr, "doz: %s (see --port)\n", error.c_str());
    return 1;
  }
  port = server.port();
  if (!is_loopback(options.host))
    std::fprintf(stderr,
                 "doz serve: warning: listening on %s, not on this machine only: anyone who can reach "
                 "port %d can run scripts here\n",
                 options.host.c_str(), port);
  std::printf("doz serve: the playground is at http://%s:%d/ (Ctrl-C stops it)\n", url_host(options.host).c_str(),
              port);
  std::fflush(stdout);

  // A stop signal ends the scripts running at their next statement and stops the server;
  // should it still not have ended shortly after, the process ends without it.
  std::atomic<bool> served_all{false};
  std::thread watcher([&server, &stop_signals, &stopping, &served_all] {
    int signal = 0;
    sigwait(&stop_signals, &signal);
    if (served_all) return;
    stopping = true;
    server.stop();
    for (int waited = 0; waited < kStopMilliseconds / 10 && !served_all; ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!served_all) {
      std::printf("doz serve: stopped without waiting for its workers\n");
      std::fflush(stdout);
      std::_Exit(0);
    }
  });
  const bool served = server.run();
  served_all = true;
  pthread_kill(watcher.native_handle(), SIGTERM);  // wakes the watcher if no signal came
  watcher.join();
  std::printf("doz serve: stopped\n");
  return served ? 0 : 1;
}

}  // namespace doz::serve
