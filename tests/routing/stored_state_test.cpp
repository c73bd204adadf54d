/*
 * Checks that a routing network can write its state to a text file and take it up again in a later
 * run. The network of the fixture has a tributary, a merged pair of tributaries, an external
 * inflow and a dam, so that the file holds a block of each kind. The tests compare the text of the
 * file, go on from it with storage.read_switch set, or provoke a refusal.
 */
#include "routing/test_network.h"

namespace zoravi::test {
namespace {

class StoredStateTest : public NetworkTest {
 protected:
  // All four subbasins drain to 40, hence 14.4 km². The rule rises from 0 to 30 m³/s at 2e6 m³, so
  // the release, 15 m³/s at the start, depends on the stored volume.
  static std::string Network(const std::string& channel) {
    return "TG 40 (a=14.4 d=1) OL 30 " + channel + "\nSUMTRIB 10&20 " + channel +
           "\nZL 1 (m = constant 5 ) " + ShortChannel() +
           "\nSP 9 (file = r.txt V0 = 1e6 C0 = 0)\n" +
           "[abstraction_rule_reservoir_9]\n2\n0 0\n2e6 30";
  }
};

TEST_F(StoredStateTest, HasItsLayout) {
  tables = "10 5000 40 5";
  Build(Network(ShortChannel()));
  // No step has run, so the file shows what the initialization leaves.
  routing->WriteStorageFile();
  const auto lines = [](int channel, std::string_view q) {
    return fmt::format(
        "{1} {1} {1} {1} {1}  (wqtab[local tributary {0}].Qaus[subchannel 1][1..5])\n"
        "0 (wqtab[local tributary {0}].qvzuq[subchannel 1])\n",
        channel, q);
  };
  const auto buffer = [](int number, std::string_view source, std::string_view q) {
    return fmt::format(
        "0 {0} (tracer/flow index and {1})\n{2} {2} {2} {2} {2} {2} {2} {2} {2} {2} \n\n", number,
        source, q);
  };
  // Subbasins 10 and 20 share channel 2, whose 1.5 is the mean of 1 and 2 over equal areas; its
  // state appears behind both. Channel 1 appears once more behind the external inflow.
  EXPECT_EQ(ReadText("state.txt"), "[routing_model]\n40 (routing subbasin with tributaries 30\n" +
                                       buffer(3, "tributary subbasin", "3") + lines(1, "3") +
                                       buffer(2, "tributary subbasin", "2") + lines(2, "1.5") +
                                       buffer(1, "tributary subbasin", "1.5") + lines(2, "1.5") +
                                       buffer(5, "external inflow", "5") + lines(1, "3") +
                                       "1 (number of reservoirs)\n1e+06  (reservoir 1)\n\n\n\n");
}

TEST_F(StoredStateTest, LetsAWaveTravelOnInTheNextRun) {
  tables = "100 10000 2 3";  // the wave stays within one row
  const auto continuation = [&] {
    Step(4);
    return std::vector{Discharge(40), Series("r.txt").back()[5]};  // out of the dam, and into it
  };
  Build(Network(LongChannel()));
  const std::vector<double> afresh = continuation();

  Build(Network(LongChannel()));
  // Changed only after Build, so that the wave starts from the same state as the first network.
  runoff.runoff = {3, 3, 1, 4};
  Step(2);
  routing->WriteStorageFile();
  runoff.runoff = {1, 2, 3, 4};
  const std::vector<double> unbroken = continuation();
  // If the wave no longer showed after four steps, the comparisons below could not tell a restored
  // state from a fresh one.
  ASSERT_GT(std::abs(unbroken[1] - afresh[1]), 0.01);

  for (const int read_switch : {1, 3, 0, 2, 4}) {
    storage.read_switch = read_switch;
    Build(Network(LongChannel()));
    const bool restored = read_switch % 2 == 1;
    EXPECT_THAT(continuation(),
                testing::Pointwise(testing::DoubleNear(2e-4), restored ? unbroken : afresh))
        << read_switch;
  }
}

TEST_F(StoredStateTest, RefusesAFileOfAnotherNetworkOrADamagedOne) {
  const std::string network = Network(ShortChannel());
  Build(network);
  routing->WriteStorageFile();
  const std::string good = ReadText("state.txt");
  storage.read_switch = 1;

  const std::vector<std::array<std::string, 3>> cases = {
      {"routing_model", "other", "error locking for the section routing_model in state.txt\n"},
      {"40 (", "30 (", "error reading subbasin code in file state.txt (position 1)"},
      {"0 3 (", "1 3 (", "error reading tracer code in file state.txt (position 2)"},
      {"0 2 (", "0 4 (", "error reading tributary index in file state.txt (position 5)"},
      {"1 (number", "2 (number", "error reading reservoir code in file state.txt (position 14)"},
      {"3 3  (", "3  (", "line 5: found (wqtab[local, expected a number for an outflow"},
      {"1e+06", "nan", "for the volume of a reservoir"}};
  for (const auto& [from, to, message] : cases) {
    // Each case damages one place in a new copy. With "3 3" cut to "3", a channel lacks its second
    // outflow and the reader meets the text behind it.
    WriteText("state.txt", std::string(good).replace(good.find(from), from.size(), to));
    ExpectRefusals({{network, 71, message}});
  }
  storage.path = "none.txt";
  ExpectRefusals({{network, 61, "error opening storage content file none.txt\n"}});
}

TEST_F(StoredStateTest, ReportsAFileThatCannotBeWritten) {
  // The first path cannot be opened; the second opens but takes no bytes. Both must end in the
  // same message.
  for (const std::string path : {"no/state.txt", "/dev/full"}) {
    storage.path = path;
    Build("TG 40 (a=3.6 d=1)");
    ExpectError([&] { routing->WriteStorageFile(); }, 61,
                "couldn\xB4t open file \"" + path + "\" \n(model version doesn\xB4t support");
  }
}

}  // namespace
}  // namespace zoravi::test
