#pragma once

#include <optional>
#include <string>

#include "ledger/reading.h"
#include "session/session.h"

namespace app {

// The console's readings in the ledger beside the program (PBXCON.DB, shared
// with pbxcon-cli), under the name of the console's port ("COM1"), with the
// charge settings in force. A ledger that cannot be written costs the user
// one message and nothing else.
class CountersLedger : public session::CountersRecorder {
 public:
  std::optional<std::string> countersRead(const config::ExchangeImage& image) override;
  std::optional<std::string> countersWritten(const config::ExchangeImage& image) override;

 private:
  std::optional<std::string> keep(const config::ExchangeImage& image, ledger::Kind kind);
};

}  // namespace app
