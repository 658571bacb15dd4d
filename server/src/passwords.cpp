#include "passwords.h"

#include "http_error.h"

#include <sodium.h>

#include <array>
#include <chrono>
#include <mutex>
#include <semaphore>
#include <stdexcept>

namespace lidora::server {

namespace {

// Each hash or check takes 64 MiB for a short time; at most two run at once so that a burst of
// logins cannot exhaust memory. A request that cannot get a slot within a few seconds is
// refused instead of holding its worker thread any longer.
std::counting_semaphore<2> hashingSlots(2);

struct SlotGuard
{
    SlotGuard()
    {
        if (!hashingSlots.try_acquire_for(std::chrono::seconds(3)))
            throw HttpError(503, "Sunucu şu anda yoğun. Lütfen biraz sonra tekrar deneyin.");
    }
    ~SlotGuard() { hashingSlots.release(); }
    SlotGuard(const SlotGuard &) = delete;
    SlotGuard &operator=(const SlotGuard &) = delete;
};

} // namespace

std::string hashPassword(const std::string &password)
{
    SlotGuard slot;
    std::array<char, crypto_pwhash_STRBYTES> out{};
    if (crypto_pwhash_str(out.data(), password.data(), password.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return out.data();
}

bool verifyPassword(const std::string &hash, const std::string &password)
{
    SlotGuard slot;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void verifyAgainstDummy(const std::string &password)
{
    static std::once_flag once;
    static std::string dummy;
    std::call_once(once, [] {
        std::array<unsigned char, 16> random{};
        randombytes_buf(random.data(), random.size());
        dummy = hashPassword(std::string(reinterpret_cast<const char *>(random.data()), random.size()));
    });
    (void)verifyPassword(dummy, password);
}

} // namespace lidora::server
