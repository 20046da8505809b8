#include "ui/dialogs/fileSelector.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "pc/dos.h"
#include "text/textTable.h"
#include "ui/dialogs/dialogTexts.h"
#include "ui/dialogs/listBox.h"
#include "ui/dialogs/listBoxDraw.h"

namespace ui {

namespace {

// The list is this many characters wide: a padded 8.3 name, or a drive or
// directory entry.
constexpr int selectorWidth = 13;

// The drives offered at a root, whether they exist or not.
constexpr const char* driveEntries[] = {"[A:]", "[B:]", "[C:]", "[D:]", "[E:]", "[F:]"};
constexpr const char* anyFile = "*.*";
constexpr char separator = '\\';
constexpr const char* parentEntry = "\\..";
constexpr const char* everyExtension = ".*";
// "D:\" is a root; a pattern this long is a root's "D:\*.*".
constexpr std::size_t rootLength = 3;
constexpr std::size_t rootPatternLength = 6;
constexpr int nameWidth = 8;

bool isRoot(const std::string& dir) { return dir.size() == rootLength; }

std::string patternOf(const std::string& dir) {
  return isRoot(dir) ? dir + anyFile : dir + separator + anyFile;
}

bool isDriveEntry(const char* item) { return item[0] == '[' && std::strlen(item) >= 4 && item[3] == ']'; }

// The directory an entry beginning with the separator leads to; nothing new
// when the path would grow past the limit.
std::string enter(const std::string& dir, const char* item) {
  if (std::strcmp(item, parentEntry) == 0) {
    std::string parent = dir.substr(0, dir.find_last_of(separator) + 1);
    if (!isRoot(parent)) parent.pop_back();
    return parent;
  }
  std::string child = isRoot(dir) ? dir.substr(0, rootLength - 1) : dir;
  child += item;
  return child.size() <= static_cast<std::size_t>(selectorDirectoryLimit) ? child : dir;
}

// Fills the table for `dir` and shows it from its first entry.
void showDirectory(ListBox& box, const std::string& dir, const char* filter) {
  const int count = buildFileList(patternOf(dir).c_str(), filter);
  setListItems(box.items, count, 0);
}

const char* chosenPath(ListBox& box, const std::string& dir, const char* item) {
  std::string path = isRoot(dir) ? dir : dir + separator;
  // The padded name and extension become name.extension.
  for (const char* c = item; *c; ++c) {
    if (*c != ' ') path += *c;
  }
  std::snprintf(box.chosenFile.data(), box.chosenFile.size(), "%s", path.c_str());
  return box.chosenFile.data();
}

}  // namespace

int buildFileList(const char* pattern, const char* filter) {
  ListBox& box = ListBox::current();
  int count = 0;
  auto add = [&](const char* entry) { std::snprintf(box.items[count++], listItemSize, "%s", entry); };
  if (std::strlen(pattern) == rootPatternLength) {
    for (const char* drive : driveEntries) add(drive);
  }
  const bool everyFile = std::strcmp(filter, everyExtension) == 0;
  pc::FindBlock found;
  for (int more = pc::findfirst(pattern, &found, pc::FA_DIREC | pc::FA_ARCH);
       more == 0 && count < listCapacity; more = pc::findnext(&found)) {
    char entry[listItemSize];
    if (found.attrib & pc::FA_DIREC) {
      if (std::strcmp(found.name, ".") == 0) continue;
      std::snprintf(entry, sizeof entry, "%c%s", separator, found.name);
    } else {
      const char* point = std::strchr(found.name, '.');
      const std::string name(found.name, point ? point - found.name : std::strlen(found.name));
      const char* extension = point ? point : "";
      if (!everyFile && std::strcmp(extension, filter) != 0) continue;
      std::snprintf(entry, sizeof entry, "%-*s%s", nameWidth, name.c_str(), extension);
    }
    add(entry);
  }
  return count;
}

const char* chooseFile(const char* title, const char* filter) {
  ListBox& box = ListBox::current();
  if (box.open) return nullptr;
  std::string dir = pc::machine().dos().currentDirectory().substr(0, selectorDirectoryLimit);
  box.firstLabel = text::text(dialogText::ok);
  box.secondLabel = text::text(dialogText::cancel);
  box.editHints = false;
  showDirectory(box, dir, filter);
  openListBox(title, selectorWidth, 1);
  for (;;) {
    const int chosen = pollListBox();
    if (chosen == listUndecided) continue;
    if (chosen == listCancelled) {
      closeListBox();
      return nullptr;
    }
    // An empty list has nothing to choose.
    if (chosen >= box.count) continue;
    const char* item = box.items[chosen];
    if (isDriveEntry(item)) {
      dir = std::string(1, item[1]) + ":" + separator;
    } else if (item[0] == separator) {
      dir = enter(dir, item);
    } else {
      closeListBox();
      return chosenPath(box, dir, item);
    }
    showDirectory(box, dir, filter);
    redrawListRows(box);
  }
}

}  // namespace ui
