# What is installed, and the packages made of it with CPack: a Debian package on
# Linux, a zip on Windows. The Makefile's install, package and package-windows
# targets drive it.

set(CUSTOMIZER_MAINTAINER "The customizer developers <customizer@example.org>")

if(WIN32)
  # The zip: the program, and the README and the licence with CR LF line ends.
  install(TARGETS customizer DESTINATION .)
  foreach(text README.md LICENSE)
    get_filename_component(base ${text} NAME_WE)
    set(windows_text ${CMAKE_CURRENT_BINARY_DIR}/${base}.txt)
    add_custom_command(OUTPUT ${windows_text}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_CURRENT_SOURCE_DIR}/${text}
        -DOUTPUT=${windows_text} -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/crlf.cmake
      DEPENDS ${text} cmake/crlf.cmake)
    list(APPEND windows_texts ${windows_text})
  endforeach()
  add_custom_target(customizer_windows_texts ALL DEPENDS ${windows_texts})
  install(FILES ${windows_texts} DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME customizer-${PROJECT_VERSION}-win64)
else()
  # A Debian package's zsh completion goes where Debian's zsh looks (below /usr/local
  # it looks in site-functions), and lintian is told of its false alarm.
  option(CUSTOMIZER_DEBIAN "Install as the Debian package does" OFF)
  # The manual page and the changelog compressed, as Debian installs them, and the
  # licence as a copyright file in Debian's format.
  set(manual ${CMAKE_CURRENT_BINARY_DIR}/customizer.1.gz)
  set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
  set(copyright ${CMAKE_CURRENT_BINARY_DIR}/copyright)
  add_custom_command(OUTPUT ${manual}
    COMMAND gzip -9n < ${CMAKE_CURRENT_SOURCE_DIR}/customizer.1 > ${manual}
    DEPENDS customizer.1)
  add_custom_command(OUTPUT ${changelog}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian-changelog
      ${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_VERSION} ${CUSTOMIZER_MAINTAINER}
      ${changelog}
    DEPENDS CHANGELOG.md packaging/debian-changelog VERBATIM)
  add_custom_command(OUTPUT ${copyright}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian-copyright
      ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE ${copyright}
    DEPENDS LICENSE packaging/debian-copyright)
  add_custom_target(customizer_documents ALL DEPENDS ${manual} ${changelog} ${copyright})
  # Built with the program, so that whatever builds it can install it.
  add_dependencies(customizer customizer_documents)

  install(TARGETS customizer DESTINATION bin)
  install(FILES ${manual} DESTINATION share/man/man1)
  install(FILES ${changelog} ${copyright} DESTINATION share/doc/customizer)
  install(FILES completions/customizer.bash DESTINATION share/bash-completion/completions
    RENAME customizer)
  install(FILES completions/customizer.fish DESTINATION share/fish/vendor_completions.d)
  if(CUSTOMIZER_DEBIAN)
    install(FILES completions/_customizer DESTINATION share/zsh/vendor-completions)
    install(FILES packaging/lintian-overrides DESTINATION share/lintian/overrides
      RENAME customizer)
  else()
    install(FILES completions/_customizer DESTINATION share/zsh/site-functions)
  endif()

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CUSTOMIZER_MAINTAINER})
  set(CPACK_DEBIAN_PACKAGE_SECTION editors)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The program is linked statically: it depends on no other package.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()

set(CPACK_PACKAGE_NAME customizer)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "customise the edit file of the Brimla-Editor series text editor")
# Debian's lines: at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION [[
customizer rewrites the preferences that the Brimla-Editor series text editor
keeps at fixed places inside its 11009-byte edit file (tab width, insert mode,
colours, word wrap, the names and strings of the function keys) from a
plain-text data file of setting lines. It checks every line and writes only
when all of them are sound: where nothing is lost by it, the edit file is
replaced atomically.

From the shell it applies a data file without asking, checks a data file line
by line, or shows the settings of an edit file as a data file.]])
set(CPACK_STRIP_FILES ON)
include(CPack)
