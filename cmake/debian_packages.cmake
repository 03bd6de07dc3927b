# What Debian says of the files a build uses: which packages installed each, at which version.

# Sets `variable` to what dpkg-query's `format` gives for each Debian package that installed the
# file at `path`, or to an empty list where none did (a tool from pip or a tarball, say, or a file
# that a local diversion replaced): the build goes on either way, and the caller says what it
# could not name. dpkg's database may know the file by its name on either side of the /usr merge
# (/lib or /usr/lib), and a link by its own name.
function(debian_package_fields path format variable)
  file(REAL_PATH ${path} real)
  set(names ${real} ${path})  # the file itself first, then a link's own package
  foreach(name IN ITEMS ${real} ${path})
    if(name MATCHES "^/usr(/.*)")
      list(APPEND names ${CMAKE_MATCH_1})
    else()
      list(APPEND names /usr${name})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  foreach(name IN LISTS names)
    debian_owners_of(${name} owners)
    if(owners)
      set(fields "")
      foreach(owner IN LISTS owners)
        execute_process(COMMAND dpkg-query -W -f=${format} ${owner}
          OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        list(APPEND fields "${value}")
      endforeach()
      set(${variable} "${fields}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${variable} "" PARENT_SCOPE)
endfunction()

# Sets `variable` to the packages whose copy of the file is the one at `path`, as dpkg answers
# for it, a line each:
#   "PACKAGE[, PACKAGE...]: PATH"     every package that lists the file ("libc6-dev:amd64" keeps
#                                     its architecture, for a package installed for two);
#   "diversion by PACKAGE from: PATH" the others' copies are moved away, so the file at PATH is
#   "local diversion from: PATH"      that package's, or, diverted locally, nobody's;
#   "... to: OTHER_PATH"              where the moved copies went.
function(debian_owners_of path variable)
  set(owners "")
  execute_process(COMMAND dpkg-query --search ${path}
    OUTPUT_VARIABLE answer RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    set(${variable} "" PARENT_SCOPE)
    return()
  endif()
  string(REPLACE "\n" ";" lines "${answer}")
  set(diverted FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^diversion by ([^ ]+) from: (.*)$" AND CMAKE_MATCH_2 STREQUAL path)
      set(diverted TRUE)
      set(diverter ${CMAKE_MATCH_1})
    elseif(line MATCHES "^local diversion from: (.*)$" AND CMAKE_MATCH_1 STREQUAL path)
      set(diverted TRUE)
      set(diverter "")
    elseif(line MATCHES "^([^ ]+(, [^ ]+)*): (.*)$" AND CMAKE_MATCH_3 STREQUAL path)
      string(REPLACE ", " ";" listed "${CMAKE_MATCH_1}")
      list(APPEND owners ${listed})
    endif()
  endforeach()
  if(diverted)
    set(kept "")
    foreach(owner IN LISTS owners)
      string(REGEX REPLACE ":.*" "" name ${owner})
      if(name STREQUAL diverter)
        list(APPEND kept ${owner})
      endif()
    endforeach()
    set(owners ${kept})
  endif()
  set(${variable} "${owners}" PARENT_SCOPE)
endfunction()
