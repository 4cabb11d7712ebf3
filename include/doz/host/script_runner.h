// Running a parsed script against a session: literals placed in host memory, each
// operation called through the table, and one result line per operation that answers
// or writes words for the host ("NAME: field=value ...").
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <doz/host/script.h>
#include <doz/host/session.h>

namespace doz::host {

// What a capture_rows call delivered, read through its descriptor right after the call
// as a host would: the asked-for number of rows (at most the 182 that fit the 16 KB work
// buffer) of 90 bytes each. Empty `taken` when the descriptor named no work buffer.
struct CapturedRows {
  bool taken = false;
  std::vector<std::uint8_t> bytes;
};

// Runs every statement in order; result lines go to `out`, one string each.
void run_script(Session& session, const std::vector<Statement>& statements, std::vector<std::string>& out);

// Runs one statement; appends its result line, if it has one. A capture_rows statement
// also fills `capture` when one is given.
void run_statement(Session& session, const Statement& st, std::vector<std::string>& out,
                   CapturedRows* capture = nullptr);

}  // namespace doz::host
