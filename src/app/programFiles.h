#pragma once

#include <string>
#include <string_view>

namespace app {

// Files the program keeps beside its program file. Both join the drive and
// directory of programPath with a name and an extension ("C:\PBXCON\" +
// "PBXCON" + ".CFG"). The result lives in the running program's name buffer,
// which the next call of either overwrites. The whole path is kept however
// long it is: cutting a long host path short would silently send every such
// file elsewhere.

// The program file's own base name, spelt as on the disk, with `extension`
// (which brings its dot). Pre: a program exists.
const char* programFileName(const char* extension);
// `baseName` with `extension`, in the program directory. Pre: a program
// exists.
const char* dataFilePath(const char* baseName, const char* extension);

// The parts of a program path: its drive and directory with the final
// separator ("C:\PBXCON\"), and its file name without the extension.
std::string programDirectory(std::string_view programPath);
std::string programBaseName(std::string_view programPath);

}  // namespace app
