// Built only by the test rooms.ProductCannotIncludeTesting, against the
// transfer's target: what ships may not use the stand-in hosts, so this
// include must not resolve.
#include "transfer/transfer_frame.h"
#include "testing/standin/session.h"
