#include "platform/UrlOpener.h"

namespace Norvane
{
namespace
{
    class DefaultBrowser final : public UrlOpener
    {
    public:
        bool open (const juce::URL& url) override { return url.launchInDefaultBrowser(); }
    };
}

UrlOpener& UrlOpener::get() noexcept
{
    static DefaultBrowser defaultBrowser;
    return Seam<UrlOpener>::get (defaultBrowser);
}

} // namespace Norvane
