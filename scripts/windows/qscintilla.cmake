# Builds QScintilla as a DLL against the cross-built Qt; copied into the
# unpacked source as its CMakeLists.txt. Printing is left out: Qt is built
# without print support.
cmake_minimum_required(VERSION 3.25)
project(QScintilla LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_AUTOMOC ON)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)

file(GLOB sources src/*.cpp scintilla/src/*.cpp scintilla/lexlib/*.cpp scintilla/lexers/*.cpp)
list(FILTER sources EXCLUDE REGEX "/(qsciprinter|MacPasteboardMime)\\.cpp$")
# Listed so that AUTOMOC finds the classes declared in Qsci/.
file(GLOB headers src/*.h src/Qsci/*.h)
list(FILTER headers EXCLUDE REGEX "/qsciprinter\\.h$")
add_library(qscintilla2_qt6 SHARED ${sources} ${headers})
target_compile_definitions(qscintilla2_qt6 PRIVATE QSCINTILLA_MAKE_DLL SCINTILLA_QT SCI_LEXER
  INCLUDE_DEPRECATED_FEATURES)
target_include_directories(qscintilla2_qt6 PRIVATE src scintilla/include scintilla/lexlib scintilla/src)
target_link_libraries(qscintilla2_qt6 PRIVATE Qt6::Widgets imm32)

install(TARGETS qscintilla2_qt6 RUNTIME DESTINATION bin ARCHIVE DESTINATION lib LIBRARY DESTINATION lib)
file(GLOB public_headers src/Qsci/*.h)
list(FILTER public_headers EXCLUDE REGEX "/qsciprinter\\.h$")
install(FILES ${public_headers} DESTINATION include/Qsci)
