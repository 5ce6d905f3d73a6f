#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace Norvane
{

/** A newer version found by the update check. */
struct UpdateInfo
{
    juce::String latest;
    juce::String current;   // the installed version
    juce::String url;       // the download page; empty when there is none worth opening
    juce::String notes;
};

/** The update check's rules: where the version document lives, how versions
    compare and what a fetched document means. Pure functions; any thread. */
namespace UpdateCheck
{
    /** The update service: a placeholder under the reserved ".example" domain
        until the real host is known, so a check here ends "unreachable". */
    constexpr const char* host = "updates.norvane.example";
    constexpr const char* documentPath = "/version.json";
    constexpr int connectTimeoutMs = 8000;

    /** A version document is a few hundred bytes; more is never read. */
    constexpr int maxDocumentBytes = 64 * 1024;

    /** The document nests one level; anything much deeper is not one. */
    constexpr int maxNesting = 16;

    /** https:// + host + documentPath. */
    juce::URL documentAddress();

    /** True when version text a is newer than version text b: pieces between
        dots compare as numbers, and equal numbers of unequal pieces by their
        text ("0-beta" after "0"); missing pieces count as "0". */
    bool isNewerVersion (const juce::String& a, const juce::String& b);

    /** Leading blanks, a sign and decimal digits, as C's atoi reads them, but
        saturating instead of overflowing; no digits give 0. */
    juce::int64 leadingInteger (const juce::String& text) noexcept;

    /** A download address from the network is offered only as an absolute
        https:// address with a host and without white space, quotes,
        backticks, "$" or control characters. */
    bool isOfferableDownloadUrl (const juce::String& url);

    struct Outcome
    {
        enum class Kind
        {
            unreachable,   // no document: no answer, or not a JSON object
            upToDate,
            available,
            nothing        // a document without a latest version: nothing is shown
        };

        Kind kind = Kind::unreachable;
        UpdateInfo info;   // current is always set; the rest only when available
    };

    /** What a fetched body (nothing when no stream opened) means against the
        installed version. */
    Outcome evaluate (const std::optional<juce::String>& body, const juce::String& installedVersion);

    /** The offer's text, with the "What's new:" block only when there are notes. */
    juce::String offerText (const UpdateInfo& info);
}

} // namespace Norvane
