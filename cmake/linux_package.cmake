# What Linux users get: the install rules, and the Debian package's and the tarball's own fields.
# Components: `program` is the programs, the launcher with its PAUSE and menu entry, the manual
# pages (English, and Traditional Chinese in zh_TW) and the READMEs, `licence` the
# licence as the tarball and a build's install carry it, and `debian` what only the .deb holds
# (Debian's copyright file in place of the licence, the changelog, the lintian override).
set(package_doc ${PROJECT_BINARY_DIR}/package-doc)
# gzip -n: no name or time in the header, so the same file gives the same bytes.
foreach(source IN ITEMS packaging/sortdemo.1 packaging/sortdemo-passes.1 packaging/run-sortdemo.1
    packaging/zh_TW/sortdemo.1 packaging/zh_TW/sortdemo-passes.1 packaging/zh_TW/run-sortdemo.1
    packaging/debian/changelog)
  string(REGEX REPLACE "^packaging/(debian/)?" "" name ${source})  # zh_TW/ stays
  add_custom_command(OUTPUT ${package_doc}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${package_doc}/zh_TW
    COMMAND sh -c "gzip -9n <'${PROJECT_SOURCE_DIR}/${source}' >'${package_doc}/${name}.gz'"
    DEPENDS ${source} VERBATIM)
  list(APPEND compressed_doc ${package_doc}/${name}.gz)
endforeach()
add_custom_target(package_doc ALL DEPENDS ${compressed_doc})

install(TARGETS sortdemo sortdemo-passes COMPONENT program)
# The launcher finds sortdemo beside it and its PAUSE in ../libexec/sortdemo, off users' PATH.
install(PROGRAMS packaging/run-sortdemo.sh DESTINATION ${CMAKE_INSTALL_BINDIR}
  RENAME run-sortdemo COMPONENT program)
install(PROGRAMS packaging/PAUSE.sh DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/sortdemo
  RENAME PAUSE COMPONENT program)
install(FILES packaging/sortdemo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
  COMPONENT program)
install(FILES ${package_doc}/sortdemo.1.gz ${package_doc}/sortdemo-passes.1.gz
  ${package_doc}/run-sortdemo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
install(FILES ${package_doc}/zh_TW/sortdemo.1.gz ${package_doc}/zh_TW/sortdemo-passes.1.gz
  ${package_doc}/zh_TW/run-sortdemo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/zh_TW/man1
  COMPONENT program)
install(FILES README.md README.zh-TW.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT program)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licence)
install(FILES packaging/debian/copyright ${package_doc}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES packaging/debian/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME sortdemo COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_FILE_NAME sortdemo-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)  # as Debian ships programs

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A cross build's toolchain file names the Debian architecture it builds for; CPack otherwise
# takes the build machine's.
if(SORTDEMO_DEBIAN_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${SORTDEMO_DEBIAN_ARCHITECTURE})
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION education)
# Read after "sortdemo is a ...", as Debian's synopses are.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "demonstration of a bubble sort on ten random numbers")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
sortdemo draws ten whole numbers from 1 to 100, lists them, sorts them in
place with a bubble sort of fixed shape and lists them again, for learners and
teachers of sorting. The sort makes nine passes and 45 comparisons whatever
the numbers, and exchanges two neighbours only when the first is greater, so
equal numbers keep their order.

The two headings are Traditional Chinese, written as Big5 (code page 950)
bytes. run-sortdemo, which the desktop menu's entry starts, shows them as
Chinese on a UTF-8 terminal through luit and gives the program a PAUSE that
waits for a key, in Chinese under a zh_TW locale.

sortdemo-passes, its companion, takes 2 to 30 integers, typed or from a file,
and shows each pass that the same sort makes over them, with its comparisons
and exchanges.")
# Linked statically, the programs need no shared library; /bin/sh, for PAUSE, is essential. The
# launcher needs, on a UTF-8 terminal, a luit that converts Big5, and says so where it finds none.
# Debian's luit package is one. Debian 12's x11-utils (7.7+5; from 7.7+6 on it has none) holds a
# luit of its own, which the luit package Breaks: recommending luit alone had apt remove x11-utils,
# and a desktop with it. So where that x11-utils is installed, apt takes it for the first group
# and brings the X fonts' encodings, without which its luit cannot read Big5, for the second;
# elsewhere it brings luit, which is both groups' answer.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "luit | x11-utils (<< 7.7+6), xfonts-encodings | luit")

# Which C library and compiler runtime the static programs hold, as Debian's Built-Using names
# them: the source packages, at the exact versions, of the packages that provide libc.a and
# libstdc++.a. CPack has no field for it: cmake/repack.cmake adds it to the .deb.
set(CPACK_SORTDEMO_BUILT_USING "")
find_program(DPKG_QUERY dpkg-query)
if(DPKG_QUERY)
  include(cmake/debian_packages.cmake)
  foreach(library IN ITEMS libc.a libstdc++.a)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
      OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    debian_package_fields(${path} "\${source:Package} (= \${source:Version})" sources)
    list(APPEND CPACK_SORTDEMO_BUILT_USING ${sources})
  endforeach()
  list(REMOVE_DUPLICATES CPACK_SORTDEMO_BUILT_USING)
  list(JOIN CPACK_SORTDEMO_BUILT_USING ", " CPACK_SORTDEMO_BUILT_USING)
endif()
