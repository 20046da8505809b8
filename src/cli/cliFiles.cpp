#include "cli/cliFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "pc/dosServices.h"

namespace cli {

namespace fs = std::filesystem;

std::optional<std::vector<std::uint8_t>> readHostFile(const std::string& path, std::string& error) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    error = path + ": is a directory";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  return bytes;
}

bool writeHostFile(const std::string& path, std::string_view bytes, std::string& error) {
  switch (pc::writeWholeHostFile(path, bytes.data(), bytes.size())) {
    case pc::WriteResult::written:
      return true;
    case pc::WriteResult::cannotCreate:
      error = path + ": cannot be created: " + std::strerror(errno);
      return false;
    case pc::WriteResult::writeFailed:
      break;
  }
  error = path + ": could not be written whole: " + std::strerror(errno) + "; the old file is unchanged";
  return false;
}

std::optional<session::ConfigurationBytes> readConfiguration(const std::string& path,
                                                             const session::ConfigurationBytes& base,
                                                             std::string& error) {
  const auto bytes = readHostFile(path, error);
  if (!bytes) return std::nullopt;
  session::ConfigurationBytes configuration{};
  if (bytes->size() == session::configurationFileSize) {
    std::copy(bytes->begin(), bytes->end(), configuration.begin());
    return configuration;
  }
  if (bytes->size() == session::oldConfigurationFileSize) {
    configuration = base;
    session::convertOldForm(
        std::span<const std::uint8_t, session::oldConfigurationFileSize>(bytes->data(), bytes->size()),
        configuration);
    return configuration;
  }
  error = path + ": not a configuration file (" + std::to_string(bytes->size()) + " bytes, not " +
          std::to_string(session::configurationFileSize) + " or " +
          std::to_string(session::oldConfigurationFileSize) + ")";
  return std::nullopt;
}

std::string countersFileBytes(const config::ExchangeImage& image) {
  const auto all = image.bytes();
  std::string bytes(all.begin(), all.begin() + config::headerSize);
  bytes.append(all.begin() + config::countersOffset,
               all.begin() + config::countersOffset + config::lineCount * config::counterSize);
  return bytes;
}

bool putCountersFile(config::ExchangeImage& image, const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() != countersFileSize) return false;
  const auto header = image.header().bytes();
  std::copy_n(bytes.begin(), config::headerSize, header.begin());
  std::copy_n(bytes.begin() + config::headerSize, config::lineCount * config::counterSize,
              image.counterBytes().begin());
  return true;
}

std::optional<std::string> readPasswordFile(const std::string& path, std::string& error) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec || !fs::is_regular_file(status)) {
    error = path + ": no such file";
    return std::nullopt;
  }
  const fs::perms others = fs::perms::group_all | fs::perms::others_all;
  if ((status.permissions() & others) != fs::perms::none) {
    error = path + ": other users may read or change it; allow its owner alone (chmod 600)";
    return std::nullopt;
  }
  auto bytes = readHostFile(path, error);
  if (!bytes) return std::nullopt;
  std::string password(bytes->begin(), std::find(bytes->begin(), bytes->end(), std::uint8_t{'\n'}));
  if (!password.empty() && password.back() == '\r') password.pop_back();
  std::fill(bytes->begin(), bytes->end(), std::uint8_t{0});
  return password;
}

}  // namespace cli
