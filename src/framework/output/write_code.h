#pragma once

namespace zoravi {

/// After which steps something is written.
enum class Period { kNever, kStep, kDay, kMonth, kYear, kRun };

/// What the four decimal digits of a grid's write code ask for.
struct WriteCode {
  explicit constexpr WriteCode(int code) {
    const int units = code % 10;
    const int tens = code / 10 % 10;
    const int hundreds = code / 100 % 10;
    const int thousands = code / 1000 % 10;

    using enum Period;
    constexpr Period kCurrentPeriods[] = {kStep, kStep, kRun, kDay, kDay};
    if (units >= 1 && units <= 5) current = kCurrentPeriods[units - 1];
    dated_names = units == 2 || units == 5;

    constexpr Period kSumPeriods[] = {kRun, kYear, kMonth, kDay};
    if (tens >= 1 && tens <= 8) sum = kSumPeriods[(tens - 1) % 4];
    sum_as_mean = tens >= 5;

    minimum = hundreds == 1 || hundreds == 3;
    maximum = hundreds == 2 || hundreds == 3;

    vegetation_sum = thousands != 0;
    vegetation_as_mean = thousands == 2;
  }

  // Units: the grid of the step itself.
  Period current = Period::kNever;
  bool dated_names = false;  // a new file each time
  // Tens: the sum over a period.
  Period sum = Period::kNever;
  bool sum_as_mean = false;
  // Hundreds: the extremes of the run.
  bool minimum = false;
  bool maximum = false;
  // Thousands: the sum over each vegetation period.
  bool vegetation_sum = false;
  bool vegetation_as_mean = false;

  /// Whether the code asks for nothing at all.
  constexpr bool IsNone() const {
    return current == Period::kNever && sum == Period::kNever && !minimum && !maximum &&
           !vegetation_sum;
  }
};

}  // namespace zoravi
