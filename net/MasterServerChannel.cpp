/*
 * Seals and opens message bodies with AES-CCM, and wraps small blocks with ECIES so that the
 * symmetric key can be handed over. A channel gets its key from NewKey on one end and ReadKey on
 * the other; until then Seal writes an empty body and Open refuses. Each sealed body carries a
 * counter that completes its nonce, and Open accepts only counters that rise. Seal and Open share
 * one scratch buffer, so calls on one channel must not overlap.
 */
#include "net/MasterServerChannel.h"

#include "core/MessageBuffer.h"

#include <cryptopp/aes.h>
#include <cryptopp/base32.h>
#include <cryptopp/ccm.h>
#include <cryptopp/eccrypto.h>
#include <cryptopp/filters.h>
#include <cryptopp/osrng.h>

namespace
{
using Ecies = CryptoPP::ECIES<CryptoPP::ECP, CryptoPP::SHA1, CryptoPP::NoCofactorMultiplication, false>;
// Twelve bytes in all, which leaves CCM a three-byte length field: bodies just under 16 MB would
// fit, far above kMaxSealedBytes.
constexpr int kNonceLength = MasterServerChannel::kNonceBytes + MasterServerChannel::kCounterBytes;

std::string DecodeBase32(const std::string& text)
{
    std::string bytes;
    // The true pumps the whole text through at once; the filters own and delete what is attached
    // to them.
    CryptoPP::StringSource source(text, true, new CryptoPP::Base32Decoder(new CryptoPP::StringSink(bytes)));
    return bytes;
}
} // namespace

// Defined here so that users of the header need no Crypto++ headers.
struct MasterServerChannel::Ciphers
{
    CryptoPP::CCM<CryptoPP::AES, MasterServerChannel::kTagBytes>::Encryption encryption;
    CryptoPP::CCM<CryptoPP::AES, MasterServerChannel::kTagBytes>::Decryption decryption;
};

MasterServerChannel::MasterServerChannel() : m_ciphers(std::make_unique<Ciphers>()) {}
// Defaulted here, where Ciphers is complete, because unique_ptr needs the full type to delete it.
MasterServerChannel::~MasterServerChannel() = default;

void MasterServerChannel::NewKey(bool masterServerSide)
{
    CryptoPP::AutoSeededRandomPool pool;
    m_key.assign(kKeyBytes, 0);
    m_nonce.assign(kNonceBytes, 0);
    pool.GenerateBlock(m_key.data(), m_key.size());
    pool.GenerateBlock(m_nonce.data(), m_nonce.size());
    m_hasKey = true;
    m_masterServerSide = masterServerSide;
    // Counters may restart only along with new key material: a counter used twice under the same
    // key and nonce would repeat the CCM key stream.
    m_sendCounter = 0;
    m_lastReceived = 0;
    KeyCiphers();
}

void MasterServerChannel::KeyCiphers()
{
    // New cipher objects: nothing of the old key stays in them.
    m_ciphers = std::make_unique<Ciphers>();
    // Each body sets its own nonce; the key wants one to begin with.
    unsigned char nonce[kNonceLength];
    Nonce(0, nonce);
    m_ciphers->encryption.SetKeyWithIV(m_key.data(), m_key.size(), nonce, kNonceLength);
    m_ciphers->decryption.SetKeyWithIV(m_key.data(), m_key.size(), nonce, kNonceLength);
}

bool MasterServerChannel::ReadKey(MessageBuffer& block, bool masterServerSide)
{
    // Needs 24 bytes, 192 bits. The test comes before the members change, so a short block leaves
    // an existing key in use.
    if (block.RemainingBits() < int64_t(kKeyBytes + kNonceBytes) * 8)
        return false;
    m_key.assign(kKeyBytes, 0);
    m_nonce.assign(kNonceBytes, 0);
    for (unsigned char& byte : m_key)
        byte = static_cast<unsigned char>(block.ReadUInt(8));
    for (unsigned char& byte : m_nonce)
        byte = static_cast<unsigned char>(block.ReadUInt(8));
    m_hasKey = true;
    m_masterServerSide = masterServerSide;
    m_sendCounter = 0;
    m_lastReceived = 0;
    KeyCiphers();
    return true;
}

void MasterServerChannel::AppendKey(MessageBuffer& block) const
{
    for (unsigned char byte : m_key)
        block.WriteUInt(byte, 8);
    for (unsigned char byte : m_nonce)
        block.WriteUInt(byte, 8);
}

// Puts the shared login half first, then the counter with its lowest byte first: 0x80000001
// becomes 01 00 00 80. Seal and Open must build it alike or no tag verifies.
void MasterServerChannel::Nonce(uint32_t counter, unsigned char* nonce) const
{
    for (int i = 0; i < kNonceBytes; ++i)
        nonce[i] = m_nonce[size_t(i)];
    for (int i = 0; i < kCounterBytes; ++i)
        nonce[kNonceBytes + i] = static_cast<unsigned char>(counter >> (8 * i));
}

