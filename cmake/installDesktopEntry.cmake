# Installs the desktop entry naming the installed console by its full path,
# so that a menu starts it whether or not its folder is on the user's PATH,
# and starting it in that folder, where its language file is.
# In: pbxcon_desktopSource (the entry), pbxcon_desktopDir (where it goes),
# pbxcon_consoleDir (the installed console's folder), both without DESTDIR,
# which file(INSTALL) puts in front; pbxcon_desktopStage (a folder of the
# build for the entry as installed).
file(READ "${pbxcon_desktopSource}" entry)
set(console "${pbxcon_consoleDir}/pbxcon")
string(REPLACE "\nExec=pbxcon\n" "\nExec=${console}\nPath=${pbxcon_consoleDir}\n" entry "${entry}")
string(REPLACE "\nTryExec=pbxcon\n" "\nTryExec=${console}\n" entry "${entry}")
get_filename_component(name "${pbxcon_desktopSource}" NAME)
set(staged "${pbxcon_desktopStage}/${name}")
file(WRITE "${staged}" "${entry}")
file(INSTALL DESTINATION "${pbxcon_desktopDir}" TYPE FILE FILES "${staged}")
