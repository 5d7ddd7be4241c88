# Project-wide warning set; RIVO_WERROR turns them into errors (CI does).
add_library(rivo_warnings INTERFACE)
target_compile_options(rivo_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
  -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual -Wconversion -Wsign-conversion
  -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough)
if(RIVO_WERROR)
  target_compile_options(rivo_warnings INTERFACE -Werror)
endif()

# Targets that compile third-party or generated code use this instead.
add_library(rivo_relaxed_warnings INTERFACE)
target_compile_options(rivo_relaxed_warnings INTERFACE -Wall)