void MasterServerChannel::Seal(const MessageBuffer& body, MessageBuffer& message)
{
    const int plainBytes = body.Size();
    // The largest plain body is 65536 - 4 - 8 = 65524 bytes. A refused body uses up no counter.
    if (!m_hasKey || plainBytes <= 0 || plainBytes > kMaxSealedBytes - kCounterBytes - kTagBytes)
    {
        message.WriteInt(0); // the other end refuses it
        return;
    }
    // The counter wraps into the direction bit only after two thousand million bodies of one login.
    ++m_sendCounter;
    // The direction bit keeps the two ends' nonces apart under their common key: the third body is
    // 3 from the client and 0x80000003 from the master server.
    const uint32_t counter = (m_sendCounter & ~kFromMasterServer) | (m_masterServerSide ? kFromMasterServer : 0u);
    unsigned char nonce[kNonceLength];
    Nonce(counter, nonce);
    const int sealedBytes = kCounterBytes + plainBytes + kTagBytes;
    m_scratch.resize(size_t(sealedBytes));
    for (int i = 0; i < kCounterBytes; ++i)
        m_scratch[size_t(i)] = static_cast<unsigned char>(counter >> (8 * i));
    // Ciphertext and tag land directly behind the counter. A 10-byte body makes 22 bytes: counter
    // in 0 to 3, ciphertext in 4 to 13, tag in 14 to 21.
    m_ciphers->encryption.EncryptAndAuthenticate(m_scratch.data() + kCounterBytes,
                                                 m_scratch.data() + kCounterBytes + plainBytes, kTagBytes, nonce,
                                                 kNonceLength, nullptr, 0, body.Data(), size_t(plainBytes));
    message.WriteInt(sealedBytes);
    for (unsigned char byte : m_scratch)
        message.WriteUInt(byte, 8);
}

bool MasterServerChannel::Open(MessageBuffer& message, MessageBuffer& out)
{
    if (!m_hasKey)
        return false;
    const int sealedBytes = message.ReadInt();
    // Checked before the resize, so a damaged length can neither claim a large buffer nor read
    // past the message.
    if (sealedBytes < kMinSealedBytes || sealedBytes > kMaxSealedBytes ||
        message.RemainingBits() < int64_t(sealedBytes) * 8)
        return false;
    m_scratch.resize(size_t(sealedBytes));
    for (unsigned char& byte : m_scratch)
        byte = static_cast<unsigned char>(message.ReadUInt(8));
    uint32_t counter = 0;
    for (int i = 0; i < kCounterBytes; ++i)
        counter |= uint32_t(m_scratch[size_t(i)]) << (8 * i);
    const bool fromMasterServer = (counter & kFromMasterServer) != 0;
    // A body of our own direction is our own sent back at us.
    if (fromMasterServer == m_masterServerSide || (counter & ~kFromMasterServer) <= m_lastReceived)
        return false;
    unsigned char nonce[kNonceLength];
    Nonce(counter, nonce);
    // At least 1, since kMinSealedBytes is 13. Gaps in the counter are fine: after 5, a body with
    // 8 is accepted, and 6 or 7 arriving later are dropped.
    const int plainBytes = sealedBytes - kCounterBytes - kTagBytes;
    out.Reset();
    out.bitPacked = true;
    out.data.resize(size_t(plainBytes));
    bool verified = false;
    try
    {
        verified = m_ciphers->decryption.DecryptAndVerify(
            out.Data(), m_scratch.data() + kCounterBytes + plainBytes, kTagBytes, nonce, kNonceLength, nullptr, 0,
            m_scratch.data() + kCounterBytes, size_t(plainBytes));
    }
    catch (const CryptoPP::Exception&)
    {
        verified = false;
    }
    if (!verified)
    {
        // Throws away what was decrypted, so unverified bytes never reach the caller.
        out.Reset();
        return false;
    }
    // Moves only after the tag has verified; otherwise a damaged body with a high counter would
    // shut out the genuine ones after it.
    m_lastReceived = counter & ~kFromMasterServer;
    out.bitCount = plainBytes * 8;
    out.position = 0;
    out.bitPosition = 0;
    return true;
}

bool EncryptForKey(const std::string& publicKeyBase32, const std::vector<unsigned char>& plain,
                   std::vector<unsigned char>& cipher)
{
    cipher.clear();
    try
    {
        const std::string der = DecodeBase32(publicKeyBase32);
        Ecies::Encryptor encryptor;
        CryptoPP::StringSource source(der, true);
        encryptor.AccessPublicKey().Load(source);
        CryptoPP::AutoSeededRandomPool pool;
        // A key can load and still not be a valid curve point, so it is checked before use.
        if (!encryptor.GetPublicKey().Validate(pool, 2))
            return false;
        cipher.resize(encryptor.CiphertextLength(plain.size()));
        encryptor.Encrypt(pool, plain.data(), plain.size(), cipher.data());
        return true;
    }
    catch (const CryptoPP::Exception&)
    {
        cipher.clear();
        return false;
    }
}

bool DecryptWithKey(const std::string& privateKeyBase32, const std::vector<unsigned char>& cipher,
                    std::vector<unsigned char>& plain)
{
    plain.clear();
    try
    {
        const std::string der = DecodeBase32(privateKeyBase32);
        Ecies::Decryptor decryptor;
        CryptoPP::StringSource source(der, true);
        decryptor.AccessPrivateKey().Load(source);
        // Zero means the cipher is too short to carry even one byte, so an encrypted empty block
        // is refused as well.
        const size_t most = decryptor.MaxPlaintextLength(cipher.size());
        if (most == 0)
            return false;
        plain.resize(most);
        CryptoPP::AutoSeededRandomPool pool;
        const CryptoPP::DecodingResult result =
            decryptor.Decrypt(pool, cipher.data(), cipher.size(), plain.data());
        if (!result.isValidCoding)
        {
            plain.clear();
            return false;
        }
        // The buffer was sized for the longest possible result; cut it to the real length.
        plain.resize(result.messageLength);
        return true;
    }
    catch (const CryptoPP::Exception&)
    {
        plain.clear();
        return false;
    }
}
