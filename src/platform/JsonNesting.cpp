#include "platform/JsonNesting.h"

namespace Norvane
{

bool jsonNestsWithin (const juce::String& text, int maxDepth) noexcept
{
    int depth = 0;
    juce::juce_wchar quote = 0;   // the quote of the string we are in, or 0

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (quote != 0)
        {
            if (c == '\\')
            {
                if (p.isEmpty())
                    break;

                ++p;   // an escaped character never ends the string
            }
            else if (c == quote)
            {
                quote = 0;
            }

            continue;
        }

        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '[' || c == '{')
        {
            if (++depth > maxDepth)
                return false;
        }
        else if ((c == ']' || c == '}') && depth > 0)
            --depth;
    }

    return true;
}

} // namespace Norvane
