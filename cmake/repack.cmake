# Run by CPack once it has made the packages, before it writes their checksums: packs each again
# so that its bytes owe nothing to whoever built it. Every entry is owned by root, directories and
# programs are 0755 and other files 0644, whatever the builder's user and umask (CPack takes both
# from the files it packs). The .deb also gets its Built-Using field, for which CPack has no
# variable. Times stay as CPack set them, clamped to SOURCE_DATE_EPOCH where that is set.
include(${CMAKE_CURRENT_LIST_DIR}/installed_size.cmake)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  set(tree ${package}.tree)
  file(REMOVE_RECURSE ${tree})
  file(MAKE_DIRECTORY ${tree})
  if(package MATCHES "\\.deb$")
    execute_process(COMMAND dpkg-deb --raw-extract ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  elseif(package MATCHES "\\.tar\\.gz$")
    execute_process(COMMAND tar -xzf ${package} -C ${tree} COMMAND_ERROR_IS_FATAL ANY)
  elseif(package MATCHES "\\.zip$")
    execute_process(COMMAND unzip -q ${package} -d ${tree} COMMAND_ERROR_IS_FATAL ANY)
  else()
    message(FATAL_ERROR "repack.cmake: no rule for ${package}")
  endif()
  # X: search for directories, and execution for what was executable already.
  execute_process(COMMAND chmod -R u=rwX,go=rX ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${package})
  file(GLOB top RELATIVE ${tree} ${tree}/*)

  if(package MATCHES "\\.deb$")
    file(READ ${tree}/DEBIAN/control control)
    if(CPACK_SORTDEMO_BUILT_USING AND NOT control MATCHES "\nBuilt-Using:")
      string(REGEX REPLACE "\nDescription:"
        "\nBuilt-Using: ${CPACK_SORTDEMO_BUILT_USING}\nDescription:" control "${control}")
    endif()
    # The installed size as Debian counts it, where CPack's depends on the filesystem it packed
    # on.
    installed_size(${tree} kib)
    string(REGEX REPLACE "\nInstalled-Size: [0-9]+" "\nInstalled-Size: ${kib}" control "${control}")
    file(WRITE ${tree}/DEBIAN/control "${control}")
    file(CHMOD ${tree}/DEBIAN/control PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    # Compressed as CPack compresses; dpkg-deb clamps the times to SOURCE_DATE_EPOCH itself.
    execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip --build ${tree} ${package}
      OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  elseif(package MATCHES "\\.tar\\.gz$")
    set(clamp "")
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
      set(clamp --mtime=@$ENV{SOURCE_DATE_EPOCH} --clamp-mtime)  # the top folder is new here
    endif()
    execute_process(
      COMMAND tar --create --format=gnu --sort=name --owner=root:0 --group=root:0 ${clamp}
        -C ${tree} ${top}
      COMMAND gzip -9n
      OUTPUT_FILE ${package} COMMAND_ERROR_IS_FATAL ANY)
  else()
    # -X leaves out the owner and the extra times; a zip's own times are local, and CPack runs
    # with TZ=UTC. Files only, in a fixed order, as CPack lists them.
    execute_process(
      COMMAND find ${top} -type f
      COMMAND env LC_ALL=C sort
      COMMAND zip -X -9 -q ${package} -@
      WORKING_DIRECTORY ${tree} COMMAND_ERROR_IS_FATAL ANY)
  endif()
  file(REMOVE_RECURSE ${tree})
endforeach()
