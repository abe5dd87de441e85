// The generated interface tables, compiled as C++: the header first, so that the tables get the
// C linkage it declares them with.
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include "wlr-foreign-toplevel-management-unstable-v1-protocol.c"
