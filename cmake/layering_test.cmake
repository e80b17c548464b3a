# The core (numeric, geometry, analysis, export, records) includes nothing of the program's
# faces: no header or source of the dialogue, the app or the command line.
# Variable: SOURCE_DIR.
set(offenders "")
foreach(dir numeric geometry analysis export records)
  file(GLOB_RECURSE files ${SOURCE_DIR}/src/${dir}/*.hpp ${SOURCE_DIR}/src/${dir}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^#include \"(dialogue|app|cli)/")
    foreach(line ${includes})
      string(APPEND offenders "${file}: ${line}\n")
    endforeach()
  endforeach()
endforeach()
if(offenders)
  message(FATAL_ERROR "the core includes a face:\n${offenders}")
endif()
