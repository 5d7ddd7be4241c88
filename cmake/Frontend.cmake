# Builds the page with Vite on every `cmake --build` whose inputs changed, so the executable always
# embeds the current page. Output: ${RIVO_FRONTEND_DIST}.
set(RIVO_FRONTEND_DIR "${CMAKE_SOURCE_DIR}/frontend")
set(RIVO_FRONTEND_DIST "${CMAKE_BINARY_DIR}/frontend-dist")
set(RIVO_FRONTEND_STAMP "${CMAKE_BINARY_DIR}/frontend-dist.stamp")

find_program(NPM_EXECUTABLE npm REQUIRED)

file(GLOB_RECURSE RIVO_FRONTEND_SOURCES CONFIGURE_DEPENDS
  "${RIVO_FRONTEND_DIR}/*.ts" "${RIVO_FRONTEND_DIR}/*.tsx" "${RIVO_FRONTEND_DIR}/*.css"
  "${RIVO_FRONTEND_DIR}/*.html" "${RIVO_FRONTEND_DIR}/*.json" "${CMAKE_SOURCE_DIR}/assets/*")
# Test builds may build another page (a test harness) with the application's build settings.
set(RIVO_PAGE_VITE_CONFIG "" CACHE STRING "Vite config of a test page to embed instead of the application's page")
set(rivo_page_config_args "")
if(RIVO_PAGE_VITE_CONFIG)
  set(rivo_page_config_args --config "${RIVO_PAGE_VITE_CONFIG}")
  list(FILTER RIVO_FRONTEND_SOURCES EXCLUDE REGEX "/node_modules/|\\.test\\.tsx?$")
else()
  list(FILTER RIVO_FRONTEND_SOURCES EXCLUDE REGEX "/node_modules/|/e2e/|\\.test\\.tsx?$")
endif()

# Build constants of the page (backend address and key); scripts/run and the test suites set them.
set(RIVO_PAGE_ENV "" CACHE STRING "Extra VITE_* assignments for the page build, separated by ;")
# The constants are baked into the page, so a change of them must rebuild it: they go into a file
# that the page build depends on (rewritten only when its content changes).
set(RIVO_PAGE_ENV_FILE "${CMAKE_BINARY_DIR}/frontend-page-env.txt")
file(CONFIGURE OUTPUT "${RIVO_PAGE_ENV_FILE}" CONTENT "${RIVO_PAGE_ENV}\n${RIVO_PAGE_VITE_CONFIG}\n")

add_custom_command(
  OUTPUT "${RIVO_FRONTEND_STAMP}"
  COMMAND ${CMAKE_COMMAND} -E env RIVO_FRONTEND_DIST=${RIVO_FRONTEND_DIST} ${RIVO_PAGE_ENV}
          ${NPM_EXECUTABLE} run --silent build -- --logLevel warn ${rivo_page_config_args}
  COMMAND ${CMAKE_COMMAND} -E touch "${RIVO_FRONTEND_STAMP}"
  WORKING_DIRECTORY "${RIVO_FRONTEND_DIR}"
  DEPENDS ${RIVO_FRONTEND_SOURCES} "${RIVO_PAGE_ENV_FILE}"
  COMMENT "Building the page (Vite)"
  VERBATIM)
add_custom_target(rivo_frontend DEPENDS "${RIVO_FRONTEND_STAMP}")
