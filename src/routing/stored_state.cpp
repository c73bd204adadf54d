/*
 * Writes and reads the routing state as text, with one traversal for both directions. WalkChannels
 * fixes the order of the channel records and calls Buffer and SubChannels on the object it gets:
 * StateWriter appends to a string, StateReader fills the same spans from the file. The number of
 * flows in a buffer is not stored, so reading needs a network already built with the same channels
 * and buffer sizes. A change to the layout on one side needs the matching change on the other.
 */
#include "routing/stored_state.h"

#include <fmt/format.h>

#include "framework/base/files.h"
#include "framework/process/storage_reader.h"

namespace zoravi {
namespace {

/// Walks the channels of a subbasin in the order of the file, for a StateWriter or a StateReader.
template <typename Subbasin, typename File>
void WalkChannels(Subbasin& subbasin, int subbasin_count, File& file) {
  int number = 0;
  for (auto& tributary : subbasin.tributaries) {
    ++number;
    auto& state = tributary.channel().state();
    // Each source's buffer is followed by the sub-channels of the one channel they share, so a
    // tributary with three sources has them three times in the file. On reading, each later copy
    // replaces the one before.
    const auto source = [&](std::size_t k, auto& buffer) {
      file.Buffer(tributary.sources()[k].index + 1, "tributary subbasin", buffer);
      file.SubChannels(number, state.sub_channels);
    };
    // The first source comes last: with three sources the order is 1, 2, 0, and sources 1 and 2
    // use `idle_buffers` 0 and 1.
    for (std::size_t k = 1; k < tributary.sources().size(); ++k) {
      source(k, tributary.idle_buffers[k - 1]);
    }
    source(0, state.translation_buffer);
  }

  // The k-th inflow is followed by the sub-channels of the k-th channel of the subbasin, which is
  // its own only when there are no tributaries.
  const std::size_t tributary_count = subbasin.tributaries.size();
  for (std::size_t k = 0; k < subbasin.inflows.size(); ++k) {
    auto& inflow = subbasin.inflows[k];
    file.Buffer(subbasin_count + inflow.number(), "external inflow",
                inflow.channel().state().translation_buffer);
    // With 2 tributaries and 3 inflows, the first two inflows take tributary channels 0 and 1, and
    // the third takes inflow channel 2 - 2 = 0. Reader and writer share this choice, so their
    // counts agree.
    auto& channel = k < tributary_count ? subbasin.tributaries[k].channel()
                                        : subbasin.inflows[k - tributary_count].channel();
    file.SubChannels(static_cast<int>(k) + 1, channel.state().sub_channels);
  }
}

struct StateWriter {
  void Block(const RoutingSubbasin& subbasin, int subbasin_count) {
    text += fmt::format("{} (routing subbasin with tributaries", subbasin.code());
    for (const Tributary& tributary : subbasin.tributaries) {
      if (!tributary.IsSummed()) text += fmt::format(" {}", tributary.sources()[0].code);
    }
    text += '\n';
    WalkChannels(subbasin, subbasin_count, *this);
    text += fmt::format("{} (number of reservoirs)\n", subbasin.reservoirs.size());
    for (std::size_t k = 0; k < subbasin.reservoirs.size(); ++k) {
      text += fmt::format("{:g}  (reservoir {})\n", subbasin.reservoirs[k].volume(), k + 1);
    }
    text += "\n\n";
  }

  void Buffer(int flow_number, std::string_view source, std::span<const float> values) {
    text += fmt::format("0 {} (tracer/flow index and {})\n", flow_number, source);
    for (std::size_t i = 0; i < values.size(); ++i) {
      // The format keeps six significant digits, so a value read back can differ slightly from the
      // one in memory. A line ends after ten values.
      text += fmt::format("{:g} {}", values[i], i % 10 == 9 ? "\n" : "");
    }
    text += '\n';
  }

  void SubChannels(int channel, std::span<const SubChannel> sub_channels) {
    for (std::size_t k = 0; k < sub_channels.size(); ++k) {
      const SubChannel& part = sub_channels[k];
      // Two lines for each sub-channel, the outflows and then the flood share; the reader relies
      // on this order. What stands in brackets is a label that it skips.
      text += fmt::format(
          "{2:g}  (wqtab[local tributary {0}].Qaus[subchannel {1}][1..{3}])\n"
          "{4:g} (wqtab[local tributary {0}].qvzuq[subchannel {1}])\n",
          channel, k + 1, fmt::join(part.outflow, " "), part.outflow.size(), part.flood_share);
    }
  }

  std::string text;
};

class StateReader : public StorageReader {
 public:
  using StorageReader::StorageReader;

  void Block(RoutingSubbasin& subbasin, int subbasin_count) {
    position_ = 1;
    Expect(subbasin.code(), "subbasin code");
    RestOfLine();
    WalkChannels(subbasin, subbasin_count, *this);
    ++position_;
    Expect(static_cast<int>(subbasin.reservoirs.size()), "reservoir code");
    RestOfLine();
    for (Reservoir& reservoir : subbasin.reservoirs) {
      reservoir.set_volume(Require(Double(), "the volume of a reservoir"));
      RestOfLine();
    }
  }

  void Buffer(int flow_number, std::string_view /*source*/, std::span<float> values) {
    ++position_;
    Expect(0, "tracer code");
    Expect(flow_number, "tributary index");
    RestOfLine();
    for (float& value : values) value = Require(Float(), "a flow in a channel");
  }

  void SubChannels(int /*channel*/, std::span<SubChannel> sub_channels) {
    for (SubChannel& part : sub_channels) {
      for (float& value : part.outflow) value = Require(Float(), "an outflow (Qaus)");
      RestOfLine();
      part.flood_share = Require(Float(), "a share of the flood plains (qvzuq)");
      RestOfLine();
      position_ += 2;
    }
  }

 private:
  // Compares the next integer with what the network has at this place, so that the state of a
  // different network is rejected and not read into the wrong buffers.
  void Expect(int number, std::string_view what) {
    if (Int() == number) return;
    Fail(ExitCode::kStoredStateMismatch, "error reading {} in file {} (position {})", what, path(),
         position_);
  }

  int position_ = 0;  // counts the labelled lines of the block
};

}  // namespace

void WriteRoutingState(const std::string& path, std::span<const RoutingSubbasin> network,
                       int subbasin_count) {
  StateWriter writer{"[routing_model]\n"};
  for (const RoutingSubbasin& subbasin : network) writer.Block(subbasin, subbasin_count);
  if (WriteFile(path, writer.text + '\n') == WriteStatus::kWritten) return;
  constexpr std::string_view kAccent = "\xB4";  // Latin-1
  Fail(ExitCode::kFileAccess,
       "couldn{0}t open file \"{1}\" \n"
       "(model version doesn{0}t support this feature or write access error)\n",
       kAccent, path);
}

void ReadRoutingState(const std::string& path, std::span<RoutingSubbasin> network,
                      int subbasin_count) {
  const std::string text = ReadStorageText(path);
  StateReader reader(text, path, "routing_model");
  for (RoutingSubbasin& subbasin : network) {
    reader.Block(subbasin, subbasin_count);
    // Waits for the whole block, because the walk over the inflows can still write to the
    // sub-channels of a tributary.
    for (Tributary& tributary : subbasin.tributaries) tributary.channel().FindStoredDelays();
    for (Inflow& inflow : subbasin.inflows) inflow.channel().FindStoredDelays();
  }
}

}  // namespace zoravi
