// Running a parsed script against a session: literals placed in host memory, each
// operation called through the table, and one result line per operation that answers
// or writes words for the host ("NAME: field=value ...").
#pragma once
#include <string>
#include <vector>

#include "host/script.h"
#include "host/session.h"

namespace doz::host {

// Runs every statement in order; result lines go to `out`, one string each.
void run_script(Session& session, const std::vector<Statement>& statements, std::vector<std::string>& out);

// Runs one statement; appends its result line, if it has one.
void run_statement(Session& session, const Statement& st, std::vector<std::string>& out);

}  // namespace doz::host
