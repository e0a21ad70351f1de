# The set-up both installed-driver road scripts share: a fresh work folder, the host root
# that keeps printer data between the tools' processes, and `run`, which runs one tool in
# that root and stops the script when it fails (its output is left in `out`).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(root ${WORK}/root)
set(env ${CMAKE_COMMAND} -E env QV_HOST_ROOT=${root})

function(run what)
  execute_process(COMMAND ${env} ${EMULATOR} ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} (${rc}): ${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()
