# Runs the randomizer built over the fixture world end to end, logic only,
# in a fresh folder WORK that holds the fixture preset with a fixed seed:
# checks what it prints, the log named after the hash sentence, the graph
# file, and that two runs with the permalink write byte-identical logs.
# PROGRAM: the executable; PRESET: the fixture preset; WORK: the folder.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/presets" "${WORK}/again")
file(READ "${PRESET}" preset)
string(REPLACE "\"randomizerSettings\": {" "\"seed\": 424242,\n    \"randomizerSettings\": {" preset "${preset}")
file(WRITE "${WORK}/presets/seeded.json" "${preset}")

function(run_randomizer folder)
  execute_process(COMMAND "${PROGRAM}" --only-logic --nopause ${ARGN}
                  WORKING_DIRECTORY "${folder}" INPUT_FILE /dev/null
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code)
  if(NOT code STREQUAL "0")
    message(FATAL_ERROR "exit code ${code}\nstdout:\n${out}\nstderr:\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

function(expect_text text)
  string(FIND "${out}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing [${text}] in:\n${out}")
  endif()
endfunction()

run_randomizer("${WORK}" --preset=seeded --mode=classic --graph)
set(expected_start "======== Kelmora Randomizer v1.2.0 ========\n\nPreset: './presets/seeded.json'\nMode: Classic\n\
Armor in item pool: YES\nArmor strength: full\nStat types: HP ATK \n\
Random stats: off (a third each 0.5x, 1x, 1.5x)\nFaster loads: ON\nInstant text: OFF\nEnemies: off\n\n\
Randomizing world...\n")
string(FIND "${out}" "${expected_start}" at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "output does not begin with:\n[${expected_start}]\nbut is:\n[${out}]")
endif()
if(NOT out MATCHES "Spoiler log written into \"\\./([A-Za-z' ]+)\\.json\"\\.\n\nHash sentence: ([A-Za-z' ]+)\n\nPermalink: ([^\n]+/)\n\n\
Share the permalink above with other people to enable them building the exact same seed\\.\n\n$")
  message(FATAL_ERROR "unexpected closing lines:\n[${out}]")
endif()
set(log_name "${CMAKE_MATCH_1}")
set(hash "${CMAKE_MATCH_2}")
set(permalink "${CMAKE_MATCH_3}")
if(NOT log_name STREQUAL hash)
  message(FATAL_ERROR "log [${log_name}] is not named after the hash sentence [${hash}]")
endif()
if(NOT EXISTS "${WORK}/${hash}.json")
  message(FATAL_ERROR "no log file ${WORK}/${hash}.json")
endif()
file(READ "${WORK}/${hash}.json" log)
string(JSON logged_permalink GET "${log}" permalink)
string(JSON logged_hash GET "${log}" hashSentence)
if(NOT logged_permalink STREQUAL permalink OR NOT logged_hash STREQUAL hash)
  message(FATAL_ERROR "log holds [${logged_permalink}] [${logged_hash}]")
endif()
file(READ "${WORK}/logic.dot" graph)
string(FIND "${graph}" "digraph {\n\tgraph [pad=0.5, nodesep=0.7];\n" at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "unexpected logic.dot:\n${graph}")
endif()

# The same permalink twice, in another folder and without a graph.
run_randomizer("${WORK}/again" "--permalink=${permalink}")
expect_text("\nHash sentence: ${hash}\n")
file(RENAME "${WORK}/again/${hash}.json" "${WORK}/again/first.json")
run_randomizer("${WORK}/again" "--permalink=${permalink}")
if(EXISTS "${WORK}/again/logic.dot")
  message(FATAL_ERROR "logic.dot written without --graph")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/again/first.json" "${WORK}/again/${hash}.json"
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "two runs with the permalink wrote different logs")
endif()
