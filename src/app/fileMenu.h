#pragma once

namespace app {

// The ids of the file menu's exchange entries; -1 for an entry whose text
// the language file leaves empty.
struct FileMenu {
  int loadEntry = -1;   // MENU 4
  int saveEntry = -1;   // MENU 5
  int fetchEntry = -1;  // MENU 6
  int sendEntry = -1;   // MENU 7
};

// Appends the configuration file and exchange entries to the first pull-down
// menu: load and save (disabled until the login), a separator when either
// exists, fetch (enabled) and send (disabled until the exchange's first
// header). Each entry exists only when its MENU text is not empty. The
// configuration menu learns the load and save entries, which its login
// enables.
void buildFileMenuEntries();

}  // namespace app
