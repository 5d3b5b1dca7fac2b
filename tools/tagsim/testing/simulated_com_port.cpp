/*
 * Redirects a process-wide environment variable, so objects sharing a number must be destroyed in
 * reverse order of construction.
 */
#include "tagsim/simulated_com_port.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace tagsim {

SimulatedComPort::SimulatedComPort(int com_number)
    : com_number_(com_number), variable_("TAGRW32_COM" + std::to_string(com_number))
{
    // Copied because setenv may invalidate getenv's pointer; an empty optional means unset, unlike
    // an empty value.
    if (const char *value = std::getenv(variable_.c_str()))
        previous_ = value;
    if (setenv(variable_.c_str(), simulator_.device_path().c_str(), 1) != 0)
        throw std::system_error(errno, std::generic_category(), "setenv " + variable_);
}

SimulatedComPort::~SimulatedComPort()
{
    if (previous_)
        setenv(variable_.c_str(), previous_->c_str(), 1);
    else
        unsetenv(variable_.c_str());
}

}  // namespace tagsim
