# What the comparisons of the Windows build with the Linux build share: each build's tarquel
# run in a folder of its own, ${OUT}/linux and ${OUT}/windows, and the files both wrote there
# compared. The including script sets LINUX_PROGRAM, WINDOWS_PROGRAM, WINE and OUT.

# tarquel(<linux|windows> <word>...): runs that build's tarquel with the words in its folder,
# which must exist; the Windows build runs under Wine and is given each word with backslashes
# for slashes. Sets status, out and err.
function(tarquel side)
  if(side STREQUAL linux)
    set(command "${LINUX_PROGRAM}")
    set(words ${ARGN})
  else()
    set(command ${WINE} "${WINDOWS_PROGRAM}")
    set(words "")
    foreach(word IN LISTS ARGN)
      string(REPLACE "/" "\\" word "${word}")
      list(APPEND words "${word}")
    endforeach()
  endif()
  execute_process(COMMAND ${command} ${words} WORKING_DIRECTORY "${OUT}/${side}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(status "${status}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# expect_success(<side> <word>...): tarquel(<side> <word>...), stopping the test unless it
# exits with 0.
function(expect_success side)
  tarquel(${side} ${ARGN})
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the ${side} build's tarquel ${ARGN} exits with ${status}:\n${out}${err}")
  endif()
endfunction()

# expect_same_files(<at least>): both builds wrote files of the same names into their folders,
# at least that many, with the same bytes. Sets count to their number.
function(expect_same_files least)
  file(GLOB_RECURSE linux_files RELATIVE "${OUT}/linux" "${OUT}/linux/*")
  file(GLOB_RECURSE windows_files RELATIVE "${OUT}/windows" "${OUT}/windows/*")
  list(SORT linux_files)
  list(SORT windows_files)
  if(NOT linux_files STREQUAL windows_files)
    message(FATAL_ERROR "the builds wrote other files:\n  linux: ${linux_files}\n  windows: ${windows_files}")
  endif()
  list(LENGTH linux_files count)
  if(count LESS least)
    message(FATAL_ERROR "only ${count} files were written: ${linux_files}")
  endif()
  set(different "")
  foreach(name IN LISTS linux_files)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}/linux/${name}" "${OUT}/windows/${name}"
                    RESULT_VARIABLE differs)
    if(differs)
      list(APPEND different "${name}")
    endif()
  endforeach()
  if(different)
    message(FATAL_ERROR "the Windows build writes other bytes than the Linux build in: ${different}\n"
                        "(compare the files under ${OUT})")
  endif()
  set(count ${count} PARENT_SCOPE)
endfunction()
