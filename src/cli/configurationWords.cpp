#include "cli/configurationWords.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <utility>

#include "config/exchangeImage.h"
#include "config/exchangeModel.h"
#include "config/extensionMasks.h"
#include "config/imageFields.h"
#include "pc/codePage437.h"
#include "support/jsonText.h"
#include "text/textTable.h"

namespace cli {

namespace {

namespace record = config::record;
namespace fieldText = config::fieldText;
using config::FieldId;
using config::ImageField;
using support::Json;

constexpr std::size_t fileSize = session::configurationFileSize;

// What a text shows for a side that lacks the field, and for an empty value.
constexpr std::string_view absentWords = "(not in use)";
constexpr std::string_view emptyWords = "\"\"";
// Columns of the line table and the exchange-wide labels keep this apart.
constexpr std::string_view gap = "  ";

std::string words(int textNumber) { return pc::cp437ToUtf8(text::text(textNumber)); }
std::string number(int n) { return std::to_string(n); }

// A field's name as a dialog spells it in a prompt, a row or a menu entry:
// without the blanks around it, the dots of a menu entry or a closing colon.
std::string labelOf(std::string words) {
  const auto trimEnd = [&words] {
    while (!words.empty() && words.back() == ' ') words.pop_back();
  };
  trimEnd();
  if (words.ends_with("...")) words.resize(words.size() - 3);
  if (words.ends_with(':')) words.pop_back();
  trimEnd();
  return words.substr(std::min(words.find_first_not_of(' '), words.size()));
}

std::string padded(const std::string& s, std::size_t width) {
  const std::size_t w = pc::utf8Characters(s);
  return w >= width ? s : s + std::string(width - w, ' ');
}

std::string trimmedEnd(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

Field field(std::string key, std::string label, std::string text, FieldValue value, std::size_t offset,
            std::size_t size) {
  return Field{std::move(key), std::move(label), std::move(text), std::move(value), offset, size};
}

// A line by its number, as the line list names it: "Extension 21", "Trunk 51".
std::string lineWords(int lineNumber) {
  const int index = config::lineIndexOf(lineNumber);
  if (index < 0) return std::string(1, '#').append(number(lineNumber));
  const bool extension = index < config::firstTrunkIndex;
  return words(extension ? fieldText::extensionBefore : fieldText::trunkBefore) + number(lineNumber) +
         words(extension ? fieldText::extensionAfter : fieldText::trunkAfter);
}

// A line as the special line list and the line settings title name it.
std::string lineTitle(int lineNumber) {
  return words(fieldText::lineTitleBefore) + number(lineNumber) + words(fieldText::lineTitleAfter);
}

std::string maskWords(std::uint8_t mask, int lineCount) {
  return pc::cp437ToUtf8(config::maskDigits(mask, lineCount));
}

// A value from a row of texts, or the number itself where the row has none.
std::string valueWords(const config::FieldValues& values, int v) {
  return v < values.count ? words(values.firstText + v) : number(v);
}

std::string onOffWords(bool on) { return words(config::onOffText(on)); }

// A field as the table names it, with its words and raw value; `base` is
// where its header or record lies in the file.
Field field(const ImageField& f, std::size_t base, std::string text, FieldValue value) {
  const std::size_t offset = f.size == 0 ? 0 : base + f.offset;
  const std::string label = labelOf(pc::cp437ToUtf8(config::fieldLabel(f)));
  return field(config::fieldKey(f), label, std::move(text), std::move(value), offset, f.size);
}

Field headerField(config::ConstImageHeader h, const ImageField& f) {
  const int byte = f.size == 1 ? h.bytes()[f.offset] : 0;
  const auto described = [&f](std::string text, FieldValue value) {
    return field(f, 0, std::move(text), std::move(value));
  };
  switch (f.id) {
    case FieldId::model: {
      const int model = config::exchangeModelOf(h);
      return described(pc::cp437ToUtf8(config::modelName(h)), model < 0 ? FieldValue{} : FieldValue{model});
    }
    case FieldId::variant:
      return described(valueWords(f.values, h.trunkPositionsPerCard() == 10 ? 1 : 0), byte);
    case FieldId::version: {
      // Minor versions have two decimal digits: 3.05 is not 3.50.
      char minor[8];
      std::snprintf(minor, sizeof minor, "%02d", h.versionMinor());
      return described(
          number(h.versionMajor()) + words(fieldText::versionBetween) + minor + words(f.afterValue),
          number(h.versionMajor()) + "." + minor);
    }
    case FieldId::languageNumber:
      return described(number(h.languageNumber()), static_cast<int>(h.languageNumber()));
    case FieldId::mode:
      return described(valueWords(f.values, h.mode() != 0 ? 1 : 0), byte);
    case FieldId::specialFlag:
      return described(onOffWords(h.specialFlag() == 1), byte);
    case FieldId::specialLine:
      return described(h.specialLine() == 0 ? valueWords(f.values, 0)
                                            : lineTitle(h.specialLine() + config::firstExtensionNumber - 1),
                       byte);
    case FieldId::targetNumber:
      // The second value text is the four groups that a target of 0 leaves in force.
      return described(h.targetNumber() == 0 ? valueWords(f.values, 1) : lineWords(h.targetNumber()), byte);
    case FieldId::groupMask:
    case FieldId::slotMask:
      return described(maskWords(static_cast<std::uint8_t>(byte), h.lineCount()), byte);
    case FieldId::lineNumberA:
    case FieldId::lineNumberB:
      return described(lineWords(byte), byte);
    case FieldId::digitsA:
      return described(h.digitsA(), h.digitsA());
    case FieldId::digitsB:
      return described(h.digitsB(), h.digitsB());
    case FieldId::numberSlot: {
      const std::string digits = h.slotDigits(f.number);
      return described(digits, digits);
    }
    case FieldId::exchangeType:
    case FieldId::cardCount:
    case FieldId::lineCount:
    default:
      // The counts that make the model: the number is the word.
      return described(number(byte), byte);
  }
}

std::vector<Field> describeExchange(config::ConstImageHeader h) {
  std::vector<Field> fields;
  for (const ImageField& f : config::headerFields) fields.push_back(headerField(h, f));
  return fields;
}

// The line list's words for "none" and "an external number"; another line
// as the line settings show it.
std::string targetWords(int target) {
  if (target == record::targetNone) return words(fieldText::firstChoice);
  if (target == record::targetExternal) return words(fieldText::secondChoice);
  return "#" + number(target);
}

Field recordField(config::ConstLineRecord r, std::size_t base, const ImageField& f) {
  const int byte = f.size == 1 ? r.bytes()[f.offset] : 0;
  switch (f.id) {
    case FieldId::lineClass:
    case FieldId::lineKind:
      return field(f, base, valueWords(f.values, byte), byte);
    case FieldId::target:
      return field(f, base, targetWords(byte), byte);
    case FieldId::switchA:
    case FieldId::switchB:
      return field(f, base, onOffWords(byte != 0), byte);
    case FieldId::code:
      return field(f, base, r.code(), r.code());
    case FieldId::externalNumber:
    default:
      return field(f, base, r.externalNumber(), r.externalNumber());
  }
}

LineDescription describeLine(const config::ExchangeImage& image, int lineIndex) {
  LineDescription line{lineIndex, config::lineNumber(lineIndex), {}};
  const config::ConstLineRecord r = image.record(lineIndex);
  const std::size_t base = config::recordsOffset + lineIndex * config::recordSize;
  for (const ImageField& f : config::recordFields) {
    if (config::lineUsesField(f, lineIndex, image.hasLongFormat())) {
      line.fields.push_back(recordField(r, base, f));
    }
  }
  return line;
}

// The keys of two field lists in one order: those of `a`, with each key
// that only `b` has placed after the key it follows in `b`.
std::vector<std::string> mergedKeys(const std::vector<Field>& a, const std::vector<Field>& b) {
  std::vector<std::string> keys;
  for (const Field& f : a) keys.push_back(f.key);
  std::size_t after = 0;
  for (const Field& f : b) {
    const auto found = std::find(keys.begin(), keys.end(), f.key);
    if (found != keys.end()) {
      after = static_cast<std::size_t>(found - keys.begin()) + 1;
    } else {
      keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(after), f.key);
      ++after;
    }
  }
  return keys;
}

const Field* find(const std::vector<Field>& fields, const std::string& key) {
  const auto found =
      std::find_if(fields.begin(), fields.end(), [&key](const Field& f) { return f.key == key; });
  return found == fields.end() ? nullptr : &*found;
}

// The fields whose values differ, marking the bytes they read as shown.
std::vector<FieldChange> compareFields(const std::vector<Field>& a, const std::vector<Field>& b,
                                       std::vector<bool>& shown) {
  std::vector<FieldChange> changes;
  for (const std::string& key : mergedKeys(a, b)) {
    const Field* fa = find(a, key);
    const Field* fb = find(b, key);
    if (fa && fb && fa->value == fb->value) continue;
    FieldChange change{key, (fb ? fb : fa)->label, {}, {}};
    for (const Field* f : {fa, fb}) {
      if (!f) continue;
      std::fill_n(shown.begin() + static_cast<std::ptrdiff_t>(f->offset), f->size, true);
    }
    if (fa) change.a = *fa;
    if (fb) change.b = *fb;
    changes.push_back(std::move(change));
  }
  return changes;
}

// A byte that no differing field reads, keyed by its offset in the header
// or in its record; `where` names which ("header", "record").
FieldChange rawChange(std::string_view where, std::size_t offset, std::size_t within, std::uint8_t a,
                      std::uint8_t b) {
  const std::string key = "byte" + number(static_cast<int>(within));
  const std::string label = std::string(where) + " byte " + number(static_cast<int>(within));
  const auto side = [&](std::uint8_t v) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", v);
    return field(key, label, hex, v, offset, 1);
  };
  return FieldChange{key, label, side(a), side(b)};
}

// JSON.

Json jsonValue(const FieldValue& value) {
  if (const int* n = std::get_if<int>(&value)) return *n;
  if (const std::string* s = std::get_if<std::string>(&value)) return *s;
  return nullptr;
}

Json jsonField(const Field& f) {
  return Json{{"label", f.label}, {"value", jsonValue(f.value)}, {"text", f.text}};
}

Json jsonSide(const std::optional<Field>& f) {
  if (!f) return nullptr;
  return Json{{"value", jsonValue(f->value)}, {"text", f->text}};
}

Json jsonChange(const FieldChange& c) {
  return Json{{"label", c.label}, {"a", jsonSide(c.a)}, {"b", jsonSide(c.b)}};
}

Json jsonLine(int lineNumber, int lineIndex, const char* name, Json members) {
  return Json{{"number", lineNumber}, {"index", lineIndex}, {name, std::move(members)}};
}

// One field of the exchange, and one line, per line of output.
std::string jsonDocument(Json exchange, Json lines) {
  return support::indentedJson(Json{{"exchange", std::move(exchange)}, {"lines", std::move(lines)}}, 2) +
         "\n";
}

// Text.

std::string sideWords(const std::optional<Field>& f, bool withValue) {
  if (!f) return std::string(absentWords);
  std::string out = f->text.empty() ? std::string(emptyWords) : f->text;
  if (withValue) {
    if (const int* n = std::get_if<int>(&f->value)) {
      out += " (" + number(*n) + ")";
    } else if (const std::string* s = std::get_if<std::string>(&f->value)) {
      out += " (" + (s->empty() ? std::string(emptyWords) : *s) + ")";
    }
  }
  return out;
}

std::string changeWords(const FieldChange& c) {
  // Two values that read the same, such as two "on" switches, are told
  // apart by their raw values.
  const bool sameWords = c.a && c.b && c.a->text == c.b->text;
  return c.label + ": " + sideWords(c.a, sameWords) + " -> " + sideWords(c.b, sameWords) + "\n";
}

std::string lineTable(const std::vector<LineDescription>& lines) {
  if (lines.empty()) return "";
  // The columns are the fields of every line, in the order the lines give.
  std::vector<Field> columns;
  for (const LineDescription& line : lines) {
    std::vector<Field> merged;
    for (const std::string& key : mergedKeys(columns, line.fields)) {
      const Field* known = find(columns, key);
      merged.push_back(known ? *known : *find(line.fields, key));
    }
    columns = std::move(merged);
  }

  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> heading = {labelOf(words(fieldText::lineTitleBefore))};
  for (const Field& c : columns) heading.push_back(c.label);
  rows.push_back(heading);
  for (const LineDescription& line : lines) {
    std::vector<std::string> row = {number(line.number)};
    for (const Field& c : columns) {
      const Field* f = find(line.fields, c.key);
      row.push_back(f ? f->text : "");
    }
    rows.push_back(std::move(row));
  }

  std::vector<std::size_t> widths(heading.size(), 0);
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], pc::utf8Characters(row[i]));
  }
  std::string out;
  for (const auto& row : rows) {
    std::string cells;
    for (std::size_t i = 0; i < row.size(); ++i) {
      cells += padded(row[i], widths[i]);
      if (i + 1 < row.size()) cells += gap;
    }
    out += trimmedEnd(cells) + "\n";
  }
  return out;
}

}  // namespace

