/*
 * Checks the two ways a secret is kept: as a password hash, which can only be verified, and as a
 * sealed text, which opens again with the same key and owner.
 */
#include "server/secrets.h"

#include <gtest/gtest.h>

namespace quorix {
namespace {

TEST(Secrets, PasswordHashesAreArgon2idAndVerify) {
  const std::string hash = HashPassword("una clave larga", HashCost::Minimal);
  EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u);
  EXPECT_TRUE(VerifyPassword(hash, "una clave larga"));
  EXPECT_FALSE(VerifyPassword(hash, "otra clave"));
  EXPECT_FALSE(VerifyPassword("not a hash", "x"));
  EXPECT_NE(HashPassword("una clave larga", HashCost::Minimal), hash);  // salted
}

TEST(Secrets, SealedSecretsOpenOnlyForTheirOwnerAndKey) {
  const SecretKey key = NewSecretKey();
  const std::string sealed = SealSecret(key, "ana", "buzón 123");
  EXPECT_TRUE(IsSealed(sealed));
  EXPECT_EQ(sealed.find("buzón"), std::string::npos);
  // Sealed for "ana" and opened for " ANA ": blanks around the owner's name and its case do not
  // count.
  EXPECT_EQ(OpenSecret(key, " ANA ", sealed), std::optional<std::string>("buzón 123"));
  EXPECT_FALSE(OpenSecret(key, "LUIS", sealed));
  EXPECT_FALSE(OpenSecret(NewSecretKey(), "ANA", sealed));
  std::string tampered = sealed;
  // One flipped bit must give no value at all, not a changed text.
  tampered[tampered.size() - 3] ^= 1;
  EXPECT_FALSE(OpenSecret(key, "ANA", tampered));
  EXPECT_EQ(KeyFromHex(KeyToHex(key)), key);
}

}  // namespace
}  // namespace quorix
