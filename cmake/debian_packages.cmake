# What Debian says of the files a build uses: which package installed each, at which version.

# Sets `variable` to the Debian package that installed `path`, or to "" where none did. dpkg's
# database may know the file by its name on either side of the /usr merge (/lib or /usr/lib).
function(debian_package_of path variable)
  file(REAL_PATH ${path} real)
  set(names ${real} ${path})  # the file itself first, then a link's own package
  foreach(name IN ITEMS ${real} ${path})
    if(name MATCHES "^/usr(/.*)")
      list(APPEND names ${CMAKE_MATCH_1})
    else()
      list(APPEND names /usr${name})
    endif()
  endforeach()
  set(${variable} "" PARENT_SCOPE)
  foreach(name IN LISTS names)
    execute_process(COMMAND dpkg-query --search ${name}
      OUTPUT_VARIABLE owner OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed)
      # "libc6-dev:amd64: /usr/lib/...": the architecture stays, for a package installed for two.
      string(REGEX REPLACE ": .*" "" owner "${owner}")
      set(${variable} ${owner} PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# Sets `variable` to what dpkg-query's `format` gives for `package`.
function(debian_package_field package format variable)
  execute_process(COMMAND dpkg-query -W -f=${format} ${package}
    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()
