// The whole built-in demonstration: its drawing statements run through the table as
// `doz demo` runs them, the driver opened once beforehand as a host does.
#include <string>
#include <vector>

#include <doz/host/script.h>
#include <doz/host/script_runner.h>
#include "host/demo_script.h"
#include "support/registry.h"

namespace doz::bench {

void register_demo() {
  add("demo/whole/doz", [](benchmark::State& s) {
    std::vector<host::Statement> statements;
    if (host::parse_script(host::demo_script(), statements)) {
      s.SkipWithError("the demonstration script does not parse");
      return;
    }
    BenchHost h;
    std::vector<std::string> out;
    host::run_script(h.session(), statements, out);
    // Opening, closing and a new init_driver happen once in a host's life, not per frame.
    std::vector<host::Statement> drawing;
    for (const host::Statement& st : statements)
      if (st.op != op("open_graphics") && st.op != op("close_graphics") && st.op >= 0) drawing.push_back(st);
    h.clear_screen();
    host::run_script(h.session(), drawing, out);
    const double px = h.set_pixels();
    for (auto _ : s) {
      out.clear();
      host::run_script(h.session(), drawing, out);
    }
    s.counters["statements"] = static_cast<double>(drawing.size());
    report(s, px);
  });
}

}  // namespace doz::bench
