/*
 * Wraps libsodium for the secrets the server handles: passwords are hashed one way, mailbox
 * secrets are encrypted so they can be read back, and keys, tokens and identifiers come from its
 * random generator. SealSecret and OpenSecret mirror each other: the prefix, nonce and ciphertext
 * laid out by one are taken apart in the same order by the other, under the same key and owner.
 * The only state kept is the outcome of starting the library.
 */
#include "server/secrets.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

#include "platform/error.h"
#include "server/sql_text.h"

namespace quorix {

namespace {

// The static runs sodium_init once, even with concurrent first calls, and remembers a failure, so
// later calls throw too. A result of 1 means already started, hence the test for >= 0.
void Init() {
  static const bool ok = sodium_init() >= 0;
  if (!ok) throw Error("No se pudo iniciar la biblioteca criptográfica");
}

// Stored texts carry this prefix: with a different one, OpenSecret would return nothing for them.
constexpr const char* kSealPrefix = "qzenc1:";

std::string OwnerKey(const std::string& owner) { return sqltext::Upper(sqltext::Trim(owner)); }

}  // namespace

std::string HashPassword(const std::string& password, HashCost cost) {
  Init();
  char out[crypto_pwhash_STRBYTES];
  const unsigned long long ops =
      cost == HashCost::Minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
  const size_t mem =
      cost == HashCost::Minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
  // Salt and cost limits are written into the text, so VerifyPassword needs no cost argument, and
  // hashing one password twice gives different texts.
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), ops, mem,
                            crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw Error("No hay memoria suficiente para calcular la clave");
  return out;
}

bool VerifyPassword(const std::string& hash, const std::string& password) {
  Init();
  if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string SealSecret(const SecretKey& key, const std::string& owner, const std::string& secret) {
  Init();
  // The owner is encrypted along with the secret, so a text copied to another user does not open
  // there. OpenSecret splits at the first newline: the secret may contain newlines, the owner code
  // must not.
  const std::string plain = OwnerKey(owner) + '\n' + secret;
  std::vector<uint8_t> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
  randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                        box.data(), key.data());
  // The encoded length counts a terminating zero: "ANA\nx" (5 bytes) makes a box of 24 + 16 + 5 =
  // 45 bytes, 61 characters here and 60 once trimmed.
  std::string b64(sodium_base64_ENCODED_LEN(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(b64.data(), b64.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
  b64.resize(b64.size() - 1);  // the terminating zero
  return kSealPrefix + b64;
}

bool IsSealed(std::string_view text) { return text.starts_with(kSealPrefix); }

std::optional<std::string> OpenSecret(const SecretKey& key, const std::string& owner,
                                      const std::string& sealed) {
  Init();
  if (!IsSealed(sealed)) return std::nullopt;
  const std::string b64 = sealed.substr(std::string(kSealPrefix).size());
  std::vector<uint8_t> box(b64.size());
  size_t len = 0;
  if (sodium_base642bin(box.data(), box.size(), b64.data(), b64.size(), nullptr, &len, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      len < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
    return std::nullopt;
  // The length check above keeps this unsigned subtraction from wrapping.
  std::string plain(len - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                 box.data() + crypto_secretbox_NONCEBYTES,
                                 len - crypto_secretbox_NONCEBYTES, box.data(), key.data()) != 0)
    return std::nullopt;
  const size_t nl = plain.find('\n');
  if (nl == std::string::npos || plain.substr(0, nl) != OwnerKey(owner)) return std::nullopt;
  return plain.substr(nl + 1);
}

SecretKey NewSecretKey() {
  Init();
  SecretKey key;
  crypto_secretbox_keygen(key.data());
  return key;
}

std::string KeyToHex(const SecretKey& key) {
  std::string hex(key.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), key.data(), key.size());
  hex.pop_back();
  return hex;
}

SecretKey KeyFromHex(const std::string& hex) {
  Init();
  SecretKey key;
  size_t len = 0;
  if (hex.size() != 64 ||
      sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &len, nullptr) != 0 ||
      len != key.size())
    throw Error("La clave de cifrado del servidor debe tener 64 dígitos hexadecimales");
  return key;
}

std::string RandomToken() {
  Init();
  uint8_t bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  char hex[65];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

// Unkeyed and unsalted, so the same token gives the same hash and can be matched by hashing it
// again.
std::string TokenHash(const std::string& token) {
  Init();
  uint8_t digest[32];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const uint8_t*>(token.data()),
                     token.size(), nullptr, 0);
  char hex[65];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

int64_t RandomId() {
  Init();
  uint64_t v = 0;
  while (v == 0) {
    randombytes_buf(&v, sizeof v);
    // Clearing the top bit keeps the signed result from being negative; a zero is drawn again.
    v &= 0x7fffffffffffffffULL;
  }
  return static_cast<int64_t>(v);
}

}  // namespace quorix
