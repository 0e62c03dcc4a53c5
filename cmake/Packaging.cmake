# Installation and the Debian package: the programs with their manual pages,
# the menu entry with its icons and metainfo, the samples, and the files
# Debian wants of every package (copyright, changelog, lintian overrides).

# What a packager sets for a package of their own.
set(ZR7_PACKAGE_MAINTAINER "The ZR7 Tapering Designer authors <authors@zr7.org>" CACHE STRING
    "The package's Maintainer field: a name and an e-mail address")
set(ZR7_HOMEPAGE "https://zr7.org/tapering-designer/" CACHE STRING
    "The project's home page (ending in /), for the package and the metainfo; it holds screenshot.png")

set(zr7_package zr7-tapering-designer)
set(zr7_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${zr7_package})

include(${CMAKE_CURRENT_LIST_DIR}/ReleaseHistory.cmake)

# ---- Manual pages, made from the programs' --help --------------------------
find_program(ZR7_HELP2MAN help2man REQUIRED)
set(zr7_man_pages "")
function(zr7_man_page target name)
  set(page ${CMAKE_BINARY_DIR}/man/${target}.1.gz)
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${ZR7_HELP2MAN} -DPROGRAM=$<TARGET_FILE:${target}> "-DNAME=${name}"
            -DEPOCH=${zr7_release_epoch} -DOUTPUT=${page} -P ${CMAKE_SOURCE_DIR}/cmake/MakeManPage.cmake
    DEPENDS ${target} ${CMAKE_SOURCE_DIR}/cmake/MakeManPage.cmake ${CMAKE_SOURCE_DIR}/packaging/changelog
    COMMENT "Manual page of ${target}")
  set(zr7_man_pages ${zr7_man_pages} ${page} PARENT_SCOPE)
endfunction()
zr7_man_page(zr7-taper "write and check the taper files of a ZR7 working folder")
if(ZR7_BUILD_UI)
  zr7_man_page(zr7-tapering-designer "edit the level data of a ZR7 drawbar-organ sound module")
endif()
add_custom_target(man_pages ALL DEPENDS ${zr7_man_pages})

# ---- The menu entry's icons ------------------------------------------------
# PNG renderings of the SVG icon for the icon theme, so that every desktop
# shows one without an SVG loader; the designer carries those of the title
# bar and task bar sizes as its window icon too, as raw pixels that it shows
# without decoding them (icon_pixels, decoding them at build time).
set(ZR7_APPLICATION_ID org.zr7.TaperingDesigner)
if(ZR7_BUILD_UI)
  find_program(ZR7_RSVG_CONVERT rsvg-convert REQUIRED)
  set(icon_svg ${CMAKE_SOURCE_DIR}/desktop/${ZR7_APPLICATION_ID}.svg)
  # The window's own icon carries the sizes of title bars and task bars.
  set(window_icon_sizes 16 24 32 48 64)
  set(window_icon_pictures "")
  set(window_icon_pngs "")
  set(theme_icon_pngs "")
  foreach(size 16 22 24 32 48 64 128 256)
    set(png ${CMAKE_BINARY_DIR}/icons/${size}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
      COMMAND ${ZR7_RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${icon_svg}
      DEPENDS ${icon_svg}
      COMMENT "Icon ${size}x${size}")
    list(APPEND theme_icon_pngs ${png})
    if(size IN_LIST window_icon_sizes)
      list(APPEND window_icon_pictures ${size}=${png})
      list(APPEND window_icon_pngs ${png})
    endif()
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${ZR7_APPLICATION_ID}.png)
  endforeach()
  add_custom_target(theme_icons ALL DEPENDS ${theme_icon_pngs})
  add_executable(icon_pixels desktop/icon_pixels.cpp)
  target_link_libraries(icon_pixels PRIVATE Qt6::Gui)
  set(window_icon_source ${CMAKE_BINARY_DIR}/icons/WindowIconPictures.cpp)
  add_custom_command(
    OUTPUT ${window_icon_source}
    COMMAND icon_pixels ${window_icon_source} ${window_icon_pictures}
    DEPENDS icon_pixels ${window_icon_pngs}
    COMMENT "Window icon pictures as raw pixels")
  target_sources(zr7_ui PRIVATE ${window_icon_source})
  target_compile_definitions(zr7-tapering-designer PRIVATE ZR7_APPLICATION_ID="${ZR7_APPLICATION_ID}")
endif()

# ---- Installation ----------------------------------------------------------
# Stripped binaries also lose the compiler's notes (.comment), as Debian's
# own packages do.
function(zr7_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endfunction()

zr7_install_program(zr7-taper)
install(FILES ${zr7_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(ZR7_BUILD_UI)
  zr7_install_program(zr7-tapering-designer)
  # The device modules of the audio output and the MIDI input, which the
  # designer loads from this folder when it first needs them, and the
  # measurement's, loaded at its first measurement.
  foreach(module zr7_audio_rtaudio zr7_midi zr7_measure_module)
    install(TARGETS ${module} LIBRARY DESTINATION ${zr7_audio_module_dir})
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${zr7_audio_module_dir}/$<TARGET_FILE_NAME:${module}>\"
                        COMMAND_ERROR_IS_FATAL ANY)
      endif()")
  endforeach()
  install(FILES desktop/${ZR7_APPLICATION_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  configure_file(desktop/${ZR7_APPLICATION_ID}.metainfo.xml.in ${ZR7_APPLICATION_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/${ZR7_APPLICATION_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
install(FILES examples/GeneratorLevels.csv examples/WiringData.csv examples/ZR75_tapering.ini
        DESTINATION ${zr7_samples_dir})

# The copyright file in Debian's machine-readable form, its licence text
# taken from LICENSE: the notice after the copyright line.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE zr7_license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)\n\n(.*)" zr7_license_parts "${zr7_license}")
if(NOT zr7_license_parts)
  message(FATAL_ERROR "LICENSE: no copyright line followed by the licence text")
endif()
set(zr7_copyright "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" zr7_license_paragraph)
string(REGEX REPLACE "\n\n" "\n.\n" zr7_license_paragraph "${zr7_license_paragraph}")
string(REPLACE "\n" "\n " zr7_license_paragraph " ${zr7_license_paragraph}")
configure_file(packaging/copyright.in ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright DESTINATION ${zr7_doc_dir})

# The changelog, compressed at build time as Debian wants it.
set(zr7_changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
  OUTPUT ${zr7_changelog_gz}
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/changelog > ${zr7_changelog_gz}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressed changelog")
add_custom_target(changelog_gz ALL DEPENDS ${zr7_changelog_gz})
install(FILES ${zr7_changelog_gz} DESTINATION ${zr7_doc_dir})
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${zr7_package})

# ---- The Debian package ----------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${zr7_package})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZR7_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZR7_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for the level data of a ZR7 drawbar-organ sound module")
file(READ ${CMAKE_SOURCE_DIR}/packaging/description CPACK_PACKAGE_DESCRIPTION)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries' packages come from dpkg-shlibdeps; the window's texts need
# the Tahoma-metric faces, and zr7-taper libsndfile for its sound files and
# FFTW for its measurements, which it loads only when it handles one, where
# dpkg-shlibdeps does not see them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine, libsndfile1, libfftw3-single3")
# setBfree plays the exported taper; a JACK server is what setBfree and many
# users' MIDI keyboards run on, though the designer plays without one.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS setbfree)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS jackd2)
set(CPACK_STRIP_FILES ON)
include(CPack)
