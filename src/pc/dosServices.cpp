/*
 * Counts allocations against a settable free-memory figure, each block's size kept by address
 * until its release, and tells the local time or a fixed one.
 */
#include "pc/dosServices.h"

#include <cstdlib>

namespace pc {

Dos::Dos() {
  for (auto& directory : cwd_) directory.assign(1, '\\');
}

Dos::~Dos() {
  for (const auto& [block, bytes] : blocks_) std::free(block);
}

void* Dos::allocate(std::uint32_t bytes) {
  // Checked first so that the unsigned subtraction below cannot wrap; a request for exactly the
  // free figure passes and leaves 0.
  if (bytes > freeMemory_) return nullptr;
  // Every block is distinct, even an empty one, so that it can be released.
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (!block) return nullptr;
  blocks_[block] = bytes;
  freeMemory_ -= bytes;
  return block;
}

void Dos::release(void* block) {
  const auto it = blocks_.find(block);
  if (it == blocks_.end()) return;
  // Returns the size asked for: 0 for an empty block, though it took one byte.
  freeMemory_ += it->second;
  std::free(block);
  blocks_.erase(it);
}

DosDateTime Dos::localTime() const {
  if (fixedTime_) return *fixedTime_;
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  if (!local) return {};
  // tm counts years from 1900 and months from 0: 95 and 0 give January 1995.
  return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday,
          local->tm_hour,        local->tm_min,     local->tm_sec};
}

}  // namespace pc
