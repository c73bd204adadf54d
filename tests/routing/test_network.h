#pragma once

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "routing/routing.h"
#include "support/expect_error.h"
#include "support/test_run.h"

namespace zoravi::test {

/// A channel that passes its water on within the step.
inline std::string ShortChannel(double area = 3.6) {
  return fmt::format("(a=0 b=0 c=5 d=50 e=9 f=30 g=15 h=0.01 length=1 area={})", area);
}

/// One in which water takes some hours.
inline std::string LongChannel(double area = 3.6) {
  return fmt::format("(a=1 b=3 c=2 d=20 e=0.3 f=30 g=15 h=0.002 length=4000 area={})", area);
}

/// Hourly routing between the subbasins 10, 20, 30 and 40. Each has 3.6 km², so that its runoff in
/// mm per step is also its discharge in m³/s.
class NetworkTest : public testing::Test {
 protected:
  explicit NetworkTest(const Rows& zones = {{10, 20, 30, 40}}, float cell_size = kCellSize)
      : run(zones, {}, cell_size) {
    run.context.time.start = DateOf(0);
    runoff = {.subbasins = {.records = {}, .total_area = 14.4}, .runoff = {1, 2, 3, 4}};
    for (const int code : {10, 20, 30, 40}) {
      runoff.subbasins.records.push_back({.code = code, .share = 0.25});
    }
  }

  /// Steps count from 0.
  static ModelDate DateOf(int step) { return {2001, 1, 1 + step / 24, 1 + step % 24}; }

  /// A table file with one header line, years counted from 1900 and a row for each step.
  static void WriteSeries(const std::string& path, const std::vector<std::string>& rows) {
    std::string text = "header\n";
    for (int step = 0; step < std::ssize(rows); ++step) {
      text += fmt::format("101 1 {} {} {}\n", DateOf(step).day, DateOf(step).hour, rows[step]);
    }
    WriteText(path, text);
  }

  /// `descriptions` may be followed by further sections.
  void Build(const std::string& descriptions) { BuildToEndOfFile(descriptions + "\n[end]\n"); }
  void BuildToEndOfFile(const std::string& descriptions) {
    run.SetControlFile(fmt::format(
        "[output_interval]\n1\n0\n{}\n[routing_model]\n{}\n60\n{}\nq.txt 2001\nobs.txt\n{}\n{}\n{}",
        unit, switch_value, tables, gauges, unscored_steps, descriptions));
    routing.reset();
    run.messages.str("");
    routing = run.Build<Routing>(runoff.subbasins, &runoff, storage);
    steps = 0;
  }

  void Step(int count = 1) {
    for (int k = 0; k < count; ++k) routing->RunTimeStep(DateOf(steps++));
  }
  /// m³/s at the outlet of a subbasin in the last step.
  double Discharge(int code) const {
    const int index = code / 10 - 1;
    return routing->discharges()[index] * 4 * routing->areas().subbasins[index].Weight();
  }
  std::vector<std::vector<double>> Series(const std::string& path) {
    routing->FlushBuffers();
    return LoadSeries(path);
  }
  std::string Messages() const { return run.messages.str(); }

  struct BadInput {
    std::string descriptions;
    int code;
    std::string message;
  };
  void ExpectRefusals(const std::vector<BadInput>& cases) {
    for (const BadInput& bad : cases) {
      SCOPED_TRACE(bad.descriptions);
      ExpectError([&] { Build(bad.descriptions); }, bad.code, bad.message);
    }
  }

  TestRun run;
  SubbasinRunoff runoff;
  StorageFile storage{"state.txt", 0};
  int switch_value = 1;
  int unit = 0;
  std::string tables = "10 5000 40 2";
  std::string gauges = "0";
  int unscored_steps = 0;
  std::unique_ptr<Routing> routing;
  int steps = 0;
};

}  // namespace zoravi::test
