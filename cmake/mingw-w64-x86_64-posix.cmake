# The project's x86-64 mingw-w64 toolchain with the posix thread model
# compilers, whose C++ library has std::mutex (GoogleTest needs it).
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)
set(CMAKE_C_COMPILER ${ZARNEL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZARNEL_MINGW_TRIPLET}-g++-posix)
