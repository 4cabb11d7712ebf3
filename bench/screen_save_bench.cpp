// save_rect, restore_rect and capture_rows through the table, against memcpy over the
// same bytes between display memory and the work buffer.
#include <cstring>
#include <string>

#include "support/figures.h"
#include "support/memory_limits.h"
#include "support/registry.h"

namespace doz::bench {

namespace {

// Rectangles that fit the 16 KB work buffer; the last is the largest full-width one.
constexpr std::array<figures::Rect, 4> kSaveRects = {{
    {"13x13", 3, 5, 15, 17},
    {"64x64", 3, 20, 66, 83},
    {"256x64", 3, 20, 258, 83},
    {"720x182", 0, 0, 719, 181},
}};

constexpr std::array<int, 3> kCaptureCounts = {1, 10, 182};

std::uint8_t* work_buffer(BenchHost& h) { return h.d().pc->block(h.d().work_buffer); }

}  // namespace

void register_screen_save() {
  for (const figures::Rect& r : kSaveRects) {
    const std::string size = r.name;
    const double bytes = limits::rect_bytes(r.x1, r.y1, r.x2, r.y2);
    const Words w = words({r.x1, r.y1, r.x2, r.y2});

    add("save_rect/" + size + "/doz", [w, bytes](benchmark::State& s) {
      BenchHost h;
      const double changed = h.changed_by(op("save_rect"), w);
      for (auto _ : s) h.call(op("save_rect"), w);
      report(s, 8 * bytes, bytes);
      report_changed(s, changed);
    });
    add("save_rect/" + size + "/memcpy", [r, bytes](benchmark::State& s) {
      BenchHost h;
      std::uint8_t* out = work_buffer(h);
      for (auto _ : s) {
        limits::memcpy_rows_out(h.fb(), r.x1, r.y1, r.x2, r.y2, out);
        benchmark::ClobberMemory();
      }
      report(s, 8 * bytes, bytes);
    });

    // restore_rect empties the save slot; each round refills it by marking the slot
    // present again, which is what a save of the same rectangle leaves behind.
    add("restore_rect/" + size + "/doz", [w, bytes](benchmark::State& s) {
      BenchHost h;
      h.fill_screen_with_pattern();
      h.call(op("save_rect"), w);
      h.clear_screen();
      h.call(op("restore_rect"), {});
      const double changed = h.set_pixels();
      h.call(op("save_rect"), w);
      for (auto _ : s) {
        h.d().saved_rect.present = 0xFF;
        h.call(op("restore_rect"), {});
      }
      report(s, 8 * bytes, bytes);
      report_changed(s, changed);
    });
    add("restore_rect/" + size + "/memcpy", [r, bytes](benchmark::State& s) {
      BenchHost h;
      const std::uint8_t* in = work_buffer(h);
      for (auto _ : s) {
        limits::memcpy_rows_in(h.fb(), r.x1, r.y1, r.x2, r.y2, in);
        benchmark::ClobberMemory();
      }
      report(s, 8 * bytes, bytes);
    });
  }

  // A save and a restore of the largest full-width rectangle, against copying its four
  // bank runs out and back: the limit for whole rows.
  {
    const figures::Rect& r = kSaveRects.back();
    const double bytes = 2 * limits::rect_bytes(r.x1, r.y1, r.x2, r.y2);
    const Words w = words({r.x1, r.y1, r.x2, r.y2});
    add("save_restore_rect/720x182/doz", [w, bytes](benchmark::State& s) {
      BenchHost h;
      h.fill_screen_with_pattern();
      for (auto _ : s) {
        h.call(op("save_rect"), w);
        h.call(op("restore_rect"), {});
      }
      report(s, 8 * bytes, bytes);
    });
    add("save_restore_rect/720x182/memcpy_banks", [r, bytes](benchmark::State& s) {
      BenchHost h;
      std::uint8_t* buffer = work_buffer(h);
      for (auto _ : s) {
        limits::memcpy_banks_out(h.fb(), r.y1, r.y2, buffer);
        benchmark::ClobberMemory();
        limits::memcpy_banks_in(h.fb(), r.y1, r.y2, buffer);
        benchmark::ClobberMemory();
      }
      report(s, 8 * bytes, bytes);
    });
    // The same two, 20 of each a turn in one benchmark.
    add_paired("save_restore_rect/720x182", 20, [r, w](BenchHost& h) {
      h.fill_screen_with_pattern();
      std::uint8_t* buffer = work_buffer(h);
      return PairedSides{[&h, w] {
                           for (int i = 0; i < 20; ++i) {
                             h.call(op("save_rect"), w);
                             h.call(op("restore_rect"), {});
                           }
                         },
                         [&h, r, buffer] {
                           for (int i = 0; i < 20; ++i) {
                             limits::memcpy_banks_out(h.fb(), r.y1, r.y2, buffer);
                             benchmark::ClobberMemory();
                             limits::memcpy_banks_in(h.fb(), r.y1, r.y2, buffer);
                             benchmark::ClobberMemory();
                           }
                         }};
    });
  }

  for (int count : kCaptureCounts) {
    const std::string name = "capture_rows/" + std::to_string(count);
    const double bytes = 90.0 * count;
    add(name + "/doz", [count, bytes](benchmark::State& s) {
      BenchHost h;
      const platform::Far descriptor = h.reserve(6);
      const Words w = words({0, count}, descriptor);
      const double changed = h.changed_by(op("capture_rows"), w);
      for (auto _ : s) h.call(op("capture_rows"), w);
      report(s, 8 * bytes, bytes);
      report_changed(s, changed);
    });
    add(name + "/memcpy", [count, bytes](benchmark::State& s) {
      BenchHost h;
      std::uint8_t* out = work_buffer(h);
      for (auto _ : s) {
        limits::memcpy_rows_out(h.fb(), 0, 0, 719, count - 1, out);
        benchmark::ClobberMemory();
      }
      report(s, 8 * bytes, bytes);
    });
    // What the operation does by its definition: clear the rows' bytes, then copy.
    add(name + "/memset_memcpy", [count, bytes](benchmark::State& s) {
      BenchHost h;
      std::uint8_t* out = work_buffer(h);
      for (auto _ : s) {
        std::memset(out, 0, static_cast<std::size_t>(bytes));
        benchmark::ClobberMemory();
        limits::memcpy_rows_out(h.fb(), 0, 0, 719, count - 1, out);
        benchmark::ClobberMemory();
      }
      report(s, 8 * bytes, bytes);
    });
  }
}

}  // namespace doz::bench
