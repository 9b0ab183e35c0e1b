# What `cmake --install` puts where, and the Debian package `cpack -G DEB` makes of it.
include(GNUInstallDirs)

set(APP_ID org.vantrelo.BleDeviceInterface)
set(PACKAGE_NAME ble-device-interface)

install(TARGETS ble_device_interface
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        BUNDLE DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/data/${APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/${APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/data/${APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Debian keeps a package's licence and changes under its own name, the changes compressed.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${PACKAGE_NAME}
        RENAME copyright)
if(UNIX AND NOT APPLE)
    set(compressed_changelog ${CMAKE_BINARY_DIR}/changelog.gz)
    add_custom_command(OUTPUT ${compressed_changelog}
                       COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/data/changelog > ${compressed_changelog}
                       DEPENDS ${PROJECT_SOURCE_DIR}/data/changelog
                       VERBATIM)
    add_custom_target(compressed_changelog ALL DEPENDS ${compressed_changelog})
    install(FILES ${compressed_changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${PACKAGE_NAME})

    set(compressed_manual ${CMAKE_BINARY_DIR}/ble_device_interface.1.gz)
    add_custom_command(OUTPUT ${compressed_manual}
                       COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/data/ble_device_interface.1 > ${compressed_manual}
                       DEPENDS ${PROJECT_SOURCE_DIR}/data/ble_device_interface.1
                       VERBATIM)
    add_custom_target(compressed_manual ALL DEPENDS ${compressed_manual})
    install(FILES ${compressed_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CPACK_PACKAGE_NAME ${PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "The BLE Device Interface authors")
set(CPACK_PACKAGE_CONTACT "The BLE Device Interface authors <maintainers@ble-device-interface.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "collect and save readings from a capacitive skin sensor")
# Debian wants the long description in lines of under 80 characters.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A desktop tool for the operator of the Vantrelo capacitive skin-measurement
sensor. It connects to the sensor over Bluetooth Low Energy, shows a table
row and a plot point per reading, and saves the readings as a CSV file whose
name records who was measured and when.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The package depends on exactly the libraries the program links, and on the font its reports are
# set in, which the program finds through fontconfig rather than links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# The program's own translations are built into it; Qt's, for the buttons of its boxes, come from
# the system.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bluez, qt6-translations-l10n")
include(CPack)
