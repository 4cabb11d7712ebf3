// Formatting the operation table.
#include "host/op_listing.h"

#include <cstdio>

#include <doz/driver/op_table.h>

namespace doz::host {

namespace {

// Builds a text table with one row for each entry of driver::kOperations: operation_listing walks
// the table by index, joins the arguments with the suffixes that kind_suffix gives for their
// kinds, and ends the row with result_text's word.
const char* kind_suffix(driver::ArgKind k) {
  switch (k) {
    case driver::ArgKind::Word: return "";
    case driver::ArgKind::WordOut: return ":word-out";
    case driver::ArgKind::StatusOut: return ":status-out";
    case driver::ArgKind::CountedString: return ":counted-string";
    case driver::ArgKind::ZString: return ":zstring";
    case driver::ArgKind::PointList: return ":points";
    case driver::ArgKind::Bitmap: return ":bitmap";
    case driver::ArgKind::CaptureOut: return ":descriptor-out";
  }
  return "";
}

const char* result_text(driver::ResultKind r) {
  switch (r) {
    case driver::ResultKind::None: return "-";
    case driver::ResultKind::Word: return "word";
    case driver::ResultKind::Byte: return "byte";
    case driver::ResultKind::Far: return "far";
  }
  return "";
}

}  // namespace

std::string operation_listing() {
  std::string out = "index  operation           words  arguments -> result\n";
  for (int i = 0; i < driver::kOperationCount; ++i) {
    const driver::OpInfo& op = driver::kOperations[static_cast<std::size_t>(i)];
    std::string args;
    for (int a = 0; a < op.arg_count; ++a)
      args += (a ? " " : "") + std::string(op.args[a].name) + kind_suffix(op.args[a].kind);
    if (args.empty()) args = "(none)";
    // An entry that repeats an earlier name is that entry's routine, not a second one.
    const int first = driver::find_operation(op.name);
    // Left empty for the first entry of a name, so the last %s of the row adds nothing; the
    // longest int still fits in 48 characters.
    char same[48] = "";
    if (first != i) std::snprintf(same, sizeof same, "  (the same routine as %d)", first);
    char line[256];
    // snprintf cuts what doesn't fit, so a row must stay within 255 characters to keep its
    // newline. The widths match the header line, and a change to one needs the other.
    std::snprintf(line, sizeof line, "%5d  %-19s %5d  %s -> %s%s\n", i, std::string(op.name).c_str(),
                  op.word_count(), args.c_str(), result_text(op.result), same);
    out += line;
  }
  out += "Far arguments take two words, offset then segment.\n";
  return out;
}

}  // namespace doz::host
