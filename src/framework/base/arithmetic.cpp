/*
 * Prints the trace of a raised floating-point exception and moves on the state that the caller
 * keeps between calls.
 */
#include "framework/base/arithmetic.h"

#include <fmt/ostream.h>

namespace zoravi {

void ReportFpe(FpeState& state, const std::array<int, 4>& indices,
               const std::array<double, 5>& operands, std::ostream& out) {
  // kReported falls back to kClear on the next call, so one kRaised prints once.
  if (state != FpeState::kRaised) {
    state = FpeState::kClear;
    return;
  }
  fmt::print(out, "fpe in i1: {}, i2: {}, i3: {}, i4: {}\n", indices[0], indices[1], indices[2],
             indices[3]);
  fmt::print(out, "a1: {:g} a2: {:g} a3: {:g} a4: {:g} a5: {:g} \n", operands[0], operands[1],
             operands[2], operands[3], operands[4]);
  state = FpeState::kReported;
}

}  // namespace zoravi
