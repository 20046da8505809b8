#pragma once

// The file selector: a list box of drives, directories and files through
// which the user walks the DOS directory tree and picks one file.

namespace ui {

// The longest directory the selector walks into ("C:\WORK\SUB").
constexpr int selectorDirectoryLimit = 79;

// Lets the user pick a file, starting in the current directory. Only files
// whose extension is `filter` (with its point, for example ".IC"; ".*" for
// every file) are listed; directories always are, and at a drive's root the
// drive entries [A:] to [F:] come first. Returns the file's full path
// ("C:\WORK\A.IC") in the current ListBox's buffer, which the next call
// overwrites, or null when the user cancelled. The DOS current directory
// does not change.
const char* chooseFile(const char* title, const char* filter);

// Fills the current ListBox's table from its first entry with what the DOS
// directory search finds for `pattern` ("C:\WORK\*.*"): the drive entries
// when the pattern is a root's "*.*", then each directory but "." as "\NAME",
// then each file that passes `filter` as its name padded to 8 characters and
// its extension. Entries come in the order of the search, at most as many as
// the table holds. Returns how many it put there; the box's count is not
// changed.
int buildFileList(const char* pattern, const char* filter);

}  // namespace ui
