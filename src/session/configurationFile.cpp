#include "session/configurationFile.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "config/exchangeModel.h"
#include "pc/dos.h"
#include "pc/dosNames.h"
#include "session/session.h"
#include "text/textTable.h"

namespace session {

namespace {

namespace header = config::header;
namespace record = config::record;

// The texts of loading and saving.
namespace texts {
constexpr int chooseTitle = 1;
constexpr int reading = 2;
constexpr int notAConfigurationFile = 3;
constexpr int cannotOpen = 4;
constexpr int namePrompt = 5;
constexpr int writing = 6;
constexpr int cannotCreate = 7;
constexpr int refusedTitle = 207;
constexpr int otherModel = 208;
constexpr int fileModel = 209;
constexpr int otherVersion = 210;
constexpr int versionAdvice = 211;
constexpr int discardChanges = 235;
constexpr int converting = 258;
}  // namespace texts

// The exchanges that know no line kind 5: software 1.01 to 1.91 of a small
// type-1 exchange.
constexpr std::uint8_t kindUnknownToOldExchanges = 5;
constexpr std::uint8_t oldVersionMajor = 1;
constexpr std::uint8_t oldVersionMinorFirst = 1;
constexpr std::uint8_t oldVersionMinorLast = 91;

std::string textOf(int n) {
  const char* t = text::text(n);
  return t ? std::string(t) : std::string();
}

// An open configuration file with its length; closed when it goes.
class OpenFile {
 public:
  explicit OpenFile(std::string_view dosPath) : file_(pc::dosOpen(dosPath, "rb")) {
    if (file_) length_ = pc::filelength(file_);
  }
  ~OpenFile() {
    if (file_) std::fclose(file_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  bool isOpen() const { return file_ != nullptr; }
  long length() const { return length_; }
  // The form its length says, before anything is read.
  FileRead form() const {
    if (!file_) return FileRead::cannotOpen;
    if (length_ == static_cast<long>(configurationFileSize)) return FileRead::current;
    if (length_ == static_cast<long>(oldConfigurationFileSize)) return FileRead::old;
    return length_ < 0 ? FileRead::cannotRead : FileRead::wrongLength;
  }
  // Reads the whole file; false when it could not be read whole.
  bool readAll(std::vector<std::uint8_t>& bytes) {
    bytes.resize(static_cast<std::size_t>(length_));
    return std::fread(bytes.data(), 1, bytes.size(), file_) == bytes.size();
  }

 private:
  std::FILE* file_;
  long length_ = -1;
};

bool confirm(Session& s, int textNumber) { return s.screen && s.screen->confirm(textOf(textNumber)); }

void message(Session& s, int textNumber) {
  if (s.screen) s.screen->message(textOf(textNumber));
}

void message3(Session& s, int first, int second, const std::string& third) {
  if (s.screen) s.screen->message3(textOf(first), textOf(second), third);
}

void openStatus(Session& s, int textNumber) {
  if (s.screen) s.screen->openStatus(textOf(textNumber));
}

void closeStatus(Session& s) {
  if (s.screen) s.screen->closeStatus();
}

void applyModeRules(Session& s) {
  if (s.screen) s.screen->applyModeRules();
}

// Writes the file under the status box TEXT 6; TEXT 7 when it was not
// written, whichever step failed, since the old file is then still there.
pc::WriteResult writeWithStatus(Session& s, const std::string& path, const ConfigurationBytes& bytes) {
  openStatus(s, texts::writing);
  const pc::WriteResult result = writeConfigurationFile(path, bytes);
  closeStatus(s);
  if (result != pc::WriteResult::written) message(s, texts::cannotCreate);
  return result;
}

// Reads a current-form file under the status box TEXT 2. Pre: `file` has
// the current form.
bool readCurrentForm(Session& s, OpenFile& file, ConfigurationBytes& bytes) {
  openStatus(s, texts::reading);
  std::vector<std::uint8_t> raw;
  const bool read = file.readAll(raw);
  closeStatus(s);
  if (read) std::copy(raw.begin(), raw.end(), bytes.begin());
  return read;
}

// The failures of opening and reading, told to the user.
LoadResult reportUnreadable(Session& s, FileRead form) {
  switch (form) {
    case FileRead::cannotOpen:
      message(s, texts::cannotOpen);
      return LoadResult::cannotOpen;
    case FileRead::cannotRead:
      message(s, texts::cannotOpen);
      return LoadResult::cannotRead;
    default:
      message(s, texts::notAConfigurationFile);
      return LoadResult::wrongLength;
  }
}

// Takes the file's header and records into the image, unless the model or
// the version test refuses them. The image is not touched before both tests
// passed, so a refused file leaves every byte as it was.
LoadResult accept(Session& s, ConfigurationBytes file, const ConfigurationBytes& backup, LoadResult success) {
  config::ExchangeImage& image = s.image;
  switch (checkAgainstImage(backup, image.offline, file)) {
    case LoadResult::modelMismatch:
      message3(s, texts::refusedTitle, texts::otherModel,
               textOf(texts::fileModel) + config::modelName(headerOf(file)));
      return LoadResult::modelMismatch;
    case LoadResult::versionMismatch:
      message3(s, texts::refusedTitle, texts::otherVersion, textOf(texts::versionAdvice));
      return LoadResult::versionMismatch;
    default:
      break;
  }
  putConfiguration(image, file);
  if (s.screen) s.screen->showExchangeInfo();
  image.modified = false;
  if (s.screen) {
    s.screen->markChanged(Window::configuration);
    s.screen->markChanged(Window::charges);
  }
  return success;
}

// Loads the chosen file. An old file is converted onto the image's bytes and
// written back in the current form, then read again. When it cannot be
// written back, its converted contents are still loaded, through the same
// tests as any file, and the file stays in the old form.
LoadResult loadFrom(Session& s, const std::string& path, const ConfigurationBytes& backup) {
  ConfigurationBytes file{};
  OpenFile opened(path);
  FileRead form = opened.form();
  if (form == FileRead::current) {
    if (!readCurrentForm(s, opened, file)) return reportUnreadable(s, FileRead::cannotRead);
    return accept(s, file, backup, LoadResult::loaded);
  }
  if (form != FileRead::old) return reportUnreadable(s, form);

  openStatus(s, texts::converting);
  std::vector<std::uint8_t> old;
  const bool read = opened.readAll(old);
  closeStatus(s);
  if (!read) return reportUnreadable(s, FileRead::cannotRead);
  file = backup;
  convertOldForm(std::span<const std::uint8_t, oldConfigurationFileSize>(old.data(), old.size()), file);

  if (writeWithStatus(s, path, file) != pc::WriteResult::written) {
    return accept(s, file, backup, LoadResult::convertedNotRewritten);
  }
  OpenFile rewritten(path);
  form = rewritten.form();
  if (form != FileRead::current) return reportUnreadable(s, form);
  if (!readCurrentForm(s, rewritten, file)) return reportUnreadable(s, FileRead::cannotRead);
  return accept(s, file, backup, LoadResult::converted);
}

}  // namespace

ConfigurationBytes configurationBytes(const config::ExchangeImage& image) {
  ConfigurationBytes bytes{};
  const auto source = image.bytes().first<configurationFileSize>();
  std::copy(source.begin(), source.end(), bytes.begin());
  return bytes;
}

void putConfiguration(config::ExchangeImage& image, const ConfigurationBytes& bytes) {
  std::copy(bytes.begin(), bytes.end(), image.bytes().begin());
}

config::ConstImageHeader headerOf(const ConfigurationBytes& bytes) {
  return config::ConstImageHeader(std::span<const std::uint8_t>(bytes).first<config::headerSize>());
}

void convertOldForm(std::span<const std::uint8_t, oldConfigurationFileSize> old, ConfigurationBytes& bytes) {
  std::copy_n(old.begin(), config::shortHeaderSize, bytes.begin());
  bytes[header::specialLine] = 0;
  config::writeWord(bytes, header::languageNumber, convertedLanguageNumber);
  std::fill_n(bytes.begin() + header::groupMasks, header::groupCount, std::uint8_t{0});
  for (int i = 0; i < config::lineCount; ++i) {
    const auto from = old.begin() + config::shortHeaderSize + i * config::shortRecordToExchange;
    const auto to = bytes.begin() + config::recordsOffset + i * config::recordSize;
    std::copy_n(from, config::shortRecordToExchange, to);
    to[record::switchB] = 0;
  }
}

LoadResult checkAgainstImage(const ConfigurationBytes& before, bool offline, ConfigurationBytes& file) {
  if (!fitsModel(headerOf(before), headerOf(file))) return LoadResult::modelMismatch;
  if (!offline && refusedByVersion(file)) return LoadResult::versionMismatch;
  // The version of the connected exchange wins over the file's.
  if (!offline) {
    file[header::versionMajor] = before[header::versionMajor];
    file[header::versionMinor] = before[header::versionMinor];
  }
  return LoadResult::loaded;
}

bool fitsModel(config::ConstImageHeader before, config::ConstImageHeader file) {
  if (file.exchangeType() != before.exchangeType() || file.cardCount() != before.cardCount()) return false;
  const int a = before.lineCount();
  const int b = file.lineCount();
  return a == b || (a == 3 && b == 8) || (a == 8 && b == 3);
}

bool refusedByVersion(const ConfigurationBytes& file) {
  const config::ConstImageHeader h = headerOf(file);
  const bool oldSmallExchange =
      h.exchangeType() == 1 && h.cardCount() == 0 && (h.lineCount() == 3 || h.lineCount() == 8) &&
      h.versionMajor() == oldVersionMajor && h.versionMinor() >= oldVersionMinorFirst &&
      h.versionMinor() <= oldVersionMinorLast;
  if (!oldSmallExchange) return false;
  for (int i = 0; i < config::lineCount; ++i) {
    if (file[config::recordsOffset + i * config::recordSize + record::lineKind] ==
        kindUnknownToOldExchanges) {
      return true;
    }
  }
  return false;
}

FileRead readConfigurationFile(std::string_view dosPath, std::vector<std::uint8_t>& bytes) {
  OpenFile file(dosPath);
  const FileRead form = file.form();
  if (form != FileRead::current && form != FileRead::old) return form;
  return file.readAll(bytes) ? form : FileRead::cannotRead;
}

pc::WriteResult writeConfigurationFile(std::string_view dosPath, const ConfigurationBytes& bytes) {
  return pc::writeWholeFile(dosPath, bytes.data(), bytes.size());
}

bool validConfigurationName(std::string_view name) {
  if (name.empty() || name.size() > static_cast<std::size_t>(configurationNameLength)) return false;
  if (name.find('.') != std::string_view::npos) return false;
  return pc::eightThreeName(std::string(name) + configurationExtension).has_value();
}

SaveResult saveConfiguration(Session& s) {
  const std::optional<std::string> name =
      s.screen ? s.screen->askText(textOf(texts::namePrompt), configurationNameLength) : std::nullopt;
  if (!name) return SaveResult::cancelled;
  // A name DOS could not create, or one that would lead out of the program
  // directory, is refused as DOS refuses to create such a file.
  if (!validConfigurationName(*name)) {
    message(s, texts::cannotCreate);
    return SaveResult::cannotCreate;
  }
  const std::string path = s.programDirectory + *name + configurationExtension;
  switch (writeWithStatus(s, path, configurationBytes(s.image))) {
    case pc::WriteResult::written:
      return SaveResult::saved;
    case pc::WriteResult::cannotCreate:
      return SaveResult::cannotCreate;
    case pc::WriteResult::writeFailed:
      break;
  }
  return SaveResult::writeFailed;
}

LoadResult loadConfiguration(Session& s) {
  const ConfigurationBytes backup = configurationBytes(s.image);
  if (s.image.modified && !confirm(s, texts::discardChanges)) return LoadResult::declined;
  const std::optional<std::string> path =
      s.screen ? s.screen->chooseFile(textOf(texts::chooseTitle), configurationExtension) : std::nullopt;
  if (!path) {
    applyModeRules(s);
    return LoadResult::cancelled;
  }
  const LoadResult result = loadFrom(s, *path, backup);
  // A refused file stops the load before the menu is looked at again.
  if (result != LoadResult::modelMismatch && result != LoadResult::versionMismatch) applyModeRules(s);
  return result;
}

void saveConfigurationFile() { static_cast<void>(saveConfiguration(Session::current())); }

void loadConfigurationFile() { static_cast<void>(loadConfiguration(Session::current())); }

}  // namespace session
