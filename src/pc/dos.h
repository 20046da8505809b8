#pragma once

// The DOS, BIOS and PC hardware services the program calls, with the names a
// DOS program uses. Each reaches the current machine.

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "pc/machine.h"

namespace pc {

inline Machine& machine() { return Machine::current(); }

// Ports and interrupts.
inline std::uint8_t inportb(std::uint16_t port) { return machine().inportb(port); }
inline void outportb(std::uint16_t port, std::uint8_t value) { machine().outportb(port, value); }
inline InterruptHandler getvect(int vector) { return machine().getvect(static_cast<std::uint8_t>(vector)); }
inline void setvect(int vector, InterruptHandler handler) {
  machine().setvect(static_cast<std::uint8_t>(vector), handler);
}
inline void disable() { machine().disable(); }
inline void enable() { machine().enable(); }

// Time.
inline void delay(unsigned milliseconds) { machine().delay(milliseconds); }
// The BIOS tick count at 0040:006C.
inline std::uint32_t biosTicks() { return machine().ticks(); }
inline std::uint16_t peek(std::uint16_t segment, std::uint16_t offset) {
  return machine().bios().peekWord(segment, offset);
}

// Console.
inline int kbhit() { return machine().kbhit() ? 1 : 0; }
inline int getch() { return machine().getch(); }
inline void ungetch(int ch) { machine().keyboard().pushBack(static_cast<std::uint8_t>(ch)); }
inline void writeStdout(std::string_view text) { machine().writeStdout(text); }
inline void writeStderr(std::string_view text) { machine().writeStderr(text); }

// Mouse driver (int 33h).
inline void mouseInt(MouseRegs& regs) { machine().mouseCall(regs); }

// Speaker.
inline void sound(unsigned hz) { machine().sound(hz); }
inline void nosound() { machine().nosound(); }

// BIOS printer service (int 17h).
inline int biosprint(int function, int byte, int port) {
  return machine().bios().printerService(function, static_cast<std::uint8_t>(byte), port);
}
// The standard printer stream (PRN); false when nothing could take the bytes.
inline bool prnWrite(const void* data, std::size_t size) {
  auto* stream = machine().printerStream();
  return stream && stream->write(data, size);
}
// Ends the standard printer stream's job, so that the printer gets it now.
inline void prnFlush() {
  if (auto* stream = machine().printerStream()) stream->flush();
}

// DOS.
inline std::FILE* dosOpen(std::string_view path, const char* mode) {
  return machine().dos().open(path, mode);
}
// The whole new content of a file, written so that a failure leaves the old
// file whole.
inline WriteResult writeWholeFile(std::string_view path, const void* data, std::size_t size) {
  return machine().dos().writeWhole(path, data, size);
}
inline long filelength(std::FILE* file) { return Dos::fileLength(file); }
inline int findfirst(std::string_view pattern, FindBlock* block, int attributes) {
  return machine().dos().findFirst(pattern, *block, static_cast<std::uint8_t>(attributes));
}
inline int findnext(FindBlock* block) { return machine().dos().findNext(*block); }
inline std::uint32_t farcoreleft() { return machine().dos().freeMemory(); }
inline void* farmalloc(std::uint32_t bytes) { return machine().dos().allocate(bytes); }
inline void farfree(void* block) { machine().dos().release(block); }
inline void ignoreBreak() { machine().dos().ignoreBreak(); }
inline DosDateTime localDateTime() { return machine().dos().localTime(); }
[[noreturn]] inline void exitProcess(int code) { machine().exitProcess(code); }

}  // namespace pc
