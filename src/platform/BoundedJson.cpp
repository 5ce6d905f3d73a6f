#include "platform/BoundedJson.h"

#include <optional>
#include <string>
#include <vector>

namespace Norvane::BoundedJson
{
namespace
{
    /** JUCE's JSON writer escapes a character beyond U+FFFF as a surrogate
        pair, and its reader takes the two halves as two characters: joined
        here, or such a character (an emoji in a name) would break at a
        file's first rewrite. */
    juce::String joinSurrogatePairs (const juce::String& text)
    {
        std::vector<juce::juce_wchar> chars;
        bool joined = false;

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            if (c >= 0xdc00 && c <= 0xdfff && ! chars.empty() && chars.back() >= 0xd800 && chars.back() <= 0xdbff)
            {
                chars.back() = 0x10000 + ((chars.back() - 0xd800) << 10) + (c - 0xdc00);
                joined = true;
            }
            else
            {
                chars.push_back (c);
            }
        }

        if (! joined)
            return text;

        chars.push_back (0);
        return juce::String (juce::CharPointer_UTF32 (chars.data()));
    }

    void joinSurrogatePairsIn (juce::var& value)
    {
        if (value.isString())
            value = joinSurrogatePairs (value.toString());
        else if (auto* array = value.getArray())
            for (auto& element : *array)
                joinSurrogatePairsIn (element);
        else if (auto* object = value.getDynamicObject())
            for (int i = 0; i < object->getProperties().size(); ++i)
                joinSurrogatePairsIn (*object->getProperties().getVarPointerAt (i));
    }
}

namespace
{
    bool isDigit (std::uint8_t c) noexcept { return c >= '0' && c <= '9'; }

    /** JUCE's reader gathers a number's integer digits in an int64 without a
        bound: more than this many (leading zeros aside) can overflow it. */
    constexpr size_t longestSafeInteger = 18;

    /** After a minus sign the reader takes any character as the first digit,
        worth up to about 2.1e6; this many digits after it stay in range. */
    constexpr size_t longestSafeIntegerAfterOddLead = 12;

    /** The reader gathers exponent digits in an int: more than this many
        (leading zeros aside) can overflow it. Beyond it every double is 0 or
        infinite, so the largest such exponent reads the same. */
    constexpr size_t longestSafeExponent = 9;
    constexpr juce::int64 largestExponent = 999'999'999;

    size_t utf8SequenceLength (std::uint8_t lead) noexcept
    {
        return lead < 0xc0 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    }

    /** One number as the reader would take it, from its first digit: the
        integer digits [intStart, intEnd), then optionally '.' and fraction
        digits, then optionally an exponent with at least one digit. */
    struct NumberSpan
    {
        size_t intStart, firstSignificant, intEnd, fractionStart, fractionEnd, end;
        bool hasExponent = false, negativeExponent = false;
        size_t exponentDigitsStart = 0, exponentSignificant = 0;
    };

    NumberSpan scanNumber (const std::uint8_t* p, size_t n, size_t start) noexcept
    {
        NumberSpan span {};
        span.intStart = span.firstSignificant = span.intEnd = start;

        while (span.intEnd < n && isDigit (p[span.intEnd]))
            ++span.intEnd;

        while (span.firstSignificant < span.intEnd && p[span.firstSignificant] == '0')
            ++span.firstSignificant;

        span.fractionStart = span.fractionEnd = span.end = span.intEnd;

        if (span.end < n && p[span.end] == '.')
        {
            span.fractionStart = span.fractionEnd = span.end + 1;

            while (span.fractionEnd < n && isDigit (p[span.fractionEnd]))
                ++span.fractionEnd;

            span.end = span.fractionEnd;
        }

        if (span.end < n && (p[span.end] == 'e' || p[span.end] == 'E'))
        {
            auto k = span.end + 1;
            const bool negative = k < n && p[k] == '-';

            if (k < n && (p[k] == '-' || p[k] == '+'))
                ++k;

            auto digitsEnd = k;

            while (digitsEnd < n && isDigit (p[digitsEnd]))
                ++digitsEnd;

            // An 'e' without digits is not the reader's: it stops before it.
            if (digitsEnd > k)
            {
                span.hasExponent = true;
                span.negativeExponent = negative;
                span.exponentDigitsStart = k;
                span.exponentSignificant = k;

                while (span.exponentSignificant < digitsEnd && p[span.exponentSignificant] == '0')
                    ++span.exponentSignificant;

                span.end = digitsEnd;
            }
        }

        return span;
    }

