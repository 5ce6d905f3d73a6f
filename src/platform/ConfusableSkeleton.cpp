/*
 * Computes ICU's confusable skeleton through one spoof checker that is opened lazily and kept for
 * the life of the process. Its unique_ptr deleter closes it at exit. If ICU fails to open it,
 * every call returns nothing. The skeleton is written into a 256-byte buffer, which is grown once,
 * to the size ICU reports, when it overflows.
 */
#include "platform/ConfusableSkeleton.h"

#include <unicode/uspoof.h>

#include <memory>
#include <string>

namespace Norvane::ConfusableSkeleton
{
namespace
{
    struct CheckerDeleter
    {
        void operator() (USpoofChecker* checker) const noexcept { uspoof_close (checker); }
    };

    using Checker = std::unique_ptr<USpoofChecker, CheckerDeleter>;

    /** Opened once; nullptr when ICU's data cannot be had. */
    const USpoofChecker* sharedChecker()
    {
        // Built once as a function-local static, so concurrent first calls open only one checker.
        static const Checker checker = []
        {
            UErrorCode status = U_ZERO_ERROR;
            Checker opened (uspoof_open (&status));
            return U_SUCCESS (status) ? std::move (opened) : Checker();
        }();

        return checker.get();
    }
}

std::optional<juce::String> of (const juce::String& text)
{
    const auto* checker = sharedChecker();

    if (checker == nullptr)
        return std::nullopt;

    const auto* utf8 = text.toRawUTF8();
    const auto length = (int32_t) text.getNumBytesAsUTF8();
    std::string skeleton (256, '\0');

    // The second attempt uses the exact length ICU asked for; an error on that attempt returns
    // nothing.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        UErrorCode status = U_ZERO_ERROR;
        const auto needed = uspoof_getSkeletonUTF8 (checker, 0, utf8, length, skeleton.data(), (int32_t) skeleton.size(), &status);

        if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0 && needed > 0)
        {
            skeleton.resize ((size_t) needed);
            continue;
        }

        // A length beyond the buffer is refused rather than read past its end.
        if (U_FAILURE (status) || needed < 0 || (size_t) needed > skeleton.size())
            return std::nullopt;

        return juce::String::fromUTF8 (skeleton.data(), needed);
    }

    return std::nullopt;
}

} // namespace Norvane::ConfusableSkeleton
