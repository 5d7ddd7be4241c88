# Project-wide warning set; RIVO_WERROR turns them into errors (CI does).
add_library(rivo_warnings INTERFACE)
target_compile_options(rivo_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
  -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual -Wconversion -Wsign-conversion
  -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough)
# Third-party headers come in as system headers (imported targets and /usr/include), so their own
# warnings stay silent. GCC's flow-based checks, though, run after inlining and report library code
# inlined into ours at -O2 and above, system header or not: GCC 12 takes std::string's and
# std::vector's own copies for overlapping, oversized or out-of-bounds ones, a variant's destructor
# for freeing a non-heap object, and Boost.Asio's scheduler for a null dereference — dozens of
# lines of library internals in every release build. These checks need the optimizer's view of the
# code, which the Debug builds (where CI treats warnings as errors) do not have; optimized builds
# leave them out.
set(RIVO_OPTIMIZED_GCC "$<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<CONFIG:Debug>>>")
target_compile_options(rivo_warnings INTERFACE
  "$<${RIVO_OPTIMIZED_GCC}:-Wno-restrict;-Wno-array-bounds;-Wno-stringop-overflow;-Wno-free-nonheap-object;-Wno-null-dereference>")
if(RIVO_WERROR)
  target_compile_options(rivo_warnings INTERFACE -Werror)
endif()

# Targets that compile third-party or generated code use this instead.
add_library(rivo_relaxed_warnings INTERFACE)
target_compile_options(rivo_relaxed_warnings INTERFACE -Wall)
