// The options of `doz gerber`, the two readings of its files, and its outputs, written
// all or none as `doz run` writes them.
#include "gerber/gerber_command.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <doz/host/picture.h>
#include "gerber/converter.h"
#include "host/input_file.h"
#include "host/option_args.h"
#include "host/option_number.h"
#include "host/output_files.h"

namespace doz::gerber {

// Turns the arguments of `doz gerber` into a view request and a set of output names, runs the
// conversion and writes the results. Options are checked first, then each input is wrapped in a
// callback that reads it, and convert() sends its lines to one canvas. That canvas keeps the lines
// as script text, plays them on a screen session, or does both, depending on the outputs asked
// for. The output bytes are built from the canvas and gathered before anything is written, so a
// failed conversion or encoding leaves no file behind.
const char* const kGerberHelp =
    "usage: doz gerber FILE... [OPTIONS]\n"
    "Draws Gerber (RS-274X) layers and Excellon drill files through the driver, each\n"
    "over the ones before it in the order given, fitted to the screen; drill holes are\n"
    "cleared through the layers drawn before them.\n"
    "  --png FILE             the screen as a one-bit PNG, set pixels light on dark\n"
    "  --scale N              PNG pixels per screen pixel, 1 to 16 (default 1)\n"
    "  --monitor              PNG rows stretched to a 4:3 monitor's proportions\n"
    "  --pbm FILE             the screen as a binary PBM, 720 x 348\n"
    "  --raw FILE             the 32 KB of display memory as it lies at B000:0000\n"
    "  --script FILE          the doz script that draws the same picture (doz run FILE)\n"
    "  --zoom N               N times larger (1 to 1000), about the middle of the view\n"
    "  --window X1 Y1 X2 Y2   show this part of the board, in the first layer's units\n"
    "                         (mm or inch), instead of all of it\n"
    "Unsupported commands are warnings (FILE:LINE: warning: ...) and the rest is drawn; a\n"
    "file that is not Gerber or Excellon, or a broken one, is an error (status 2) and\n"
    "nothing is written. A FILE of '-' for an output is standard output.\n";

namespace {

// Returns the exit status as well as printing, so that a caller can report and leave in a single
// return.
int usage_error(const std::string& message) {
  std::fprintf(stderr, "doz: %s (see 'doz help gerber')\n", message.c_str());
  return 2;
}

// The whole text must be a number: "1.5mm" stops strtod at the 'm' and is refused. Empty text
// needs its own test, because strtod would return 0 with `end` already at the terminator.
bool parse_real(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it, so a stale value would make a good
  // number fail.
  errno = 0;
  out = std::strtod(text.c_str(), &end);
  return errno == 0 && *end == '\0' && std::isfinite(out) && std::fabs(out) <= 1e5;
}

// Every line to a script text and to the screen, whichever are wanted.
class OutputCanvas : public Canvas {
 public:
  // Without a picture output screen_ stays null, and gerber_command() tests it before asking for
  // display memory.
  OutputCanvas(bool script, bool draw) : script_(script) {
    if (draw) screen_ = std::make_unique<SessionCanvas>();
  }
  void op(std::string_view line) override {
    if (script_ && !too_large_) {
      // The extra 1 is the newline, so text_ can't pass the limit. Once one line doesn't fit, no
      // later line is added either, and the caller finds out from too_large_ after the conversion,
      // since op() returns nothing.
      if (text_.size() + line.size() + 1 > host::kMaxScriptBytes) {
        too_large_ = true;
      } else {
        text_.append(line);
        text_.push_back('\n');
      }
    }
    if (screen_) screen_->op(line);
  }
  std::string text_;
  bool script_;
  bool too_large_ = false;
  std::unique_ptr<SessionCanvas> screen_;
};

}  // namespace

int gerber_command(const std::vector<std::string>& args) {
  std::vector<std::string> inputs;
  std::string png, pbm, raw, script;
  host::PngShape shape;
  bool scale_given = false;
  ViewRequest request;
  std::vector<std::string> warnings;
  for (host::OptionArgs arg(args); arg.next();) {
    const std::string& a = arg.name();
    std::string v;
    if (a == "--png" || a == "--pbm" || a == "--raw" || a == "--script") {
      if (!arg.value(v) || v.empty()) return usage_error(a + " needs a file name");
      // One reference stands for whichever of the four names is meant. With "--png a --png b" it
      // still holds "a" when the second arrives, which gives the warning, and then "b" replaces
      // it.
      std::string& file = a == "--png" ? png : a == "--pbm" ? pbm : a == "--raw" ? raw : script;
      if (!file.empty()) warnings.push_back(a + " is given more than once: only " + v + " is written");
      file = v;
    } else if (a == "--scale") {
      long n = 0;
      if (!arg.value(v) || !host::parse_option_number(v, 0, 1, 16, n)) return usage_error("--scale needs a number from 1 to 16");
      shape.scale = static_cast<int>(n);
      scale_given = true;
    } else if (a == "--monitor") {
      shape.monitor = true;
    } else if (a == "--zoom") {
      long n = 0;
      if (!arg.value(v) || !host::parse_option_number(v, 10, 1, 1000, n)) return usage_error("--zoom needs a number from 1 to 1000");
      request.zoom = static_cast<double>(n);
    } else if (a == "--window") {
      // The four numbers are read as separate words below, so a value that came with the option
      // itself is refused.
      if (arg.value_left()) return usage_error("--window takes four numbers: --window X1 Y1 X2 Y2");
      std::array<double, 4> w{};
      for (double& c : w)
        if (!arg.word(v) || !parse_real(v, c))
          return usage_error("--window needs four numbers X1 Y1 X2 Y2 (board units)");
      // Only equal coordinates are refused, so the corners may come in either order: 10 0 5 8
      // passes, while 10 0 10 8 has no width.
      if (w[0] == w[2] || w[1] == w[3]) return usage_error("--window needs a box of some width and height");
      request.window = w;
    } else if (a == "--help" || a == "-h") {
      std::fputs(kGerberHelp, stdout);
      return 0;
    } else if (a == "-") {
      // Without this branch a lone '-' would become an input name, since the next test needs more
      // than one character.
      return usage_error("a Gerber file is read twice, so it cannot be standard input: give its name");
    } else if (a.size() > 1 && a[0] == '-') {
      return usage_error("unknown option " + a);
    } else {
      inputs.push_back(a);
    }
    // Options with a value have taken it by now, so one still left belongs to an option such as
    // --monitor that has no use for it.
    if (arg.value_left()) return usage_error(a + " takes no value");
  }
  if (inputs.empty()) return usage_error("no Gerber or drill file given");
  {
    const std::pair<const char*, const std::string*> outs[] = {{"--png", &png}, {"--pbm", &pbm}, {"--raw", &raw}, {"--script", &script}};
    for (std::size_t i = 0; i < 4; ++i)
      for (std::size_t j = i + 1; j < 4; ++j) {
        const std::string& f = *outs[i].second;
        // Unset outputs are empty and would otherwise match each other.
        if (f.empty() || f != *outs[j].second) continue;
        if (f == "-") return usage_error(std::string("at most one output may be '-' (standard output): ") + outs[i].first + " and " + outs[j].first);
        return usage_error(f + " is named by both " + outs[i].first + " and " + outs[j].first);
      }
  }
  if (png.empty() && scale_given) warnings.push_back("--scale has no effect without --png");
  if (png.empty() && shape.monitor) warnings.push_back("--monitor has no effect without --png");
  // Printed only after the usage checks, so that a usage error appears without warnings before it.
  for (const auto& w : warnings) std::fprintf(stderr, "doz: warning: %s\n", w.c_str());

  std::vector<InputFile> files;
  for (const auto& name : inputs)
    files.push_back({name, [name](const std::function<void(std::string_view)>& sink) {
                       return host::read_input(name, host::kMaxScriptBytes, sink);
                     }});
  OutputCanvas canvas(!script.empty(), !png.empty() || !pbm.empty() || !raw.empty());
  const Conversion c = convert(files, request, canvas);
  for (const auto& w : c.warnings) std::fprintf(stderr, "%s\n", w.c_str());
  if (c.status != 0) {
    // Messages of status 2 are printed as they stand; those of any other status get the program's
    // prefix.
    std::fprintf(stderr, c.status == 2 ? "%s\n" : "doz: %s\n", c.message.c_str());
    return c.status;
  }
  if (canvas.too_large_) {
    std::fprintf(stderr, "doz: cannot write %s: the script would be larger than 256 MiB\n", script.c_str());
    return 1;
  }
  // add() is called for every output before the single write(), so the PNG failure below can still
  // return with nothing written.
  host::OutputFiles out;
  if (canvas.screen_) {
    const std::uint8_t* display = canvas.screen_->session().pc().display();
    if (!png.empty()) {
      auto bytes = host::png_bytes(display, shape);
      if (bytes.empty()) {
        std::fprintf(stderr, "doz: cannot write %s: the PNG could not be encoded\n", png.c_str());
        return 1;
      }
      out.add(png, std::move(bytes));
    }
    if (!pbm.empty()) out.add(pbm, host::pbm_bytes(display));
    if (!raw.empty()) out.add(raw, host::raw_bytes(display));
  }
  if (!script.empty()) out.add(script, std::vector<std::uint8_t>(canvas.text_.begin(), canvas.text_.end()));
  if (auto e = out.write(); !e.empty()) {
    std::fprintf(stderr, "doz: %s\n", e.c_str());
    return 1;
  }
  return 0;
}

}  // namespace doz::gerber
