// The client side of the COM port protocol alone, fed what a terminal server
// might send between the program's own requests. The input is a list of
// steps; a step's first byte chooses it: bytes from the server (the next byte
// gives how many), line settings, modem lines, or a data byte to send. Two
// clients run the same steps, one taking the server's bytes as they come and
// one a byte at a time: both must make the same data, answers and refusals,
// and no refusal may carry a byte that is not printable text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/rfc2217.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using host::rfc2217::Client;

struct Side {
  Client client;
  Bytes data, out;
  std::string refusals;

  void takeRefusals() {
    for (const auto& refusal : client.takeRefusals()) refusals += refusal.setting + ":" + refusal.text + "\n";
  }
};

bool printable(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == '\n' || (c >= 0x20 && c < 0x7F); });
}

pc::LineSettings settingsFrom(const std::uint8_t* p) {
  static constexpr char parities[] = {'N', 'O', 'E', 'M', 'S'};
  pc::LineSettings s;
  s.baud = static_cast<std::uint32_t>(p[0]) * 600;
  s.dataBits = 5 + (p[1] & 3);
  s.parity = parities[(p[1] >> 2) % 5];
  s.stopBits = (p[1] & 0x80) ? 2 : 1;
  s.breakOn = (p[2] & 1) != 0;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Side whole, single;
  for (Side* side : {&whole, &single}) side->out = side->client.greeting();
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t step = data[i++];
    switch (step % 4) {
      case 0: {
        if (i >= size) return 0;
        const std::size_t asked = data[i++] + 1u;
        const std::size_t count = std::min(asked, size - i);
        const std::size_t dataBefore = whole.data.size();
        whole.client.receive(data + i, count, whole.data, whole.out);
        for (std::size_t k = 0; k < count; ++k)
          single.client.receive(data + i + k, 1, single.data, single.out);
        // Data is never more than what came.
        if (whole.data.size() - dataBefore > count) std::abort();
        i += count;
        break;
      }
      case 1:
        if (size - i < 3) return 0;
        for (Side* side : {&whole, &single}) side->client.configure(settingsFrom(data + i), side->out);
        i += 3;
        break;
      case 2:
        for (Side* side : {&whole, &single})
          side->client.setModemControl(step & 0x10, step & 0x20, side->out);
        break;
      case 3: {
        if (i >= size) return 0;
        const std::size_t before = whole.out.size();
        for (Side* side : {&whole, &single}) side->client.encodeData(data[i], side->out);
        if (whole.out.size() - before != (data[i] == host::rfc2217::telnet::iac ? 2u : 1u)) std::abort();
        ++i;
        break;
      }
    }
    for (Side* side : {&whole, &single}) side->takeRefusals();
  }
  if (whole.data != single.data || whole.out != single.out || whole.refusals != single.refusals) std::abort();
  if (!printable(whole.refusals)) std::abort();
  if (whole.client.comPortServing() != single.client.comPortServing()) std::abort();
  return 0;
}
