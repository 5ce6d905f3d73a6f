#include "FuzzChecks.h"

#include "phone/ChatLog.h"
#include "phone/PhoneInput.h"
#include "phone/PhoneMessages.h"
#include "platform/ConfusableSkeleton.h"
#include "platform/UnicodeCharacters.h"
#include "support/StrictJson.h"

// One text frame from a phone, taken the way a session takes it: parsed, its
// channel choice and its chat line read, the chat line stored and sent to every
// phone. Only strict JSON is accepted, and nothing accepted nests deeper than
// the parser's limit, not even under names it drops; a phone never
// speaks as the desk, and what the desk writes back is JSON a browser reads,
// holding what was stored.

namespace Norvane
{
namespace
{
    bool hasControlCharacter (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            if (const auto c = p.getAndAdvance(); c < 0x20 || (c >= 0x7f && c <= 0x9f))
                return true;

        return false;
    }

    /** True when some character passes the test; with twoInARow, only
        when two such characters follow each other. */
    template <typename Test>
    bool hasCharacter (const juce::String& text, Test test, bool twoInARow = false)
    {
        bool previous = false;

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const bool current = test (p.getAndAdvance());

            if (current && (previous || ! twoInARow))
                return true;

            previous = current;
        }

        return false;
    }

    /** How deep arrays and objects nest in strict JSON text, where strings
        are double-quoted and a backslash escapes the next character. */
    int nestingOfText (const std::uint8_t* data, size_t size)
    {
        int depth = 0, deepest = 0;
        bool inString = false;

        for (size_t i = 0; i < size; ++i)
        {
            const auto c = data[i];

            if (inString)
            {
                if (c == '\\')
                    ++i;
                else if (c == '"')
                    inString = false;
            }
            else if (c == '"')
                inString = true;
            else if (c == '[' || c == '{')
                deepest = juce::jmax (deepest, ++depth);
            else if (c == ']' || c == '}')
                --depth;
        }

        return deepest;
    }

    /** The text as it survives the trip to a phone: no UTF-8 exists for a
        lone surrogate, so it travels as U+FFFD. */
    juce::String asSent (const juce::String& text)
    {
        juce::String result;

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            result += (c >= 0xd800 && c <= 0xdfff) ? (juce::juce_wchar) 0xfffd : c;
        }

        return result;
    }
}
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    using namespace Norvane;

    const std::vector<std::uint8_t> payload (data, data + size);
    const auto message = PhoneInput::parseMessage (payload);

    if (message.isVoid())
        return 0;

    Fuzz::require (PhoneInput::isValidUtf8 (data, size), "only valid UTF-8 is parsed");
    Fuzz::require (message.getDynamicObject() != nullptr, "an accepted message is an object");
    Fuzz::require (Testing::isStrictJson ({ reinterpret_cast<const char*> (data), size }), "only strict JSON is accepted");
    Fuzz::require (nestingOfText (data, size) <= PhoneInput::maxNesting && Fuzz::nestingOf (message) <= PhoneInput::maxNesting,
                   "nothing accepted nests deeper than the limit");

    if (const auto channel = PhoneInput::selectedChannel (message))
        Fuzz::require (*channel >= PhoneInput::lowestChannel && *channel <= PhoneInput::highestChannel,
                       "a selected channel is one the desk has, or none");

    const auto name = PhoneInput::phoneName (message.getProperty ("from", {}));
    const auto text = PhoneInput::phoneText (message.getProperty ("text", {}));

    Fuzz::require (! name.equalsIgnoreCase ("DESK"), "a phone never speaks as the desk");

    if (const auto look = ConfusableSkeleton::of (name.toUpperCase()))
    {
        const auto upper = look->toUpperCase();
        Fuzz::require (upper != "DESK" && ! (upper.startsWith ("DESK") && juce::String (" :.[-!").containsChar (upper[4])),
                       "no phone's name looks like the desk's, in any script or style");
    }
    Fuzz::require (name.isNotEmpty() && name == name.trim() && name.length() <= PhoneInput::maxNameLength,
                   "a phone's name is trimmed, not empty and short");
    Fuzz::require (! hasControlCharacter (name) && ! hasControlCharacter (text), "no control characters reach the chat");

    using namespace UnicodeCharacters;
    const auto isEmojiPart = [] (juce::juce_wchar c) { return c == 0x200d || c == 0xfe0e || c == 0xfe0f || (c >= 0xe0020 && c <= 0xe007f); };
    Fuzz::require (! hasCharacter (name, [] (juce::juce_wchar c) { return isDefaultIgnorable (c) || c == 0x2800; }),
                   "a phone's name holds nothing that draws nothing");
    Fuzz::require (! hasCharacter (text, [&] (juce::juce_wchar c) { return (isDefaultIgnorable (c) && ! isEmojiPart (c)) || isBlankLookalike (c); }),
                   "a phone's text holds no invisible character but those of emoji");
    Fuzz::require (! hasCharacter (text, [] (juce::juce_wchar c) { return isSpace (c); }, true),
                   "a phone's text holds no run of blanks");

    ChatLog log;
    log.post (name, text, false);
    const auto stored = log.since (0);

    if (stored.empty())
        return 0;

    size_t next = 0;
    const auto sent = PhoneMessages::chat (stored, next);
    Fuzz::require (Testing::isStrictJson (sent), "the chat sent to phones is strict JSON");
    Fuzz::require (next == stored.size() && sent.size() <= PhoneMessages::maxPayloadBytes,
                   "any line a phone can send fits a message of its own");

    const auto echoed = juce::JSON::parse (juce::String::fromUTF8 (sent.data(), (int) sent.size()));
    const auto& line = echoed.getProperty ("msgs", {})[0];
    Fuzz::require (line.getProperty ("from", {}).toString() == asSent (stored.front().from)
                       && line.getProperty ("text", {}).toString() == asSent (stored.front().text),
                   "the chat sent to phones holds what was stored");
    return 0;
}
