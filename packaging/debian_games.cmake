# Run by cpack between staging the install and making the Debian package:
# Debian keeps the binaries of games in /usr/games, so the package's binary
# moves there from /usr/bin (its data is found the same way from either,
# at ../share/vantrel).
set(staged "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(EXISTS "${staged}/bin/vantrel")
  file(MAKE_DIRECTORY "${staged}/games")
  file(RENAME "${staged}/bin/vantrel" "${staged}/games/vantrel")
  file(GLOB left "${staged}/bin/*")
  if(NOT left)
    file(REMOVE_RECURSE "${staged}/bin")
  endif()
else()
  message(FATAL_ERROR "no staged binary at ${staged}/bin/vantrel")
endif()
