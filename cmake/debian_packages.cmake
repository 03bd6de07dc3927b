# What Debian says of the files a build uses: which package installed each, at which version.

# Sets `variable` to what dpkg-query's `format` gives for the Debian package that installed
# `path`; fails the configuration where none did, since the build then cannot name what it used.
# dpkg's database may know the file by its name on either side of the /usr merge (/lib or /usr/lib).
function(debian_package_field_of path format variable)
  file(REAL_PATH ${path} real)
  set(names ${real} ${path})  # the file itself first, then a link's own package
  foreach(name IN ITEMS ${real} ${path})
    if(name MATCHES "^/usr(/.*)")
      list(APPEND names ${CMAKE_MATCH_1})
    else()
      list(APPEND names /usr${name})
    endif()
  endforeach()
  foreach(name IN LISTS names)
    execute_process(COMMAND dpkg-query --search ${name}
      OUTPUT_VARIABLE owner OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed)
      # "libc6-dev:amd64: /usr/lib/...": the architecture stays, for a package installed for two.
      string(REGEX REPLACE ": .*" "" owner "${owner}")
      execute_process(COMMAND dpkg-query -W -f=${format} ${owner}
        OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
      set(${variable} "${value}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "no Debian package provides ${path}, which the build uses")
endfunction()
