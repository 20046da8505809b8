#pragma once

#include "configMenu/pickLine.h"
#include "support/currentObject.h"
#include "ui/dialogs/dialogs.h"

// The configuration menu: the pull-down from which the exchange-wide
// settings are edited, the rules that enable its entries (by the login and
// by the exchange model and mode held in the image), the access password
// that guards editing, the exchange information box and the offer to send
// the configuration after an edit.
//
// The program owns one ConfigMenu; constructing it (or makeCurrent) makes it
// the current one, which the free functions below and the menu handlers work
// on. The image is the current session's; the redraw flags and the window
// numbers are the current LineGrid's.

namespace configMenu {

class ConfigMenu : public support::CurrentObject<ConfigMenu> {
 public:
  static constexpr const char* currentName = "the configuration menu";

  // Set by a successful login, or at once when no password is stored; never
  // cleared during the run.
  bool loggedIn = false;

  // The ids addMenuEntry gave the title and the entries, by MENU number; -1
  // for an entry that was not created (its MENU text is empty).
  int titleId = -1;
  int modelEntry = -1;            // MENU 17
  int variantEntry = -1;          // MENU 18
  int exchangeInfoEntry = -1;     // MENU 19
  int specialFlagEntry = -1;      // MENU 20
  int specialLineEntry = -1;      // MENU 50
  int loginEntry = -1;            // MENU 21
  int passwordEntry = -1;         // MENU 22
  int modeEntry = -1;             // MENU 23
  int digitsAEntry = -1;          // MENU 24
  int digitsBEntry = -1;          // MENU 25
  int targetEntry = -1;           // MENU 26
  int targetChoiceEntry = -1;     // MENU 51
  int lineNumbersEntry = -1;      // MENU 27
  int numberSlotsEntry = -1;      // MENU 28
  int slotNumberMasksEntry = -1;  // MENU 29
  int slotMasksEntry = -1;        // MENU 30
  int lineSettingsEntry = -1;     // MENU 31
  int factoryResetEntry = -1;     // MENU 32
  // The file menu's load and save entries (MENU 4 and 5), set by whoever
  // builds the file menu; the login enables them.
  int fileLoadEntry = -1;
  int fileSaveEntry = -1;
};

// Whether FLOW n switches its feature on: a defined flag other than "0".
bool flowFlagSet(int n);

// Adds the title MENU 16 and its entries (called once at start-up, after the
// file menu's entries). Only MENU 19, MENU 22 and, with a stored password,
// MENU 21 are enabled; without a stored password the login's enabling
// follows at once, so that the user never logs in.
void buildConfigurationMenu();

// The enabling a login brings: `invokingEntry` (the login entry, the model
// entry, or -1 for none) is disabled, the editing entries follow the model,
// loggedIn is set and the mode rules are applied.
void enableAfterLogin(int invokingEntry);

// Enables the entries that depend on the mode and the variant (only once
// logged in), and the model entry on a small exchange.
void applyModeRules();

// When the exchange is online and the image modified: asks with TEXT 132
// and, if the user agrees, starts sending the configuration.
void offerSend();

// Fills `lines` with the exchange information box's lines for the image
// (at most exchangeInfoLineCount of them) and returns how many.
constexpr int exchangeInfoLineCount = 13;
int exchangeInfoLines(char (*lines)[ui::linesBoxLineSize]);
// Shows those lines in a lines box as wide as the longest plus one.
void showExchangeInfo();

// What the tick does with a pending line dialog: the line settings dialog
// once logged in, else the message TEXT 13.
void lineDialogRequested(int lineIndex);

// The entries' own actions, each given the entry's id by the menu.
void login(int entryId);           // MENU 21
void changePassword(int entryId);  // MENU 22
void chooseLine(int entryId);      // MENU 31: pickLine, then a pending line dialog
void factoryReset(int entryId);    // MENU 32
void exchangeInfo(int entryId);    // MENU 19

}  // namespace configMenu
