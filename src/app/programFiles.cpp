#include "app/programFiles.h"

#include "app/program.h"
#include "pc/dos.h"

namespace app {

namespace {

// Where the directory part of a path ends: after its last separator, or
// after the drive's colon when there is no separator ("C:PBXCON.EXE").
std::size_t directoryLength(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/:");
  return separator == std::string_view::npos ? 0 : separator + 1;
}

// The program file's base name as the disk spells it. The DOS form of the
// program path is in capitals, while files the program creates beside
// itself are named after the program file as it is: "pbxcon" gives
// "pbxcon.CFG", never a second file "PBXCON.CFG" next to it. The drive and
// directory need no such care, as existing names are found in any case.
std::string ownBaseName(std::string_view programPath) {
  if (pc::Machine::hasCurrent()) {
    if (const auto host = pc::machine().dos().hostPath(programPath)) {
      return programBaseName(host->filename().string());
    }
  }
  return programBaseName(programPath);
}

}  // namespace

std::string programDirectory(std::string_view programPath) {
  return std::string(programPath.substr(0, directoryLength(programPath)));
}

std::string programBaseName(std::string_view programPath) {
  std::string_view name = programPath.substr(directoryLength(programPath));
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

const char* programFileName(const char* extension) {
  Program& program = Program::current();
  program.fileNameBuffer =
      programDirectory(program.programPath) + ownBaseName(program.programPath) + extension;
  return program.fileNameBuffer.c_str();
}

const char* dataFilePath(const char* baseName, const char* extension) {
  Program& program = Program::current();
  program.fileNameBuffer = programDirectory(program.programPath) + baseName + extension;
  return program.fileNameBuffer.c_str();
}

}  // namespace app
