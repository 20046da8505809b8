#pragma once

#include <cstdio>
#include <cstdlib>

namespace support {

// The tag of the constructor that leaves the current object as it is.
struct NotCurrentYet {};
inline constexpr NotCurrentYet notCurrentYet{};

// The one object of a subsystem that the free functions of its folder work
// on, and that plain function pointers in records reach. T derives from
// CurrentObject<T> and names itself in `static constexpr const char*
// currentName`. Constructing a T makes it the current one; destroying the
// current one leaves none. Reaching for one that is not there ends the
// process with a message rather than answering with a default: it is a
// wiring fault of the program, and tests must see it.
//
// A subsystem whose objects are not all the program's own (a table read only
// to be compared, say) constructs its base with notCurrentYet, and its owner
// calls makeCurrent on the one that is.
template <typename T>
class CurrentObject {
 public:
  CurrentObject(const CurrentObject&) = delete;
  CurrentObject& operator=(const CurrentObject&) = delete;

  void makeCurrent() { slot() = this; }
  static T& current() {
    if (!slot()) {
      std::fprintf(stderr, "pbxcon: %s was used before it was created\n", T::currentName);
      std::abort();
    }
    // Only a whole T is reached: the slot is read after construction ends.
    return static_cast<T&>(*slot());
  }
  static bool hasCurrent() { return slot() != nullptr; }

 protected:
  CurrentObject() { makeCurrent(); }
  explicit CurrentObject(NotCurrentYet) {}
  ~CurrentObject() {
    if (slot() == this) slot() = nullptr;
  }

 private:
  // The slot holds the base, not a T: the base is filled while T is still
  // being constructed and emptied once T is gone, when a T pointer to it
  // would not be valid.
  static CurrentObject*& slot() {
    static CurrentObject* current = nullptr;
    return current;
  }
};

}  // namespace support
