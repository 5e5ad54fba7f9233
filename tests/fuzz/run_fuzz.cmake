# Runs one fuzz target briefly on a fresh seed corpus; fails on any finding.
# -D FUZZER=<binary> SOURCE=<its .cpp> WORK=<scratch folder> SEEDER=<make_seeds.py>
#    PYTHON=<python3> LIMIT=<"-max_total_time=10" or "-runs=20000">
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/seeds ${WORK}/found)
execute_process(COMMAND ${PYTHON} ${SEEDER} ${SOURCE} ${WORK}/seeds RESULT_VARIABLE seeded)
if(NOT seeded EQUAL 0)
  message(FATAL_ERROR "seed corpus not written")
endif()
execute_process(
  COMMAND ${FUZZER} ${LIMIT} -rss_limit_mb=2048 -timeout=60 -artifact_prefix=${WORK}/
          ${WORK}/found ${WORK}/seeds
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "fuzz target ${FUZZER} found a failing input (see ${WORK})")
endif()
