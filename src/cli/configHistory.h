#pragma once

#include <optional>
#include <string>
#include <vector>

#include "session/configurationFile.h"

// The configuration history: a git repository of configuration files, one
// per exchange, committed by backup when the configuration changed. Its
// .gitattributes routes the files through `pbxcon-cli show --textconv`, so
// that git shows their changes in words.
//
// pbxcon marks a repository it makes with `pbxcon.history = true` in the
// repository's own configuration, and writes there nothing but that mark
// and the text conversion driver: the committer is given to each commit.

namespace cli {

// The exchange's file in the repository: its name with every character but
// letters, digits, '.', '-' and '_' as '_', and ".IC".
std::string historyFileName(const std::string& exchange);

// How prepareHistory ended.
enum class HistoryPrepared {
  ready,    // a history, made now or before, or adopted
  foreign,  // a repository pbxcon did not make, and no adoption asked for
  failed,   // git or the file system failed; nothing half made is left
};

// Makes `directory` a history unless it is one. A repository is recognised
// by git itself, not by a .git in the directory; a new one is made by git
// init in a temporary directory beside its .git and renamed into place, so
// that a failed init leaves no repository behind. A repository with neither
// pbxcon's mark nor its driver is used only with `adopt`, which marks it.
// Then the .gitattributes names the driver, and the driver is `showCommand`
// (a shell command line git runs with the file's name after it; a history
// made by an older pbxcon gets the current one). `error` says why when not
// ready.
HistoryPrepared prepareHistory(const std::string& directory, const std::string& showCommand, bool adopt,
                               std::string& error);

// The file `name` as committed in revision `revision`; nothing when the
// revision does not hold it (`error` then says why).
std::optional<std::string> committedFile(const std::string& directory, const std::string& revision,
                                         const std::string& name, std::string& error);

// The configuration files a revision holds.
std::optional<std::vector<std::string>> committedFiles(const std::string& directory,
                                                       const std::string& revision, std::string& error);

// The commit message of a change from `before` to `after`: a subject line
// "EXCHANGE: change; change; ..." that lists the changes of the
// configuration first and the language number (which every send stamps with
// its sender's) last, ending in "and N more" where the line would grow too
// long, then all the changes in the words of diff, in the same order.
std::string changeMessage(const std::string& exchange, const session::ConfigurationBytes& before,
                          const session::ConfigurationBytes& after);

// Writes `bytes` as the file `name` and commits it with `message`, dated
// `date` ("YYYY-MM-DD HH:MM:SS", local time): by the user's git identity,
// or by pbxcon-cli's where git knows none. False with `error` set.
bool commitFile(const std::string& directory, const std::string& name, const std::string& bytes,
                const std::string& message, const std::string& date, std::string& error);

// The commits, newest first: "REVISION DATE TIME SUBJECT" a line; `since`
// ("YYYY-MM-DD" or empty) leaves out older ones.
std::optional<std::string> historyLog(const std::string& directory, const std::string& since,
                                      std::string& error);

}  // namespace cli
