# The Debian package: one .deb with everything the install rules put in
# place, under /usr. Its dependencies come from the programs themselves
# (dpkg-shlibdeps), plus what they load at run time without linking it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ORLETTA_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orletta developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
# The package ships programs without their debugging symbols.
set(CPACK_STRIP_FILES ON)
set(CPACK_SET_DESTDIR OFF)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME ${ORLETTA_PACKAGE_NAME})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orletta packaging team <packaging@orletta.example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded as a plug-in, so dpkg-shlibdeps cannot see it: the SVG reader that
# draws tavrin's icon.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
# rfcomm and bluetoothctl for a Bluetooth receiver.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bluez")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "companion software for a Bluetooth GPS receiver with datalogger")
# The extended description; CPack puts the summary above it and turns it
# into the control file's form (a space before each line, " ." for a blank).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Orletta configures and watches a Bluetooth GPS receiver that has a
datalogger, over its serial port (an RFCOMM device, or a USB serial
adapter).

tavrin finds the receiver on a COM port of the device map, logs in with
its four-digit password and sets its navigation, power and datalogger
parameters. tavrinctl does the same from a terminal, for scripts.

merrow shows the receiver's live position, the sky view of the
satellites and the time to the first fix after a reset; merrow-decode
prints what the monitor's parsers read from a capture file or a port
as JSON lines.

gpssim is a simulated receiver on a pseudo-terminal, to try a setup
without the hardware.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/doc/copyright)

include(CPack)
