// The `doz` command: runs drawing scripts against the driver on the simulated PC and
// writes the screen as PNG, PBM or raw display memory.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iterator>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <doz/host/picture.h>
#include <doz/host/script.h>
#include <doz/host/script_runner.h>
#include <doz/host/session.h>
#include "gerber/gerber_command.h"
#include "host/demo_script.h"
#include "host/input_file.h"
#include "host/op_listing.h"
#include "host/option_args.h"
#include "host/option_number.h"
#include "host/output_files.h"
#include "host/script_reader.h"
#include "serve/serve_command.h"
#ifdef DOZ_HAVE_IMAGE
#include <doz/emulator/real_image.h>
#include "emulator/dos_program.h"
#endif
#ifndef DOZ_VERSION
// Used when the build defines no DOZ_VERSION. version() prints the macro through %s, so whatever
// defines it must supply a C string.
#define DOZ_VERSION "unknown"
#endif

namespace {

using namespace doz;

// Two callers print this: help() on standard output with status 0 when no topic is given, and
// doz_main() on standard error with status 2 when there is no command.
constexpr const char* kUsage =
    "usage: doz run SCRIPT [OPTIONS]   run a drawing script ('-' reads standard input)\n"
    "       doz demo [OPTIONS]         draw the built-in demonstration\n"
    "       doz demo --print           print the demonstration's script\n"
    "       doz ops                    list the driver's 52 operations\n"
    "       doz gerber FILE... [OPTIONS]  draw Gerber layers and drill files\n"
    "       doz serve [OPTIONS]        the drawing playground in the browser\n"
    "       doz dos PROGRAM [ARGS]     run a DOS program (dozhost.exe) under x86 emulation\n"
    "       doz help [COMMAND]         show this help, or a command's\n"
    "       doz version                print doz's version (also doz --version)\n";

// Shared by run and demo. The ranges and defaults stated here are enforced separately in
// run_command(), so a change to one has to be made in the other.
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
    "  --scanned              PNG and PBM show what the monitor shows: display memory\n"
    "                         as the adapter scans it with the mode and CRT controller\n"
    "                         registers the driver left (dark when the display is off\n"
    "                         or in text mode), at the size those registers give\n"
    "  --raw FILE             the 32 KB of display memory as it lies at B000:0000\n"
    "  --capture FILE         the rows of the script's last capture_rows, as a PBM\n"
    "  --trace                every DOS, BIOS and port call on standard error\n"
    "  --signature N          host signature of the first init_driver (default 0xA55A)\n"
    "  --dos-memory P         leave exactly P free paragraphs after loading the driver\n"
    "  --image FILE           run the real 16-bit driver image FILE (doz.drv) under x86\n"
    "                         emulation instead of the native driver; a write outside\n"
    "                         its memory or a broken calling convention fails the run\n"
    "  --instructions         with --image: after each operation, the number of x86\n"
    "                         instructions it executed on standard error\n"
    "  --print                with demo: print the demonstration's script and stop\n"
    "An option's value may also follow an equals sign (--png=FILE). A FILE of '-' is\n"
    "standard output (one output at most); the result lines then go to standard error.\n"
    "Files are written only when the whole script ran, and a run that cannot write one\n"
    "of its outputs leaves none of them.\n"
    "The script language (every literal form, the output lines, the errors) is described\n"
    "in doz-script(5), the commands, options and exit codes in doz(1): man doz-script,\n"
    "man doz.\n";

constexpr const char* kHelpHelp =
    "usage: doz help [COMMAND]\n"
    "Shows how to use doz, or the options of COMMAND: run, demo, ops, gerber, serve, dos, version, help.\n";

constexpr const char* kVersionHelp =
    "usage: doz version\n"
    "       doz --version\n"
    "Prints the version of doz.\n";

constexpr const char* kDosHelp =
    "usage: doz dos PROGRAM [ARGS...] [--png FILE] [--pbm FILE]\n"
    "Runs the DOS program PROGRAM (build/dozhost.exe, or doz.drv itself) under x86\n"
    "emulation on the simulated PC with the monochrome adapter, and prints what it\n"
    "writes to the console. It may open, read only, files of the current directory and\n"
    "then of PROGRAM's directory, by plain name. Every wait for a key gets Enter. The\n"
    "status is the program's exit code (1 when the emulation fails). File names match\n"
    "without regard to case, as on DOS.\n"
    "  --png FILE             what the monitor showed at the first wait for a key; a\n"
    "                         program that ends without one takes no picture: doz says\n"
    "                         so and ends with the program's status (1 if that was 0)\n"
    "  --pbm FILE             the same as a binary PBM\n"
    "Outputs are written as with doz run: --png=FILE works too, a FILE of '-' is standard\n"
    "output (what the program prints then goes to standard error), and a run that cannot\n"
    "write one of its outputs leaves none of them.\n";

constexpr const char* kOpsHelp =
    "usage: doz ops\n"
    "Lists the driver's operations: index, name, words taken, arguments and result.\n";

// Returns the status as well as printing, so a caller can write "return usage_error(...)". Status
// 2 marks a wrong command line or a script with errors; failures while running give 1.
int usage_error(const std::string& message) {
  std::fprintf(stderr, "doz: %s (see 'doz help')\n", message.c_str());
  return 2;
}

// Filled by run_command() and read by run(). In the string fields empty means "not given", which
// is why the parser refuses empty file names for outputs and the image. "-" stands for standard
// output in the four outputs and for standard input in script.
struct RunOptions {
  std::string script;
  bool demo = false;
  std::string png, pbm, raw;
  // Applies to the PNG alone; the PBM and the raw dump are made without it.
  host::PngShape shape;
  bool scanned = false;  // PNG and PBM as the monitor shows the screen
  std::string capture;  // the rows of the last capture_rows, as a PBM
  bool trace = false;
  std::string image;
  bool instructions = false;
  // The signature and memory options are stored straight into this; run() works on a copy, to
  // which it adds the trace setting and the loaded image.
  host::SessionOptions session;
};

// A warning leaves the exit status alone.
void warn(const std::string& message) { std::fprintf(stderr, "doz: warning: %s\n", message.c_str()); }

// The script's statements, read whole and checked before anything runs; 0, or the exit
// status after the message was printed.
int read_statements(const RunOptions& o, host::ScriptReader& reader) {
  // The name that starts a script error message. The demonstration has no file, so it gets an
  // invented name.
  const std::string shown_name = o.demo ? "demo.doz" : o.script == "-" ? "<stdin>" : o.script;
  if (o.demo) {
    reader.feed(host::demo_script());
  } else if (auto why = host::read_input(o.script, host::kMaxScriptBytes, [&](std::string_view piece) { reader.feed(piece); });
             !why.empty()) {
    std::fprintf(stderr, "doz: cannot read %s: %s\n", o.script == "-" ? "standard input" : o.script.c_str(), why.c_str());
    // An unreadable script is a failure of the run and gives 1, while a script that was read but
    // is wrong gives 2 below.
    return 1;
  }
  // Has to follow the last piece and come before error() is consulted, because the text arrives
  // through feed() piece by piece and only this call marks its end.
  reader.finish();
  if (reader.error()) {
    std::fprintf(stderr, "%s\n", host::format_error(shown_name, *reader.error()).c_str());
    return 2;
  }
  return 0;
}

// Standard output failed (a full disk, a closed pipe): the run stops with status 1.
int output_failed(int error) {
  // The caller passes errno as an argument, so its value is taken before this fprintf can
  // overwrite it.
  std::fprintf(stderr, "doz: cannot write standard output: %s\n", std::strerror(error));
  return 1;
}

// Works in a fixed order: check the whole script, create the session, run the statements, build
// every output in memory, then write them all. Each failure returns before files.write(), so a run
// that breaks off leaves no output file behind.
int run(const RunOptions& o) {
  host::ScriptReader reader;
  if (const int status = read_statements(o, reader); status != 0) return status;
  // With a picture on standard output, what a run prints goes to standard error.
  const bool picture_on_stdout = o.png == "-" || o.pbm == "-" || o.raw == "-" || o.capture == "-";
  // Result lines and the simulated console share this stream. On standard output they would end up
  // among the bytes of the picture.
  std::FILE* const lines_out = picture_on_stdout ? stderr : stdout;
  std::string error;
  host::SessionOptions so = o.session;
  // Creating the session already makes calls, before this function can reach the trace object.
  // Keeping those lines lets them be printed once the session exists.
  so.pc.keep_trace = o.trace;  // kept only until echoing takes over, below
#ifdef DOZ_HAVE_IMAGE
  // Declared out here because the statement loop asks it for instruction counts; the session
  // options share ownership of the same object.
  std::shared_ptr<emulator::RealImage> real;
#endif
  // The loop below uses real whenever instructions is set, and real is only filled when an image
  // was named, so this check must stay ahead of it.
  if (o.instructions && o.image.empty()) return usage_error("--instructions needs --image");
  if (!o.image.empty()) {
#ifdef DOZ_HAVE_IMAGE
    real = emulator::RealImage::open(o.image, error);
    if (!real) {
      std::fprintf(stderr, "doz: %s\n", error.c_str());
      return 1;
    }
    // Set before the session is created with this image.
    real->count_instructions(o.instructions);
    so.image = real;
#else
    std::fprintf(stderr, "doz: this doz was built without the x86 emulator (DOZ_BUILD_IMAGE=OFF)\n");
    return 1;
#endif
  }
  auto session = host::Session::create(so, error);
  if (!session) {
    // The library names no option; the memory a run cannot have was asked for by one.
    std::fprintf(stderr, "doz: %s%s\n", so.dos_memory ? "--dos-memory: " : "", error.c_str());
    return 1;
  }
  auto& pc = session->pc();
  // The trace goes to standard error as it happens; none of it is kept.
  if (o.trace) {
    // The lines kept during creation are printed before echoing starts, so standard error shows
    // the calls in the order they happened.
    for (const auto& line : pc.trace().lines()) std::fprintf(stderr, "trace: %s\n", line.c_str());
    pc.trace().echo_to(stderr);
  }
  // From here on nothing is stored, so the trace of a long script does not pile up in memory.
  pc.trace().clear();
  pc.trace().keep(false);
  // Number of console characters already printed. pc.console() returns the whole text so far, so
  // with 10 shown and 14 present, flush_console() writes the 4 from offset 10.
  std::size_t console_shown = 0;
  // If the console text has become shorter, nothing is written and the offset follows it down.
  auto flush_console = [&] {
    const std::string& c = pc.console();
    if (c.size() > console_shown) std::fwrite(c.data() + console_shown, 1, c.size() - console_shown, lines_out);
    console_shown = c.size();
  };
  // Prints the session's failure, if it has one, and tells the caller to stop. Standard output is
  // flushed first so that earlier result lines appear ahead of the message.
  auto image_failed = [&] {
    const std::string failure = session->failure();
    if (failure.empty()) return false;
    std::fflush(stdout);
    std::fprintf(stderr, "doz: %s: %s\n", o.image.c_str(), failure.c_str());
    return true;
  };
  // Shows what was written to the console while the session was set up, before the first statement
  // adds to it.
  flush_console();
  if (image_failed()) return 1;
  std::vector<std::string> lines;
  // Holds the rows of the latest statement that took any; stays empty when none did.
  std::optional<host::CapturedRows> captured;
  host::Statement st;
  for (auto cursor = reader.script().cursor(); cursor.next(st);) {
    lines.clear();
    // Fresh for each statement, so taken speaks of this statement only.
    host::CapturedRows c;
    host::run_statement(*session, st, lines, &c);
    // A statement without a capture leaves the earlier rows alone, and a later capture replaces
    // them.
    if (c.taken) captured = std::move(c);
    // Console text goes out before the failure check, so it is seen even when the operation
    // failed; the result lines come after the check and are then not printed.
    flush_console();
    if (image_failed()) return 1;
    for (const auto& l : lines) std::fprintf(lines_out, "%s\n", l.c_str());
    // Ends a long script early once standard output has failed. Output is buffered, so an error
    // may only surface at a later flush, which is why the check is repeated after the loop. When
    // the lines go to standard error this finds nothing.
    if (std::ferror(stdout)) return output_failed(errno);
#ifdef DOZ_HAVE_IMAGE
    if (o.instructions) {
      // Puts the operation's result lines ahead of its count when both streams share a terminal.
      std::fflush(stdout);
      // The name is printed by its length, so it need not end in a zero byte.
      std::fprintf(stderr, "instructions: %.*s %llu\n", static_cast<int>(st.name.size()), st.name.data(),
                   static_cast<unsigned long long>(real->instructions()));
    }
#endif
  }
  // Pushes out what is still buffered before any output is built: if the result lines cannot be
  // delivered, no file is written.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return output_failed(errno);
  // Fails the whole run, so a --png asked for in the same command is not written either.
  if (!o.capture.empty() && !captured) {
    std::fprintf(stderr, "doz: --capture: the script captured no rows (no capture_rows with a work buffer)\n");
    return 1;
  }
  // Read only now, after the last statement, so the outputs show the final screen.
  const std::uint8_t* display = pc.display();
  // add() only collects names and bytes; write() at the end does the writing. An encoding failure
  // in between can therefore return without having touched a file.
  host::OutputFiles files;
  // With --scanned the PNG and PBM show what the monitor shows, at the adapter's size.
  const std::optional<platform::ScannedPicture> seen =
      o.scanned ? std::optional(pc.scanned_picture()) : std::nullopt;
  if (!o.png.empty()) {
    auto png = seen ? host::png_bytes(*seen, o.shape) : host::png_bytes(display, o.shape);
    // An empty result is how the encoder reports failure.
    if (png.empty()) {
      std::fprintf(stderr, "doz: cannot write %s: the PNG could not be encoded\n", o.png.c_str());
      return 1;
    }
    files.add(o.png, std::move(png));
  }
  if (!o.pbm.empty()) files.add(o.pbm, seen ? host::pbm_bytes(*seen) : host::pbm_bytes(display));
  if (!o.raw.empty()) files.add(o.raw, host::raw_bytes(display));
  // captured holds a value here, because a run with --capture and no rows returned above.
  if (!o.capture.empty()) files.add(o.capture, host::pbm_rows_bytes(captured->bytes));
  if (auto e = files.write(); !e.empty()) {
    std::fprintf(stderr, "doz: %s\n", e.c_str());
    return 1;
  }
  return 0;
}

// What a set of output options asks for that cannot be done: one file named by two
// options, or standard output by more than one. Empty when nothing.
std::string clashing_outputs(const RunOptions& o) {
  // Pairs each value with its option so that a message can name both options.
  const std::pair<const char*, const std::string*> outputs[] = {
      {"--png", &o.png}, {"--pbm", &o.pbm}, {"--raw", &o.raw}, {"--capture", &o.capture}};
  // Starting j after i compares every pair once, six pairs for the four outputs; the first clash
  // found is the one reported.
  for (std::size_t i = 0; i < std::size(outputs); ++i)
    for (std::size_t j = i + 1; j < std::size(outputs); ++j) {
      const std::string& a = *outputs[i].second;
      const std::string& b = *outputs[j].second;
      // Options that were not given are skipped, or two empty names would count as a clash.
      if (a.empty() || b.empty() || !host::same_file(a, b)) continue;
      if (a == "-") return std::string("at most one output may be '-' (standard output): ") + outputs[i].first + " and " + outputs[j].first;
      // Reached when two spellings lead to one file, such as out.png and ./out.png; the message
      // then shows both, while identical names fall to the line below.
      if (a != b) return a + " and " + b + " are the same file, named by both " + outputs[i].first + " and " + outputs[j].first;
      return a + " is named by both " + outputs[i].first + " and " + outputs[j].first;
    }
  return {};
}

// `doz run` and `doz demo`: the same options; run takes a script, demo does not. An
// option's value follows it (--png FILE) or an equals sign (--png=FILE).
int run_command(const std::vector<std::string>& args, bool demo) {
  RunOptions o;
  o.demo = demo;
  // Kept apart from script because an empty argument also counts as a script given; testing the
  // string would miss it.
  bool have_script = false;
  // The stored scale cannot tell "--scale 1" from no option at all, and the warning below needs to
  // know.
  bool scale_given = false;
  std::vector<std::string> warnings;  // printed once every option was read
  // A branch that expects a value takes it with arg.value(); the check at the bottom of the loop
  // catches a value that no branch took.
  for (host::OptionArgs arg(args); arg.next();) {
    const std::string& a = arg.name();
    std::string v;
    if (a == "--png" || a == "--pbm" || a == "--raw" || a == "--capture") {
      if (!arg.value(v) || v.empty()) return usage_error(a + " needs a file name");
      // One branch serves four options: the reference picks the field, and a field already filled
      // means the option is repeated. With "--png a --png b" a warning is queued and b is kept.
      std::string& file = a == "--png" ? o.png : a == "--pbm" ? o.pbm : a == "--raw" ? o.raw : o.capture;
      if (!file.empty()) warnings.push_back(a + " is given more than once: only " + v + " is written");
      file = v;
    } else if (a == "--scale") {
      long n = 0;
      if (!arg.value(v) || !host::parse_option_number(v, 0, 1, 16, n)) return usage_error("--scale needs a number from 1 to 16");
      // The range check before it lets the long be narrowed without loss; the same holds for the
      // two 16-bit options further down.
      o.shape.scale = static_cast<int>(n);
      scale_given = true;
    } else if (a == "--monitor") {
      o.shape.monitor = true;
    } else if (a == "--scanned") {
      o.scanned = true;
    } else if (a == "--help" || a == "-h") {
      // Acts at once: mistakes in earlier arguments have already returned, and later arguments are
      // not looked at.
      std::fputs(kRunHelp, stdout);
      return 0;
    } else if (demo && a == "--print") {
      // Accepted for demo only; with run the same option falls through to "unknown option". The
      // script is written by its size, and no session is created.
      std::fwrite(host::demo_script().data(), 1, host::demo_script().size(), stdout);
      if (std::fflush(stdout) != 0) return output_failed(errno);
      return 0;
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a == "--signature") {
      long n = 0;
      if (!arg.value(v) || !host::parse_option_number(v, 0, 0, 0xFFFF, n)) return usage_error("--signature needs a word (0 to 0xFFFF)");
      o.session.signature = static_cast<std::uint16_t>(n);
    } else if (a == "--instructions") {
      o.instructions = true;
    } else if (a == "--image") {
      if (!arg.value(v) || v.empty()) return usage_error("--image needs a file name");
      if (!o.image.empty()) warnings.push_back("--image is given more than once: only " + v + " is run");
      o.image = v;
    } else if (a == "--dos-memory") {
      long n = 0;
      if (!arg.value(v) || !host::parse_option_number(v, 0, 0, 0xFFFF, n))
        return usage_error("--dos-memory needs a number of paragraphs (0 to 0xFFFF)");
      o.session.dos_memory = static_cast<std::uint16_t>(n);
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      // Has to come after all known options. A lone "-" is too short to match and goes on to be
      // taken as the script, meaning standard input.
      return usage_error("unknown option " + a);
    } else if (demo) {
      return usage_error("demo takes no script: " + a);
    } else if (!have_script) {
      o.script = a;
      have_script = true;
    } else {
      return usage_error("more than one script given");
    }
    // Catches a value joined to something that takes none, as in --trace=yes.
    if (arg.value_left()) return usage_error(a + " takes no value");
  }
  if (!demo && !have_script) return usage_error("no script given");
  // Compared only after the loop, since a repeated option may replace a name that would have
  // clashed.
  if (auto clash = clashing_outputs(o); !clash.empty()) return usage_error(clash);
  // Options that merely have no effect do not stop the run, unlike the usage errors above.
  if (o.png.empty() && scale_given) warnings.push_back("--scale has no effect without --png");
  if (o.png.empty() && o.shape.monitor) warnings.push_back("--monitor has no effect without --png");
  if (o.png.empty() && o.pbm.empty() && o.scanned) warnings.push_back("--scanned has no effect without --png or --pbm");
  for (const auto& w : warnings) warn(w);
  return run(o);
}

#ifdef DOZ_HAVE_IMAGE
// A file the program opens: a plain name (no drive or directory, not starting with a
// dot), looked up in the current directory and then in the program's own. DOS names
// have no case: the name matches a file whose name differs from it only in case, either
// way (BOARD.DOZ finds board.doz and board2.doz finds BOARD2.DOZ); a file of exactly that
// name comes first, then the first such name in sorted order.
std::optional<std::vector<std::uint8_t>> dos_file(const std::string& name, const std::string& program_dir) {
  // Twelve characters is the length of a full DOS name: eight, a dot and three. With no separator
  // and no leading dot, joining the name to a directory can only reach a direct entry of it.
  if (name.empty() || name.size() > 12 || name.find_first_of("/\\:") != std::string::npos || name[0] == '.')
    return std::nullopt;
  auto folded = [](std::string s) {
    // tolower is undefined for negative values other than EOF, which a plain char above 127 can
    // be, hence the cast.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string wanted = folded(name);
  // All candidates of the current directory are tried before the program's directory, so a match
  // there that differs in case wins over an exact name in the second.
  for (const std::string& dir : {std::string("."), program_dir}) {
    // The exact name is tried even if the listing below fails or does not show it.
    std::vector<std::string> candidates{name};
    std::vector<std::string> others;
    std::error_code error;
    // The error_code forms do not throw for a directory that cannot be read; the listing just ends
    // there.
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
      const std::string entry = it->path().filename().string();
      if (entry != name && folded(entry) == wanted) others.push_back(entry);
    }
    // Directory listings come in no promised order; sorting makes the choice repeatable. Capitals
    // sort first, so BOARD.doz comes before Board.doz.
    std::sort(others.begin(), others.end());
    candidates.insert(candidates.end(), others.begin(), others.end());
    for (const std::string& candidate : candidates) {
      std::vector<std::uint8_t> bytes;
      // An empty message from read_input() means success. A candidate that cannot be read, or is
      // over the size limit, gives way to the next.
      if (host::read_input(dir + "/" + candidate, host::kMaxImageBytes, bytes).empty()) return bytes;
    }
  }
  return std::nullopt;
}
#endif

// Parses by hand because most arguments belong to the DOS program. Once the program is named, only
// --png and --pbm are taken out, wherever they stand. "dozhost.exe --png=a.png x.doz" gives the
// picture a.png and leaves x.doz for the program.
int dos_command(const std::vector<std::string>& args) {
#ifdef DOZ_HAVE_IMAGE
  std::string program, png, pbm;
  std::vector<std::string> program_args;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    // Only before the program is named; afterwards --help is passed on to the program.
    if (program.empty() && (a == "--help" || a == "-h")) {
      std::fputs(kDosHelp, stdout);
      return 0;
    }
    // --png FILE or --png=FILE, as with doz run.
    std::optional<std::string> joined;
    // Both prefixes are six characters, so "--png=a.png" splits into the value "a.png" from
    // position 6 and the name "--png" from the first five.
    if (a.compare(0, 6, "--png=") == 0 || a.compare(0, 6, "--pbm=") == 0) {
      joined = a.substr(6);
      a.resize(5);
    }
    if (a == "--png" || a == "--pbm") {
      // Advancing i consumes the next argument, so it is not also handed to the program.
      if (!joined && i + 1 < args.size()) joined = args[++i];
      if (!joined || joined->empty()) return usage_error(a + " needs a file name");
      std::string& file = a == "--png" ? png : pbm;
      if (!file.empty()) warn(a + " is given more than once: only " + *joined + " is written");
      file = *joined;
    } else if (program.empty()) {
      if (a.size() > 1 && a[0] == '-') return usage_error("unknown option " + a);
      program = a;
    } else {
      program_args.push_back(a);
    }
  }
  if (program.empty()) return usage_error("dos needs a program");
  if (!png.empty() && !pbm.empty() && host::same_file(png, pbm))
    return usage_error(png == "-" ? "at most one output may be '-' (standard output): --png and --pbm"
                       : png != pbm ? png + " and " + pbm + " are the same file, named by both --png and --pbm"
                                    : png + " is named by both --png and --pbm");
  std::string error;
  const auto file = emulator::read_mz(program, error);
  if (!file) {
    std::fprintf(stderr, "doz: %s\n", error.c_str());
    return 1;
  }
  const std::size_t slash = program.find_last_of('/');
  // "build/dozhost.exe" gives "build"; a bare name gives the current directory.
  const std::string program_dir = slash == std::string::npos ? "." : program.substr(0, slash);
  emulator::DosRun run;
  // One space goes between arguments and none before the first: "board.doz" and "2" become
  // "board.doz 2". Spaces inside an argument look the same as those between arguments.
  for (const auto& a : program_args) run.command_tail += (run.command_tail.empty() ? "" : " ") + a;
  // Captures program_dir by reference, so the callback must not be used after this function
  // returns.
  run.find_file = [&](const std::string& name) { return dos_file(name, program_dir); };
  run.keys = std::string(16, '\r');
  platform::Pc pc;
  const emulator::DosOutcome o = emulator::run_dos_program(pc, *file, run);
  // With a picture on standard output, what the program printed goes to standard error.
  std::FILE* const console_out = png == "-" || pbm == "-" ? stderr : stdout;
  // Printed before the failure is examined, so the program's own words come ahead of the error
  // message. Writing by size keeps zero bytes.
  std::fwrite(o.output.data(), 1, o.output.size(), console_out);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return output_failed(errno);
  if (!o.failure.empty()) {
    std::fprintf(stderr, "doz: %s: %s\n", program.c_str(), o.failure.c_str());
    return 1;
  }
  // A program that ends before it waits for a key (a script it refused, for instance)
  // leaves no picture: its own status says why, so that is the status of the run.
  if ((!png.empty() || !pbm.empty()) && o.pictures_at_key.empty()) {
    std::fprintf(stderr, "doz: %s ended with status %d without waiting for a key: no picture was taken\n",
                 program.c_str(), o.exit_code);
    // A requested picture that was never taken cannot count as success: status 3 stays 3, but 0
    // becomes 1.
    return o.exit_code != 0 ? o.exit_code : 1;
  }
  host::OutputFiles files;
  if (!png.empty()) {
    // front() is the picture at the first wait for a key; the check above has ruled out an empty
    // list.
    auto bytes = host::png_bytes(o.pictures_at_key.front());
    if (bytes.empty()) {
      std::fprintf(stderr, "doz: cannot write %s: the PNG could not be encoded\n", png.c_str());
      return 1;
    }
    files.add(png, std::move(bytes));
  }
  if (!pbm.empty()) files.add(pbm, host::pbm_bytes(o.pictures_at_key.front()));
  if (auto e = files.write(); !e.empty()) {
    std::fprintf(stderr, "doz: %s\n", e.c_str());
    return 1;
  }
  // This is the program's own status, so a 1 or 2 here need not have the meaning it has for doz's
  // other commands.
  return o.exit_code;
#else
  (void)args;
  // The command still exists in such a build, so the user learns the reason instead of seeing
  // "unknown command".
  std::fprintf(stderr, "doz: this doz was built without the x86 emulator (DOZ_BUILD_IMAGE=OFF)\n");
  return 1;
#endif
}

