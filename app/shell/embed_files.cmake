# Writes a C++ file holding every file under ROOT as a byte array, served by relative path.
# Usage: cmake -DROOT=dir -DOUT=file.cpp -DFUNCTION=name -P embed_files.cmake
file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/*)
list(SORT files)
set(arrays "")
set(entries "")
set(index 0)
foreach(rel ${files})
  # Editor leftovers and temporary copies are never part of the app.
  if(rel MATCHES "(\\.swp|\\.tmp|~)$")
    continue()
  endif()
  file(READ ${ROOT}/${rel} hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const unsigned char f${index}[] = {${bytes}0};\n")
  string(APPEND entries "        {\"${rel}\", f${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
set(text "// Generated at build time from ${ROOT}; do not edit.
#include \"app/shell/embedded.h\"

namespace norvane::shell {
namespace {
${arrays}} // namespace

const std::vector<EmbeddedFile>& ${FUNCTION}() {
    static const std::vector<EmbeddedFile> files = {
${entries}    };
    return files;
}

} // namespace norvane::shell
")
# Only touch the output when it changed, so unrelated edits rebuild nothing.
if(EXISTS ${OUT})
  file(READ ${OUT} old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE ${OUT} "${text}")
