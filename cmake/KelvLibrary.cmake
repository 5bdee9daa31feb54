# kelv_folder_library(name [OBJECT] dir...): a static library (an object
# library with OBJECT) of every .cpp directly in the given folders. New source
# files join their folder's library on the next configure, so adding a module
# never means editing a shared list.
function(kelv_folder_library name)
  cmake_parse_arguments(ARG "OBJECT" "" "" ${ARGN})
  set(kind STATIC)
  if(ARG_OBJECT)
    set(kind OBJECT)
  endif()
  set(sources)
  foreach(dir IN LISTS ARG_UNPARSED_ARGUMENTS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// this library has no modules yet\n")
    list(APPEND sources ${stub})
  endif()
  add_library(${name} ${kind} ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()
