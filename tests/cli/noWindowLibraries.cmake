# Fails when the command-line program needs a window, image or sound library,
# directly or through another library: it starts from a terminal or from cron
# and should load nothing of a display. The shared libraries are read from the
# files (objdump), not from a run of the loader. Run with
# -DPROGRAM=<pbxcon-cli>, and -DCMAKE_OBJDUMP=<objdump> to choose the reader.
file(GET_RUNTIME_DEPENDENCIES EXECUTABLES "${PROGRAM}"
  RESOLVED_DEPENDENCIES_VAR resolved UNRESOLVED_DEPENDENCIES_VAR unresolved)
# A library that cannot be found cannot be looked into either.
if(unresolved)
  list(JOIN unresolved ", " unresolved)
  message(FATAL_ERROR "${PROGRAM} needs libraries that are not found: ${unresolved}")
endif()
# A program linked statically, or not read at all, would pass without saying
# anything.
if(NOT resolved MATCHES "/libc\\.so")
  message(FATAL_ERROR "${PROGRAM} shows no C library among its shared libraries: nothing to check")
endif()
# The window (SDL, X, xcb, Wayland and what draws through them), the images
# (PNG, JPEG) and the sound (PulseAudio, ALSA, the sound file codecs).
set(display "SDL|X[A-Za-z0-9]*|xcb.*|wayland.*|decor.*|xkbcommon|GL.*|EGL|gbm|drm|png.*|jpeg|pulse.*|asound|sndfile")
set(found "")
foreach(library IN LISTS resolved)
  get_filename_component(name "${library}" NAME)
  if(name MATCHES "^lib(${display})[-.0-9]*\\.so")
    list(APPEND found "${name}")
  endif()
endforeach()
if(found)
  list(LENGTH resolved total)
  list(LENGTH found count)
  list(JOIN found ", " found)
  message(FATAL_ERROR "${PROGRAM} needs ${count} window, image or sound libraries among its ${total}: ${found}")
endif()
