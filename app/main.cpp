// The `doz` command: runs drawing scripts against the driver on the simulated PC and
// writes the screen as PNG, PBM or raw display memory.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <doz/host/picture.h>
#include <doz/host/script.h>
#include <doz/host/script_runner.h>
#include <doz/host/session.h>
#include "host/demo_script.h"
#include "host/op_listing.h"
#include "host/option_number.h"
#include "serve/serve_command.h"
#ifdef DOZ_HAVE_IMAGE
#include <doz/emulator/real_image.h>
#endif

namespace {

using namespace doz;

constexpr const char* kUsage =
    "usage: doz run SCRIPT [OPTIONS]   run a drawing script ('-' reads standard input)\n"
    "       doz demo [OPTIONS]         draw the built-in demonstration\n"
    "       doz demo --print           print the demonstration's script\n"
    "       doz ops                    list the driver's 52 operations\n"
    "       doz serve [OPTIONS]        the drawing playground in the browser\n"
    "       doz help [COMMAND]         show this help, or a command's\n"
    "With no arguments, doz draws the demonstration to demo.png.\n";

constexpr const char* kRunHelp =
    "usage: doz run SCRIPT [OPTIONS]\n"
    "       doz demo [OPTIONS]\n"
    "Runs a drawing script (one operation per line; SCRIPT '-' reads standard input) or\n"
    "the built-in demonstration, printing a line for every operation that answers, and\n"
    "writes the screen.\n"
    "  --png FILE             the screen as a one-bit PNG, set pixels light on dark\n"
    "  --scale N              PNG pixels per screen pixel, 1 to 16 (default 1)\n"
    "  --monitor              PNG rows stretched to a 4:3 monitor's proportions\n"
    "  --pbm FILE             the screen as a binary PBM, 720 x 348\n"
    "  --raw FILE             the 32 KB of display memory as it lies at B000:0000\n"
    "  --capture FILE         the rows of the script's last capture_rows, as a PBM\n"
    "  --trace                every DOS, BIOS and port call on standard error\n"
    "  --signature N          host signature of the first init_driver (default 0xA55A)\n"
    "  --dos-memory P         leave exactly P free paragraphs after loading the driver\n"
    "  --image FILE           run the real 16-bit driver image FILE (doz.drv) under x86\n"
    "                         emulation instead of the native driver; a write outside\n"
    "                         its memory or a broken calling convention fails the run\n"
    "  --instructions         with --image: after each operation, the number of x86\n"
    "                         instructions it executed on standard error\n";

constexpr const char* kOpsHelp =
    "usage: doz ops\n"
    "Lists the driver's operations: index, name, words taken, arguments and result.\n";

int usage_error(const std::string& message) {
  std::fprintf(stderr, "doz: %s (see 'doz help')\n", message.c_str());
  return 2;
}

struct RunOptions {
  std::string script;
  bool demo = false;
  std::string png, pbm, raw;
  host::PngShape shape;
  std::string capture;  // the rows of the last capture_rows, as a PBM
  bool trace = false;
  std::string image;
  bool instructions = false;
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
  if (o.demo) {
    text = host::demo_script();
  } else if (!read_script(o.script, text)) {
    std::fprintf(stderr, "doz: cannot read %s: %s\n", o.script.c_str(), std::strerror(errno));
    return 1;
  }
  const std::string shown_name = o.demo ? "demo.doz" : o.script == "-" ? "<stdin>" : o.script;
  std::vector<host::Statement> statements;
  if (auto e = host::parse_script(text, statements)) {
    std::fprintf(stderr, "%s\n", host::format_error(shown_name, *e).c_str());
    return 2;
  }
  std::string error;
  host::SessionOptions so = o.session;
#ifdef DOZ_HAVE_IMAGE
  std::shared_ptr<emulator::RealImage> real;
#endif
  if (o.instructions && o.image.empty()) return usage_error("--instructions needs --image");
  if (!o.image.empty()) {
#ifdef DOZ_HAVE_IMAGE
    real = emulator::RealImage::open(o.image, error);
    if (!real) {
      std::fprintf(stderr, "doz: %s\n", error.c_str());
      return 1;
    }
    real->count_instructions(o.instructions);
    so.image = real;
#else
    std::fprintf(stderr, "doz: this doz was built without the x86 emulator (DOZ_BUILD_IMAGE=OFF)\n");
    return 1;
#endif
  }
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
  auto image_failed = [&] {
    const std::string failure = session->failure();
    if (failure.empty()) return false;
    std::fflush(stdout);
    std::fprintf(stderr, "doz: %s: %s\n", o.image.c_str(), failure.c_str());
    return true;
  };
  flush_console();
  if (image_failed()) return 1;
  std::vector<std::string> lines;
  std::optional<host::CapturedRows> captured;
  for (const auto& st : statements) {
    lines.clear();
    host::CapturedRows c;
    host::run_statement(*session, st, lines, &c);
    if (c.taken) captured = std::move(c);
    flush_console();
    if (image_failed()) return 1;
    for (const auto& l : lines) std::printf("%s\n", l.c_str());
#ifdef DOZ_HAVE_IMAGE
    if (o.instructions) {
      std::fflush(stdout);
      std::fprintf(stderr, "instructions: %s %llu\n", st.name.c_str(), static_cast<unsigned long long>(real->instructions()));
    }
#endif
  }
  std::fflush(stdout);
  const std::uint8_t* display = pc.display();
  std::vector<std::string> errors;
  if (!o.png.empty()) errors.push_back(host::write_png(o.png, display, o.shape));
  if (!o.pbm.empty()) errors.push_back(host::write_pbm(o.pbm, display));
  if (!o.raw.empty()) errors.push_back(host::write_raw(o.raw, display));
  for (const auto& e : errors) {
    if (e.empty()) continue;
    std::fprintf(stderr, "doz: %s\n", e.c_str());
    return 1;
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

// `doz run` and `doz demo`: the same options; run takes a script, demo does not.
int run_command(const std::vector<std::string>& args, bool demo) {
  RunOptions o;
  o.demo = demo;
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
    } else if (a == "--scale") {
      long n = 0;
      if (!value(v) || !host::parse_option_number(v, 0, 1, 16, n)) return usage_error("--scale needs a number from 1 to 16");
      o.shape.scale = static_cast<int>(n);
    } else if (a == "--monitor") {
      o.shape.monitor = true;
    } else if (a == "--help" || a == "-h") {
      std::fputs(kRunHelp, stdout);
      return 0;
    } else if (demo && a == "--print") {
      std::fwrite(host::demo_script().data(), 1, host::demo_script().size(), stdout);
      return 0;
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a == "--signature") {
      long n = 0;
      if (!value(v) || !host::parse_option_number(v, 0, 0, 0xFFFF, n)) return usage_error("--signature needs a word (0 to 0xFFFF)");
      o.session.signature = static_cast<std::uint16_t>(n);
    } else if (a == "--instructions") {
      o.instructions = true;
    } else if (a == "--image") {
      if (!value(v) || v.empty()) return usage_error("--image needs a file name");
      o.image = v;
    } else if (a == "--dos-memory") {
      long n = 0;
      if (!value(v) || !host::parse_option_number(v, 0, 0, 0xFFFF, n))
        return usage_error("--dos-memory needs a number of paragraphs (0 to 0xFFFF)");
      o.session.dos_memory = static_cast<std::uint16_t>(n);
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      return usage_error("unknown option " + a);
    } else if (demo) {
      return usage_error("demo takes no script: " + a);
    } else if (!have_script) {
      o.script = a;
      have_script = true;
    } else {
      return usage_error("more than one script given");
    }
  }
  if (!demo && !have_script) return usage_error("no script given");
  return run(o);
}

int help(const std::vector<std::string>& args) {
  const std::string topic = args.empty() ? "" : args[0];
  if (topic == "run" || topic == "demo") std::fputs(kRunHelp, stdout);
  else if (topic == "ops") std::fputs(kOpsHelp, stdout);
  else if (topic == "serve") std::fputs(serve::kServeHelp, stdout);
  else if (topic.empty()) std::fputs(kUsage, stdout);
  else return usage_error("no help for " + topic);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    // With nothing to run, doz draws its demonstration.
    std::fputs("doz: no script given: drawing the demonstration to demo.png (see 'doz help')\n", stderr);
    return run_command({"--png", "demo.png"}, true);
  }
  const std::string command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "--help" || command == "-h" || command == "help") return help(rest);
  if (command == "run") return run_command(rest, false);
  if (command == "demo") return run_command(rest, true);
  if (command == "serve") return serve::serve_command(rest);
  if (command == "ops") {
    if (!rest.empty() && (rest[0] == "--help" || rest[0] == "-h")) return help({"ops"});
    if (!rest.empty()) return usage_error("ops takes no arguments");
    std::fputs(host::operation_listing().c_str(), stdout);
    return 0;
  }
  return usage_error("unknown command " + command);
}
