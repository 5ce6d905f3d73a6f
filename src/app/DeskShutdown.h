#pragma once

#include <memory>

namespace Norvane
{

class AudioEngine;
class MainWindow;
class ThemeBroadcaster;

namespace DeskShutdown
{
    /** Ends the desk's parts in the reverse of the order they were made: the
        window, and with it the desk, which stops Phone Listen and the
        receivers; then the engine; then the theme.

        When the engine's input device is open and its server does not
        answer, closing that device would wait for as long as the server
        stays stalled. The process then ends here with the device open and
        this does not return: the kernel closes the device's sockets, so the
        server sees its client go once it goes on, and releases the
        single-instance lock. Settings are written when they change, so none
        are lost.

        Message thread, before the framework tears down its message manager:
        a library's clean-up at exit, or a device callback arriving after it,
        must not meet a device left open. */
    void endParts (std::unique_ptr<MainWindow>& window,
                   std::unique_ptr<AudioEngine>& engine,
                   std::unique_ptr<ThemeBroadcaster>& theme);
}

} // namespace Norvane
