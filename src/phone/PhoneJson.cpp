/*
 * Reads one JSON object from a byte range into a juce::var tree in a single pass of recursive
 * descent. parseObject makes a Reader and calls readDocument, which requires the text to start
 * with '{' and allows only whitespace after the object. readValue dispatches on the next byte to
 * objects, arrays, strings, literals or numbers. Each of these advances the shared cursor and
 * returns nullopt on any error, and that failure propagates up to a void result. Depth is counted
 * per nested container and checked before the container is entered, and only names found in
 * keptNames become properties.
 */
#include "phone/PhoneJson.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace Norvane::PhoneJson
{
namespace
{
    // Each Reader serves one document. Its cursor only moves forward toward the fixed end.
    class Reader
    {
    public:
        Reader (const std::uint8_t* bytes, size_t size, int depthLimit, std::span<const std::string_view> names)
            : data (bytes), end (bytes + size), maxDepth (depthLimit), keptNames (names)
        {
        }

        juce::var readDocument()
        {
            skipWhitespace();

            // A document that is not an object, such as "[1]" or "5", is void before anything is
            // read.
            if (! at ('{'))
                return {};

            // Starting at 0 means the outer object is depth 1, so a maxDepth of 8 allows eight
            // levels of containers.
            auto value = readValue (0);

            if (! value.has_value())
                return {};

            skipWhitespace();
            // Trailing bytes such as "{}x" or "{}{}" make the whole document void.
            return data == end ? std::move (*value) : juce::var();
        }

    private:
        bool at (char c) const noexcept { return data < end && *data == (std::uint8_t) c; }

        void skipWhitespace() noexcept
        {
            // Only the four JSON whitespace bytes are skipped. A form feed or vertical tab stays
            // in place and then fails the parse.
            while (data < end && (*data == ' ' || *data == '\t' || *data == '\n' || *data == '\r'))
                ++data;
        }

        bool expect (std::string_view word) noexcept
        {
            // The length check comes before the compare, so a truncated "tru" at the end fails
            // without reading past end.
            if ((size_t) (end - data) < word.size()
                || std::string_view (reinterpret_cast<const char*> (data), word.size()) != word)
                return false;

            data += word.size();
            return true;
        }

        std::optional<juce::var> readValue (int depth)
        {
            skipWhitespace();

            // Input that ends where a value is due, as in {"a": , fails.
            if (data == end)
                return std::nullopt;

            switch (*data)
            {
                case '{': return readObject (depth + 1);
                case '[': return readArray (depth + 1);
                case '"':
                {
                    std::string text;
                    // The string's bytes are gathered as UTF-8 and converted once. Valid input and
                    // escapes written by appendUtf8 keep them valid.
                    return readString (text) ? std::optional<juce::var> (juce::String::fromUTF8 (text.data(), (int) text.size()))
                                             : std::nullopt;
                }
                // Literals must be spelled exactly. "True" starts with 'T', so it goes to
                // readNumber and fails there.
                case 't': return expect ("true")  ? std::optional<juce::var> (true)  : std::nullopt;
                case 'f': return expect ("false") ? std::optional<juce::var> (false) : std::nullopt;
                case 'n': return expect ("null")  ? std::optional<juce::var> (juce::var()) : std::nullopt;
                default:  return readNumber();
            }
        }

        std::optional<juce::var> readObject (int depth)
        {
            // With maxDepth 8, a ninth nested container fails the whole document.
            if (depth > maxDepth)
                return std::nullopt;

            ++data;   // '{'
            auto* object = new juce::DynamicObject();
            // The var owns the DynamicObject from here on, so every early nullopt return releases
            // it.
            juce::var result (object);
            skipWhitespace();

            if (at ('}'))
            {
                ++data;
                return result;
            }

            for (;;)
            {
                skipWhitespace();
                std::string name;

                // A name must be a quoted string. An empty name fails the document, even though
                // JSON allows it.
                if (! at ('"') || ! readString (name) || name.empty())
                    return std::nullopt;

                skipWhitespace();

                if (! at (':'))
                    return std::nullopt;

                ++data;
                // A member is read at its object's depth; a nested container adds one level
                // itself.
                auto value = readValue (depth);

                if (! value.has_value())
                    return std::nullopt;

                // An unknown name is still parsed, so its syntax is checked, and then dropped. A
                // repeated kept name overwrites the earlier value, so the last one wins.
                for (const auto& kept : keptNames)
                {
                    if (kept == name)
                    {
                        object->setProperty (juce::Identifier (juce::String (kept.data(), kept.size())), std::move (*value));
                        break;
                    }
                }

                skipWhitespace();

                // After a comma another member must follow, so {"a":1,} fails at the quote check.
                if (at (','))      { ++data; continue; }
                if (at ('}'))      { ++data; return result; }

                return std::nullopt;
            }
        }

        std::optional<juce::var> readArray (int depth)
        {
            if (depth > maxDepth)
                return std::nullopt;

            ++data;   // '['
            // Arrays keep every item; name filtering applies only inside objects.
            juce::Array<juce::var> items;
            skipWhitespace();

            if (at (']'))
            {
                ++data;
                return juce::var (items);
            }

            for (;;)
            {
                auto value = readValue (depth);

                if (! value.has_value())
                    return std::nullopt;

                items.add (std::move (*value));
                skipWhitespace();

                if (at (','))      { ++data; continue; }
                // A trailing comma, as in [1,], sends ']' to readNumber, which fails.
                if (at (']'))      { ++data; return juce::var (items); }

                return std::nullopt;
            }
        }

        std::optional<std::uint32_t> readHex4() noexcept
        {
            if (end - data < 4)
                return std::nullopt;

            std::uint32_t value = 0;

            for (int i = 0; i < 4; ++i)
            {
                // The cursor advances even on a bad digit, but that failure ends the whole parse.
                // Both letter cases count as hex.
                const auto digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) *data++);

                if (digit < 0)
                    return std::nullopt;

                value = (value << 4) | (std::uint32_t) digit;
            }

            return value;
        }

        static void appendUtf8 (std::string& out, std::uint32_t c)
        {
            // Four bytes are enough, because code points up to U+10FFFF take at most four in
            // UTF-8. The written length comes from how far the writer moved, since no terminator
            // is written.
            char buffer[4];
            juce::CharPointer_UTF8 writer (buffer);
            writer.write ((juce::juce_wchar) c);
            out.append (buffer, (size_t) (writer.getAddress() - buffer));
        }

        bool readEscape (std::string& out)
        {
            if (data == end)
                return false;

            switch (*data++)
            {
                case '"':  out.push_back ('"'); return true;
                case '\\': out.push_back ('\\'); return true;
                case '/':  out.push_back ('/'); return true;
                case 'b':  out.push_back ('\b'); return true;
                case 'f':  out.push_back ('\f'); return true;
                case 'n':  out.push_back ('\n'); return true;
                case 'r':  out.push_back ('\r'); return true;
                case 't':  out.push_back ('\t'); return true;
                case 'u':  break;
                default:   return false;
            }

            auto first = readHex4();

            if (! first.has_value() || *first == 0 || (*first >= 0xdc00 && *first <= 0xdfff))
                return false;

            auto codePoint = *first;

            if (codePoint >= 0xd800 && codePoint <= 0xdbff)
            {
                if (! expect ("\\u"))
                    return false;

                const auto second = readHex4();

                if (! second.has_value() || *second < 0xdc00 || *second > 0xdfff)
                    return false;

                codePoint = 0x10000 + ((codePoint - 0xd800) << 10) + (*second - 0xdc00);
            }

            appendUtf8 (out, codePoint);
            return true;
        }

        bool readString (std::string& out)
        {
            // Both callers have already checked that the cursor is on the quote.
            ++data;   // '"'

            while (data < end)
            {
                const auto c = *data;

                if (c == '"')
                {
                    ++data;
                    return true;
                }

                // Raw bytes below 0x20 must be escaped, so a literal newline inside a string
                // fails.
                if (c < 0x20)
                    return false;

                if (c == '\\')
                {
                    ++data;

                    if (! readEscape (out))
                        return false;

                    continue;
                }

                // Bytes from 0x80 up are copied as they are, which relies on the input being valid
                // UTF-8.
                out.push_back ((char) c);
                ++data;
            }

            // Running out of input before the closing quote fails.
            return false;
        }

        static bool isDigit (std::uint8_t c) noexcept { return c >= '0' && c <= '9'; }

        bool skipDigits() noexcept
        {
            const auto* start = data;

            while (data < end && isDigit (*data))
                ++data;

            return data > start;
        }

        std::optional<juce::var> readNumber()
        {
            const auto* start = data;
            bool integral = true;

            if (at ('-'))
                ++data;

            // A leading zero stands alone: in "012" only "0" is taken, and the caller then finds
            // '1' where a separator belongs and fails.
            if (at ('0'))
                ++data;
            else if (! skipDigits())
                return std::nullopt;

            // A fraction needs at least one digit, so "1." fails. The same rule below makes "1e"
            // and "1e+" fail.
            if (at ('.'))
            {
                ++data;
                integral = false;

                if (! skipDigits())
                    return std::nullopt;
            }

            if (at ('e') || at ('E'))
            {
                ++data;
                integral = false;

                if (at ('+') || at ('-'))
                    ++data;

                if (! skipDigits())
                    return std::nullopt;
            }

            // The span includes any '-', which from_chars accepts. A leading '+' never gets here,
            // because skipDigits fails on it.
            const auto* first = reinterpret_cast<const char*> (start);
            const auto* last = reinterpret_cast<const char*> (data);

            if (integral)
            {
                juce::int64 value = 0;

                // An integer too long for int64 makes from_chars report an error, so it falls
                // through to be read as a double.
                if (std::from_chars (first, last, value).ec == std::errc())
                {
                    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
                        return juce::var ((int) value);

                    return juce::var (value);
                }
            }

            double value = 0.0;
            const auto result = std::from_chars (first, last, value);

            // Exponents like "1e999" overflow a double and fail.
            if (result.ec != std::errc() || ! std::isfinite (value))
                return std::nullopt;

            return juce::var (value);
        }

        const std::uint8_t* data;
        const std::uint8_t* const end;
        const int maxDepth;
        // The span does not own the names, so they must stay alive for the whole call.
        const std::span<const std::string_view> keptNames;
    };
}

juce::var parseObject (const std::uint8_t* data, size_t numBytes, int maxDepth,
                       std::span<const std::string_view> keptNames)
{
    // The Reader is a temporary that lasts only for this one parse.
    return Reader (data, numBytes, maxDepth, keptNames).readDocument();
}

} // namespace Norvane::PhoneJson
