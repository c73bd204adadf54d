#pragma once

#include "routing/descriptions/description.h"
#include "routing/descriptions/element_reader.h"

// The syntax of the single elements, from behind their numbers. Values count by position, each
// behind the next "=", whatever their labels say.

namespace zoravi {

/// The ten channel values. One that is not above 0 takes its default.
ChannelParameters ParseChannel(ElementReader& reader);

InflowDescription ParseInflow(ElementReader& reader, int number);
AbstractionDescription ParseAbstraction(ElementReader& reader, int number);
ReservoirDescription ParseReservoir(ElementReader& reader, int number);

}  // namespace zoravi
