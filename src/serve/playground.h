// One run of the playground page: a script read and run exactly as `doz run` reads and
// runs it, in a fresh Session, within a size and a time limit; and the answer the page
// gets, as JSON. Called by the server for every request; knows nothing of HTTP.
#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <doz/host/picture.h>
#include <doz/host/script.h>
#include <doz/data/draw_state.h>

namespace doz::serve {

// The name errors are reported under: "script.doz:2:1: error: ...".
inline constexpr std::string_view kScriptName = "script.doz";

struct Limits {
  std::size_t max_script_bytes = std::size_t{1} << 20;  // 1 MB
  std::chrono::milliseconds max_run_time{2000};          // checked between statements
  // The most of the output and of the trace an answer carries, each [bytes]; past it
  // one last line says that the rest was left out.
  std::size_t max_answer_part = std::size_t{1} << 20;
  // When set and true, a run stops before its next statement (the server is stopping).
  const std::atomic<bool>* stop = nullptr;
};

struct RunRequest {
  std::string_view script;
  host::PngShape shape;  // of the PNG in the answer
  bool trace = false;    // answer the DOS, BIOS and port calls too
};

enum class Refusal {
  None,
  Script,    // a mistake in the script: nothing ran
  TooLarge,  // over Limits::max_script_bytes: not read
  TooLong,   // ran past Limits::max_run_time: stopped between two statements
  Session,   // the simulated PC could not be set up
};

// What the page needs to turn a pointer position into world units: the drawing
// state the script left behind.
struct FinalState {
  std::uint16_t zoom = 1;
  state::ClipWindow window;
  state::Point offset;
};

struct RunOutcome {
  Refusal refusal = Refusal::None;
  std::optional<host::ScriptError> error;  // Script: the mistake
  std::string message;                     // every refusal: one line saying why
  std::string output;                      // what `doz run` prints on standard output
  std::vector<std::string> trace;          // without the "trace: " prefix
  std::vector<std::uint8_t> display;       // the 32 KB of display memory at the end
  FinalState state;
  std::size_t statements = 0;              // statements run
  std::chrono::microseconds elapsed{0};
};

RunOutcome run_script(const RunRequest& request, const Limits& limits);

// Why a script of `size` bytes (unknown: nullopt, only known to be over) is not run.
std::string too_large_message(std::optional<std::uint64_t> size, std::size_t limit);

// The answer: {"ok", "refusal", "error", "message", "output", "trace", "png", "pbm",
// "width", "height", "state", "statements", "elapsed_ms"}; pictures in base64.
std::string answer_json(const RunOutcome& outcome, const RunRequest& request);

// 200 for a picture, 413 for a script too large, 422 for a mistake or a run too long.
int http_status(const RunOutcome& outcome);

// The operation table for the page's editor: [{"name", "args": [...], "result"}].
std::string operations_json();

// The example scripts by name, each with the first line of its heading comment:
// [{"name", "title", "text"}], the demonstration and the glyph sheet first.
std::string examples_json();

}  // namespace doz::serve
