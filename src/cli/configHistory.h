#pragma once

#include <optional>
#include <string>
#include <vector>

// The configuration history: a git repository of configuration files, one
// per exchange, committed by backup when the configuration changed. Its
// .gitattributes routes the files through `pbxcon-cli show`, so that git
// shows their changes in words.

namespace cli {

// The exchange's file in the repository: its name with every character but
// letters, digits, '.', '-' and '_' as '_', and ".IC".
std::string historyFileName(const std::string& exchange);

// Makes `directory` a history repository unless it is one: git init, the
// .gitattributes, and in the repository's own configuration the text
// conversion driver `showCommand` (a shell command line git runs with the
// file's name after it) and a committer when git knows none. False with
// `error` set.
bool prepareHistory(const std::string& directory, const std::string& showCommand, std::string& error);

// The file `name` as committed in revision `revision`; nothing when the
// revision does not hold it (`error` then says why).
std::optional<std::string> committedFile(const std::string& directory, const std::string& revision,
                                         const std::string& name, std::string& error);

// The configuration files a revision holds.
std::optional<std::vector<std::string>> committedFiles(const std::string& directory,
                                                       const std::string& revision, std::string& error);

// Writes `bytes` as the file `name` and commits it with `message`, dated
// `date` ("YYYY-MM-DD HH:MM:SS", local time). False with `error` set.
bool commitFile(const std::string& directory, const std::string& name, const std::string& bytes,
                const std::string& message, const std::string& date, std::string& error);

// The commits, newest first: "REVISION DATE TIME SUBJECT" a line; `since`
// ("YYYY-MM-DD" or empty) leaves out older ones.
std::optional<std::string> historyLog(const std::string& directory, const std::string& since,
                                      std::string& error);

}  // namespace cli
