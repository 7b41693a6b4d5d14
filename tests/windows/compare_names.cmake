# cmake -DLINUX_PROGRAM=... -DWINDOWS_PROGRAM=... -DWINE=... -DDRAWING=... -DOUT=... -P compare_names.cmake
cmake_minimum_required(VERSION 3.20)
# File names as people type them (accents, CJK, emoji, spaces) through run, -o, --record, play
# and --out-dir: both builds are given the same names in folders of their own, the Windows
# build with backslashes, and must write the same files with the same bytes. Names that
# differ only in case are one file on Windows: there -o naming the input that way is refused,
# and so are two inputs that --out-dir would write to one file.
include(${CMAKE_CURRENT_LIST_DIR}/both_builds.cmake)
file(REMOVE_RECURSE "${OUT}")

# Each entry: a folder ("." for none) and a drawing's name in it.
set(names
  ".|plain.svg"
  "Déjà vu|café crème.svg"
  "图纸|图 一.svg"
  "emoji 😀|🎨 drawing.svg"
  "two  spaces|a  b c.svg")

foreach(side linux windows)
  set(inputs "")
  foreach(entry IN LISTS names)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 folder)
    list(GET entry 1 name)
    file(MAKE_DIRECTORY "${OUT}/${side}/${folder}")
    file(COPY_FILE "${DRAWING}" "${OUT}/${side}/${folder}/${name}")
    set(input "${folder}/${name}")
    list(APPEND inputs "${input}")
    expect_success(${side} run straighten "${input}" --set degree=50 -o "${folder}/out ${name}"
                   --record "${folder}/${name}.json")
    expect_success(${side} play "${folder}/${name}.json" "${input}" -o "${folder}/played ${name}")
  endforeach()
  file(MAKE_DIRECTORY "${OUT}/${side}/résultats 結果")
  expect_success(${side} run reverse-path ${inputs} --out-dir "résultats 結果")
endforeach()

expect_same_files(25)

# Case: on Windows "Case.svg" and "CASE.svg" are one file.
file(MAKE_DIRECTORY "${OUT}/windows/case" "${OUT}/windows/case/a" "${OUT}/windows/case/b")
file(COPY_FILE "${DRAWING}" "${OUT}/windows/case/Case.svg")
file(COPY_FILE "${DRAWING}" "${OUT}/windows/case/a/Name.svg")
file(COPY_FILE "${DRAWING}" "${OUT}/windows/case/b/NAME.svg")
tarquel(windows run straighten case/Case.svg -o case/CASE.svg)
if(NOT status EQUAL 2 OR NOT err MATCHES "is the input file")
  message(FATAL_ERROR "-o naming the input in other case: exit ${status}, not 2 with 'is the input file':\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${DRAWING}" "${OUT}/windows/case/Case.svg"
                RESULT_VARIABLE changed)
if(changed)
  message(FATAL_ERROR "-o naming the input in other case changed the input")
endif()
tarquel(windows run straighten case/a/Name.svg case/b/NAME.svg --out-dir case/out)
if(NOT status EQUAL 2 OR NOT err MATCHES "would both be written to")
  message(FATAL_ERROR "--out-dir with inputs named alike but for case: exit ${status}, not 2 with "
                      "'would both be written to':\n${err}")
endif()
# On a console the names show as typed, whatever its code page: Wine gives the program a
# console where a terminal runs it (here one of script's), which shows the UTF-8 of what the
# program writes there as UTF-16.
find_program(SCRIPT script)
if(SCRIPT)
  execute_process(COMMAND ${SCRIPT} -qc "'${WINE}' '${WINDOWS_PROGRAM}' run straighten '图纸\\无é.svg'" /dev/null
                  WORKING_DIRECTORY "${OUT}/windows" OUTPUT_VARIABLE console ERROR_VARIABLE console)
  string(FIND "${console}" "图纸\\无é.svg" shown)
  if(shown LESS 0)
    message(FATAL_ERROR "the console does not show the name as typed:\n${console}")
  endif()
else()
  message(STATUS "script is missing: the names on a console are not looked at")
endif()
message(STATUS "${count} files written under typed names: the same names and bytes from both builds")
