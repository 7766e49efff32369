# The fuzz build compiles with clang, which writes string literals in the encoding of the
# source file and knows no other execution character set. The engine's literals are GBK
# bytes, so the fuzz build compiles a GBK copy of src/ (made here, and again whenever a
# source changes) in place of the UTF-8 sources.
find_program(QX_ICONV iconv REQUIRED)
set(QX_GBK_ROOT ${CMAKE_BINARY_DIR}/gbk-src)
file(GLOB_RECURSE qx_all_sources RELATIVE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
foreach(source ${qx_all_sources})
  set(from ${CMAKE_SOURCE_DIR}/src/${source})
  set(to ${QX_GBK_ROOT}/${source})
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${from})
  if(NOT EXISTS ${to} OR ${from} IS_NEWER_THAN ${to})
    get_filename_component(to_dir ${to} DIRECTORY)
    file(MAKE_DIRECTORY ${to_dir})
    execute_process(COMMAND ${QX_ICONV} -f UTF-8 -t GBK ${from} OUTPUT_FILE ${to} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "src/${source} does not convert to GBK")
    endif()
  endif()
endforeach()
set(QX_SOURCE_ROOT ${QX_GBK_ROOT})
set(QX_CHARSET_OPTIONS -Wno-invalid-source-encoding)
