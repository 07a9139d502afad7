// Built only by the test rooms.GridCannotIncludeApp, against the grid's
// target: the grid may use the hosts, not the window's commands above it, so
// this include must not resolve.
#include "grid/walk.h"
#include "app/commands.h"
