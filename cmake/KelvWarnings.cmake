# Messages are formatted into fixed buffers on purpose (bounded snprintf), so
# a possible truncation is expected, not a fault.
add_compile_options(-Wall -Wextra -Wshadow=local -Wno-missing-field-initializers -Wno-format-truncation)
option(KELV_WERROR "Treat warnings as errors" ON)
if(KELV_WERROR)
  add_compile_options(-Werror)
endif()
