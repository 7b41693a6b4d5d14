# Tarquel Studio in the browser: the first paint of 100,000 small paths, and from a dialog's
# opening to its first painted preview and from a slider's release to the redrawn document, for
# each filter dialog, on 300 selected paths of 50 curves and on 10,000 of 8
# (bench/studio/studio_bench.js). It needs
# playwright-core, which the studio's tests install: run `ctest -R studio_node` once, then
# `cmake --build <dir> --target studio_bench`.
if(NOT WIN32 AND TARGET tarquel_studio)
  find_program(TARQUEL_NODE node)
  if(TARQUEL_NODE)
    add_custom_target(studio_bench
      COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${CMAKE_BINARY_DIR}/tests/studio/node/node_modules
              ${TARQUEL_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/studio/studio_bench.js $<TARGET_FILE:tarquel>
      DEPENDS tarquel
      USES_TERMINAL)
  endif()
endif()
