# Builds the page with Vite on every `cmake --build` whose inputs changed, so the executable always
# embeds the current page. Output: ${RIVO_FRONTEND_DIST}.
set(RIVO_FRONTEND_DIR "${CMAKE_SOURCE_DIR}/frontend")
set(RIVO_FRONTEND_DIST "${CMAKE_BINARY_DIR}/frontend-dist")
set(RIVO_FRONTEND_STAMP "${CMAKE_BINARY_DIR}/frontend-dist.stamp")

find_program(NPM_EXECUTABLE npm REQUIRED)

file(GLOB_RECURSE RIVO_FRONTEND_SOURCES CONFIGURE_DEPENDS
  "${RIVO_FRONTEND_DIR}/*.ts" "${RIVO_FRONTEND_DIR}/*.tsx" "${RIVO_FRONTEND_DIR}/*.css"
  "${RIVO_FRONTEND_DIR}/*.html" "${RIVO_FRONTEND_DIR}/*.json" "${CMAKE_SOURCE_DIR}/assets/*")
# The executable embeds the application's page only; test pages are served by the test host
# (src/tests/page_host), which loads a page folder at run time.
list(FILTER RIVO_FRONTEND_SOURCES EXCLUDE REGEX "/node_modules/|\\.test\\.tsx?$")

# Build constants of the page (backend address and key); scripts/run and the test suites set them.
set(RIVO_PAGE_ENV "" CACHE STRING "Extra VITE_* assignments for the page build, separated by ;")
# The constants are baked into the page, so a change of them must rebuild it: they go into a file
# that the page build depends on (rewritten only when its content changes).
set(RIVO_PAGE_ENV_FILE "${CMAKE_BINARY_DIR}/frontend-page-env.txt")
file(CONFIGURE OUTPUT "${RIVO_PAGE_ENV_FILE}" CONTENT "${RIVO_PAGE_ENV}\n")

add_custom_command(
  OUTPUT "${RIVO_FRONTEND_STAMP}"
  COMMAND ${CMAKE_COMMAND} -E env RIVO_FRONTEND_DIST=${RIVO_FRONTEND_DIST} ${RIVO_PAGE_ENV}
          ${NPM_EXECUTABLE} run --silent build -- --logLevel warn
  COMMAND ${CMAKE_COMMAND} -E touch "${RIVO_FRONTEND_STAMP}"
  WORKING_DIRECTORY "${RIVO_FRONTEND_DIR}"
  DEPENDS ${RIVO_FRONTEND_SOURCES} "${RIVO_PAGE_ENV_FILE}"
  COMMENT "Building the page (Vite)"
  VERBATIM)
add_custom_target(rivo_frontend DEPENDS "${RIVO_FRONTEND_STAMP}")
