# Writes a udev rule that gives the logged-in user access to the hidraw nodes of every mouse in
# the shipped device table.
#   cmake -DSETTINGS=<apConfig.bin> -DOUTPUT=<rules file> -P udevrules.cmake
include(${CMAKE_CURRENT_LIST_DIR}/devicetable.cmake)
read_device_ids("${SETTINGS}" pairs)
set(rules "# Written from the device table of the shipped settings: the logged-in user may use\n")
string(APPEND rules "# the mice's HID interfaces, so the program needs no root rights.\n")
foreach(pair IN LISTS pairs)
  string(REPLACE ":" ";" ids "${pair}")
  list(GET ids 0 v)
  list(GET ids 1 p)
  string(APPEND rules "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"${v}\", ATTRS{idProduct}==\"${p}\", TAG+=\"uaccess\"\n")
  # The same mouse by its HID device (bus 0003, USB): matches where no USB device is the parent,
  # as for a mouse the kernel gets through uhid (meridax-mouse-virtual --uhid).
  string(TOUPPER "${v}" V)
  string(TOUPPER "${p}" P)
  string(APPEND rules "SUBSYSTEM==\"hidraw\", KERNELS==\"0003:${V}:${P}.*\", TAG+=\"uaccess\"\n")
endforeach()
file(WRITE "${OUTPUT}" "${rules}")
