# Warnings as errors on every target of the project.
function(zarnel_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /WX /utf-8 /permissive-)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror)
    # GCC 12 reports -Wrestrict inside libstdc++'s string concatenation at -O2
    # (a known false positive, GCC bug 105329); it says nothing of our code.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
       AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
  endif()
endfunction()

# On 32-bit x86 single-precision results must not carry x87 excess precision.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86)$" AND NOT MSVC)
  add_compile_options(-msse2 -mfpmath=sse)
endif()

# A native test program's sources are compiled eight to one unit: they share
# the heavy GoogleTest and GoogleMock headers and their instantiations, which
# otherwise take most of each build's time (the native suites are built three
# times over). That takes a third off the native build's CPU time, which is
# what counts on a machine of two CPUs.
function(zarnel_unity_tests target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
endfunction()
