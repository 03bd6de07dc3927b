# Read by CPack before each package it makes: what the package holds, and its file times.

# The .deb carries Debian's own copyright file and changelog, the tarball the plain licence:
# each installs the program's component and one of its own from the same build.
list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 build_dir)
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS ${build_dir} sortdemo program / ${build_dir} sortdemo debian /)
elseif(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_INSTALL_CMAKE_PROJECTS ${build_dir} sortdemo program / ${build_dir} sortdemo licence /)
endif()

# The time stamps in the packages are the commit's, so that the same commit packs to the same
# bytes. A SOURCE_DATE_EPOCH set in the environment is honoured as it is.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C ${CPACK_SORTDEMO_SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND epoch)
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  endif()
endif()
# A zip stores local time: without this, the builder's time zone would be in it.
set(ENV{TZ} UTC)
