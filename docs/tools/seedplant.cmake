# The guide's demo plant: a fresh database made by `orbanta-cli seed-demo`
# on a fixed day, its accounts' JSON kept beside it.
#   cmake -DCLI=orbanta-cli -DDB=.../ORBANTA_DB.FDB -DTODAY=YYYY-MM-DD -P seedplant.cmake
get_filename_component(dir ${DB} DIRECTORY)
file(REMOVE ${DB})
file(MAKE_DIRECTORY ${dir})
execute_process(COMMAND ${CLI} seed-demo --database ${DB} --today ${TODAY} --demo-passwords
                OUTPUT_FILE ${dir}/konta.json
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE ${DB})
  message(FATAL_ERROR "seed-demo: ${rc}")
endif()
