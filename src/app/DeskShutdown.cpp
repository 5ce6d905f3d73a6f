/*
 * Tears down the desk window, then the audio engine, then the theme; if an open engine fails to
 * close for quitting, the process exits immediately instead.
 */
#include "app/DeskShutdown.h"

#include "app/MainWindow.h"
#include "audio/AudioEngine.h"
#include "look/ThemeBroadcaster.h"

#include <unistd.h>

namespace Norvane::DeskShutdown
{

void endParts (std::unique_ptr<MainWindow>& window,
               std::unique_ptr<AudioEngine>& engine,
               std::unique_ptr<ThemeBroadcaster>& theme)
{
    window.reset();

    if (engine != nullptr && ! engine->closeForQuit())
        ::_exit (0);

    engine.reset();
    theme.reset();
}

} // namespace Norvane::DeskShutdown
