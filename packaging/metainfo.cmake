# Writes the AppStream metadata from its template, with a modalias for every mouse of the shipped
# device table, so that software centres can offer the program for the hardware.
#   cmake -DSETTINGS=<apConfig.bin> -DVERSION=<x.y> -DRELEASE_DATE=<yyyy-mm-dd>
#         -DINPUT=<template> -DOUTPUT=<file> -P metainfo.cmake
include(${CMAKE_CURRENT_LIST_DIR}/devicetable.cmake)
read_device_ids("${SETTINGS}" pairs)
set(MODALIASES "")
foreach(pair IN LISTS pairs)
  string(TOUPPER "${pair}" pair)
  string(REPLACE ":" ";" ids "${pair}")
  list(GET ids 0 v)
  list(GET ids 1 p)
  string(APPEND MODALIASES "    <modalias>usb:v${v}p${p}d*</modalias>\n")
endforeach()
configure_file("${INPUT}" "${OUTPUT}" @ONLY)
