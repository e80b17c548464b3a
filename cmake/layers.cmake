# The program's layers, lowest first. A folder may include its own headers and those of the
# layers before it, never those of a layer after it, so no two folders depend on each other
# (cmake/layering_test.cmake checks every include). The build, the layering test and the
# install take the core's folders from here.
#
# The core library (src/ringfocus, include root src, headers included as
# "ringfocus/<folder>/<name>.hpp"): values in, values out; nothing asked, no file known.
set(RINGFOCUS_CORE_FOLDERS common numeric layout formats geometry feeds analysis shaping records
                           export physics system cad)
# Libraries of their own above the core, then the faces. Each entry is a folder of the
# source tree; its headers are included as "<last part of the folder>/<name>.hpp" (src/io
# as "io/...", and so on), except the report's and Python's, which nothing else includes.
set(RINGFOCUS_UPPER_LAYERS src/ringfocus/search src/io src/dialogue src/cli report python src/app)
# Faces that may not include another face, although it comes earlier in the list; the app
# above them only picks one.
set(RINGFOCUS_FACES dialogue cli report python)
