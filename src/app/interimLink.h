#pragma once

namespace app {

// Stand-ins for the transfer protocol's tick handler and link opening, used
// until the protocol exists. The first tick opens the link on the selected
// port, as the protocol's own first tick does, but asks the exchange for
// nothing; what arrives is dropped.
void interimTickHandler();
void interimOpenLink(int port);

}  // namespace app
