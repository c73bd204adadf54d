/*
 * Pairs internal inflows with internal abstractions by number, in two passes over the network. The
 * first takes each internal inflow and has ConnectInflow search the abstractions of all subbasins;
 * the second looks for internal abstractions that are still without a target. The messages name a
 * routing description by its position in the network, counted from 1.
 */
#include "routing/transfers.h"

namespace zoravi {
namespace {

constexpr std::string_view kHeading =
    "\n ---> Error in connecting internal abstractions with internal inflows:\n";

std::string InDescription(std::span<const RoutingSubbasin> network, std::size_t position) {
  return fmt::format("{}in routing description {} for TG {}:\n", kHeading, position + 1,
                     network[position].code());
}

void ConnectInflow(std::span<RoutingSubbasin> network, std::size_t receiver, Inflow& inflow) {
  const RoutingSubbasin& target = network[receiver];
  bool connected = false;
  // The search goes on after a match, since only then does a second abstraction with the same
  // number come to light.
  for (std::size_t giver = 0; giver < network.size(); ++giver) {
    for (Abstraction& abstraction : network[giver].abstractions) {
      if (!abstraction.IsInternal() || abstraction.number() != inflow.number()) continue;
      if (connected) {
        Fail(ExitCode::kInflowConnectedTwice,
             "{}Inflow {} is already connected to an internal abstraction.\n"
             "Each abstaction (AL-element) must be conencted to exactly one internal "
             "inflow(ZL-element)\n\n",
             InDescription(network, giver), inflow.number());
      }
      if (network[giver].code() == target.code()) {
        Fail(ExitCode::kInflowFromOwnSubbasin,
             "{0}Abstraction AL {1} from routing description {2} and inflow ZL {1} are both "
             "defined for the same routing-subbasin TG {3}.\nthis is not allowed\n\n",
             kHeading, inflow.number(), giver + 1, target.code());
      }
      // The target is made from the address of the inflow, so the `inflows` vectors must not grow
      // or move while it is in use. Index and scale are those of the receiving subbasin.
      abstraction.SetTarget({&inflow, target.index(), target.scale()});
      connected = true;
    }
  }
  if (connected) return;
  Fail(ExitCode::kInflowNotConnected,
       "{}Internal Inflow ZL {} has no conenction to an internal abstraction.\n"
       "this is not allowed\n\n",
       InDescription(network, receiver), inflow.number());
}

}  // namespace

void ConnectTransfers(std::span<RoutingSubbasin> network) {
  for (std::size_t receiver = 0; receiver < network.size(); ++receiver) {
    for (Inflow& inflow : network[receiver].inflows) {
      if (inflow.IsInternal()) ConnectInflow(network, receiver, inflow);
    }
  }
  // Runs after all internal inflows have been handled; before that, a missing target would prove
  // nothing.
  for (std::size_t giver = 0; giver < network.size(); ++giver) {
    for (const Abstraction& abstraction : network[giver].abstractions) {
      if (!abstraction.IsInternal() || abstraction.HasTarget()) continue;
      Fail(ExitCode::kAbstractionNotConnected,
           "{}Internal abstraction AL {} is not connected to any internal inflow.\n\n",
           InDescription(network, giver), abstraction.number());
    }
  }
}

}  // namespace zoravi
