/*
 * Checks that a text is exactly one strict JSON value, using a recursive-descent scanner that
 * builds nothing. Checker holds the text and one read position. Each grammar method starts at the
 * current byte, advances past what it accepts and returns false at the first error, after which
 * pos means nothing. document wraps the whole: leading and trailing blanks, one value, and nothing
 * left over.
 */
#include "support/StrictJson.h"

#include "phone/PhoneInput.h"

#include <cstdint>
#include <cstring>

namespace Norvane::Testing
{
namespace
{
    class Checker
    {
    public:
        explicit Checker (std::string_view t) : text (t) {}

        bool document()
        {
            skipBlanks();
            if (! value (0))
                return false;
            skipBlanks();
            // Anything left after the value and its trailing blanks fails the document.
            return pos == text.size();
        }

    private:
        bool value (int depth)
        {
            // Nesting deeper than 64 levels below the top value fails, which also bounds the
            // recursion.
            if (depth > 64 || pos >= text.size())
                return false;

            switch (text[pos])
            {
                case '{': return object (depth);
                case '[': return array (depth);
                case '"': return string();
                case 't': return literal ("true");
                case 'f': return literal ("false");
                case 'n': return literal ("null");
                // Any other byte goes to number, which rejects whatever does not start with a
                // minus or a digit.
                default:  return number();
            }
        }

        bool object (int depth)
        {
            ++pos;
            skipBlanks();

            if (peek ('}'))
                return ++pos, true;

            for (;;)
            {
                skipBlanks();
                // Keys must be strings. The quote is checked here because string() steps over its
                // first byte without looking at it.
                if (! (pos < text.size() && text[pos] == '"' && string()))
                    return false;
                skipBlanks();
                if (! peek (':'))
                    return false;
                ++pos;
                skipBlanks();
                if (! value (depth + 1))
                    return false;
                skipBlanks();
                if (peek ('}'))
                    return ++pos, true;
                // Anything but a comma or the closing brace fails. After a trailing comma, as in
                // {"a":1,}, the loop then finds a brace where it needs a key's quote, so that
                // fails too.
                if (! peek (','))
                    return false;
                ++pos;
            }
        }

        bool array (int depth)
        {
            ++pos;
            skipBlanks();

            if (peek (']'))
                return ++pos, true;

            for (;;)
            {
                skipBlanks();
                if (! value (depth + 1))
                    return false;
                skipBlanks();
                if (peek (']'))
                    return ++pos, true;
                if (! peek (','))
                    return false;
                ++pos;
            }
        }

        bool string()
        {
            ++pos;
            const auto start = pos;

            while (pos < text.size())
            {
                const auto c = (unsigned char) text[pos];

                if (c == '"')
                {
                    const auto* bytes = reinterpret_cast<const std::uint8_t*> (text.data() + start);
                    ++pos;
                    // Escapes are checked only as text, and the bytes between the quotes, escapes
                    // included, must be valid UTF-8. For "ab", start is 1 and the closing quote is
                    // at 3, so 2 bytes are checked.
                    return PhoneInput::isValidUtf8 (bytes, pos - 1 - start);
                }

                // Raw control characters, tab and newline among them, must appear escaped.
                if (c < 0x20)
                    return false;

                if (c == '\\')
                {
                    if (++pos >= text.size())
                        return false;

                    const char e = text[pos];

                    // A u escape takes exactly four hex digits.
                    if (e == 'u')
                    {
                        for (int k = 0; k < 4; ++k)
                            if (++pos >= text.size() || std::strchr ("0123456789abcdefABCDEF", text[pos]) == nullptr)
                                return false;
                    }
                    else if (std::strchr ("\"\\/bfnrt", e) == nullptr || e == '\0')
                    {
                        // strchr also matches a string's terminating null, so a NUL after a
                        // backslash is ruled out explicitly.
                        return false;
                    }
                }

                ++pos;
            }

            return false;
        }

        bool number()
        {
            const auto start = pos;
            // A lone minus fails here, because digits() finds none.
            if (peek ('-'))
                ++pos;
            // A leading 0 takes no further digits: in [01] the 0 is the number, and the 1 then
            // fails as neither a comma nor a bracket.
            if (peek ('0'))
                ++pos;
            else if (! digits())
                return false;
            // A dot or an exponent must be followed by at least one digit, so 1. and 1e fail.
            if (peek ('.'))
            {
                ++pos;
                if (! digits())
                    return false;
            }
            if (peek ('e') || peek ('E'))
            {
                ++pos;
                if (peek ('+') || peek ('-'))
                    ++pos;
                if (! digits())
                    return false;
            }
            return pos > start;
        }

        bool digits()
        {
            const auto start = pos;
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
                ++pos;
            return pos > start;
        }

        bool literal (std::string_view word)
        {
            // substr stops at the end of the text, so a cut-off word such as tru fails the
            // comparison.
            if (text.substr (pos, word.size()) != word)
                return false;
            pos += word.size();
            return true;
        }

        bool peek (char c) const { return pos < text.size() && text[pos] == c; }

        void skipBlanks()
        {
            // The same terminating-null guard applies here, so only space, tab, CR and LF count as
            // blanks.
            while (pos < text.size() && std::strchr (" \t\r\n", text[pos]) != nullptr && text[pos] != '\0')
                ++pos;
        }

        std::string_view text;
        size_t pos = 0;
    };
}

bool isStrictJson (std::string_view text)
{
    return Checker (text).document();
}

} // namespace Norvane::Testing
