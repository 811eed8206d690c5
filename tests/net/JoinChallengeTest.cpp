/*
 * Checks the password proof used when joining: an answer depends on both the password and the
 * challenge, and Check accepts it for that pair alone.
 */
#include "net/JoinChallenge.h"

#include "net/GameProtocol.h"

#include <gtest/gtest.h>

TEST(JoinChallengeTest, TheAnswerIsTheHmacOfTheChallengeUnderThePassword)
{
    // HMAC-SHA256 test case 2 of RFC 4231.
    EXPECT_EQ(JoinChallenge::Answer("Jefe", "what do ya want for nothing?"),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    const std::string challenge = JoinChallenge::Make();
    // Two text characters stand for each challenge byte.
    EXPECT_EQ(challenge.size(), size_t(2 * kJoinChallengeBytes));
    EXPECT_NE(JoinChallenge::Make(), challenge); // fresh every time
    const std::string answer = JoinChallenge::Answer("secret", challenge);
    EXPECT_TRUE(JoinChallenge::Check("secret", challenge, answer));
    EXPECT_FALSE(JoinChallenge::Check("Secret", challenge, answer));
    EXPECT_FALSE(JoinChallenge::Check("secret", JoinChallenge::Make(), answer)); // an old answer to a new challenge
    // Neither 63 of the 64 characters, nor the password itself, nor an empty answer passes.
    EXPECT_FALSE(JoinChallenge::Check("secret", challenge, answer.substr(1)));
    EXPECT_FALSE(JoinChallenge::Check("secret", challenge, "secret"));
    EXPECT_FALSE(JoinChallenge::Check("secret", challenge, ""));
}
