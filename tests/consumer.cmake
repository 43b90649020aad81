# A separate project builds and runs against the suite installed in a temporary prefix (not
# in the sanitizer build, whose libraries need the sanitizers' runtime in every program).
if(QTK_INSTALL AND QTK_BUILD_PROGRAMS AND NOT QTK_SANITIZE)
  add_test(NAME InstalledPackageConsumer
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DSUITE_DIR=${PROJECT_SOURCE_DIR}
                   -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}/consumer
                   -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/consumer-work "-DGENERATOR=${CMAKE_GENERATOR}"
                   -DCXX=${CMAKE_CXX_COMPILER} -DLAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
                   -P ${CMAKE_CURRENT_LIST_DIR}/consumer/RunConsumer.cmake)
  set_tests_properties(InstalledPackageConsumer PROPERTIES TIMEOUT 900 RUN_SERIAL TRUE)
endif()
