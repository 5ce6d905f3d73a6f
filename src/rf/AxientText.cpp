/*
 * Text helpers for message bodies: a tokeniser that splits on blanks while tracking brace depth,
 * an integer reader that saturates, and a digits-only test.
 */
#include "rf/AxientText.h"

namespace Norvane::AxientText
{

juce::StringArray tokenise (const juce::String& body)
{
    juce::StringArray tokens;
    juce::String current;
    // The depth counts open braces, and only a blank at depth 0 splits. "REP 1 CHAN_NAME {A B}"
    // gives four tokens, the last being "{A B}".
    int depth = 0;

    for (auto p = body.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c == ' ' && depth == 0)
        {
            if (current.isNotEmpty())
                tokens.add (std::exchange (current, {}));

            continue;
        }

        if (c == '{')
            ++depth;
        else if (c == '}')
            --depth;

        current += c;
    }

    if (current.isNotEmpty())
        tokens.add (current);

    return tokens;
}

int parseInteger (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (! p.isEmpty() && juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    bool negative = false;

    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');

    // The magnitude is capped at INT_MAX + 1, so the 64-bit product can never overflow. With the
    // cap, "-2147483648" lands exactly on INT_MIN, and larger values clamp to the int limits.
    constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;
    juce::int64 magnitude = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
        magnitude = juce::jmin (limit, magnitude * 10 + (*p - '0'));

    const auto value = negative ? -magnitude : magnitude;
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(), value);
}

bool isDigits (const juce::String& text)
{
    // The emptiness test keeps "" from counting as digits.
    return text.isNotEmpty() && text.containsOnly ("0123456789");
}

} // namespace Norvane::AxientText
