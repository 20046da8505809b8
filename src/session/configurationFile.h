#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/exchangeImage.h"
#include "config/imageHeader.h"
#include "pc/dosServices.h"

// Configuration files (".IC"): the image's header and its 64 line records
// without the charge counters, kept in the program directory. The current
// form is the 106-byte header and 64 records of 21 bytes; the old form is the
// 93-byte short header and 64 records of their first 17 bytes, which a load
// converts and writes back in the current form.
//
// The functions without a Session are free of any screen, so that a program
// without a console reads, converts, tests and writes the same files.

namespace session {

class Session;

inline constexpr std::size_t configurationFileSize =
    config::headerSize + config::lineCount * config::recordSize;
inline constexpr std::size_t oldConfigurationFileSize =
    config::shortHeaderSize + config::lineCount * config::shortRecordToExchange;
static_assert(configurationFileSize == 1450 && oldConfigurationFileSize == 1181);

// The extension of configuration files and the longest name typed for one.
inline constexpr const char* configurationExtension = ".IC";
inline constexpr int configurationNameLength = 8;
// The language number that a converted old file gets.
inline constexpr std::uint16_t convertedLanguageNumber = 49;

// The header and records in file order (current form).
using ConfigurationBytes = std::array<std::uint8_t, configurationFileSize>;

// The current form of the image's header and records.
ConfigurationBytes configurationBytes(const config::ExchangeImage& image);
// Puts a file's header and records into the image; the counters and the
// companion flags stay as they are.
void putConfiguration(config::ExchangeImage& image, const ConfigurationBytes& bytes);
// The header part of file bytes.
config::ConstImageHeader headerOf(const ConfigurationBytes& bytes);

// Converts an old file onto `bytes`, which start as the header and records
// the conversion builds on (the image's): header bytes 0 to 92 and record
// bytes 0 to 16 come from the old file; specialLine and the group masks are
// cleared, the language number becomes 49; record byte 17 (switchB) is
// cleared; header bytes 100 to 105 and record bytes 18 to 20 keep theirs.
void convertOldForm(std::span<const std::uint8_t, oldConfigurationFileSize> old, ConfigurationBytes& bytes);

// Whether a file fits the model the image had before the load: the same
// exchange type and trunk cards, and the same line count or the 3- and
// 8-line pair (whose configurations are interchangeable).
bool fitsModel(config::ConstImageHeader before, config::ConstImageHeader file);
// Whether a connected exchange must refuse the file: a 3- or 8-line type-1
// exchange of software 1.01 to 1.91 knows no line kind 5, and some record
// of the file has one. Applies only while the program is not offline.
bool refusedByVersion(const ConfigurationBytes& file);

// What a read of a configuration file found. `current` and `old` leave the
// file's bytes behind; a file that opened but could not be read whole counts
// as `cannotRead`.
enum class FileRead { current, old, cannotOpen, cannotRead, wrongLength };
FileRead readConfigurationFile(std::string_view dosPath, std::vector<std::uint8_t>& bytes);

// Writes the bytes as the whole file: the path holds the old file or the new
// one, never a part.
pc::WriteResult writeConfigurationFile(std::string_view dosPath, const ConfigurationBytes& bytes);

// Whether `name` can be a configuration file's name in the program
// directory: one DOS name of 1 to 8 characters without a dot, a drive, a
// directory or a wildcard, so that the file lands where it is looked for.
bool validConfigurationName(std::string_view name);

// How a save ended.
enum class SaveResult { saved, cancelled, cannotCreate, writeFailed };

// How a load ended. The image takes the file's header and records only with
// `loaded`, `converted` and `convertedNotRewritten`; with every other result
// it is as it was, `modified` included.
enum class LoadResult {
  loaded,                 // a current-form file
  converted,              // an old file, converted, rewritten and read back
  convertedNotRewritten,  // an old file, converted, which could not be rewritten
  declined,               // the user kept the modified image
  cancelled,              // no file chosen
  cannotOpen,
  cannotRead,
  wrongLength,
  modelMismatch,
  versionMismatch,
};

// The load's tests without a screen: whether `file` may replace the header
// and records `before` of an image that is `offline` or connected. Gives
// modelMismatch (fitsModel), versionMismatch (refusedByVersion, connected
// only) or loaded; with loaded, a connected exchange's software version has
// replaced the file's, as the load keeps it.
LoadResult checkAgainstImage(const ConfigurationBytes& before, bool offline, ConfigurationBytes& file);

// The file menu's save and load entries on the current session, through its
// screen.
void saveConfigurationFile();
void loadConfigurationFile();

// The same on a given session, saying what happened.
SaveResult saveConfiguration(Session& session);
LoadResult loadConfiguration(Session& session);

}  // namespace session