ConfigurationDescription describeConfiguration(const session::ConfigurationBytes& bytes) {
  config::ExchangeImage image;
  session::putConfiguration(image, bytes);
  ConfigurationDescription description;
  description.exchange = describeExchange(std::as_const(image).header());
  for (int i = 0; i < config::lineCount; ++i) {
    if (image.lineInUse(i)) description.lines.push_back(describeLine(image, i));
  }
  return description;
}

ConfigurationChanges compareConfigurations(const session::ConfigurationBytes& a,
                                           const session::ConfigurationBytes& b) {
  const ConfigurationDescription da = describeConfiguration(a);
  const ConfigurationDescription db = describeConfiguration(b);
  std::vector<bool> shown(fileSize, false);

  ConfigurationChanges changes;
  changes.exchange = compareFields(da.exchange, db.exchange, shown);

  std::array<LineChanges, config::lineCount> lines{};
  std::array<const LineDescription*, config::lineCount> inA{};
  std::array<const LineDescription*, config::lineCount> inB{};
  for (const LineDescription& line : da.lines) inA[line.lineIndex] = &line;
  for (const LineDescription& line : db.lines) inB[line.lineIndex] = &line;
  static const std::vector<Field> none;
  for (int i = 0; i < config::lineCount; ++i) {
    lines[i].lineIndex = i;
    lines[i].number = config::lineNumber(i);
    if (!inA[i] && !inB[i]) continue;
    lines[i].changes = compareFields(inA[i] ? inA[i]->fields : none, inB[i] ? inB[i]->fields : none, shown);
  }

  // A differing byte outside every field, or inside a field whose value is
  // the same on both sides (a digit after the end of a number), is shown on
  // its own, so that no two different files compare as equal.
  for (std::size_t offset = 0; offset < fileSize; ++offset) {
    if (a[offset] == b[offset] || shown[offset]) continue;
    if (offset < config::headerSize) {
      changes.exchange.push_back(rawChange("header", offset, offset, a[offset], b[offset]));
    } else {
      const std::size_t inRecords = offset - config::recordsOffset;
      lines[inRecords / config::recordSize].changes.push_back(
          rawChange("record", offset, inRecords % config::recordSize, a[offset], b[offset]));
    }
  }
  for (LineChanges& line : lines) {
    if (!line.changes.empty()) changes.lines.push_back(std::move(line));
  }
  return changes;
}

