# The look-up from a file to its Debian packages, against dpkg's own answers from a database of the
# test's own: files of one package, of two, diverted by a package or locally, and of none.
#   cmake -DWORK=FOLDER -P debian_packages_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/debian_packages.cmake)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/dpkg/info ${WORK}/dpkg/updates ${WORK}/bin)
foreach(name IN ITEMS one shared diverted local unlisted)
  file(WRITE ${WORK}/bin/${name} "")
endforeach()
set(package_fields "Status: install ok installed\nMaintainer: Nobody <nobody@example.org>\n\
Description: a package of the test's own\n")
file(WRITE ${WORK}/dpkg/status "\
Package: tool-a\nVersion: 1.0-1\nArchitecture: amd64\n${package_fields}
Package: tool-b\nVersion: 2.0-1\nArchitecture: all\n${package_fields}")
file(WRITE ${WORK}/dpkg/info/tool-a.list
  "${WORK}/bin/one\n${WORK}/bin/shared\n${WORK}/bin/diverted\n${WORK}/bin/local\n")
file(WRITE ${WORK}/dpkg/info/tool-b.list "${WORK}/bin/shared\n${WORK}/bin/diverted\n")
set(ENV{DPKG_ADMINDIR} ${WORK}/dpkg)
# As binutils-multiarch diverts binutils' programs: the diverting package's copy stays in place.
execute_process(COMMAND dpkg-divert --package tool-b --no-rename
    --divert ${WORK}/bin/diverted.single --add ${WORK}/bin/diverted
  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
# A diversion of the machine's administrator: the file in place is nobody's.
execute_process(COMMAND dpkg-divert --local --no-rename
    --divert ${WORK}/bin/local.distrib --add ${WORK}/bin/local
  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

# file | the entries the look-up must give, in dpkg's order
set(cases
  "one|tool-a (= 1.0-1)"
  "shared|tool-a (= 1.0-1), tool-b (= 2.0-1)"
  "diverted|tool-b (= 2.0-1)"
  "local|"
  "unlisted|")
foreach(case IN LISTS cases)
  string(REGEX MATCH "^([^|]*)[|](.*)$" case "${case}")
  set(name ${CMAKE_MATCH_1})
  set(expected "${CMAKE_MATCH_2}")
  debian_package_fields(${WORK}/bin/${name} "\${Package} (= \${Version})" fields)
  list(JOIN fields ", " got)
  if(NOT got STREQUAL expected)
    message(SEND_ERROR "${name}: the look-up gave \"${got}\", not \"${expected}\"")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
