// Aperture macros: the arithmetic of their bodies ($n variables, + - x / and brackets)
// and the expansion of a macro with an aperture's values into its figures.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "gerber/board.h"

namespace doz::gerber {

// Evaluates `text` with the variables `vars` ($1 is vars[1]; unset ones are 0); false,
// with `problem` set, when it is not an expression.
bool evaluate_expression(std::string_view text, const std::vector<double>& vars, double& out, std::string& problem);

// Expands the macro `body` (its statements, without the AM word) with the aperture's
// `values`; lengths are scaled by `unit` (millimetres per file unit). False, with
// `problem`, when a statement could not be read; the figures read so far stay.
bool expand_macro(const std::vector<std::string>& body, const std::vector<double>& values, double unit,
                  std::vector<MacroFigure>& figures, std::string& problem);

}  // namespace doz::gerber
