#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/Clock.h"
#include "platform/DelayedCalls.h"
#include "platform/FileSaveDialog.h"
#include "platform/FrameworkFileSaveDialog.h"
#include "phone/LocalAddresses.h"
#include "platform/MessageBoxes.h"
#include "platform/UrlOpener.h"

namespace Norvane::Testing
{

/** A clock that moves only when told. Both time bases start apart, so a test
    that mixes them up sees it. */
class ManualClock final : public Clock
{
public:
    juce::int64 wallMs() const override { return wall; }
    juce::int64 monotonicMs() const override { return monotonic; }

    void advance (juce::int64 milliseconds) { wall += milliseconds; monotonic += milliseconds; }

    juce::int64 wall = 1'765'600'000'000;   // a December 2025 afternoon
    juce::int64 monotonic = 5'000'000;

private:
    Clock::ScopedOverride installed { *this };
};

/** Records the message boxes the desk would show, answers questions as told. */
class RecordingMessageBoxes final : public MessageBoxes
{
public:
    struct Shown
    {
        juce::MessageBoxIconType icon;
        juce::String title, text;
        bool question = false;
    };

    std::vector<Shown> shown;
    std::vector<std::function<void (bool)>> pendingAnswers;

protected:
    void present (const Box& box) override
    {
        shown.push_back ({ box.icon, box.title, box.text, box.question });

        if (box.question)
            pendingAnswers.push_back (box.onAnswer);
    }

private:
    MessageBoxes::ScopedOverride installed { *this };
};

/** Holds delayed calls until the test runs them. */
class ManualDelayedCalls final : public DelayedCalls
{
public:
    struct Pending
    {
        int delayMs;
        std::function<void()> callback;
    };

    void callAfterDelay (int milliseconds, std::function<void()> callback) override
    {
        const juce::ScopedLock sl (lock);
        pending.push_back ({ milliseconds, std::move (callback) });
    }

    void callAsync (std::function<void()> callback) override
    {
        const juce::ScopedLock sl (lock);
        pending.push_back ({ 0, std::move (callback) });
    }

    /** Runs every call queued so far (not those they queue); returns how many ran. */
    int runAll()
    {
        std::vector<Pending> toRun;
        {
            const juce::ScopedLock sl (lock);
            toRun.swap (pending);
        }

        for (auto& call : toRun)
            call.callback();

        return (int) toRun.size();
    }

    size_t size() const
    {
        const juce::ScopedLock sl (lock);
        return pending.size();
    }

private:
    juce::CriticalSection lock;
    std::vector<Pending> pending;
    DelayedCalls::ScopedOverride installed { *this };
};

/** Records the addresses the desk would open. */
class RecordingUrlOpener final : public UrlOpener
{
public:
    bool open (const juce::URL& url) override
    {
        opened.push_back (url.toString (true));
        return result;
    }

    std::vector<juce::String> opened;
    bool result = true;

private:
    UrlOpener::ScopedOverride installed { *this };
};

/** Answers save dialogs as told: with a file, or (an empty File) with a
    cancel. Answers at once unless told to hold them for the test to answer.
    A held dialog closes, unanswered, when its owner lets its chooser go. */
class ScriptedFileSaveDialog final : public FileSaveDialog
{
public:
    struct Asked
    {
        juce::String title;
        juce::File suggested;
        juce::String patterns;
    };

    std::unique_ptr<Chooser> chooseFileToSave (const juce::String& title, const juce::File& suggestedFile,
                                               const juce::String& filePatterns,
                                               std::function<void (const juce::File&)> onChosen) override
    {
        asked.push_back ({ title, suggestedFile, filePatterns });
        auto chooser = std::make_unique<HeldChooser>();

        if (holdAnswers)
            pending.push_back ({ std::move (onChosen), chooser->open });
        else if (onChosen != nullptr)
            onChosen (answer);

        return chooser;
    }

    /** Whether the held dialog is still open: its owner still holds it and
        it has not been answered. */
    bool isOpen (size_t index) const { return index < pending.size() && *pending[index].open; }

