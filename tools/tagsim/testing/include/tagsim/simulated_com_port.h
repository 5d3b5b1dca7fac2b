// A simulated reader that the card reader library reaches as COM<n>: the
// simulator's pseudo-terminal is named by the environment variable
// TAGRW32_COM<n> for as long as the object lives.
#pragma once

#include "tagsim/simulator.h"

#include <optional>
#include <string>

namespace tagsim {

class SimulatedComPort {
public:
    explicit SimulatedComPort(int com_number = 1);  // throws std::system_error
    ~SimulatedComPort();  // gives the variable back its previous value
    SimulatedComPort(const SimulatedComPort &) = delete;
    SimulatedComPort &operator=(const SimulatedComPort &) = delete;

    Simulator &simulator() { return simulator_; }
    int com_number() const { return com_number_; }
    // The library's port index of COM<n> (rf_init's first argument).
    int port_index() const { return com_number_ - 1; }
    const std::string &variable() const { return variable_; }

private:
    Simulator simulator_;
    int com_number_;
    std::string variable_;
    std::optional<std::string> previous_;
};

}  // namespace tagsim
