#include "app/programFiles.h"

#include "app/program.h"

namespace app {

namespace {

// Where the directory part of a path ends: after its last separator, or
// after the drive's colon when there is no separator ("C:PBXCON.EXE").
std::size_t directoryLength(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/:");
  return separator == std::string_view::npos ? 0 : separator + 1;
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
      programDirectory(program.programPath) + programBaseName(program.programPath) + extension;
  return program.fileNameBuffer.c_str();
}

const char* dataFilePath(const char* baseName, const char* extension) {
  Program& program = Program::current();
  program.fileNameBuffer = programDirectory(program.programPath) + baseName + extension;
  return program.fileNameBuffer.c_str();
}

}  // namespace app
