// DES in ECB mode computed in the library: the published FIPS 46 / FIPS 81
// vectors, zero fill of the last block, staging before output, and the limit.
#include "tagrw32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Takes two digits per byte and ignores an odd last one. Testing i + 1 against the size, not i
// against size() - 1, keeps empty text from wrapping around.
Bytes hex(const std::string &text)
{
    Bytes out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return out;
}

// The output is sized in whole blocks, since rf_encrypt fills up the last one: 37 bytes need (37 +
// 7) / 8 * 8 = 40. The length is cast to 16 bits, so inputs must stay below 65536 bytes.
Bytes encrypt(const Bytes &key, const Bytes &input)
{
    Bytes out((input.size() + 7) / 8 * 8);
    EXPECT_EQ(rf_encrypt(key.data(), input.data(), static_cast<uint16_t>(input.size()), out.data()),
              RF_OK);
    return out;
}

// The result keeps the zero fill of the encryption, because the cipher text does not record the
// original length.
Bytes decrypt(const Bytes &key, const Bytes &input)
{
    Bytes out((input.size() + 7) / 8 * 8);
    EXPECT_EQ(rf_decrypt(key.data(), input.data(), static_cast<uint16_t>(input.size()), out.data()),
              RF_OK);
    return out;
}

struct Vector {
    const char *key;
    const char *plain;
    const char *cipher;
};

// FIPS 81 (ECB example), the classic worked example, and NBS known-answer
// tests with a variable plaintext and a variable key (weak key included).
const Vector kVectors[] = {
    {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
    {"0123456789ABCDEF", "4E6F77206973207468652074696D6520666F7220616C6C20",
     "3FA40E8A984D48156A271787AB8883F9893D51EC4B563B53"},
    {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
    {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
    {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
};

}  // namespace

TEST(Des, PublishedEcbVectorsBothWays)
{
    for (const Vector &v : kVectors) {
        SCOPED_TRACE(v.plain);
        EXPECT_EQ(encrypt(hex(v.key), hex(v.plain)), hex(v.cipher));
        EXPECT_EQ(decrypt(hex(v.key), hex(v.cipher)), hex(v.plain));
    }
}

// DES uses 56 of the 64 key bits and leaves out the lowest bit of each byte, so 01 and 00, or 23
// and 22, act as the same key byte.
TEST(Des, ParityBitsOfTheKeyAreIgnored)
{
    // 0123456789ABCDEF with every parity bit flipped.
    EXPECT_EQ(encrypt(hex("0022446688AACCEE") , hex("4E6F772069732074")),
              encrypt(hex("0123456789ABCDEF"), hex("4E6F772069732074")));
}

// Length 0 is a success with zero blocks: the fill completes a started block but never adds one.
TEST(Des, NothingToDoWritesNothing)
{
    const Bytes key = hex("0123456789ABCDEF");
    const unsigned char input[1] = {0x55};
    unsigned char output[8];
    std::memset(output, 0xEE, sizeof output);
    EXPECT_EQ(rf_encrypt(key.data(), input, 0, output), RF_OK);
    EXPECT_EQ(rf_decrypt(key.data(), input, 0, output), RF_OK);
    EXPECT_EQ(Bytes(output, output + 8), Bytes(8, 0xEE));
}

TEST(Des, PartialBlockIsCompletedWithZeros)
{
    const Bytes key = hex("0123456789ABCDEF");
    const Bytes five = {'N', 'o', 'w', ' ', 'i'};
    // Twice the size needed, so a write past the first block would show in the second half.
    unsigned char output[16];
    std::memset(output, 0xEE, sizeof output);
    EXPECT_EQ(rf_encrypt(key.data(), five.data(), 5, output), RF_OK);
    const Bytes padded = {'N', 'o', 'w', ' ', 'i', 0, 0, 0};
    EXPECT_EQ(Bytes(output, output + 8), encrypt(key, padded));
    EXPECT_EQ(Bytes(output + 8, output + 16), Bytes(8, 0xEE)) << "exactly one block written";
}

TEST(Des, RoundTripGivesTheInputAndItsFill)
{
    const Bytes key = hex("FEDCBA9876543210");
    Bytes data;
    for (int i = 0; i < 37; ++i)
        data.push_back(static_cast<uint8_t>(i * 7 + 3));
    const Bytes cipher = encrypt(key, data);
    ASSERT_EQ(cipher.size(), 40u);
    Bytes expected = data;
    // Decryption cannot tell fill from data, so the 37 bytes come back with three zeros behind
    // them.
    expected.resize(40, 0);
    EXPECT_EQ(decrypt(key, cipher), expected);
    // ECB: equal plaintext blocks give equal ciphertext blocks.
    const Bytes twice = encrypt(key, Bytes(16, 0x41));
    EXPECT_TRUE(std::equal(twice.begin(), twice.begin() + 8, twice.begin() + 8));
}

TEST(Des, InputAndOutputMayBeOneBuffer)
{
    const Bytes key = hex("0123456789ABCDEF");
    const Bytes plain = hex("4E6F77206973207468652074696D6520666F7220616C6C20");
    // A copy, because the call overwrites its own input and the original is needed for the last
    // comparison.
    Bytes buffer = plain;
    ASSERT_EQ(rf_encrypt(key.data(), buffer.data(), 24, buffer.data()), RF_OK);
    EXPECT_EQ(buffer, hex("3FA40E8A984D48156A271787AB8883F9893D51EC4B563B53"));
    ASSERT_EQ(rf_decrypt(key.data(), buffer.data(), 24, buffer.data()), RF_OK);
    EXPECT_EQ(buffer, plain);

    // Output starting one byte before the input: staged first, so no block
    // is read after an earlier block's output overwrote it.
    Bytes shifted(1 + 24);
    // The input lies in bytes 1 to 24 and the output in bytes 0 to 23, so the two share 23 bytes.
    std::copy(plain.begin(), plain.end(), shifted.begin() + 1);
    ASSERT_EQ(rf_encrypt(key.data(), shifted.data() + 1, 24, shifted.data()), RF_OK);
    EXPECT_EQ(Bytes(shifted.begin(), shifted.begin() + 24),
              hex("3FA40E8A984D48156A271787AB8883F9893D51EC4B563B53"));
}

// 8000 bytes, or 1000 blocks, still pass; one byte more is refused as a whole and not cut short.
TEST(Des, LengthsUpToTheStagingAreaAndNoFurther)
{
    const Bytes key = hex("0123456789ABCDEF");
    Bytes data(8000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(decrypt(key, encrypt(key, data)), data);

    Bytes longer(8001, 0x11);
    // 8008 is 8001 rounded up to whole blocks, so the buffer would be large enough even if the
    // call did write.
    Bytes output(8008, 0xEE);
    EXPECT_EQ(rf_encrypt(key.data(), longer.data(), 8001, output.data()), RF_ERR_PARAM);
    // The largest 16-bit length, while the input holds only 8001 bytes: the length must be refused
    // before the data is read.
    EXPECT_EQ(rf_decrypt(key.data(), longer.data(), 0xFFFF, output.data()), RF_ERR_PARAM);
    EXPECT_EQ(output, Bytes(8008, 0xEE)) << "nothing written";
}
