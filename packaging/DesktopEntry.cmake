# Run at install time: writes the desktop entry with the installed program folder's absolute path.
set(FOLDER "${CMAKE_INSTALL_PREFIX}/${PERSONNEL_PROGRAM_DIR}")
# Exec quotes the path; inside the quotes " ` $ take a backslash, and a backslash four.
string(REPLACE "\\" "\\\\\\\\" escaped "${FOLDER}/personnel")
string(REGEX REPLACE "([\"`$])" "\\\\\\1" escaped "${escaped}")
set(EXEC "\"${escaped}\"")
string(REPLACE "\\" "\\\\" FOLDER "${FOLDER}")
configure_file("${PERSONNEL_DESKTOP_TEMPLATE}" "${PERSONNEL_DESKTOP_ENTRY}" @ONLY)