std::string showConfiguration(const session::ConfigurationBytes& bytes, bool json) {
  const ConfigurationDescription d = describeConfiguration(bytes);
  if (json) {
    Json exchange = Json::object();
    for (const Field& f : d.exchange) exchange[f.key] = jsonField(f);
    Json lines = Json::array();
    for (const LineDescription& line : d.lines) {
      Json fields = Json::object();
      for (const Field& f : line.fields) fields[f.key] = jsonField(f);
      lines.push_back(jsonLine(line.number, line.lineIndex, "fields", std::move(fields)));
    }
    return jsonDocument(std::move(exchange), std::move(lines));
  }

  std::size_t labelWidth = 0;
  for (const Field& f : d.exchange) labelWidth = std::max(labelWidth, pc::utf8Characters(f.label) + 1);
  std::string out;
  for (const Field& f : d.exchange) {
    out += trimmedEnd(padded(f.label + ":", labelWidth) + std::string(gap) + f.text) + "\n";
  }
  if (!d.lines.empty()) out.append(1, '\n').append(lineTable(d.lines));
  return out;
}

std::string diffConfigurations(const session::ConfigurationBytes& a, const session::ConfigurationBytes& b,
                               bool json) {
  const ConfigurationChanges changes = compareConfigurations(a, b);
  if (json) {
    Json exchange = Json::object();
    for (const FieldChange& c : changes.exchange) exchange[c.key] = jsonChange(c);
    Json lines = Json::array();
    for (const LineChanges& line : changes.lines) {
      Json members = Json::object();
      for (const FieldChange& c : line.changes) members[c.key] = jsonChange(c);
      lines.push_back(jsonLine(line.number, line.lineIndex, "changes", std::move(members)));
    }
    return jsonDocument(std::move(exchange), std::move(lines));
  }

  std::string out;
  for (const FieldChange& c : changes.exchange) out += changeWords(c);
  for (const LineChanges& line : changes.lines) {
    out += lineTitle(line.number) + ":\n";
    for (const FieldChange& c : line.changes) out += std::string(gap) + changeWords(c);
  }
  return out;
}

bool configurationsDiffer(const session::ConfigurationBytes& a, const session::ConfigurationBytes& b) {
  // The comparison lists every byte that differs, as a field or as a raw
  // byte, so it is empty exactly when the bytes are equal.
  return a != b;
}

}  // namespace cli
