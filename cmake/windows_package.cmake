# What Windows users get: one folder, the programs at its top beside the launcher to double-click,
# a README in Traditional Chinese and English and the licence, as plain text files in CR LF.
# Each is also laid beside the program in the build tree, where the tests run it.
configure_file(packaging/windows/README.txt README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(packaging/windows/run-sortdemo.cmd run-sortdemo.cmd @ONLY NEWLINE_STYLE CRLF)
configure_file(packaging/windows/watch-sortdemo.cmd watch-sortdemo.cmd @ONLY NEWLINE_STYLE CRLF)
install(TARGETS sortdemo sortdemo-passes DESTINATION .)
install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt
  ${PROJECT_BINARY_DIR}/run-sortdemo.cmd ${PROJECT_BINARY_DIR}/watch-sortdemo.cmd DESTINATION .)

# Explorer's Details tab: each program's version information, from the project's version.
enable_language(RC)
target_sources(sortdemo PRIVATE src/sortdemo.rc)
target_sources(sortdemo-passes PRIVATE src/sortdemo.rc)
target_compile_definitions(sortdemo-passes
  PRIVATE $<$<COMPILE_LANGUAGE:RC>:SORTDEMO_PROGRAM_PASSES>)
set_property(SOURCE src/sortdemo.rc APPEND PROPERTY COMPILE_DEFINITIONS
  SORTDEMO_VERSION_MAJOR=${PROJECT_VERSION_MAJOR} SORTDEMO_VERSION_MINOR=${PROJECT_VERSION_MINOR})

set(CPACK_GENERATOR ZIP)
