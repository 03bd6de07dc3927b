# Run by CPack after cmake/repack.cmake: writes sortdemo-VERSION.buildinfo beside the packages, the
# Debian release and the packages of the toolchain that made them (cmake/buildinfo.cmake), and
# its checksum. The zip comes from another build than the .deb and the tarball: each package made
# into the same folder adds its build's toolchain, and a package's newer version replaces its older.
set(folder ${CPACK_PACKAGE_DIRECTORY})  # where CPack puts the packages once this has run
set(name sortdemo-${CPACK_PACKAGE_VERSION}.buildinfo)

set(entries ${CPACK_SORTDEMO_TOOLCHAIN})
set(ours ${entries})
list(TRANSFORM ours REPLACE " .*" "")
if(EXISTS ${folder}/${name})
  file(STRINGS ${folder}/${name} earlier REGEX "^ ")
  foreach(entry IN LISTS earlier)
    string(STRIP "${entry}" entry)
    string(REGEX REPLACE " .*" "" earlier_package "${entry}")
    if(NOT earlier_package IN_LIST ours)
      list(APPEND entries "${entry}")
    endif()
  endforeach()
endif()
list(SORT entries)
list(JOIN entries "\n " listed)

file(WRITE ${folder}/${name} "\
Source: sortdemo
Version: ${CPACK_PACKAGE_VERSION}
Build-Release: ${CPACK_SORTDEMO_RELEASE}
Build-Architecture: ${CPACK_SORTDEMO_ARCHITECTURE}
Installed-Build-Depends:
 ${listed}
")
file(SHA256 ${folder}/${name} checksum)
file(WRITE ${folder}/${name}.sha256 "${checksum}  ${name}\n")
