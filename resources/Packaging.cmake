# The Debian package, built by CPack (scripts/package): both programs and everything they install,
# with the dependencies that dpkg-shlibdeps finds in the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrane-dorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kestrane and Dorvel developers")
set(CPACK_PACKAGE_CONTACT "The Kestrane and Dorvel developers <developers@kestrane.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "TCP server and client for trying out connections by hand")
# Lines of at most 80 columns, as Debian's description wants them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Kestrane listens on an IPv4 address and port, accepts any number of"
  "connections, lists them, shows every piece of text each one sends with the"
  "time of day, and sends typed text to the selected connection. Dorvel"
  "connects to one server, shows what it sends and sends typed text."
  "Both are small desktop windows that speak plain TCP, so either works with"
  "any peer.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # kestrane-dorvel_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})

include(CPack)
