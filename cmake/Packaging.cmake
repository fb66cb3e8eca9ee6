# What a user's system gets besides the two programs, and the Debian package that holds it all:
# the desktop entry, the icon in every size of the hicolor theme, the AppStream metadata, the
# manual pages (written from the programs' own --help and --version, so they never drift), the
# bash completion, the copyright and the changelog. scripts/package builds the package.

option(SCRIVAFRESA_PACKAGE "Refuse to configure without the tools that make the manual pages and icons" OFF)

# The manual pages and the icons need tools of their own; without them those files are left out
# of the installation (a package is never made without them: scripts/package asks for them).
find_program(SCRIVAFRESA_HELP2MAN help2man)
find_program(SCRIVAFRESA_RSVG_CONVERT rsvg-convert)
find_program(SCRIVAFRESA_GZIP gzip REQUIRED)
foreach(tool IN ITEMS HELP2MAN RSVG_CONVERT)
    if(NOT SCRIVAFRESA_${tool})
        if(SCRIVAFRESA_PACKAGE)
            message(FATAL_ERROR "No ${tool} for the package's files: scripts/setup-debian package installs it")
        endif()
        message(STATUS "No ${tool}: the installation goes without the files it makes")
    endif()
endforeach()

# The released programs are hardened as Debian hardens its own (dpkg-buildflags): checked
# buffer calls, stack protection, and relocations read-only once loaded. Sanitized and fuzzing
# builds have checks of their own.
if(NOT SCRIVAFRESA_SANITIZE AND NOT SCRIVAFRESA_FUZZ)
    target_compile_definitions(scrivafresa_build_options INTERFACE
        $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
    target_compile_options(scrivafresa_build_options INTERFACE -fstack-protector-strong)
    target_link_options(scrivafresa_build_options INTERFACE LINKER:-z,relro LINKER:-z,now)
endif()

set(packaging_source ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_binary ${PROJECT_BINARY_DIR}/packaging)
set(doc_folder ${CMAKE_INSTALL_DATAROOTDIR}/doc/scrivafresa)
file(MAKE_DIRECTORY ${packaging_binary})
set(packaging_outputs)

# Debian wants documentation gzipped, and the same bytes from the same text (-n: no name, no
# time stamp in the header).
function(scrivafresa_gzip source output)
    add_custom_command(OUTPUT ${output}
        COMMAND ${SCRIVAFRESA_GZIP} -9nc ${source} > ${output}
        DEPENDS ${source} VERBATIM)
endfunction()

# A manual page from the program's --help and --version, with the sections of an include file.
function(scrivafresa_manual_page program summary)
    set(page ${packaging_binary}/${program}.1)
    add_custom_command(OUTPUT ${page}.gz
        COMMAND ${SCRIVAFRESA_HELP2MAN} --no-info --no-discard-stderr --name=${summary}
            --include=${packaging_source}/${program}.h2m --output=${page}
            $<TARGET_FILE:${program}>
        COMMAND ${SCRIVAFRESA_GZIP} -9nf ${page}
        DEPENDS ${program} ${packaging_source}/${program}.h2m VERBATIM)
    set(packaging_outputs ${packaging_outputs} ${page}.gz PARENT_SCOPE)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

if(SCRIVAFRESA_HELP2MAN)
    scrivafresa_manual_page(scrivafresa-cli "turn a line of text into a G-code engraving program")
    if(TARGET scrivafresa)
        scrivafresa_manual_page(scrivafresa "engrave a line of text with a CNC machine, in a window")
    endif()
endif()

scrivafresa_gzip(${packaging_source}/changelog ${packaging_binary}/changelog.gz)
list(APPEND packaging_outputs ${packaging_binary}/changelog.gz)
install(FILES ${packaging_binary}/changelog.gz ${packaging_source}/copyright
    DESTINATION ${doc_folder})
install(FILES ${packaging_source}/scrivafresa-cli.bash-completion
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions
    RENAME scrivafresa-cli)

# The desktop entry, the icons and the software centre's metadata belong to the window.
if(TARGET scrivafresa)
    set(icons ${PROJECT_BINARY_DIR}/icons)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/scrivafresa.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/io.github.scrivafresa.scrivafresa.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/scrivafresa.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    if(SCRIVAFRESA_RSVG_CONVERT)
        foreach(size IN ITEMS 16 32 48 64 128 256)
            set(png ${icons}/${size}x${size}/scrivafresa.png)
            add_custom_command(OUTPUT ${png}
                COMMAND ${CMAKE_COMMAND} -E make_directory ${icons}/${size}x${size}
                COMMAND ${SCRIVAFRESA_RSVG_CONVERT} --width=${size} --height=${size}
                    --output=${png} ${PROJECT_SOURCE_DIR}/resources/scrivafresa.svg
                DEPENDS ${PROJECT_SOURCE_DIR}/resources/scrivafresa.svg VERBATIM)
            list(APPEND packaging_outputs ${png})
            install(FILES ${png}
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
        endforeach()
    endif()
endif()

add_custom_target(scrivafresa_installed_files ALL DEPENDS ${packaging_outputs})

# The Debian package. Its libraries are found by dpkg-shlibdeps from the programs themselves;
# the fonts are data the programs read at run time, which no library check can see.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME scrivafresa)
set(CPACK_PACKAGE_VENDOR "The Scrivafresa developers")
set(CPACK_PACKAGE_CONTACT "The Scrivafresa developers <developers@scrivafresa.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "G-code engraving programs from a line of text")
set(CPACK_PACKAGE_DESCRIPTION "\
Scrivafresa writes the G-code program that engraves a line of text on a hobby
CNC machine, from a TrueType face or a Hershey stroke font: around the letters'
outlines, along their centre lines, or V-carved. Its programs run as they are
on GRBL and LinuxCNC. A window (in Chinese) shows the program, a preview of the
toolpath and the size of the work; the command line scrivafresa-cli writes the
same programs without one.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "hershey-fonts-data, fonts-dejavu-core")
# Qt's own dialogs in Chinese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)

if(SCRIVAFRESA_TESTS)
    add_test(NAME bash_completion
        COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/completion_test.sh
            $<TARGET_FILE:scrivafresa-cli> ${packaging_source}/scrivafresa-cli.bash-completion)
    set_tests_properties(bash_completion PROPERTIES LABELS package
        ENVIRONMENT "FONTCONFIG_FILE=${SCRIVAFRESA_FONTCONFIG_FILE}")
    # The package of this build, installed as a user would, with the machine's own fonts. A
    # package of sanitized programs is not what a user installs.
    if(TARGET scrivafresa AND NOT SCRIVAFRESA_SANITIZE)
        add_test(NAME debian_package
            COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/package_test.sh
                ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION})
        # Started first, so that its lintian run overlaps the other tests.
        set_tests_properties(debian_package PROPERTIES LABELS package SKIP_RETURN_CODE 77
            TIMEOUT 300 COST 1000)
    endif()
endif()
