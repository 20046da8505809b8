#pragma once

// The exit codes of the two programs: all a caller learns of how a run ended.

namespace exitCode {

// The console. A failure it cannot go on from ends it with `failure`; one
// that leaves it without its screen tables, graphics or settings file, with
// `startupFailure`. Scripts that start the console tell the two apart.
namespace console {
constexpr int normal = 0;            // left through the exit entry or asked to end
constexpr int usage = 1;             // a wrong command line; the usage texts were shown
constexpr int failure = 1;           // no language file, no memory, no display
constexpr int startupFailure = 255;  // no memory for the tables, no graphics, no settings file
}  // namespace console

// The command-line program. A script tells from its code what to do next:
// try again later (busy, silent), look at the cable or the device (missing),
// fix the file, or send again (partly changed).
enum Cli : int {
  done = 0,
  differences = 1,     // diff: the configurations differ
  badUsage = 2,        // the command line is wrong
  noAnswer = 3,        // the exchange did not answer
  refused = 4,         // the exchange refused
  fileError = 5,       // a file could not be read or written
  otherModel = 6,      // the file does not fit the exchange's model or software
  accessDenied = 7,    // send, reset: no access password, or a wrong one
  noDevice = 8,        // the device is missing or cannot be opened
  deviceBusy = 9,      // another program holds the device
  partlyChanged = 10,  // a send or reset stopped midway: the exchange holds part of it
  // Stopped by a signal before anything on the exchange changed: this plus
  // the signal's number, as a shell reports it.
  signalBase = 128,
};

}  // namespace exitCode
