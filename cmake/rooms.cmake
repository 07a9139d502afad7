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

# What ships and what never does. A target of testing/ (the stand-in models,
# the serving side of COM, the headless window, the tests' support) is marked
# with zarnel_never_ships; zarnel_ships(<program>) fails the configure when
# anything the program links, directly or through another target, is so
# marked.
function(zarnel_never_ships target)
  set_property(TARGET ${target} PROPERTY ZARNEL_NEVER_SHIPS TRUE)
endfunction()

function(zarnel_link_closure target out)
  set(seen ${${out}})
  if(target IN_LIST seen OR NOT TARGET ${target})
    return()
  endif()
  list(APPEND seen ${target})
  get_target_property(type ${target} TYPE)
  set(links "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(offered ${target} INTERFACE_LINK_LIBRARIES)
  if(offered)
    list(APPEND links ${offered})
  endif()
  foreach(link IN LISTS links)
    zarnel_link_closure(${link} seen)
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(zarnel_ships target)
  set(closure "")
  zarnel_link_closure(${target} closure)
  foreach(linked IN LISTS closure)
    get_target_property(test_only ${linked} ZARNEL_NEVER_SHIPS)
    if(test_only)
      message(FATAL_ERROR "${target} ships, but links ${linked}, which is for tests only")
    endif()
  endforeach()
endfunction()