    juce::int64 exponentOf (const std::uint8_t* p, const NumberSpan& span) noexcept
    {
        if (! span.hasExponent)
            return 0;

        juce::int64 value = 0;

        for (auto k = span.exponentSignificant; k < span.end && value <= largestExponent; ++k)
            value = value * 10 + (p[k] - '0');

        value = std::min (value, largestExponent);
        return span.negativeExponent ? -value : value;
    }

    /** The number in a form the reader takes without overflow, or nothing
        when it needs no change: a long integer part as d.ddd and an exponent
        (9223372036854775808 -> 9.223372036854775808e18), a long exponent
        clamped. */
    std::optional<std::string> safeFormOf (const std::uint8_t* p, NumberSpan span, size_t integerLimit, bool afterOddLead)
    {
        // Behind an odd first digit even zeros multiply what was gathered.
        if (afterOddLead)
            span.firstSignificant = span.intStart;

        const auto significant = span.intEnd - span.firstSignificant;
        const bool longInteger = significant > integerLimit;
        const bool longExponent = span.hasExponent && span.end - span.exponentSignificant > longestSafeExponent;

        if (! longInteger && ! longExponent)
            return std::nullopt;

        const auto text = [p] (size_t from, size_t to) { return std::string (reinterpret_cast<const char*> (p + from), to - from); };
        auto exponent = exponentOf (p, span);
        std::string form;

        if (longInteger)
        {
            form = text (span.intStart, span.firstSignificant + 1) + "." + text (span.firstSignificant + 1, span.intEnd)
                 + text (span.fractionStart, span.fractionEnd);
            exponent += (juce::int64) significant - 1;
        }
        else
        {
            form = text (span.intStart, span.fractionEnd);
        }

        exponent = juce::jlimit (-largestExponent, largestExponent, exponent);
        return form + "e" + std::to_string (exponent);
    }

    /** The text with every number the reader could overflow on in a safe
        form, or nothing when the text ends in a minus sign, after which the
        reader would take the terminating zero as a digit and read on past the
        text's end. Strings (in double or single quotes, a backslash taking
        the next character with it) are left as they are, as nestsWithin reads
        them. */
    std::optional<juce::String> withSafeNumbers (const juce::String& text)
    {
        const auto* p = reinterpret_cast<const std::uint8_t*> (text.toRawUTF8());
        const auto n = text.getNumBytesAsUTF8();

        std::string rewritten;
        size_t copiedUpTo = 0;
        std::uint8_t quote = 0;

        const auto rewriteNumberAt = [&] (size_t start, bool afterOddLead) -> size_t
        {
            const auto span = scanNumber (p, n, start);

            if (auto form = safeFormOf (p, span, afterOddLead ? longestSafeIntegerAfterOddLead : longestSafeInteger, afterOddLead))
            {
                rewritten.append (reinterpret_cast<const char*> (p + copiedUpTo), start - copiedUpTo);
                rewritten += *form;
                copiedUpTo = span.end;
            }

            return span.end;
        };

        for (size_t i = 0; i < n;)
        {
            const auto c = p[i];

            if (quote != 0)
            {
                if (c == '\\')
                    i += 2;
                else if (c == quote)
                    quote = 0, ++i;
                else
                    ++i;

                continue;
            }

            if (c == '"' || c == '\'')
            {
                quote = c;
                ++i;
            }
            else if (c == '-')
            {
                // The white space the reader skips here, by its own test.
                const auto afterBlanks = juce::CharPointer_UTF8 (reinterpret_cast<const char*> (p + i + 1)).findEndOfWhitespace();
                const auto j = (size_t) (reinterpret_cast<const std::uint8_t*> (afterBlanks.getAddress()) - p);

                if (j >= n)
                    return std::nullopt;

                if (isDigit (p[j]))
                    i = rewriteNumberAt (j, false);
                else // the reader takes this character as the first digit, whatever it is
                    i = rewriteNumberAt (std::min (n, j + utf8SequenceLength (p[j])), true);
            }
            else if (isDigit (c))
            {
                i = rewriteNumberAt (i, false);
            }
            else
            {
                ++i;
            }
        }

        if (copiedUpTo == 0)
            return text;

        rewritten.append (reinterpret_cast<const char*> (p + copiedUpTo), n - copiedUpTo);
        return juce::String::fromUTF8 (rewritten.data(), (int) rewritten.size());
    }
}

