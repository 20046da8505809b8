#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "session/configurationFile.h"

// A configuration in words, for the command line: `show` prints one
// configuration, `diff` what differs between two.
//
// Both work in two steps. The description step turns the file bytes (the
// header and the 64 line records) into named fields: the exchange-wide
// settings, then one list per line in use. Every field has a stable machine
// key (its JSON name), a label and a value text in the words of the current
// text table, and the raw value the bytes hold. The renderers print the
// fields as text or JSON; the comparison works on the fields. The fields,
// their order, keys, labels and bytes are those of the image's field table
// (config/imageFields.h), which the console's dialogs name them from too.
//
// All text that comes out is UTF-8: the language file's code page 437 is
// converted on the way.

namespace cli {

// The raw value of a field: a header or record byte as a number, a digit
// string, or nothing (a derived field that the bytes do not name).
using FieldValue = std::variant<std::monostate, int, std::string>;

struct Field {
  std::string key;    // stable; the JSON name
  std::string label;  // UTF-8, the language file's word for the field
  std::string text;   // UTF-8, the value in words
  FieldValue value;
  // The bytes of the file the field is read from (offsets into
  // ConfigurationBytes); size 0 for a field derived from other fields.
  std::size_t offset = 0;
  std::size_t size = 0;
};

struct LineDescription {
  int lineIndex = 0;
  int number = 0;  // the line number the user sees, 21 to 44 or 51 to 90
  std::vector<Field> fields;
};

struct ConfigurationDescription {
  std::vector<Field> exchange;
  // The lines the header's model has (its line count, trunk cards and
  // positions per card), in lineIndex order.
  std::vector<LineDescription> lines;
};

// The configuration in fields. Exchange-wide: the model with its type,
// trunk cards and extensions, the trunk card variant, software version,
// language number, mode, special line, target line and group masks, line
// numbers A and B, digit strings A and B, and each number slot with its
// mask: every header field, whether the mode puts it in force or not. Per
// line: for an extension its class, kind, target, first switch, second
// switch (only where the exchange has the long format), code and external
// number; for a trunk position its target, code and external number.
// Labels and texts come from the current text table.
ConfigurationDescription describeConfiguration(const session::ConfigurationBytes& bytes);

// One field that differs: `a` and `b` are the field on each side, absent
// where that side does not have it (a line that its model lacks, the second
// switch without the long format).
struct FieldChange {
  std::string key;
  std::string label;
  std::optional<Field> a;
  std::optional<Field> b;
};

struct LineChanges {
  int lineIndex = 0;
  int number = 0;
  std::vector<FieldChange> changes;
};

struct ConfigurationChanges {
  std::vector<FieldChange> exchange;
  std::vector<LineChanges> lines;  // in lineIndex order, only lines with changes
  bool empty() const { return exchange.empty() && lines.empty(); }
};

// What differs between two configurations, field by field and line by line.
// A field differs when its raw value differs. A byte that differs but that
// no differing field reads (a reserved byte, a record's own index, a record
// of a line neither model has, the digits after the end of a number, a
// trunk position's class) is listed as a raw field of its own, keyed
// "byte<n>" with n its offset in the header or in the record and labelled
// "header byte <n>" or "record byte <n>", its value the byte and its text
// the byte in hexadecimal. So the changes are empty exactly when the bytes
// are equal.
ConfigurationChanges compareConfigurations(const session::ConfigurationBytes& a,
                                           const session::ConfigurationBytes& b);

// `show`: as text, the exchange-wide fields as "label: value" lines, an
// empty line, and a table with one row per line in use under a heading of
// labels. As JSON:
//   {"exchange": {"<key>": {"label": ..., "value": ..., "text": ...}, ...},
//    "lines": [{"number": 21, "index": 0, "fields": {"<key>": {...}, ...}}, ...]}
// with one field of the exchange, and one line, per line of output.
std::string showConfiguration(const session::ConfigurationBytes& bytes, bool json);

// `diff`: as text, one "label: a -> b" line per differing exchange field,
// then per line with changes its title and its changes indented; a side
// that lacks the field shows "(not in use)", and where both sides read the
// same words the raw values follow in brackets. Empty text when nothing
// differs. As JSON:
//   {"exchange": {"<key>": {"label": ..., "a": {"value": ..., "text": ...}, "b": ...}, ...},
//    "lines": [{"number": 23, "index": 2, "changes": {"<key>": {...}, ...}}, ...]}
// with null for a side that lacks the field; when nothing differs the
// document is still there, with an empty "exchange" object and an empty
// "lines" list.
std::string diffConfigurations(const session::ConfigurationBytes& a, const session::ConfigurationBytes& b,
                               bool json);

// Whether the two differ at all; the same as a non-empty diff.
bool configurationsDiffer(const session::ConfigurationBytes& a, const session::ConfigurationBytes& b);

}  // namespace cli
