# The toolchain that writes the bytes of this build's packages, as Debian packages at exact
# versions: the compiler, its runtime and the C library it links in, binutils, and what builds,
# packs and compresses. cmake/write_toolchain_record.cmake records it beside the packages, in the
# fields of Debian's control files, so that a download can be rebuilt with the same.
find_program(DPKG_QUERY dpkg-query)
if(NOT DPKG_QUERY)
  return()
endif()
include(cmake/debian_packages.cmake)

set(files ${CMAKE_CXX_COMPILER} ${CMAKE_LINKER} ${CMAKE_OBJCOPY} ${CMAKE_STRIP} ${CMAKE_COMMAND}
  ${CMAKE_CPACK_COMMAND} ${CMAKE_MAKE_PROGRAM})
if(WIN32)
  list(APPEND files ${CMAKE_RC_COMPILER})
  set(c_library libmsvcrt.a)
else()
  set(c_library libc.a)
endif()
foreach(query IN ITEMS -print-prog-name=cc1plus -print-libgcc-file-name
    -print-file-name=libstdc++.a -print-file-name=${c_library})
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${query}
    OUTPUT_VARIABLE file OUTPUT_STRIP_TRAILING_WHITESPACE)
  list(APPEND files ${file})
endforeach()
# What cmake/repack.cmake packs and counts with, and the archive and compression libraries CPack
# writes with.
foreach(tool IN ITEMS dpkg-deb dpkg-gencontrol tar gzip zip unzip)
  find_program(tool_path ${tool})
  if(tool_path)
    list(APPEND files ${tool_path})
  endif()
  unset(tool_path CACHE)
endforeach()
# What makes the table of words from po/ (cmake/words_table.cmake): Python, polib, and the codec
# that writes its Big5.
execute_process(COMMAND /usr/bin/python3 -c
    "import _codecs_tw, polib, sys; print(sys.executable, polib.__file__, _codecs_tw.__file__)"
  OUTPUT_VARIABLE words_table_files OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(words_table_files UNIX_COMMAND "${words_table_files}")
list(APPEND files ${words_table_files})
execute_process(COMMAND ldd ${CMAKE_CPACK_COMMAND} OUTPUT_VARIABLE libraries)
string(REGEX MATCHALL "=> [^ ]*/lib(archive|z)\\.so[^ ]*" libraries "${libraries}")
list(TRANSFORM libraries REPLACE "^=> " "")
list(APPEND files ${libraries})

# A file that no package provides is recorded by its path, and by the version it gives where it
# is a program that tells one, so that the record still says what a rebuild must bring.
set(CPACK_SORTDEMO_TOOLCHAIN "")
set(CPACK_SORTDEMO_UNPACKAGED "")
foreach(file IN LISTS files)
  if(NOT IS_ABSOLUTE ${file})  # a tool a toolchain file names alone, as the RC compiler
    find_program(found ${file} NO_CACHE REQUIRED)
    set(file ${found})
    unset(found)
  endif()
  debian_package_fields(${file} "\${binary:Package} (= \${Version})" entries)
  if(entries)
    list(APPEND CPACK_SORTDEMO_TOOLCHAIN ${entries})
    continue()
  endif()
  file(REAL_PATH ${file} file)
  set(version "")
  if(NOT file MATCHES "\\.(so|a)(\\.|$)")  # libraries tell nothing
    execute_process(COMMAND ${file} --version INPUT_FILE /dev/null TIMEOUT 10
      OUTPUT_VARIABLE version RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
      set(version "")
    endif()
    string(REGEX REPLACE "\n.*" "" version "${version}")
    string(REPLACE ";" "," version "${version}")  # a list's separator in CMake
    string(STRIP "${version}" version)
  endif()
  if(version)
    list(APPEND CPACK_SORTDEMO_UNPACKAGED "${file} (${version})")
  else()
    list(APPEND CPACK_SORTDEMO_UNPACKAGED "${file}")
  endif()
endforeach()
list(SORT CPACK_SORTDEMO_TOOLCHAIN)
list(REMOVE_DUPLICATES CPACK_SORTDEMO_TOOLCHAIN)
list(SORT CPACK_SORTDEMO_UNPACKAGED)
list(REMOVE_DUPLICATES CPACK_SORTDEMO_UNPACKAGED)
if(CPACK_SORTDEMO_UNPACKAGED)
  list(JOIN CPACK_SORTDEMO_UNPACKAGED "\n  " unpackaged)
  message(WARNING "No Debian package provides these files of the build, so its record names them "
    "by path alone, and a rebuild from the record must find them some other way:\n  ${unpackaged}")
endif()

file(STRINGS /etc/os-release release REGEX "^PRETTY_NAME=")
string(REGEX REPLACE "^PRETTY_NAME=\"?([^\"]*)\"?$" "\\1" release "${release}")
file(STRINGS /etc/debian_version point_release LIMIT_COUNT 1)
set(CPACK_SORTDEMO_RELEASE "${release}, ${point_release}")
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE CPACK_SORTDEMO_ARCHITECTURE
  OUTPUT_STRIP_TRAILING_WHITESPACE)
list(APPEND CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/write_toolchain_record.cmake)
