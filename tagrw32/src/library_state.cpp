/*
 * Builds the shared state on first use and returns that instance.
 */
#include "library_state.h"

namespace tagrw32 {

LibraryState &library_state()
{
    static LibraryState state;
    return state;
}

}  // namespace tagrw32
