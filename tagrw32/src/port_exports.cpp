// Opening and closing the port, check mode switching, version and hex texts.
#include "command_exchange.h"
#include "frame_check.h"
#include "hex_text.h"
#include "library_state.h"
#include "serial_port.h"
#include "tagrw32.h"

#include <cstring>

using namespace tagrw32;

namespace {

constexpr uint8_t kCmdCommCheck = 0x4D;
constexpr char kVersionText[] = "RF###DRVSFT-V5.15S";

}  // namespace

int32_t rf_init(int16_t port, uint32_t baud)
{
    return open_serial_port(com_device_path(com_port_name(port)), baud);
}

int32_t rf_exit(int32_t icdev)
{
    return close_serial_port(icdev);
}

int16_t lib_ver(unsigned char *buff)
{
    // sizeof counts the terminating zero, so 19 bytes are written for the 18 visible characters;
    // buff must have room for them.
    std::memcpy(buff, kVersionText, sizeof kVersionText);
    return RF_OK;
}

int16_t rf_comm_check(int32_t icdev, unsigned char mode)
{
    if (!is_check_mode(mode))
        return RF_ERR_PARAM;
    const int16_t result = exchange(icdev, kCmdCommCheck, {mode});
    // The host switches mode after the reader has accepted the command, so a failed exchange
    // leaves the stored mode as it was.
    if (result == RF_OK)
        library_state().frame.check_mode = mode;
    return result;
}

int16_t set_host_check(unsigned char mode)
{
    if (!is_check_mode(mode))
        return RF_ERR_PARAM;
    // Changes the host side alone; nothing is sent to the reader, which must already be using the
    // same mode.
    library_state().frame.check_mode = mode;
    return RF_OK;
}

int16_t set_host_485(unsigned char)
{
    return RF_OK;
}

int16_t hex_a(const unsigned char *hex, char *a, unsigned char len)
{
    bytes_to_hex(hex, len, a);
    return RF_OK;
}

int16_t a_hex(const char *a, unsigned char *hex, unsigned char len)
{
    return hex_to_bytes(a, len, hex) ? 0 : -1;
}

unsigned char rf_get_datalen(void)
{
    // The length is shared by every port handle, so read it before another exchange replaces it.
    return library_state().frame.last_reply_len;
}
