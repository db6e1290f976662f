#pragma once
// The server's use of libsodium: argon2id password hashes, sealed mailbox passwords and random
// session tokens and identifiers.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorix {

using SecretKey = std::array<uint8_t, 32>;

enum class HashCost { Interactive, Minimal };

// An argon2id hash in libsodium's text form. Minimal cost is for tests only. Throws Error when
// memory runs out.
std::string HashPassword(const std::string& password, HashCost cost = HashCost::Interactive);
// True when the password matches the hash; false for a malformed hash.
bool VerifyPassword(const std::string& hash, const std::string& password);

// The text stored for a mailbox password: sealed with the key and bound to its owner's user code.
std::string SealSecret(const SecretKey& key, const std::string& owner, const std::string& secret);
// True for a text made by SealSecret.
bool IsSealed(std::string_view text);
// The secret, when the text opens with the key and belongs to `owner` (user codes compared
// trimmed and case-insensitively); nothing otherwise.
std::optional<std::string> OpenSecret(const SecretKey& key, const std::string& owner,
                                      const std::string& sealed);

SecretKey NewSecretKey();
std::string KeyToHex(const SecretKey& key);
// Throws Error for a text that is not 64 hexadecimal digits.
SecretKey KeyFromHex(const std::string& hex);

// 32 random bytes as hexadecimal text.
std::string RandomToken();
// What the database keeps of a token (a session's, a web sign-in's): its BLAKE2b hash as
// hexadecimal text; a token is never stored in the clear.
std::string TokenHash(const std::string& token);
// A random positive 63-bit number.
int64_t RandomId();

}  // namespace quorix
