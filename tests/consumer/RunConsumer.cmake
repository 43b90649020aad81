# cmake -DBUILD_DIR=... -DSUITE_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -DCXX=...
#       [-DLAUNCHER=...] -P RunConsumer.cmake
# Installs the suite from BUILD_DIR into a temporary prefix, then configures, builds and runs
# the consumer project in SOURCE_DIR against it, headless, and runs the installed qtk-shot.
# Then configures the consumer with the suite's sources (SUITE_DIR) as a subdirectory: the
# suite adds no test of its own to the consumer's CTest and builds no test program.
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
set(env ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(CHMOD ${WORK_DIR} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
set(launcher)
if(LAUNCHER)
  set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()
run("configuring the consumer" ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX} ${launcher} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release)
run("building the consumer" ${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run("running the consumer" ${env} ${WORK_DIR}/build/qtk-consumer)
# The Designer plugin lies in the prefix's Qt plugin folder.
file(GLOB_RECURSE plugin ${prefix}/*qtkwidgetsplugin*)
if(NOT plugin)
  message(FATAL_ERROR "the Designer plugin was not installed into ${prefix}")
endif()
get_filename_component(plugin_dir ${plugin} DIRECTORY)
get_filename_component(plugin_dir ${plugin_dir} DIRECTORY)
run("running the widgets consumer" ${env} QT_PLUGIN_PATH=${plugin_dir} ${WORK_DIR}/build/qtk-widgets-consumer
    ${SUITE_DIR}/examples/widgets.ui)
run("running the installed qtk-shot" ${env} ${prefix}/bin/qtk-shot ${WORK_DIR}/shot.png)

run("configuring the consumer with the suite as a subdirectory" ${CMAKE_COMMAND} -S ${SOURCE_DIR}
    -B ${WORK_DIR}/sub -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX} -DQTK_SOURCE_DIR=${SUITE_DIR})
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} -N WORKING_DIRECTORY ${WORK_DIR}/sub OUTPUT_VARIABLE tests)
if(NOT tests MATCHES "Total Tests: 1\n")
  message(FATAL_ERROR "the suite added tests to the consumer's CTest:\n${tests}")
endif()
if(EXISTS ${WORK_DIR}/sub/qtk/tests OR EXISTS ${WORK_DIR}/sub/qtk/bench)
  message(FATAL_ERROR "the suite configured its tests or benchmarks inside the consumer")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
