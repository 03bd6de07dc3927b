# The Installed-Size that Debian's dpkg-gencontrol counts for a package tree, as it is before its
# DEBIAN/control and md5sums are written: dpkg-gencontrol is given a stand-in source package of one
# binary package, since this project builds no Debian source package. Included by repack.cmake;
# `cmake -DTREE=DIR -P installed_size.cmake` prints it, for the package check.

# installed_size(TREE VARIABLE): sets VARIABLE to the count, in KiB.
function(installed_size tree variable)
  set(work ${tree}.counted)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
  execute_process(COMMAND cp -a ${tree} ${work}/tree COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${work}/tree/DEBIAN/control ${work}/tree/DEBIAN/md5sums)
  file(WRITE ${work}/control "Source: counted\nMaintainer: none <none@invalid>\n\n"
    "Package: counted\nArchitecture: all\nDescription: counted\n counted\n")
  file(WRITE ${work}/changelog "counted (0) unstable; urgency=low\n\n  * Counted.\n\n"
    " -- none <none@invalid>  Thu, 01 Jan 1970 00:00:00 +0000\n")
  execute_process(COMMAND dpkg-gencontrol -c${work}/control -l${work}/changelog
      -T${work}/substvars -f${work}/files -P${work}/tree -O
    OUTPUT_VARIABLE fields COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${work})
  if(NOT fields MATCHES "\nInstalled-Size: ([0-9]+)\n")
    message(FATAL_ERROR "installed_size.cmake: dpkg-gencontrol gave no Installed-Size for ${tree}")
  endif()
  set(${variable} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  installed_size(${TREE} kib)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${kib})
endif()
