#pragma once

#include <juce_core/juce_core.h>

namespace Norvane::AxientText
{

/** Splits a message body on blanks (the space character only), keeping a
    value in braces together with its blanks and braces. Runs of blanks give
    no empty tokens. */
juce::StringArray tokenise (const juce::String& body);

/** Reads a decimal integer the way atoi does (leading white space, an
    optional sign, digits up to the first non-digit, 0 when there are none),
    except that values beyond the int range stop at its ends instead of
    overflowing. */
int parseInteger (const juce::String& text);

/** True for a non-empty text of decimal digits only. */
bool isDigits (const juce::String& text);

} // namespace Norvane::AxientText
