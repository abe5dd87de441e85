# Included by cpack when it makes the package: the Debian packages of the QML modules the scene
# imports become dependencies, found by scanning the scene as it is now.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

execute_process(
  COMMAND "${CPACK_MOUSE_QMLIMPORTSCANNER}" -rootPath "${CPACK_MOUSE_QML_ROOT}"
          -importPath "${CPACK_MOUSE_QML_IMPORT_PATH}"
  OUTPUT_VARIABLE imports RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "qmlimportscanner failed on ${CPACK_MOUSE_QML_ROOT}")
endif()

set(qml_packages)
string(JSON count LENGTH "${imports}")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON type GET "${imports}" ${i} type)
  string(JSON path ERROR_VARIABLE no_path GET "${imports}" ${i} path)
  string(JSON name GET "${imports}" ${i} name)
  # Modules without a path are the program's own, registered from C++.
  if(NOT type STREQUAL "module" OR no_path)
    continue()
  endif()
  execute_process(COMMAND dpkg-query -S "${path}/qmldir"
                  OUTPUT_VARIABLE owner RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0 OR NOT owner MATCHES "^([a-z0-9][a-z0-9.+-]*)(:[a-z0-9]+)?: ")
    message(FATAL_ERROR "The QML module ${name} (${path}) the scene imports is in no Debian "
                        "package; the package could not depend on it")
  endif()
  list(APPEND qml_packages ${CMAKE_MATCH_1})
endforeach()
list(REMOVE_DUPLICATES qml_packages)
list(SORT qml_packages)
if(NOT qml_packages)
  message(FATAL_ERROR "No QML module found in the scene at ${CPACK_MOUSE_QML_ROOT}")
endif()
list(JOIN qml_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
message(STATUS "QML modules of the scene come from: ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
