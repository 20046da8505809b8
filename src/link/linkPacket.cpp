/*
 * Packs payload bytes behind a header: three bytes on channel 1, last of their message, give
 * header 0xC3.
 */
#include "link/linkPacket.h"

namespace serial {

LinkPacket LinkPacket::make(const std::uint8_t* data, int count, int channel, bool last) {
  LinkPacket packet;
  packet.bytes[0] =
      static_cast<std::uint8_t>((count & countMask) | (channel ? channelBit : 0) | (last ? lastBit : 0));
  for (int i = 0; i < count; ++i) packet.bytes[1 + i] = data[i];
  return packet;
}

}  // namespace serial
