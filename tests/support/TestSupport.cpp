/*
 * Helpers for tests that drive the desk through JUCE's message loop. pumpMessages and
 * pumpMessagesUntil run the dispatch loop in 5 ms slices until a time or a condition is reached.
 * closeDeskInWindow and clickThroughThePeer build on those two. The remaining functions make
 * images, mouse events and text for assertions.
 */
#include "support/TestSupport.h"

#include "platform/PlatformFolders.h"

namespace Norvane::Testing
{

void pumpMessages (int milliseconds)
{
    // The end is set before the marker wait, so time spent there counts toward the requested
    // milliseconds.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    // The queue is first in, first out: once this has come, so has all
    // that was posted before it.
    auto posted = std::make_shared<bool> (false);
    // Shared ownership keeps the flag alive if the marker runs after this function returns, once
    // the wait for it has timed out.
    juce::MessageManager::callAsync ([posted] { *posted = true; });
    pumpMessagesUntil ([posted] { return *posted; });

    // After the marker arrives, the loop runs on until the requested time has passed; if that time
    // is already over, it returns at once.
    while (juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // The condition is checked before each slice, so one that already holds returns true without
    // dispatching anything.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

void closeDeskInWindow (juce::DocumentWindow& host, std::unique_ptr<juce::Component> desk)
{
    // Modal boxes close first, and the window drops its content before the desk is destroyed, so
    // the window never holds a destroyed desk.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    host.clearContentComponent();
    desk.reset();
    // The pump delivers messages posted during teardown before the desk's data folder is deleted.
    pumpMessages (30);
    PlatformFolders::applicationData().getChildFile ("Norvane").deleteRecursively();
}

int countPixelsUnlike (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        area = image.getBounds();

    // An empty area means the whole image, and any area is clipped to the image: area (5, 5, 10,
    // 10) on a 10 by 10 image checks 25 pixels.
    area = area.getIntersection (image.getBounds());
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    int count = 0;

    // Colours are compared exactly, alpha included.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (pixels.getPixelColour (x, y) != colour)
                ++count;

    return count;
}

juce::MouseEvent makeMouseEvent (juce::Component& target, juce::Point<float> position,
                                 juce::ModifierKeys modifiers, int numberOfClicks)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &target, &target, juce::Time::getCurrentTime(), position,
                             juce::Time::getCurrentTime(), numberOfClicks, false);
}

bool clickThroughThePeer (juce::Component& window, juce::Component& target)
{
    auto* peer = window.getPeer();

    if (peer == nullptr)
        return false;

    // While the display's button still reads as down (its release not yet
    // in from the X server after a real click), a press handed over would
    // only move that drag on whatever the real click landed on.
    auto mouse = juce::Desktop::getInstance().getMainMouseSource();

    if (! pumpMessagesUntil ([mouse] { return ! mouse.isDragging(); }, 5000))
        return false;

    // Pumping may have replaced or removed the peer, so it is fetched again.
    peer = window.getPeer();

    if (peer == nullptr)
        return false;

    // The target's centre is converted into the peer component's coordinates.
    const auto position = peer->getComponent().getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
    const auto now = juce::Time::currentTimeMillis();
    // A press, then a release stamped 20 ms later, then a short pump to deliver what they set off.
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                            juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                            juce::MouseInputSource::defaultPressure, 0.0f, now);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, juce::ModifierKeys(),
                            juce::MouseInputSource::defaultPressure, 0.0f, now + 20);
    pumpMessages (20);
    return true;
}

juce::Image renderImage (int width, int height, juce::Colour background,
                         const std::function<void (juce::Graphics&)>& draw)
{
    // The image starts cleared, then takes the background fill, then the drawing.
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);
    draw (g);
    return image;
}

juce::String fromCodePoints (std::initializer_list<juce::juce_wchar> codePoints)
{
    juce::String text;

    // Each code point becomes one character of the text.
    for (auto c : codePoints)
        text += c;

    return text;
}

} // namespace Norvane::Testing
