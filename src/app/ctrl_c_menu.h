#pragma once

#include <iosfwd>

namespace zoravi {

enum class MenuAnswer { kContinue = 0, kStopAfterOutputs = 1, kStopAtOnce = 2, kFlush = 3 };

/// Asks the operator what to do. Where nobody can answer, the run stops with all its outputs.
MenuAnswer AskOperator(std::istream& in, std::ostream& out);

}  // namespace zoravi
