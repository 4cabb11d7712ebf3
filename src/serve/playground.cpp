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
  line = line.substr(0, line.find(':'));
  std::string title(line);
  if (auto open = title.find(" (`"); open != std::string::npos) {
    if (auto close = title.find("`)", open); close != std::string::npos) title.erase(open, close + 2 - open);
  }
  while (!title.empty() && (title.back() == '.' || title.back() == ' ')) title.pop_back();
  return title;
}

int example_rank(std::string_view name) {
  if (name == "demo.doz") return 0;
  if (name == "glyphs.doz") return 1;
  return 2;
}

}  // namespace

std::string too_large_message(std::optional<std::uint64_t> size, std::size_t limit) {
  const std::string what = size ? "the script is " + std::to_string(*size) + " bytes"
                                : "the script is larger than " + std::to_string(limit) + " bytes";
  return what + "; scripts of at most " + std::to_string(limit) + " bytes (" + std::to_string(limit >> 20) +
         " MB) are run";
}

RunOutcome run_script(const RunRequest& request, const Limits& limits) {
  RunOutcome o;
  const auto start = request.started.value_or(Clock::now());
  auto finish = [&] {
    o.elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    return o;
  };
  if (request.script.size() > limits.max_script_bytes) {
    o.refusal = Refusal::TooLarge;
    o.message = too_large_message(request.script.size(), limits.max_script_bytes);
    return finish();
  }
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
    if (text.size() > limits.max_answer_part - std::min(o.output.size(), limits.max_answer_part)) {
      o.output.append("output cut here: it passed " + std::to_string(limits.max_answer_part) + " bytes\n");
      output_cut = true;
      return;
    }
    o.output.append(text);
  };
  std::size_t console_shown = 0;
  auto flush_console = [&] {
    const std::string& c = pc.console();
    output(std::string_view(c).substr(console_shown));
    console_shown = c.size();
  };
  flush_console();
  std::vector<std::string> lines;
  host::Statement st;
  for (auto cursor = statements.cursor(); cursor.next(st);) {
    if (limits.stop && *limits.stop) {
      o.refusal = Refusal::TooLong;
      o.message = "the server stopped before line " + std::to_string(st.line);
      break;
    }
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
  o.display.assign(pc.display(), pc.display() + raster::kDisplayBytes);
  const auto& s = session->driver().state;
  o.state = FinalState{s.zoom, s.window, s.offset};
  return finish();
}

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

std::string answer_json(const RunOutcome& o, const RunRequest& request) {
  JsonWriter j;
  j.begin_object();
  j.key("ok").value(o.refusal == Refusal::None);
  j.key("refusal").value(refusal_name(o.refusal));
  j.key("message").value(o.message);
  if (o.error) {
    j.key("error").begin_object();
    j.key("line").value(o.error->line);
    j.key("column").value(o.error->column);
    j.key("message").value(o.error->message);
    j.key("text").value(o.message);
    j.end_object();
  }
  j.key("statements").value(o.statements);
  j.key("elapsed_ms").raw(std::to_string(static_cast<double>(o.elapsed.count()) / 1000.0));
  if (o.refusal == Refusal::None) {
    j.key("output").value(o.output);
    if (request.trace) {
      j.key("trace").begin_array();
      for (const auto& line : o.trace) j.value(line);
      j.end_array();
    }
    const int scale = std::clamp(request.shape.scale, 1, 16);
    j.key("width").value(720 * scale);
    j.key("height").value((request.shape.monitor ? 540 : 348) * scale);
    j.key("png").value(base64(host::png_bytes(o.display.data(), request.shape)));
    j.key("pbm").value(base64(host::pbm_bytes(o.display.data())));
    j.key("state").begin_object();
    j.key("zoom").value(o.state.zoom);
    j.key("window").begin_object();
    j.key("xmin").value(o.state.window.xmin);
    j.key("ymin").value(o.state.window.ymin);
    j.key("xmax").value(o.state.window.xmax);
    j.key("ymax").value(o.state.window.ymax);
    j.end_object();
    j.key("offset").begin_object();
    j.key("x").value(o.state.offset.x);
    j.key("y").value(o.state.offset.y);
    j.end_object();
    j.end_object();
  }
  j.end_object();
  return j.text();
}

std::string operations_json() {
  JsonWriter j;
  j.begin_array();
  for (const auto& op : driver::kOperations) {
    j.begin_object();
    j.key("name").value(op.name);
    j.key("args").begin_array();
    for (int i = 0; i < op.arg_count; ++i) j.value(op.args[static_cast<std::size_t>(i)].name);
    j.end_array();
    j.end_object();
  }
  j.begin_object();
  j.key("name").value(host::kInitDriver);
  j.key("args").begin_array().value("signature").end_array();
  j.end_object();
  j.end_array();
  return j.text();
}

std::string examples_json() {
  std::vector<EmbeddedFile> files(example_scripts().begin(), example_scripts().end());
  std::stable_sort(files.begin(), files.end(), [](const EmbeddedFile& a, const EmbeddedFile& b) {
    const int ra = example_rank(a.name), rb = example_rank(b.name);
    return ra != rb ? ra < rb : a.name < b.name;
  });
  JsonWriter j;
  j.begin_array();
  for (const auto& f : files) {
    j.begin_object();
    j.key("name").value(f.name);
    j.key("title").value(example_title(f.bytes));
    j.key("text").value(f.bytes);
    j.end_object();
  }
  j.end_array();
  return j.text();
}

}  // namespace doz::serve
