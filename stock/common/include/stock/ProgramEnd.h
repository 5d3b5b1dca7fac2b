#pragma once

namespace stock {

// Ends a stock program: thrown after the box that says why has closed, caught by
// the program main, which then ends the process with exitCode.
struct ProgramEnd {
    int exitCode = 0;
};

} // namespace stock
