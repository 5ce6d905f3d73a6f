#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Norvane
{

class AudioEngine;
class ThemeBroadcaster;
class MainWindow;

/** The application object: creates the engine, the theme and the window, in
    that order, and destroys them window first. */
class App final : public juce::JUCEApplication
{
public:
    App();
    ~App() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    static constexpr const char* applicationName = "Norvane Tavix";
    static constexpr const char* applicationVersion = "1.1.0";

private:
    std::unique_ptr<AudioEngine> audioEngine;
    std::unique_ptr<ThemeBroadcaster> theme;
    std::unique_ptr<MainWindow> mainWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (App)
};

} // namespace Norvane
