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
  kelv_module_target(${name})
endfunction()

# kelv_module_target(target): counts the target (a module's library or a
# program) among the code held to the module order in its symbols. Its
# module is the folder it is built from.
function(kelv_module_target target)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY KELV_MODULE_TARGETS "${folder}|${target}")
endfunction()

# kelv_write_module_objects(): writes module-objects.txt into the build
# folder, a line for each counted target: its folder, its name and its
# objects. scripts/check-symbols.sh reads it.
function(kelv_write_module_objects)
  get_property(targets GLOBAL PROPERTY KELV_MODULE_TARGETS)
  set(lines "")
  foreach(entry IN LISTS targets)
    string(REPLACE "|" ";" parts ${entry})
    list(GET parts 0 folder)
    list(GET parts 1 target)
    string(APPEND lines "${folder} ${target} $<JOIN:$<TARGET_OBJECTS:${target}>, >\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/module-objects.txt CONTENT "${lines}")
endfunction()
