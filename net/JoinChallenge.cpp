/*
 * Makes and verifies a keyed challenge and response for a join password. One side calls Make and
 * keeps the text, the other passes it to Answer, and Check repeats that computation and compares.
 * The functions share no state, so the caller has to hold the challenge between the calls.
 */
#include "net/JoinChallenge.h"

#include "net/GameProtocol.h"

#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/hmac.h>
#include <cryptopp/misc.h>
#include <cryptopp/osrng.h>
#include <cryptopp/sha.h>

namespace
{
std::string Hex(const CryptoPP::byte* bytes, size_t length)
{
    std::string text;
    // The encoder owns and deletes the sink; false selects lower-case digits.
    CryptoPP::HexEncoder encoder(new CryptoPP::StringSink(text), false);
    encoder.Put(bytes, length);
    // Flushes what the encoder still buffers, so text is complete before it is returned.
    encoder.MessageEnd();
    return text;
}
} // namespace

namespace JoinChallenge
{
std::string Make()
{
    CryptoPP::AutoSeededRandomPool pool;
    CryptoPP::byte bytes[kJoinChallengeBytes];
    pool.GenerateBlock(bytes, sizeof bytes);
    return Hex(bytes, sizeof bytes);
}

std::string Answer(const std::string& password, const std::string& challenge)
{
    CryptoPP::HMAC<CryptoPP::SHA256> mac(reinterpret_cast<const CryptoPP::byte*>(password.data()), password.size());
    // The hex text itself is hashed, not the bytes it stands for, so both ends must use the
    // identical string.
    mac.Update(reinterpret_cast<const CryptoPP::byte*>(challenge.data()), challenge.size());
    CryptoPP::byte digest[CryptoPP::SHA256::DIGESTSIZE];
    mac.Final(digest);
    return Hex(digest, sizeof digest);
}

bool Check(const std::string& password, const std::string& challenge, const std::string& answer)
{
    const std::string expected = Answer(password, challenge);
    // Only the length (fixed for every password) can end the comparison early.
    if (answer.size() != expected.size())
        return false;
    return CryptoPP::VerifyBufsEqual(reinterpret_cast<const CryptoPP::byte*>(answer.data()),
                                     reinterpret_cast<const CryptoPP::byte*>(expected.data()), expected.size());
}
} // namespace JoinChallenge
