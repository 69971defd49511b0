# What `cmake --install` puts where, and the Debian package made from the same rules (CPack DEB).
#
#   <prefix>/bin/keldro-reminder                      link to the program
#   <prefix>/lib/keldro-reminder/KeldroReminder       the program, with the alert library and its
#   <prefix>/lib/keldro-reminder/libDorlisk.so        online and media part (loaded when first
#   <prefix>/lib/keldro-reminder/libKeldroOnline.so   needed) beside it
#   <prefix>/share/keldro-reminder/CellServices.xml   the provider list
#   <prefix>/share/applications/keldro-reminder.desktop
#   <prefix>/share/icons/hicolor/scalable/apps/keldro-reminder.svg
#   <sysconf>/xdg/autostart/keldro-reminder.desktop   the bell at every log-in
#
# The program finds its libraries beside itself and the provider list beside itself or in the
# installed data folder (app/store/DataLocation.cpp), so an installed tree works wherever it lies.
# The desktop entries name the program by its full path, written when the tree is installed.

install(TARGETS KeldroReminder RUNTIME DESTINATION ${KELDRO_INSTALL_PROGRAM_DIR} COMPONENT program)
install(TARGETS Dorlisk
        LIBRARY DESTINATION ${KELDRO_INSTALL_PROGRAM_DIR} COMPONENT program
        RUNTIME DESTINATION ${KELDRO_INSTALL_PROGRAM_DIR} COMPONENT program)
install(TARGETS KeldroOnline
        LIBRARY DESTINATION ${KELDRO_INSTALL_PROGRAM_DIR} COMPONENT program
        RUNTIME DESTINATION ${KELDRO_INSTALL_PROGRAM_DIR} COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/data/CellServices.xml DESTINATION ${KELDRO_INSTALL_DATA_DIR}
        COMPONENT program)

if(UNIX AND NOT APPLE)
  install(FILES ${PROJECT_SOURCE_DIR}/app/dialogs/art/bell.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME keldro-reminder.svg COMPONENT program)

  # The link in bin/, and the two desktop entries with the program's installed path. Both are made
  # at install time, when the prefix (`cmake --install --prefix`, or the package's) is known.
  set(desktop_template ${PROJECT_SOURCE_DIR}/data/keldro-reminder.desktop.in)
  set(autostart_template ${PROJECT_SOURCE_DIR}/data/keldro-reminder-autostart.desktop.in)
  # Configured for /usr (a package), the entry goes to /etc, where desktops look for it; any other
  # prefix keeps it inside the installed tree.
  if(CMAKE_INSTALL_FULL_SYSCONFDIR STREQUAL "/etc")
    set(autostart_dir "/etc/xdg/autostart")
  else()
    set(autostart_dir "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_SYSCONFDIR}/xdg/autostart")
  endif()
  install(CODE "
    set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    set(KELDRO_EXEC \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/keldro-reminder\")
    file(MAKE_DIRECTORY \"\${root}/${CMAKE_INSTALL_BINDIR}\")
    file(RELATIVE_PATH target \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\"
         \"\${CMAKE_INSTALL_PREFIX}/${KELDRO_INSTALL_PROGRAM_DIR}/KeldroReminder\")
    message(STATUS \"Installing: \${root}/${CMAKE_INSTALL_BINDIR}/keldro-reminder -> \${target}\")
    file(CREATE_LINK \"\${target}\" \"\${root}/${CMAKE_INSTALL_BINDIR}/keldro-reminder\" SYMBOLIC)
    foreach(entry \"${desktop_template}|\${root}/${CMAKE_INSTALL_DATADIR}/applications\"
                  \"${autostart_template}|\$ENV{DESTDIR}${autostart_dir}\")
      string(REPLACE \"|\" \";\" entry \"\${entry}\")
      list(GET entry 0 template)
      list(GET entry 1 folder)
      message(STATUS \"Installing: \${folder}/keldro-reminder.desktop\")
      configure_file(\"\${template}\" \"\${folder}/keldro-reminder.desktop\" @ONLY)
    endforeach()
  " COMPONENT program)
endif()

# The Debian package: `cpack -G DEB` in a build configured with -DCMAKE_INSTALL_PREFIX=/usr.
set(CPACK_PACKAGE_NAME "keldro-reminder")
set(CPACK_PACKAGE_VENDOR "Keldro")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop reminders with alerts, sounds, e-mail and text messages")
set(CPACK_PACKAGE_DESCRIPTION
    "Keldro Reminder lives in the notification area as a bell, keeps your reminders and, when one "
    "falls due, plays its sound, sends its message by e-mail or SMS and shows an alert.")
set(CPACK_PACKAGE_CONTACT "Keldro Reminder developers <reminder@keldro.com>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "keldro-reminder")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
# Staged through DESTDIR, so that the entry in /etc lands in the package and nowhere else.
set(CPACK_SET_DESTDIR ON)
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries come from dpkg-shlibdeps; sounds play through GStreamer, whose plugins for MP3 no
# library pulls in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-ugly | gstreamer1.0-libav")
include(CPack)
