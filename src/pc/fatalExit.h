#pragma once

#include <string_view>

namespace pc {

// Where a fatal message goes.
enum class MessageStream { standardOutput, standardError };

// Ends the program on a failure it cannot go on from: the graphics screen is
// closed (nothing happens when it never opened), so that the message is read
// on the text screen, `message` is written to `stream` and the process ends
// with `code`.
[[noreturn]] void fatalExit(std::string_view message, int code,
                            MessageStream stream = MessageStream::standardError);

}  // namespace pc
