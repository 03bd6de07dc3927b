# Fails unless IMAGE is a small 32-bit x86 console program that runs on a stock Windows XP or later:
# it imports only KERNEL32.dll and msvcrt.dll, and from KERNEL32.dll only what XP's headers declare;
# it asks for no subsystem newer than XP's 5.1; it stays within 24 KiB; when STRIPPED is true, it
# carries no symbol table. CXX is the compiler whose <windows.h> tells what XP has.
execute_process(COMMAND ${OBJDUMP} -p ${IMAGE} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} could not read ${IMAGE}")
endif()

set(problems "")
if(NOT headers MATCHES "file format pei-i386" OR NOT headers MATCHES "Magic[ \t]+010b")
  list(APPEND problems "not a PE32 image for Intel 80386")
endif()
if(NOT headers MATCHES "Subsystem[ \t]+00000003")
  list(APPEND problems "not a console-subsystem program")
endif()
if(STRIPPED AND NOT headers MATCHES "symbols stripped")
  list(APPEND problems "not stripped")
endif()

string(REGEX MATCH "MajorSubsystemVersion[ \t]+([0-9]+)" _ "${headers}")
set(major ${CMAKE_MATCH_1})
string(REGEX MATCH "MinorSubsystemVersion[ \t]+([0-9]+)" _ "${headers}")
set(subsystem_version "${major}.${CMAKE_MATCH_1}")
if(subsystem_version VERSION_GREATER 5.1)
  list(APPEND problems "asks for subsystem version ${subsystem_version}; Windows XP is 5.1")
endif()

# An image this small has no room for iostreams and their locale machinery: if it grows past
# this, something large has come back in.
file(SIZE ${IMAGE} size)
message(STATUS "${IMAGE}: ${size} bytes")
if(size GREATER 24576)
  list(APPEND problems "${size} bytes, more than 24 KiB")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
list(TRANSFORM imports REPLACE "DLL Name: " "")
list(TRANSFORM imports TOLOWER)
list(REMOVE_ITEM imports kernel32.dll msvcrt.dll)
if(imports)
  list(APPEND problems "imports DLLs a stock Windows may lack: ${imports}")
endif()

# The functions taken from KERNEL32.dll: the rows of its import table, up to the blank line.
string(REGEX MATCH "DLL Name: KERNEL32.dll\n[^\n]*\n(([^\n]+\n)*)" _ "${headers}")
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*\n" functions "${CMAKE_MATCH_1}")
list(TRANSFORM functions STRIP)
if(NOT functions)
  list(APPEND problems "no import table of KERNEL32.dll found")
endif()
# Each is looked up in <windows.h> as Windows XP's SDK would have it: a function added later is
# not declared there, and the compiler names it.
set(probe "${CMAKE_CURRENT_BINARY_DIR}/imports_of_windows_xp.c")
set(probe_code "#include <windows.h>\nvoid *const imported[] = {\n")
foreach(function IN LISTS functions)
  string(APPEND probe_code "  (void *)&${function},\n")
endforeach()
string(APPEND probe_code "};\n")
file(WRITE ${probe} "${probe_code}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${CXX} -x c -fsyntax-only -D_WIN32_WINNT=0x0501 ${probe}
  RESULT_VARIABLE not_on_xp ERROR_VARIABLE undeclared)
if(not_on_xp)
  string(REGEX MATCHALL "'[A-Za-z0-9_]+' undeclared" missing "${undeclared}")
  list(TRANSFORM missing REPLACE "' undeclared" "")
  list(TRANSFORM missing REPLACE "'" "")
  if(NOT missing)
    set(missing "${undeclared}")  # not a missing name: show what the compiler said
  endif()
  list(APPEND problems "imports from KERNEL32.dll what Windows XP lacks: ${missing}")
endif()

if(problems)
  list(JOIN problems "; " problems)
  message(FATAL_ERROR "${IMAGE}: ${problems}")
endif()
