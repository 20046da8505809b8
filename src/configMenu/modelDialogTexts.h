#pragma once

// The text numbers of the model, variant, special line, mode, digit string
// and target dialogs that are not the words of an image field: those are
// the core's (config/imageFields.h).
namespace configMenu::modelText {

constexpr int discardChanges = 235;

}  // namespace configMenu::modelText