bool fits (const std::uint8_t* data, size_t numBytes, const Shape& shape)
{
    // The scan follows JUCE's reader exactly where it decides what is text
    // and what is structure; anywhere the two could part, the reader has
    // already failed, so nothing after that point is ever parsed:
    //  - strings open with " or ' and close with the same quote; a backslash
    //    takes the next character with it;
    //  - after a minus sign (and any white space) the reader takes the next
    //    character as a digit whatever it is, so "-[" opens nothing and
    //    -" opens no string.
    // A container of n items holds n - 1 separating commas; a comma the
    // reader would not accept only makes the count err on the safe side.
    struct Level
    {
        bool isObject;
        int commas;
    };

    std::vector<Level> levels;
    levels.reserve ((size_t) juce::jlimit (0, 64, shape.maxDepth));
    std::uint8_t quote = 0;   // the quote of the string we are in, or 0

    for (size_t i = 0; i < numBytes; ++i)
    {
        const auto c = data[i];

        if (quote != 0)
        {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;

            continue;
        }

        if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '-')
        {
            while (i + 1 < numBytes && juce::CharacterFunctions::isWhitespace ((char) data[i + 1]))
                ++i;

            ++i;
        }
        else if (c == '[' || c == '{')
        {
            if ((int) levels.size() >= shape.maxDepth)
                return false;

            levels.push_back ({ c == '{', 0 });
        }
        else if ((c == ']' || c == '}') && ! levels.empty())
        {
            levels.pop_back();
        }
        else if (c == ',' && ! levels.empty())
        {
            auto& level = levels.back();

            if (++level.commas >= (level.isObject ? shape.maxMembers : shape.maxEntries))
                return false;
        }
    }

    return true;
}

bool fits (const juce::String& text, const Shape& shape)
{
    // Only ASCII brackets, quotes, commas, minus signs and backslashes
    // matter, so the UTF-8 bytes are scanned as they are.
    return fits (reinterpret_cast<const std::uint8_t*> (text.toRawUTF8()), text.getNumBytesAsUTF8(), shape);
}

bool nestsWithin (const std::uint8_t* data, size_t numBytes, int maxDepth)
{
    return fits (data, numBytes, Shape { maxDepth });
}

bool nestsWithin (const juce::String& text, int maxDepth)
{
    return fits (text, Shape { maxDepth });
}

juce::var parse (const juce::String& text, const Shape& shape)
{
    if (! fits (text, shape))
        return {};

    const auto safeText = withSafeNumbers (text);

    if (! safeText.has_value())
        return {};

    auto parsed = juce::JSON::parse (*safeText);
    joinSurrogatePairsIn (parsed);
    return parsed;
}

juce::var parse (const juce::String& text, int maxDepth)
{
    return parse (text, Shape { maxDepth });
}

} // namespace Norvane::BoundedJson
