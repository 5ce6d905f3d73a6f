/*
 * Holds the pure rules of the update check. evaluate parses a fetched body with nesting bounded,
 * reads "latest", compares it with the installed version through isNewerVersion and
 * leadingInteger, and keeps "download_url" only when isOfferableDownloadUrl accepts it. offerText
 * then turns the resulting UpdateInfo into the text the user is asked about.
 */
#include "app/UpdateCheck.h"

#include "platform/BoundedJson.h"

#include <limits>

namespace Norvane::UpdateCheck
{
namespace
{
    /** C0 and C1 controls, DEL, and every character Unicode counts as white
        space (the line and paragraph separators among them). */
    bool isControlOrWhiteSpace (juce::juce_wchar c) noexcept
    {
        return c <= 0x20 || (c >= 0x7f && c <= 0xa0) || c == 0x1680 || (c >= 0x2000 && c <= 0x200a)
            || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
    }
}

juce::URL documentAddress()
{
    return juce::URL (juce::String ("https://") + host + documentPath);
}

juce::int64 leadingInteger (const juce::String& text) noexcept
{
    auto p = text.getCharPointer();

    // Skips the same blanks as C's isspace: space, and tab through carriage return.
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;

    const bool negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    constexpr auto largest = std::numeric_limits<juce::int64>::max();
    juce::int64 value = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
    {
        const auto digit = (juce::int64) (*p - '0');
        // Saturates before multiplying could overflow: once value times 10 plus the digit would
        // pass the int64 maximum, the maximum is kept. "12abc" gives 12, "-7" gives -7, and a
        // negative overflow gives minus the maximum rather than the minimum.
        value = value > (largest - digit) / 10 ? largest : value * 10 + digit;
    }

    return negative ? -value : value;
}

bool isNewerVersion (const juce::String& a, const juce::String& b)
{
    const auto piecesA = juce::StringArray::fromTokens (a, ".", {});
    const auto piecesB = juce::StringArray::fromTokens (b, ".", {});
    const auto count = std::max (piecesA.size(), piecesB.size());

    for (int i = 0; i < count; ++i)
    {
        // Missing pieces count as "0", so "1.2" and "1.2.0" are equal and neither is newer.
        const auto pieceA = i < piecesA.size() ? piecesA[i] : juce::String ("0");
        const auto pieceB = i < piecesB.size() ? piecesB[i] : juce::String ("0");
        const auto numberA = leadingInteger (pieceA);
        const auto numberB = leadingInteger (pieceB);

        if (numberA != numberB)
            return numberA > numberB;

        // Reached only when the numbers tie. "0-beta" and "0" both read as 0, and the text
        // comparison puts "0-beta" first as newer. "1.10" against "1.9" is settled above, because
        // 10 > 9.
        if (pieceA != pieceB)
            return pieceA.compare (pieceB) > 0;
    }

    return false;
}

bool isOfferableDownloadUrl (const juce::String& url)
{
    constexpr auto scheme = "https://";

    if (! url.startsWith (scheme))
        return false;

    const auto rest = url.substring ((int) std::strlen (scheme));

    if (rest.isEmpty() || juce::String ("/?#").containsChar (rest[0]))
        return false;

    // Scans the whole address, scheme included, so a single forbidden character anywhere refuses
    // it.
    for (auto p = url.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (isControlOrWhiteSpace (c) || juce::String ("\"'`$").containsChar (c))
            return false;
    }

    return true;
}

Outcome evaluate (const std::optional<juce::String>& body, const juce::String& installedVersion)
{
    Outcome outcome;
    outcome.info.current = installedVersion;

    // With no body the parse gets empty text. Whenever the parse does not give an object, the
    // outcome keeps its default kind, unreachable.
    const auto document = BoundedJson::parse (body.value_or (juce::String()), maxNesting);

    if (document.getDynamicObject() == nullptr)
        return outcome;

    const auto latest = document["latest"].toString();

    if (latest.isEmpty())
    {
        outcome.kind = Outcome::Kind::nothing;
        return outcome;
    }

    if (! isNewerVersion (latest, installedVersion))
    {
        outcome.kind = Outcome::Kind::upToDate;
        return outcome;
    }

    const auto url = document["download_url"].toString();

    outcome.kind = Outcome::Kind::available;
    outcome.info.latest = latest;
    // A newer version with a refused address is still offered, with an empty url.
    outcome.info.url = isOfferableDownloadUrl (url) ? url : juce::String();
    outcome.info.notes = document["release_notes"].toString();
    return outcome;
}

juce::String offerText (const UpdateInfo& info)
{
    const auto notesPart = info.notes.isNotEmpty() ? "What's new:\n" + info.notes + "\n\n" : juce::String();

    return "A newer version is available.\n\nInstalled:  " + info.current
           + "\nAvailable:  " + info.latest + "\n\n"
           + notesPart + "Open the download page now?";
}

} // namespace Norvane::UpdateCheck
