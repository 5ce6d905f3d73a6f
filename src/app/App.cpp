#include "app/App.h"

#include "app/DeskShutdown.h"
#include "app/MainComponent.h"
#include "app/MainWindow.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"

#include <csignal>

namespace Norvane
{

App::App() = default;

App::~App()
{
    mainWindow.reset();
    theme.reset();
    audioEngine.reset();
}

const juce::String App::getApplicationName()    { return applicationName; }
const juce::String App::getApplicationVersion() { return applicationVersion; }
bool App::moreThanOneInstanceAllowed()          { return false; }

void App::initialise (const juce::String&)
{
    // A phone or receiver that disappears mid-write must end its connection,
    // not the desk: writes to a closed socket report an error instead.
    std::signal (SIGPIPE, SIG_IGN);

    audioEngine = std::make_unique<AudioEngine>();
    theme = std::make_unique<ThemeBroadcaster>();
    auto* desk = new MainComponent (audioEngine.get(), theme.get());
    mainWindow = std::make_unique<MainWindow> (applicationName, desk);
}

void App::shutdown()
{
    DeskShutdown::endParts (mainWindow, audioEngine, theme);
}

void App::anotherInstanceStarted (const juce::String&) {}

void App::systemRequestedQuit()
{
    quit();
}

} // namespace Norvane
