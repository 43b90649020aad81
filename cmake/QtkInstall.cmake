# The installed CMake package: find_package(QtkSuite 1.0) gives Qtk::Platform and
# Qtk::Components with their include path, Qt dependency and C++20.
include(CMakePackageConfigHelpers)
set(QTK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/QtkSuite)

install(EXPORT QtkSuiteTargets NAMESPACE Qtk:: DESTINATION ${QTK_CMAKE_DIR} COMPONENT Development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QtkSuiteConfig.cmake.in
  ${PROJECT_BINARY_DIR}/QtkSuiteConfig.cmake INSTALL_DESTINATION ${QTK_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QtkSuiteConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QtkSuiteConfig.cmake ${PROJECT_BINARY_DIR}/QtkSuiteConfigVersion.cmake
  DESTINATION ${QTK_CMAKE_DIR} COMPONENT Development)

if(QTK_BUILD_PROGRAMS)
  install(TARGETS qtk-demo qtk-shot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
endif()
