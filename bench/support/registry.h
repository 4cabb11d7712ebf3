// Registering the suite's benchmarks by name, "<figure>/<size>/<implementation>", and
// reporting their pixels and bytes. The implementation is "doz" for the driver through
// its table and the name of the anchor otherwise; BENCHMARKS.md's table is built by
// grouping on everything before the last "/".
#pragma once
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "support/bench_host.h"
#include "support/least_work.h"

namespace doz::bench {

using Body = std::function<void(benchmark::State&)>;

void add(const std::string& name, Body body);

// Pixels (and display bytes) one call touches: reported per call ("px", "bytes") and
// per second ("px/s", and the library's bytes_per_second).
void report(benchmark::State& s, double pixels, double bytes = 0);
// Marks a benchmark whose operation changed no memory ("changed" = 0): not built yet.
void report_changed(benchmark::State& s, double changed_bytes);

// The driver drawing one figure through the table, over and over in OR mode; the
// pixels are those the figure sets on a cleared screen unless `pixels` is given (for a
// figure that clears).
void add_doz(const std::string& name, int index, Words w, double bytes = 0, double pixels = -1);

// The driver and one anchor timed in turns within every iteration of one benchmark, the
// side that goes first alternating: for goals close to 1, where two separate benchmarks
// can meet a different speed of a shared, busy machine. `make` builds both sides on the
// benchmark's host (opened with `max_zoom`); each does `units` of its work per turn,
// and "doz_ns" and "anchor_ns" are each side's time per unit. The benchmark is
// NAME/IMPL: "paired", or "paired_ANCHOR" where a figure is paired with more than one
// anchor.
struct PairedSides {
  std::function<void()> doz;
  std::function<void()> anchor;
};
void add_paired(const std::string& name, int units, std::function<PairedSides(BenchHost&)> make,
                const std::string& impl = "paired", std::uint16_t max_zoom = 1);

// The least memory work of a figure's pixels (support/least_work.h) as an anchor,
// recorded once for all the benchmarks of the figure: NAME/replay writes its runs,
// NAME/rmw ORs its byte read-modify-write list. With `turn` > 0, also NAME/paired_replay
// or NAME/paired_rmw: the driver drawing the figure and the anchor in turns, `turn`
// figures a turn, "doz_ns" and "anchor_ns" per figure.
enum class LeastWork { kReplay, kByteWrites };
void add_least_work(const std::string& name, least_work::Figure f, LeastWork anchor, int turn = 0);

// Each file's benchmarks.
void register_dispatch();
void register_raster();
void register_screen_save();
void register_lines();
void register_curves();
void register_text();
void register_cursor();
void register_demo();
void register_board();
void register_gerber();
void register_cairo();  // nothing when the suite is built without cairo

}  // namespace doz::bench
