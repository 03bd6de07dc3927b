# Run by CPack once it has made the .deb: adds the Built-Using field, for which CPack has no
# variable, and packs the package again with dpkg-deb, as reproducibly as CPack packed it.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$" OR NOT CPACK_SORTDEMO_BUILT_USING)
    continue()
  endif()
  set(tree ${package}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb --raw-extract ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(READ ${tree}/DEBIAN/control control)
  if(NOT control MATCHES "\nBuilt-Using:")
    string(REGEX REPLACE "\nDescription:" "\nBuilt-Using: ${CPACK_SORTDEMO_BUILT_USING}\nDescription:"
      control "${control}")
  endif()
  file(WRITE ${tree}/DEBIAN/control "${control}")
  # Owned by root, compressed as CPack compresses, times clamped to SOURCE_DATE_EPOCH.
  execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip --build ${tree} ${package}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
