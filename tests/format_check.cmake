# Fails when a C++ file of the checkout differs from the house format in
# .clang-format. Run by CTest with -DSOURCE_DIR and -DCLANG_FORMAT; the files
# are listed when it runs, so a new file is checked without configuring again.
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
# Build trees hold the toolkit's generated files, which follow no house style.
list(FILTER sources EXCLUDE REGEX "^(build[^/]*|\\.[^/]*)/")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources}
  WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "These files differ from .clang-format: run clang-format -i on them")
endif()
