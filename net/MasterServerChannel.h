// The encrypted channel between the master-server client and the master server: a fresh AES key
// per login, sent once under the master server's elliptic-curve public key, then every body sealed
// with AES-CCM. Both ends are ours, so each body carries its own nonce: a counter sent in the clear
// with a direction bit, which the receiver also uses to drop repeated and stale bodies.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MessageBuffer;

class MasterServerChannel
{
public:
    static constexpr int kKeyBytes = 16;   // AES-128
    static constexpr int kNonceBytes = 8;  // the per-login half of each body's nonce
    static constexpr int kCounterBytes = 4; // the per-body half, sent in the clear
    static constexpr int kTagBytes = 8;    // CCM tags shorter than this are too easy to forge
    // A body's length field: counter, at least one byte, tag; the largest body (a full server list)
    // stays well below what the transport reassembles.
    static constexpr int kMinSealedBytes = kCounterBytes + 1 + kTagBytes;
    static constexpr int kMaxSealedBytes = 64 * 1024;
    // The counter's top bit: set on bodies the master server sends.
    static constexpr uint32_t kFromMasterServer = 0x80000000u;

    MasterServerChannel();
    ~MasterServerChannel();
    MasterServerChannel(const MasterServerChannel&) = delete;
    MasterServerChannel& operator=(const MasterServerChannel&) = delete;

    // A new random key and nonce; the counters start again. masterServerSide: this end is the
    // master server (it seals with the direction bit set).
    void NewKey(bool masterServerSide = false);
    // The key and nonce of a login block (the master server's side); false when it is too short.
    bool ReadKey(MessageBuffer& block, bool masterServerSide = true);
    bool HasKey() const { return m_hasKey; }
    // The key bytes, then the nonce bytes, as uint8 each.
    void AppendKey(MessageBuffer& block) const;
    const std::vector<unsigned char>& KeyBytes() const { return m_key; }

    // int32 length, then the counter, the ciphertext and the tag as uint8 each.
    void Seal(const MessageBuffer& body, MessageBuffer& message);
    // Reads a sealed body at the message's read position; true with the plain body in out (bit-packed,
    // read from its start). False for a body too short or past the message, a failed tag, a counter of
    // the wrong direction, or one not above the last accepted.
    bool Open(MessageBuffer& message, MessageBuffer& out);

private:
    struct Ciphers;
    void Nonce(uint32_t counter, unsigned char* nonce) const;
    void KeyCiphers();
    std::vector<unsigned char> m_key;
    std::vector<unsigned char> m_nonce;
    bool m_hasKey = false;
    bool m_masterServerSide = false;
    uint32_t m_sendCounter = 0;
    uint32_t m_lastReceived = 0; // counters start at 1
    std::vector<unsigned char> m_scratch;
    std::unique_ptr<Ciphers> m_ciphers;
};

// ECIES (prime-field curve, KDF2 with SHA-1, XOR and HMAC-SHA1, DHAES mode off) under the public key
// given as base-32 text of its X.509 DER encoding. False when the key text does not load.
bool EncryptForKey(const std::string& publicKeyBase32, const std::vector<unsigned char>& plain,
                   std::vector<unsigned char>& cipher);
// The master server's side: the private key as base-32 text of its PKCS #8 DER encoding.
bool DecryptWithKey(const std::string& privateKeyBase32, const std::vector<unsigned char>& cipher,
                    std::vector<unsigned char>& plain);
