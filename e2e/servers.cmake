# The Windows side of the end-to-end runs: the stand-in host servers and the
# driver that runs a scenario against a program.

function(zarnel_e2e_program target)
  target_compile_definitions(${target} PRIVATE UNICODE _UNICODE)
  zarnel_warnings(${target})
  if(MINGW)
    target_compile_options(${target} PRIVATE -municode)
    target_link_options(${target} PRIVATE -municode -static -static-libgcc -static-libstdc++)
  endif()
endfunction()

add_library(zarnel_e2e_com STATIC servers/com_registration.cpp servers/standin_ids.cpp servers/floor_object.cpp
  servers/cad_window.cpp)
zarnel_room(zarnel_e2e_com HEADERS e2e/servers/com_registration.h e2e/servers/standin_ids.h
  e2e/servers/floor_object.h e2e/servers/cad_window.h e2e/servers/run_objects.h)
target_link_libraries(zarnel_e2e_com PUBLIC zarnel_com_server zarnel_standin zarnel_e2e_scenario zarnel_win32_handles
  ole32 oleaut32 uuid advapi32)
target_compile_definitions(zarnel_e2e_com PUBLIC UNICODE _UNICODE)
zarnel_warnings(zarnel_e2e_com)

add_executable(zarnel_standin_server servers/standin_server.cpp servers/tracing_object.cpp servers/busy_filter.cpp
  servers/cad_dispatch.cpp servers/cad_type_library.cpp)
zarnel_room(zarnel_standin_server HEADERS e2e/servers/busy_filter.h e2e/servers/tracing_object.h
  e2e/servers/cad_dispatch.h e2e/servers/cad_type_library.h)
target_link_libraries(zarnel_standin_server PRIVATE zarnel_e2e_models zarnel_e2e_com zarnel_com zarnel_platform_conversions)
zarnel_e2e_program(zarnel_standin_server)

add_executable(zarnel_e2e_driver driver/driver.cpp driver/processes.cpp driver/pictures.cpp driver/timings.cpp)
zarnel_room(zarnel_e2e_driver FOLDERS e2e/driver)
target_link_libraries(zarnel_e2e_driver PRIVATE zarnel_e2e_scenario zarnel_e2e_com zarnel_window_finder user32 gdi32)
zarnel_e2e_program(zarnel_e2e_driver)
