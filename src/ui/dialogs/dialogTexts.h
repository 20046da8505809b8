#pragma once

// The numbers of the texts the message and entry dialogs show.
namespace ui::dialogText {

constexpr int statusBoxHint = 224;  // status line while a status box is shown
constexpr int ok = 225;
constexpr int yes = 226;
constexpr int no = 227;
constexpr int cancel = 228;
constexpr int change = 229;        // the edit list's and the settings form's change button
constexpr int done = 230;          // the edit list's done button
constexpr int messageHint = 231;   // status line under a message, info or lines box
constexpr int questionHint = 232;  // status line under a yes/no question
constexpr int entryHint = 233;     // status line under an entry field
constexpr int dumpNamePrompt = 118;

}  // namespace ui::dialogText
