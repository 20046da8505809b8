/*
 * Builds a field's key and label from its table entry and decides which lines use a record field.
 */
#include "config/imageFields.h"

#include "text/textTable.h"

namespace config {

std::string fieldKey(const ImageField& field) {
  std::string key(field.key);
  // Slots count from 0, so 0 is a real number and only a negative one means the field is not
  // repeated.
  if (field.number >= 0) key += std::to_string(field.number);
  return key;
}

std::string fieldLabel(const ImageField& field) {
  std::string label = field.labelIsMenu ? text::menu(field.label) : text::text(field.label);
  if (field.number >= 0) label += std::to_string(field.number);
  if (field.labelAfterNumber != noText) label += text::text(field.labelAfterNumber);
  return label;
}

bool lineUsesField(const ImageField& field, int lineIndex, bool longFormat) {
  const bool extension = lineIndex < firstTrunkIndex;
  switch (field.lines) {
    case FieldLines::all:
      return true;
    case FieldLines::extensions:
      return extension;
    case FieldLines::longFormatExtensions:
      return extension && longFormat;
  }
  // Reached only by a value outside the enumerators.
  return false;
}

}  // namespace config
