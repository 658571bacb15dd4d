/*
 * Checks a proposed password against a fixed sequence of rules and returns the message of the
 * first rule it breaks, or nothing when all of them pass. Length is counted in UTF-8 characters
 * once the text is known to be valid. The tests for kinds of characters and for distinct
 * characters then look at raw bytes. Last come exact matches, after ASCII lower-casing, against a
 * short list of common passwords and against the account's e-mail and name.
 */
#include "password_policy.h"

#include "text_util.h"

#include <set>
#include <string_view>

namespace lidora::server {

namespace {

// These bounds count characters, not bytes: ten copies of ç are 20 bytes but 10 characters, so
// they pass the length test.
constexpr std::size_t minLength = 10;
constexpr std::size_t maxLength = 256;

// Passwords that guessing tools try first; compared without regard to ASCII case.
constexpr std::string_view wellKnown[] = {
    "1234567890", "12345678910", "0123456789", "1q2w3e4r5t", "1qaz2wsx3edc", "qwertyuiop",
    "qwerty1234", "qwerty12345", "password1", "password12", "password123", "password1234",
    "passw0rd123", "abcdefghij", "abc1234567", "abcd123456", "asdfghjkl1", "iloveyou12",
    "sifre12345", "parola1234", "parola12345", "123456789a", "a123456789", "admin12345",
    "administrator", "lidora1234", "welcome123", "letmein123", "trustno1234", "1111111111",
};

} // namespace

std::optional<std::string> passwordWeakness(const std::string &password, const std::string &email,
                                            const std::string &name)
{
    if (!isValidUtf8(password))
        return "the password is not valid UTF-8 text";
    const std::size_t length = utf8Length(password);
    if (length < minLength)
        return "the password is too short: it needs at least " + std::to_string(minLength) + " characters";
    if (length > maxLength)
        return "the password is too long: at most " + std::to_string(maxLength) + " characters";

    bool letters = false;
    bool digits = false;
    bool others = false;
    // The set holds bytes, not characters, so one non-ASCII letter adds two entries: "aaaaaaa1çç"
    // has the bytes a, 1, 0xC3 and 0xA7, which makes four and is refused below.
    std::set<char> distinct;
    for (const char c : password) {
        const auto byte = static_cast<unsigned char>(c);
        distinct.insert(c);
        // Every byte of a multi-byte character is at least 0x80, so each such byte lands in the
        // letter branch.
        if (c >= '0' && c <= '9')
            digits = true;
        else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || byte >= 0x80)
            letters = true; // letters beyond ASCII (ç, ğ, ı, ö, ş, ü) count as letters
        else
            others = true;
    }
    // Example: "abcdefghij" has only letters and is refused here, while "abcdefghi1" mixes letters
    // and digits and passes this test.
    if (static_cast<int>(letters) + static_cast<int>(digits) + static_cast<int>(others) < 2)
        return "the password is too weak: mix at least two of letters, digits and other characters";
    if (distinct.size() < 5)
        return "the password is too weak: it repeats too few different characters";

    // Only ASCII letters are folded, so "PASSWORD123" matches the list, but letters such as Ç keep
    // their case.
    const std::string lower = toLowerAscii(password);
    for (const std::string_view known : wellKnown) {
        if (lower == known)
            return "the password is too weak: it is one of the first passwords that attackers try";
    }
    const std::string mail = toLowerAscii(email);
    // Without an '@', find returns npos and substr keeps the whole address as the local part.
    const std::string local = mail.substr(0, mail.find('@'));
    const std::string lowerName = toLowerAscii(name);
    if (lower == mail || (local.size() >= 3 && lower.find(local) != std::string::npos)
        || (!lowerName.empty() && lower == lowerName))
        return "the password is too weak: it must not contain the e-mail address or be the name";
    return std::nullopt;
}

} // namespace lidora::server
