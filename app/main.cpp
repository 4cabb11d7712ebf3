// The `doz` command: runs drawing scripts against the driver on the simulated PC and
// writes the screen as PNG, PBM or raw display memory.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/picture.h"
#include "host/script.h"
#include "host/script_runner.h"
#include "host/session.h"

namespace {

using namespace doz;

constexpr const char* kUsage =
    "usage: doz run SCRIPT [--png FILE] [--pbm FILE] [--raw FILE] [--capture FILE]\n"
    "                      [--trace] [--signature N] [--dos-memory PARAGRAPHS]\n"
    "SCRIPT '-' reads the script from standard input.\n";

int usage_error(const std::string& message) {
  std::fprintf(stderr, "doz: %s\n%s", message.c_str(), kUsage);
  return 2;
}

// An option's integer: decimal or 0x hex, within [low, high].
bool parse_number(const std::string& text, long low, long high, long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 0);
  if (errno != 0 || *end != '\0' || v < low || v > high) return false;
  out = v;
  return true;
}

struct RunOptions {
  std::string script;
  std::string png, pbm, raw;
  std::string capture;  // the rows of the last capture_rows, as a PBM
  bool trace = false;
  host::SessionOptions session;
};

bool read_script(const std::string& name, std::string& text) {
  if (name == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return true;
  }
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

int run(const RunOptions& o) {
  std::string text;
  if (!read_script(o.script, text)) {
    std::fprintf(stderr, "doz: cannot read %s: %s\n", o.script.c_str(), std::strerror(errno));
    return 1;
  }
  const std::string shown_name = o.script == "-" ? "<stdin>" : o.script;
  std::vector<host::Statement> statements;
  if (auto e = host::parse_script(text, statements)) {
    std::fprintf(stderr, "%s\n", host::format_error(shown_name, *e).c_str());
    return 2;
  }
  std::string error;
  host::SessionOptions so = o.session;
  auto session = host::Session::create(so, error);
  if (!session) {
    std::fprintf(stderr, "doz: %s\n", error.c_str());
    return 1;
  }
  auto& pc = session->pc();
  if (o.trace) {
    for (const auto& line : pc.trace().lines()) std::fprintf(stderr, "trace: %s\n", line.c_str());
    pc.trace().echo_to(stderr);
  }
  std::size_t console_shown = 0;
  auto flush_console = [&] {
    const std::string& c = pc.console();
    if (c.size() > console_shown) std::fwrite(c.data() + console_shown, 1, c.size() - console_shown, stdout);
    console_shown = c.size();
  };
  flush_console();
  std::vector<std::string> lines;
  std::optional<host::CapturedRows> captured;
  for (const auto& st : statements) {
    lines.clear();
    host::CapturedRows c;
    host::run_statement(*session, st, lines, &c);
    if (c.taken) captured = std::move(c);
    flush_console();
    for (const auto& l : lines) std::printf("%s\n", l.c_str());
  }
  std::fflush(stdout);
  const std::uint8_t* display = pc.display();
  struct Output {
    const std::string& path;
    std::string (*write)(const std::string&, const std::uint8_t*);
  };
  for (const Output& out : {Output{o.png, host::write_png}, Output{o.pbm, host::write_pbm},
                            Output{o.raw, host::write_raw}}) {
    if (out.path.empty()) continue;
    if (auto e = out.write(out.path, display); !e.empty()) {
      std::fprintf(stderr, "doz: %s\n", e.c_str());
      return 1;
    }
  }
  if (!o.capture.empty()) {
    if (!captured) {
      std::fprintf(stderr, "doz: --capture: the script captured no rows (no capture_rows with a work buffer)\n");
      return 1;
    }
    if (auto e = host::write_pbm_rows(o.capture, captured->bytes); !e.empty()) {
      std::fprintf(stderr, "doz: %s\n", e.c_str());
      return 1;
    }
  }
  return 0;
}

int run_command(const std::vector<std::string>& args) {
  RunOptions o;
  bool have_script = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--png" || a == "--pbm" || a == "--raw" || a == "--capture") {
      if (!value(v) || v.empty()) return usage_error(a + " needs a file name");
      (a == "--png" ? o.png : a == "--pbm" ? o.pbm : a == "--raw" ? o.raw : o.capture) = v;
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a == "--signature") {
      long n = 0;
      if (!value(v) || !parse_number(v, 0, 0xFFFF, n)) return usage_error("--signature needs a word (0 to 0xFFFF)");
      o.session.signature = static_cast<std::uint16_t>(n);
    } else if (a == "--dos-memory") {
      long n = 0;
      if (!value(v) || !parse_number(v, 0, 0xFFFF, n))
        return usage_error("--dos-memory needs a number of paragraphs (0 to 0xFFFF)");
      o.session.dos_memory = static_cast<std::uint16_t>(n);
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      return usage_error("unknown option " + a);
    } else if (!have_script) {
      o.script = a;
      have_script = true;
    } else {
      return usage_error("more than one script given");
    }
  }
  if (!have_script) return usage_error("no script given");
  return run(o);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::fputs(kUsage, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  if (args[0] == "run") return run_command({args.begin() + 1, args.end()});
  return usage_error("unknown command " + args[0]);
}
