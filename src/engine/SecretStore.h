#pragma once

#include <string>
#include <string_view>

namespace engine {

// Protected storage for secrets such as tokens.
//
// Values are sealed with XChaCha20-Poly1305 (a fresh random nonce per value, stored beside it) with
// the key name as associated data, so a sealed value moved to another key fails to open. They live in
// their own table of the settings database. The 32-byte sealing key is kept in the desktop Secret
// Service when one answers at once without prompting (a session bus is set, the default keyring is
// unlocked, and BASTROW_NO_KEYRING is not 1); otherwise in a 0600 file in the data folder.
//
// A value that cannot be opened (tampered with, or sealed under a key that is not available) reads as
// "" and logs a warning naming the key, never the value. When the sealing key is gone from where it
// was kept (its file removed, replaced or damaged, or the keyring answering without it), the log says
// the old values are lost, they are dropped and a new key seals from then on. A keyring that does not
// answer (locked, disabled, no session) only puts the key out of reach: values read as "" and nothing
// is stored in that run, so that they open again once it answers. A value stored under the same key in
// the plain Settings (by an older version) is moved here on first read, and the database is then
// checkpointed so that no file keeps the plain copy. No operation throws.
class SecretStore {
public:
    static constexpr std::string_view KEY_FILE_NAME = "secret.key";

    // The stored value, or "" when the key holds nothing or its value cannot be opened.
    static std::string Get(std::string_view key);
    // Stores value durably (the empty string is a value); false when it could not be stored.
    static bool Set(std::string_view key, std::string_view value);
    // Removes the key here and any plain copy in Settings; false when the store could not be written.
    static bool Delete(std::string_view key);
};

}  // namespace engine
