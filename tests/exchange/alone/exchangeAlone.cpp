// A program that links the exchange library and nothing else: it builds only
// while the exchange needs no code of the console's. Its arguments are the
// libraries the exchange library is declared to link, which must be none. It
// then runs a fetch of the header and exits 0 when the answer has the
// delivered exchange's form.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "exchange/simulatedExchange.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] != '\0') {
      std::fprintf(stderr, "exchangeAlone: the exchange library links %s\n", argv[i]);
      return 1;
    }
  }
  exchange::SimulatedExchange x;
  x.receive(exchange::frameMessage(std::vector<std::uint8_t>{exchange::command::requestHeader}), 0);
  const std::vector<std::uint8_t> wire = x.takeDue(exchange::answerDelay);
  // Reply type and header, three bytes to a packet.
  const std::size_t packets = (1 + exchange::image::headerSize + 2) / 3;
  if (wire.size() != packets * exchange::packet::size || wire[1] != exchange::reply::header) {
    std::fprintf(stderr, "exchangeAlone: the header reply has %zu bytes\n", wire.size());
    return 1;
  }
  return 0;
}