// Only the first argument counts. No topic, or an empty one, shows the general usage; an unknown
// topic is a usage error.
int help(const std::vector<std::string>& args) {
  const std::string topic = args.empty() ? "" : args[0];
  if (topic == "run" || topic == "demo") std::fputs(kRunHelp, stdout);
  else if (topic == "ops") std::fputs(kOpsHelp, stdout);
  else if (topic == "serve") std::fputs(serve::kServeHelp, stdout);
  else if (topic == "help") std::fputs(kHelpHelp, stdout);
  else if (topic == "version") std::fputs(kVersionHelp, stdout);
  else if (topic == "dos") std::fputs(kDosHelp, stdout);
  else if (topic == "gerber") std::fputs(gerber::kGerberHelp, stdout);
  else if (topic.empty()) std::fputs(kUsage, stdout);
  else return usage_error("no help for " + topic);
  return 0;
}

int version(const std::vector<std::string>& args) {
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) return help({"version"});
  if (!args.empty()) return usage_error("version takes no arguments");
  std::printf("doz %s\n", DOZ_VERSION);
  return 0;
}

// Picks the command and hands it the remaining arguments; its return value becomes the exit
// status. Commands report failures by status, and exceptions pass through to main().
int doz_main(const std::vector<std::string>& args) {
  // Lets the tests prove that an exception never escapes main.
  if (std::getenv("DOZ_TEST_THROW") != nullptr) throw std::runtime_error("DOZ_TEST_THROW is set");
  // No command is a wrong command line: the usage goes to standard error.
  if (args.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string command = args[0];
  // Needs at least one argument, which the check above ensures.
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "--help" || command == "-h" || command == "help") return help(rest);
  if (command == "--version" || command == "version") return version(rest);
  if (command == "run") return run_command(rest, false);
  if (command == "demo") return run_command(rest, true);
  if (command == "serve") return serve::serve_command(rest);
  if (command == "dos") return dos_command(rest);
  if (command == "gerber") return gerber::gerber_command(rest);
  if (command == "ops") {
    if (!rest.empty() && (rest[0] == "--help" || rest[0] == "-h")) return help({"ops"});
    if (!rest.empty()) return usage_error("ops takes no arguments");
    // The result is not checked here, because main() flushes and tests standard output after every
    // status 0.
    std::fputs(host::operation_listing().c_str(), stdout);
    return 0;
  }
  return usage_error("unknown command " + command);
}

}  // namespace

int main(int argc, char** argv) {
  // The last handler: whatever goes wrong ends in one line and status 1.
  try {
    const int status = doz_main(std::vector<std::string>(argv + 1, argv + argc));
    // Help, listings and versions are printed to standard output too: a full disk
    // or a closed pipe there is a failure.
    if (status == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
      std::fprintf(stderr, "doz: cannot write standard output: %s\n", std::strerror(errno));
      return 1;
    }
    // A nonzero status is passed on without the output check, so a failure already reported gets
    // no second message.
    return status;
  } catch (const std::bad_alloc&) {
    // Must stand before the std::exception handler, whose type is a base of bad_alloc. The fixed
    // text needs no string to be built when memory has run out.
    std::fputs("doz: out of memory\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "doz: internal error: %s\n", e.what());
  } catch (...) {
    std::fputs("doz: internal error\n", stderr);
  }
  // Reached from each of the handlers, and only from them.
  return 1;
}
