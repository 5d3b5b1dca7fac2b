// The library's process-wide state: one copy per process, shared by every port
// handle, set to its initial values only when the library is loaded.
#pragma once

#include "host_protocol.h"

#include <cstdint>

namespace tagrw32 {

struct LibraryState {
    FrameState frame;               // sequence number, check mode, last reply length
    uint32_t key_table_select = 0;  // which sector constant table the key load uses
    uint8_t desfire_cid = 0;        // CID of the last ATS request
    uint8_t icode_timeslots = 1;    // I-CODE time-slot count
};

LibraryState &library_state();

}  // namespace tagrw32
