// The join password check without the password on the wire: the server sends a fresh random challenge,
// the client answers with HMAC-SHA256 of it under its password, the server compares in constant time.
#pragma once

#include <string>

namespace JoinChallenge
{
// kJoinChallengeBytes fresh random bytes from the system's entropy, as lower-case hex.
std::string Make();
// HMAC-SHA256 of the challenge text, keyed by the password, as lower-case hex.
std::string Answer(const std::string& password, const std::string& challenge);
// The answer matches what the password gives for the challenge; the comparison takes the same time
// wherever the texts differ.
bool Check(const std::string& password, const std::string& challenge, const std::string& answer);
} // namespace JoinChallenge
