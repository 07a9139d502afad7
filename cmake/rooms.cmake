# The tree's rooms as the build sees them. Every header is reached from the
# repository's root ("hosts/cad_host.h"), but no target gets the root as an
# include directory: each target lays out its own headers under a folder of
# the build tree, as links, and offers that folder to whoever links it. A
# file that includes a header of a room its target does not link fails to
# compile ("No such file or directory"), so what a room may use is the
# target_link_libraries of its target, not a convention.
#
#   zarnel_room(<target> [FOLDERS <folder>...] [HEADERS <header>...])
#
# FOLDERS: every *.h directly in each folder (relative to the root); HEADERS:
# single headers, for a folder that two rooms share. An executable's room is
# its own; a library's is PUBLIC (INTERFACE for a header-only library).
function(zarnel_room target)
  cmake_parse_arguments(PARSE_ARGV 1 room "" "" "FOLDERS;HEADERS")
  set(root ${CMAKE_BINARY_DIR}/rooms/${target})
  set(headers ${room_HEADERS})
  foreach(folder IN LISTS room_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    list(APPEND headers ${found})
  endforeach()
  # Made anew at each configure, so that a header moved away is gone from it.
  file(REMOVE_RECURSE ${root})
  foreach(header IN LISTS headers)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${header})
      message(FATAL_ERROR "zarnel_room(${target}): no header ${header}")
    endif()
    get_filename_component(folder ${header} DIRECTORY)
    file(MAKE_DIRECTORY ${root}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${header} ${root}/${header} SYMBOLIC)
  endforeach()
  file(MAKE_DIRECTORY ${root})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  elseif(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
