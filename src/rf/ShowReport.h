#pragma once

#include <juce_core/juce_core.h>

#include <span>
#include <vector>

#include "audio/QcEvent.h"
#include "rf/RfSessionStats.h"

namespace Norvane::ShowReport
{
    /** The default file name, put in the user's documents folder. */
    constexpr const char* defaultFileName = "TAVIX-show-report.html";

    /** Every character that could end a text or an attribute value written as
        &amp; &lt; &gt; &quot; &#39;, so a label or a receiver's model shows as
        written and never becomes markup. */
    juce::String escapeHtml (const juce::String& text);

    /** The whole report as one line of HTML: every channel whose statistics
        say a transmitter was seen, in grid order (prep by the same index,
        clamped to 0..3), then every event oldest first. Local time. */
    juce::String build (std::span<const RfSessionStats> stats,
                        std::span<const int> prep,
                        const std::vector<QcEvent>& events,
                        juce::Time generatedAt,
                        const juce::String& makerDomain);

    /** Writes the document as UTF-8 beside the target first and puts it in the
        target's place only when every byte was written; on failure the old
        file (or its absence) stays as it was. Returns whether the new report
        is in place. Message thread. */
    bool write (const juce::File& target, const juce::String& document);
}
