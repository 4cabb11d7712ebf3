// Running a playground script in a fresh Session with its limits, and writing the
// page's answers as JSON.
#include "serve/playground.h"

#include <algorithm>

#include <doz/driver/op_table.h>
#include <doz/host/script_runner.h>
#include <doz/host/session.h>
#include "host/script_reader.h"
#include "raster/frame_buffer.h"
#include "serve/embedded_files.h"
#include "serve/json.h"

namespace doz::serve {

namespace {

using Clock = std::chrono::steady_clock;

const char* refusal_name(Refusal r) {
  switch (r) {
    case Refusal::None: return "none";
    case Refusal::Script: return "script";
    case Refusal::TooLarge: return "too-large";
    case Refusal::TooLong: return "too-long";
    case Refusal::Session: return "session";
  }
  return "none";
}

// The heading comment's first line, up to its colon, without a `code` aside:
// "# The line family: solid, ..." gives "The line family".
std::string example_title(std::string_view text) {
  std::string_view line = text.substr(0, text.find('\n'));
  if (line.empty() || line[0] != '#') return {};
  line.remove_prefix(1);
  while (!line.empty() && line[0] == ' ') line.remove_prefix(1);
  // Without a colon find gives npos, and substr then keeps the whole line.
  line = line.substr(0, line.find(':'));
  std::string title(line);
  // The space before the bracket goes with the aside: "Curves (`arc`) and more" becomes "Curves
  // and more". An aside that is not closed stays as it is.
  if (auto open = title.find(" (`"); open != std::string::npos) {
    if (auto close = title.find("`)", open); close != std::string::npos) title.erase(open, close + 2 - open);
  }
  while (!title.empty() && (title.back() == '.' || title.back() == ' ')) title.pop_back();
  return title;
}

// Sort key for examples_json: the two named scripts come first, and the rest tie at 2, to be
// ordered by name.
int example_rank(std::string_view name) {
  if (name == "demo.doz") return 0;
  if (name == "glyphs.doz") return 1;
  return 2;
}

}  // namespace

// An empty `size` means the full length is not known, so only the limit is named. The shift gives
// whole megabytes of 1048576 bytes, rounded down: a limit of 2097152 reads as 2 MB.
std::string too_large_message(std::optional<std::uint64_t> size, std::size_t limit) {
  const std::string what = size ? "the script is " + std::to_string(*size) + " bytes"
                                : "the script is larger than " + std::to_string(limit) + " bytes";
  return what + "; scripts of at most " + std::to_string(limit) + " bytes (" + std::to_string(limit >> 20) +
         " MB) are run";
}

// The size, the syntax and the session are checked in that order, each failure returning early
// with nothing run. A script stopped midway leaves the loop instead, so its outcome still carries
// the output, display and state reached so far.
RunOutcome run_script(const RunRequest& request, const Limits& limits) {
  RunOutcome o;
  const auto start = Clock::now();
  // Every return goes through here, so a refused run has its elapsed time too.
  auto finish = [&] {
    o.elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    return o;
  };
  if (request.script.size() > limits.max_script_bytes) {
    o.refusal = Refusal::TooLarge;
    o.message = too_large_message(request.script.size(), limits.max_script_bytes);
    return finish();
  }
  // The whole script is read before a session exists: an error on its last line means that none of
  // its statements run.
  host::ScriptReader reader;
  reader.feed(request.script);
  reader.finish();
  if (reader.error()) {
    o.refusal = Refusal::Script;
    o.message = host::format_error(kScriptName, *reader.error());
    o.error = reader.error();
    return finish();
  }
  const host::CompiledScript& statements = reader.script();
  std::string error;
  host::SessionOptions options;
  options.pc.keep_trace = request.trace;  // kept only when asked for
  auto session = host::Session::create(options, error);
  if (!session) {
    o.refusal = Refusal::Session;
    o.message = error;
    return finish();
  }
  auto& pc = session->pc();
  pc.trace().limit(limits.max_answer_part);
  // Standard output as `doz run` writes it: the driver's console text as it appears,
  // each statement's result line after it; cut, with a line saying so, at the limit.
  bool output_cut = false;
  auto output = [&](std::string_view text) {
    if (output_cut) return;
    // A piece that does not fit is dropped whole, and so is everything after it. With a limit of
    // 100 and 90 bytes held, 10 more fit, while 11 bring the notice, which itself comes on top of
    // the limit.
    if (text.size() > limits.max_answer_part - std::min(o.output.size(), limits.max_answer_part)) {
      o.output.append("output cut here: it passed " + std::to_string(limits.max_answer_part) + " bytes\n");
      output_cut = true;
      return;
    }
    o.output.append(text);
  };
  // How much of the console text is already in the output. This relies on that text only growing:
  // substr throws if the offset lies past its end.
  std::size_t console_shown = 0;
  auto flush_console = [&] {
    const std::string& c = pc.console();
    output(std::string_view(c).substr(console_shown));
    console_shown = c.size();
  };
  // Whatever the console holds before the first statement goes out ahead of it.
  flush_console();
  std::vector<std::string> lines;
  host::Statement st;
  for (auto cursor = statements.cursor(); cursor.next(st);) {
    // `stop` may be null. Both this and the time limit are looked at only between statements, so
    // one that is running is never interrupted.
    if (limits.stop && *limits.stop) {
      o.refusal = Refusal::TooLong;
      o.message = "the server stopped before line " + std::to_string(st.line);
      break;
    }
    // The clock started before the script was read and the session made; the count check lets the
    // first statement run even if that used up the time.
    if (o.statements > 0 && Clock::now() - start > limits.max_run_time) {
      o.refusal = Refusal::TooLong;
      o.message = "the script ran longer than " + std::to_string(limits.max_run_time.count()) +
                  " ms and was stopped before line " + std::to_string(st.line) + " (" +
                  std::to_string(o.statements) + " of " + std::to_string(statements.size()) +
                  " statements had run)";
      break;
    }
    lines.clear();
    host::run_statement(*session, st, lines);
    ++o.statements;
    flush_console();
    for (auto& l : lines) output(l.append("\n"));
  }
  if (request.trace) o.trace = pc.trace().take_lines();
  // Copied out, because the session ends when this function returns.
  o.display.assign(pc.display(), pc.display() + raster::kDisplayBytes);
  const auto& s = session->driver().state;
  o.state = FinalState{s.zoom, s.window, s.offset};
  return finish();
}

// A script that cannot be read and one stopped midway share 422. The switch has no default, so
// that compilers can warn when a new refusal is not handled; the last return serves values outside
// the enumeration.
int http_status(const RunOutcome& outcome) {
  switch (outcome.refusal) {
    case Refusal::None: return 200;
    case Refusal::TooLarge: return 413;
    case Refusal::Script:
    case Refusal::TooLong: return 422;
    case Refusal::Session: return 500;
  }
  return 500;
}

// The first members are in every answer; output, picture and state are added only when nothing was
// refused. The output a stopped script had written is therefore left out, though run_script kept
// it.
std::string answer_json(const RunOutcome& o, const RunRequest& request) {
  Json j;
  j["ok"] = o.refusal == Refusal::None;
  j["refusal"] = refusal_name(o.refusal);
  j["message"] = o.message;
  // `message` is the reader's bare wording, while `text` is the same error as format_error wrote
  // it.
  if (o.error) {
    j["error"] = {{"line", o.error->line}, {"column", o.error->column}, {"message", o.error->message},
                  {"text", o.message}};
  }
  j["statements"] = o.statements;
  // Microseconds to milliseconds, keeping the fraction: 1500 gives 1.5.
  j["elapsed_ms"] = static_cast<double>(o.elapsed.count()) / 1000.0;
  if (o.refusal == Refusal::None) {
    j["output"] = o.output;
    if (request.trace) j["trace"] = o.trace;
    // A scale of 2 gives 1440 by 1080 with `monitor` set and 1440 by 696 without it; a scale of 0
    // counts as 1.
    const int scale = std::clamp(request.shape.scale, 1, 16);
    j["width"] = 720 * scale;
    j["height"] = (request.shape.monitor ? 540 : 348) * scale;
    // Raw picture bytes cannot go into a JSON string: json_text would replace those that are not
    // valid UTF-8.
    j["png"] = base64(host::png_bytes(o.display.data(), request.shape));
    j["pbm"] = base64(host::pbm_bytes(o.display.data()));
    j["state"] = {{"zoom", o.state.zoom},
                  {"window",
                   {{"xmin", o.state.window.xmin},
                    {"ymin", o.state.window.ymin},
                    {"xmax", o.state.window.xmax},
                    {"ymax", o.state.window.ymax}}},
                  {"offset", {{"x", o.state.offset.x}, {"y", o.state.offset.y}}}};
  }
  return json_text(j);
}

std::string operations_json() {
  Json list = Json::array();
  for (const auto& op : driver::kOperations) {
    // Json::array() rather than a plain Json, which would be written as null for an operation
    // without arguments.
    Json args = Json::array();
    for (int i = 0; i < op.arg_count; ++i) args.push_back(std::string(op.args[static_cast<std::size_t>(i)].name));
    list.push_back({{"name", std::string(op.name)}, {"args", std::move(args)}});
  }
  // This statement is added by hand after the entries of kOperations, with its single argument.
  list.push_back({{"name", std::string(host::kInitDriver)}, {"args", Json::array({"signature"})}});
  return json_text(list);
}

std::string examples_json() {
  // Sorted in a copy, which leaves the order of example_scripts() alone.
  std::vector<EmbeddedFile> files(example_scripts().begin(), example_scripts().end());
  std::stable_sort(files.begin(), files.end(), [](const EmbeddedFile& a, const EmbeddedFile& b) {
    const int ra = example_rank(a.name), rb = example_rank(b.name);
    // Rank decides first, then the name: demo.doz, glyphs.doz, arcs.doz, zoom.doz.
    return ra != rb ? ra < rb : a.name < b.name;
  });
  Json list = Json::array();
  for (const auto& f : files)
    list.push_back({{"name", std::string(f.name)}, {"title", example_title(f.bytes)}, {"text", std::string(f.bytes)}});
  return json_text(list);
}

}  // namespace doz::serve
