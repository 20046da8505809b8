#pragma once

#include "settings/settings.h"

// How the access password goes into and comes out of its text field.

namespace settings {

// Takes the password from the field as read from the settings file. A hashed
// field is kept as it is. A scrambled one (as older files hold it) is
// unscrambled and, when not empty, hashed at once with a fresh salt, so that
// the next write stores the hashed form and the plain text is gone again.
void loadAccessPassword(Settings& settings, const TextField& stored);

// The field to write: the hashed field, or for no password the scrambled
// empty text (its byte 0 is the key's first byte). The factory password is
// hashed now, once, and kept in that form.
TextField storeAccessPassword(Settings& settings);

}  // namespace settings
