/*
 * Puts the menu to the operator and turns the typed word into the answer that the time loop acts
 * on.
 */
#include "app/ctrl_c_menu.h"

#include <iomanip>
#include <istream>
#include <ostream>
#include <string>

#include "framework/base/scanner.h"

namespace zoravi {

MenuAnswer AskOperator(std::istream& in, std::ostream& out) {
  out << "\n\nCtrl-C: cancel the model? \n"
         "0 = no (continue)\n"
         "1 = cancel with next interval (writing all grids and buffers)\n"
         "2 = cancel now without saving buffers!\n"
         "3 = flush buffers and go on with simulation\n\n"
         "choose one of the above options: "
      << std::flush;
  std::string word;
  if (!(in >> std::setw(300) >> word)) return MenuAnswer::kStopAfterOutputs;
  const int number = Scanner(word).Int().value_or(0);
  // The enumerators equal the printed numbers, so 3 becomes kFlush; 7 is out of range and
  // continues.
  return number >= 0 && number <= 3 ? static_cast<MenuAnswer>(number) : MenuAnswer::kContinue;
}

}  // namespace zoravi
