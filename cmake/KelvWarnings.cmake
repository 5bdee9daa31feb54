# Messages are formatted into fixed buffers on purpose (bounded snprintf), so
# a possible truncation is expected, not a fault.
add_compile_options(-Wall -Wextra -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wshadow=local -Wno-format-truncation)
endif()
option(KELV_WERROR "Treat warnings as errors" ON)
if(KELV_WERROR)
  add_compile_options(-Werror)
endif()
