/*
 * Pins UpdateCheck's pure helpers: the version comparison, which download addresses may be
 * offered, the address the version document comes from, and how evaluate turns a JSON body and the
 * running version into an outcome. evaluate gets its body as a string, so no fetch takes place.
 */
#include "app/UpdateCheck.h"

#include <gtest/gtest.h>

namespace Norvane
{
namespace
{
    struct VersionCase
    {
        const char* a;
        const char* b;
        bool newer;
    };

    class NewerVersion : public testing::TestWithParam<VersionCase> {};

    // isNewerVersion answers whether a is newer than b; the printed pair makes a failing row easy
    // to find among the numbered instances.
    TEST_P (NewerVersion, ComparesPieceByPiece)
    {
        EXPECT_EQ (UpdateCheck::isNewerVersion (GetParam().a, GetParam().b), GetParam().newer)
            << GetParam().a << " against " << GetParam().b;
    }

    // Pieces compare as numbers, with missing pieces counted as 0, so 1.1 equals 1.1.0 and 1.10.0
    // beats 1.1.0. A leading space or plus still reads as 2. In these rows, a leading v, a leading
    // zero, an empty piece or an empty text makes a version not newer. Pieces beyond 64-bit
    // integers still compare, and any version beats an empty one.
    INSTANTIATE_TEST_SUITE_P (Versions, NewerVersion, testing::Values (
        VersionCase { "1.1.0", "1.1.0", false },
        VersionCase { "1.1", "1.1.0", false },
        VersionCase { "1.1.0.0", "1.1.0", false },
        VersionCase { "1.1.1", "1.1.0", true },
        VersionCase { "1.1.0.1", "1.1.0", true },
        VersionCase { "1.10.0", "1.1.0", true },
        VersionCase { "1.9.9", "1.10.0", false },
        VersionCase { "2", "1.99.99", true },
        VersionCase { "1.1.0-beta", "1.1.0", true },
        VersionCase { "1.1.0", "1.1.0-beta", false },
        VersionCase { "01.2.0", "1.1.0", false },
        VersionCase { "v2.0.0", "1.1.0", false },
        VersionCase { " 2.0", "1.1.0", true },
        VersionCase { "+2", "1.1.0", true },
        VersionCase { "-1.5", "1.1.0", false },
        VersionCase { "1..1", "1.0.1", false },
        VersionCase { "1.1.", "1.1", false },
        VersionCase { "", "0", false },
        VersionCase { "99999999999999999999999.0", "1.1.0", true },
        VersionCase { "99999999999999999999999.1", "99999999999999999999998.0", true },
        VersionCase { "1.1.0", "", true }));

    //==============================================================================
    struct UrlCase
    {
        const char* url;
        bool offered;
    };

    class DownloadUrl : public testing::TestWithParam<UrlCase> {};

    TEST_P (DownloadUrl, OnlyPlainHttpsAddressesAreOffered)
    {
        // The address is built from UTF-8, so the multi-byte rows arrive as the characters they
        // encode.
        EXPECT_EQ (UpdateCheck::isOfferableDownloadUrl (juce::String::fromUTF8 (GetParam().url)), GetParam().offered)
            << GetParam().url;
    }

    // Only the lowercase https scheme followed by a host is offered; ports, bracketed hosts,
    // queries and fragments are allowed. A leading space, whitespace, quotes, dollar signs,
    // backticks, control characters and the multi-byte characters in the last rows all reject the
    // address.
    INSTANTIATE_TEST_SUITE_P (Addresses, DownloadUrl, testing::Values (
        UrlCase { "https://downloads.norvane.example/tavix/1.2.0", true },
        UrlCase { "https://norvane.example/get?v=1.2.0&os=linux#top", true },
        UrlCase { "https://[::1]:8443/x", true },
        UrlCase { "", false },
        UrlCase { "http://norvane.example/", false },
        UrlCase { "HTTPS://norvane.example/", false },
        UrlCase { "file:///etc/passwd", false },
        UrlCase { "javascript:alert(1)", false },
        UrlCase { "norvane.example/download", false },
        UrlCase { " https://norvane.example/", false },
        UrlCase { "https://", false },
        UrlCase { "https:///etc/passwd", false },
        UrlCase { "https://norvane.example/a b", false },
        UrlCase { "https://norvane.example/\t", false },
        UrlCase { "https://norvane.example/$(reboot)", false },
        UrlCase { "https://norvane.example/`id`", false },
        UrlCase { "https://norvane.example/\"x", false },
        UrlCase { "https://norvane.example/'x", false },
        UrlCase { "https://norvane.example/\nx", false },
        UrlCase { "https://norvane.example/\x7f", false },
        UrlCase { "https://norvane.example/\xc2\x85", false },
        UrlCase { "https://norvane.example/\xe2\x80\xa8", false },
        UrlCase { "https://norvane.example/\xc2\xa0", false }));

    //==============================================================================
    TEST (UpdateCheck, DocumentAddressIsHttpsOnTheReservedDomain)
    {
        const auto address = UpdateCheck::documentAddress().toString (true);
        EXPECT_TRUE (address.startsWith ("https://")) << address;
        EXPECT_TRUE (address.endsWith (".example/version.json")) << address;
    }

    TEST (UpdateCheck, AnUnsafeDownloadAddressCountsAsNone)
    {
        // The body names a newer version with an address that fails the offer rule. The outcome
        // stays available, and only the address is dropped.
        const auto outcome = UpdateCheck::evaluate (juce::String (R"json({"latest": "2.0", "download_url": "https://x.example/$(id)"})json"), "1.1.0");
        ASSERT_EQ (outcome.kind, UpdateCheck::Outcome::Kind::available);
        EXPECT_EQ (outcome.info.latest, "2.0");
        EXPECT_TRUE (outcome.info.url.isEmpty());
    }

    TEST (UpdateCheck, ValuesOfOtherTypesAreReadAsText)
    {
        // A number for latest or release_notes is read as its text, and an unknown member that
        // holds a list does not spoil the document.
        const auto outcome = UpdateCheck::evaluate (juce::String (R"({"latest": 2, "release_notes": 17, "extra": [1]})"), "1.1.0");
        ASSERT_EQ (outcome.kind, UpdateCheck::Outcome::Kind::available);
        EXPECT_EQ (outcome.info.latest, "2");
        EXPECT_EQ (outcome.info.notes, "17");
    }

    TEST (UpdateCheck, ADeeplyNestedDocumentIsNoDocument)
    {
        // 60000 levels of nesting make evaluate treat the body as no document and report
        // unreachable.
        const auto body = R"({"latest": "9", "x": )" + juce::String::repeatedString ("[", 60000) + juce::String::repeatedString ("]", 60000) + "}";
        EXPECT_EQ (UpdateCheck::evaluate (body, "1.1.0").kind, UpdateCheck::Outcome::Kind::unreachable);
    }
}
}