    /** Answers a held dialog as the user would; false when it was closed. */
    bool answerHeld (size_t index, const juce::File& file)
    {
        if (! isOpen (index))
            return false;

        *pending[index].open = false;
        auto callback = std::move (pending[index].onChosen);

        if (callback != nullptr)
            callback (file);

        return true;
    }

    juce::File answer;          // empty: the user cancels
    bool holdAnswers = false;
    std::vector<Asked> asked;

private:
    struct HeldChooser final : Chooser
    {
        ~HeldChooser() override { *open = false; }
        std::shared_ptr<bool> open = std::make_shared<bool> (true);
    };

    struct Held
    {
        std::function<void (const juce::File&)> onChosen;
        std::shared_ptr<bool> open;
    };

    std::vector<Held> pending;
    FileSaveDialog::ScopedOverride installed { *this };
};

/** Save dialogs in JUCE's own form, a modal component of the test process,
    whatever is installed: with zenity or kdialog present the framework would
    otherwise run the platform's dialog in a process of its own, which no
    test can see or close. */
class JuceFileSaveDialog final
{
public:
    /** The dialog that is open, or nullptr. */
    static juce::FileChooserDialogBox* open()
    {
        return dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
    }

private:
    FrameworkFileSaveDialog dialog { false };
    FileSaveDialog::ScopedOverride installed { dialog };
};

/** A fixed list of local addresses in place of the machine's interfaces. */
class FixedLocalAddresses final : public LocalAddresses
{
public:
    explicit FixedLocalAddresses (juce::StringArray addressTexts = { "127.0.0.1" })
        : texts (std::move (addressTexts)) {}

    juce::Array<AddressEntry> list() override
    {
        juce::Array<AddressEntry> result;

        for (const auto& text : texts)
            result.add ({ text, "net", text });

        return result;
    }

    juce::StringArray texts;

private:
    LocalAddresses::ScopedOverride installed { *this };
};

/** Runs the message loop for a while, and in any case until every message
    posted before the call (a button's click, a change message, a modal
    state's end) has been delivered, or five seconds pass: a loaded machine
    may not get round to them within the while. */
void pumpMessages (int milliseconds = 50);

/** Runs the message loop until the condition holds or timeoutMs pass, and
    tells whether it held: for what arrives through the message loop, which a
    loaded machine may deliver late. */
bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

/** Checks every 50 ms, for about five seconds, until check() holds; true
    when it did. The message loop does not run meanwhile. */
template <typename Check>
bool waitUntil (Check check)
{
    for (int i = 0; i < 100; ++i)
    {
        if (check())
            return true;

        juce::Thread::sleep (50);
    }

    return check();
}

/** Ends a desk a test showed in a window of its own: any box a failed case
    left open is closed (it would spoil the next case), the desk leaves the
    window and goes, and the files it wrote go with it. */
void closeDeskInWindow (juce::DocumentWindow& host, std::unique_ptr<juce::Component> desk);

/** Pixels of the image (or of an area of it) whose colour differs from the
    given one: how much was drawn over a plain fill. */
int countPixelsUnlike (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area = {});

/** A mouse event as the component would receive it, for calling its mouse
    handlers directly. */
juce::MouseEvent makeMouseEvent (juce::Component& target, juce::Point<float> position,
                                 juce::ModifierKeys modifiers = {}, int numberOfClicks = 1);

/** A left click as the window system delivers it, at the centre of one of
    the window's components, once no earlier press is still held; false when
    the window has no peer or a press stays held for 5 s. */
bool clickThroughThePeer (juce::Component& window, juce::Component& target);

/** Renders a drawing function into a fresh ARGB image filled with a colour. */
juce::Image renderImage (int width, int height, juce::Colour background,
                         const std::function<void (juce::Graphics&)>& draw);

/** A text made of the given Unicode code points. */
juce::String fromCodePoints (std::initializer_list<juce::juce_wchar> codePoints);

} // namespace Norvane::Testing
