// DES in ECB mode over caller data, computed in the library (no reader
// traffic). The cipher is nettle's; the input is staged, zero-filled to whole
// blocks, before any output is written, so input and output may overlap.
#include "tagrw32.h"

#include <nettle/des.h>

#include <array>
#include <cstring>
#include <string.h>

namespace {

constexpr std::size_t kStagingSize = 8000;  // 1000 blocks

enum class Direction { Encrypt, Decrypt };

int16_t des_ecb(Direction direction, const unsigned char *key, const unsigned char *input,
                uint16_t len, unsigned char *output)
{
    if (len > kStagingSize)
        return RF_ERR_PARAM;
    const std::size_t blocks = (len + DES_BLOCK_SIZE - 1) / DES_BLOCK_SIZE;
    if (blocks == 0)
        return RF_OK;

    std::array<uint8_t, kStagingSize> staging{};
    std::memcpy(staging.data(), input, len);

    des_ctx context;
    des_set_key(&context, key);  // parity bits ignored; weak keys are still DES keys
    const std::size_t length = blocks * DES_BLOCK_SIZE;
    if (direction == Direction::Encrypt)
        des_encrypt(&context, length, output, staging.data());
    else
        des_decrypt(&context, length, output, staging.data());
    explicit_bzero(staging.data(), length);
    explicit_bzero(&context, sizeof context);
    return RF_OK;
}

}  // namespace

int16_t rf_encrypt(const unsigned char *key, const unsigned char *input, uint16_t len,
                   unsigned char *output)
{
    return des_ecb(Direction::Encrypt, key, input, len, output);
}

int16_t rf_decrypt(const unsigned char *key, const unsigned char *input, uint16_t len,
                   unsigned char *output)
{
    return des_ecb(Direction::Decrypt, key, input, len, output);
}
