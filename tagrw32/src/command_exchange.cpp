#include "command_exchange.h"

#include "library_state.h"
#include "serial_port.h"
#include "tagrw32.h"

namespace tagrw32 {

int16_t send_command(int32_t handle, uint8_t command, std::span<const uint8_t> request)
{
    if (handle == 0)
        return RF_ERR_NO_HANDLE;
    SerialLink link(handle);
    return static_cast<int16_t>(
        send_command_frame(link, library_state().frame, command, request));
}

int16_t receive_reply(int32_t handle, std::span<uint8_t> reply)
{
    if (handle == 0)
        return RF_ERR_NO_HANDLE;
    SerialLink link(handle);
    return static_cast<int16_t>(receive_reply_frame(link, library_state().frame, reply));
}

int16_t exchange(int32_t handle, uint8_t command, std::span<const uint8_t> request,
                 std::span<uint8_t> reply)
{
    if (const int16_t sent = send_command(handle, command, request); sent != RF_OK)
        return sent;
    return receive_reply(handle, reply);
}

int16_t exchange(int32_t handle, uint8_t command, std::initializer_list<uint8_t> request,
                 std::span<uint8_t> reply)
{
    return exchange(handle, command, std::span<const uint8_t>(request.begin(), request.size()),
                    reply);
}

int16_t exchange(int32_t handle, uint8_t command, std::span<const uint8_t> request)
{
    ReplyArea discarded{};
    return exchange(handle, command, request, discarded);
}

int16_t exchange(int32_t handle, uint8_t command, std::initializer_list<uint8_t> request)
{
    return exchange(handle, command, std::span<const uint8_t>(request.begin(), request.size()));
}

}  // namespace tagrw32
