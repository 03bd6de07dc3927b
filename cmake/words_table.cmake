# sortdemo-passes' words in every language of po/: the template's English and each catalog's
# language, made into a header at build time (cmake/words_table.py says why), and its table of
# Big5, which a target gets by linking sortdemo_words. A language is added by adding its catalog.
file(GLOB catalogs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/*.po)
set(words_template ${PROJECT_SOURCE_DIR}/po/sortdemo-passes.pot)
set(words_table_dir ${PROJECT_BINARY_DIR}/generated)
set(words_table ${words_table_dir}/words_table.hpp)
add_custom_command(OUTPUT ${words_table}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${words_table_dir}
  # Debian's own python3, which sees python3-polib: a python3 earlier on PATH (pyenv's) may not.
  # Big5 for the Windows program and a zh_TW.BIG5 terminal.
  COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/cmake/words_table.py ${words_table}
    ${words_template} ${catalogs} --big5 zh_TW
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/words_table.py ${words_template} ${catalogs}
  COMMENT "Making the table of sortdemo-passes' words from po/")
add_custom_target(words_table DEPENDS ${words_table})
add_library(sortdemo_words INTERFACE)
target_include_directories(sortdemo_words INTERFACE ${words_table_dir})
add_dependencies(sortdemo_words words_table)

# The Linux programs' table of Big5, which cmake/big5_table.py says why they carry.
set(big5_table ${words_table_dir}/big5_table.hpp)
add_custom_command(OUTPUT ${big5_table}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${words_table_dir}
  COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/cmake/big5_table.py ${big5_table}
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/big5_table.py
  COMMENT "Making the table of Big5")
add_custom_target(big5_table DEPENDS ${big5_table})
add_dependencies(sortdemo_words big5_table)
