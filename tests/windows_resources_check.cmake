# Fails when Quillbox.exe lacks a resource Windows shows or obeys: the icon,
# the version information of this project's version, or the manifest's
# DPI awareness, common controls and supported systems. Run by CTest with
# -DPROGRAM and -DVERSION.
function(expect pattern what)
  file(STRINGS ${PROGRAM} found REGEX "${pattern}" ${ARGN})
  if(NOT found)
    message(SEND_ERROR "${PROGRAM} has no ${what} (no text matching ${pattern})")
  endif()
endfunction()
expect("PerMonitorV2" "per-monitor DPI awareness v2 in its manifest")
expect("Microsoft\\.Windows\\.Common-Controls.*6\\.0\\.0\\.0" "common controls v6 in its manifest")
expect("8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a" "Windows 10 and 11 among its supported systems")
# The version resource and the icon's name are UTF-16 text.
string(REPLACE "." "\\." version ${VERSION})
expect("^${version} \\(Build [0-9]+\\)$" "file version ${VERSION}" ENCODING UTF-16LE)
expect("^Quillbox, a snippet library" "file description" ENCODING UTF-16LE)
expect("IDI_ICON1" "icon" ENCODING UTF-16LE)
