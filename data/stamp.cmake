# Writes the stamp of the shipped data: the program's version and a digest of every shipped file
# (its path and contents). A per-user copy of the data keeps the stamp of the data it holds, and
# so can tell when an install brings newer data.
#   cmake -DDATA_DIR=<modules> -DVERSION=<x.y> -DOUTPUT=<file> -P stamp.cmake
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${DATA_DIR}" "${DATA_DIR}/*")
list(SORT files)
set(listing "")
foreach(file IN LISTS files)
  file(SHA256 "${DATA_DIR}/${file}" sum)
  string(APPEND listing "${file} ${sum}\n")
endforeach()
string(SHA256 digest "${listing}")
file(WRITE "${OUTPUT}" "version=${VERSION}\ndigest=${digest}\n")
