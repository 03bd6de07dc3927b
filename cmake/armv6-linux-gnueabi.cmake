# Cross-compiles for 32-bit ARM Linux from ARMv6 with its floating-point unit on (Raspberry Pi 1
# and Zero, and every later board on Raspberry Pi OS's or Debian's armhf release).
# Not with Debian's armhf compiler: its C library and C++ runtime, which a static program carries
# whole, are built for ARMv7 in Thumb-2, and stop at their first instruction on an ARMv6. Debian's
# armel ones are built for ARMv5TE in ARM mode, which ARMv6 runs; the programs' own code is
# compiled for ARMv6 with VFP instructions, in the calling convention those libraries share
# (softfp). Static, the programs need none of the board's own libraries, so that convention is
# theirs alone.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv6l)  # as uname -m says on the oldest board
set(SORTDEMO_DEBIAN_ARCHITECTURE armhf)

set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)
set(CMAKE_C_FLAGS_INIT "-march=armv6+fp -mfloat-abi=softfp -marm")
set(CMAKE_CXX_FLAGS_INIT "-march=armv6+fp -mfloat-abi=softfp -marm")

set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
