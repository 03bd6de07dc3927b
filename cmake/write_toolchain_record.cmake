# Run by CPack after cmake/repack.cmake: writes sortdemo-VERSION.toolchain beside the packages, the
# Debian release and the packages of the toolchain that made them (cmake/toolchain_record.cmake),
# and its checksum. The zip comes from another build than the .deb and the tarball: each package
# made into the same folder adds its build's toolchain, and a package's newer version replaces its
# older.
set(folder ${CPACK_PACKAGE_DIRECTORY})  # where CPack puts the packages once this has run
set(name sortdemo-${CPACK_PACKAGE_VERSION}.toolchain)

# Sets `variable` to this build's entries and those of the record's `field` that name another
# package or file (an entry's first word).
function(merged_entries field ours variable)
  set(entries ${ours})
  set(names ${ours})
  list(TRANSFORM names REPLACE " .*" "")
  if(EXISTS ${folder}/${name})
    file(STRINGS ${folder}/${name} lines)
    set(in_field FALSE)
    foreach(line IN LISTS lines)
      if(line MATCHES "^ (.*)$")
        set(entry ${CMAKE_MATCH_1})
        string(REGEX REPLACE " .*" "" entry_name "${entry}")
        if(in_field AND NOT entry_name IN_LIST names)
          list(APPEND entries "${entry}")
        endif()
      else()
        string(FIND "${line}" "${field}:" at)
        if(at EQUAL 0)
          set(in_field TRUE)
        else()
          set(in_field FALSE)
        endif()
      endif()
    endforeach()
  endif()
  list(SORT entries)
  set(${variable} "${entries}" PARENT_SCOPE)
endfunction()

merged_entries(Installed-Build-Depends "${CPACK_SORTDEMO_TOOLCHAIN}" packaged)
merged_entries(Unpackaged-Build-Files "${CPACK_SORTDEMO_UNPACKAGED}" unpackaged)
list(JOIN packaged "\n " listed)
set(unlisted "")
if(unpackaged)
  list(JOIN unpackaged "\n " unlisted)
  set(unlisted "Unpackaged-Build-Files:\n ${unlisted}\n")
endif()

file(WRITE ${folder}/${name} "\
Source: sortdemo
Version: ${CPACK_PACKAGE_VERSION}
Build-Release: ${CPACK_SORTDEMO_RELEASE}
Build-Architecture: ${CPACK_SORTDEMO_ARCHITECTURE}
Installed-Build-Depends:
 ${listed}
${unlisted}")
file(SHA256 ${folder}/${name} checksum)
file(WRITE ${folder}/${name}.sha256 "${checksum}  ${name}\n")
