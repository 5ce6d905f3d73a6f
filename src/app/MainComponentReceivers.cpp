/*
 * Finds, adds and inspects wireless receivers. startReceiverScan keeps one ReceiverScan per
 * request in receiverScans, and its results come back through showScanResults as a popup menu.
 * Picking from that menu either adds every find at once or opens an Axient dialog, and the
 * dialog's result builds a client that ReceiverAdding::addAndStart hands to rfSources. Every
 * callback holds only SafePointers, so it does nothing once the desk is gone. While the desk is
 * locked, results are held in scanResultsWhileLocked and dialog answers are dropped.
 */
#include "app/MainComponent.h"

#include "app/AuxiliaryWindow.h"
#include "phone/LocalAddresses.h"
#include "platform/MessageBoxes.h"
#include "rf/AddReceiverDialogs.h"
#include "rf/RawReceiverLog.h"
#include "rf/ReceiverAdding.h"
#include "rf/SennheiserSSCClient.h"
#include "rf/ShureAxientClient.h"

namespace Norvane
{
namespace
{
    /** Shows an add dialog asynchronously; the framework deletes it once the
        callback has read it. */
    void showAddDialog (std::unique_ptr<juce::AlertWindow> dialog, MainComponent& desk,
                        void (MainComponent::*onResult) (int, const juce::AlertWindow&))
    {
        // Ownership passes to the modal system. The final true tells the framework to delete the
        // window after the callback has run.
        auto* window = dialog.release();
        window->enterModalState (true,
                                 juce::ModalCallbackFunction::create (
                                     [safeDesk = juce::Component::SafePointer<MainComponent> (&desk),
                                      safeWindow = juce::Component::SafePointer<juce::AlertWindow> (window),
                                      onResult] (int result)
                                     {
                                         // The window is still alive inside the callback, so the
                                         // member function can read its text editors.
                                         if (safeDesk != nullptr && safeWindow != nullptr)
                                             (safeDesk.getComponent()->*onResult) (result, *safeWindow);
                                     }),
                                 true);
    }
}

void MainComponent::startReceiverScan()
{
    juce::StringArray addresses;

    // The scan gets every local interface address together with axientPort.
    for (const auto& entry : LocalAddresses::get().list())
        addresses.add (entry.address);

    MessageBoxes::get().showNotice (juce::MessageBoxIconType::InfoIcon,
                                    ReceiverAdding::scanningTitle, ReceiverAdding::scanningText);

    // Finished scans are pruned before a new one is added, so the list holds only scans that may
    // still be running.
    receiverScans.erase (std::remove_if (receiverScans.begin(), receiverScans.end(),
                                         [] (const auto& scan) { return scan->isDone(); }),
                         receiverScans.end());

    receiverScans.push_back (std::make_unique<ReceiverScan> (
        addresses, axientPort,
        [safeThis = juce::Component::SafePointer<MainComponent> (this)] (const juce::Array<DiscoveredReceiver>& finds)
        {
            // Results arriving after the desk is deleted are dropped.
            if (auto* desk = safeThis.getComponent())
                desk->showScanResults (finds);
        }));
}

void MainComponent::cancelReceiverScans()
{
    // All asked first, so the waits overlap.
    for (auto& scan : receiverScans)
        scan->cancel();

    for (auto& scan : receiverScans)
        scan->waitUntilFinished (ReceiverScan::cancelWaitMs);

    // The list ends empty whether or not each scan finished within cancelWaitMs.
    receiverScans.clear();
}

void MainComponent::showScanResults (const juce::Array<DiscoveredReceiver>& finds)
{
    // Neither the outcome nor the menu that adds receivers may show over the
    // lock; they wait for the PIN.
    if (locked)
    {
        // Results are kept in arrival order, and showScanResultsHeldWhileLocked replays them after
        // unlocking.
        scanResultsWhileLocked.push_back (finds);
        return;
    }

    if (finds.isEmpty())
    {
        MessageBoxes::get().showNotice (juce::MessageBoxIconType::InfoIcon,
                                        ReceiverAdding::noneFoundTitle, ReceiverAdding::noneFoundText);
        return;
    }

    auto menu = ReceiverAdding::scanResultsMenu (finds);
    menu.setLookAndFeel (&lookAndFeel);
    // finds is copied into the callback because the menu outlives this call. addAllItemId is fixed
    // now so the chosen id can be compared later.
    menu.showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&setupButton),
        [safeThis = juce::Component::SafePointer<MainComponent> (this), finds,
         addAllItemId = ReceiverAdding::addAllId (finds.size())] (int chosenId)
        {
            // A lock between showing the menu and choosing from it drops the choice.
            if (auto* desk = safeThis.getComponent(); desk != nullptr && ! desk->locked)
                desk->onScanResultChosen (finds, addAllItemId, chosenId);
        });
}

void MainComponent::showScanResultsHeldWhileLocked()
{
    // std::exchange empties the held list before the loop. A result held again during the loop
    // then lands in the fresh list, not the one being walked.
    for (auto& finds : std::exchange (scanResultsWhileLocked, {}))
        showScanResults (finds);
}

void MainComponent::onScanResultChosen (const juce::Array<DiscoveredReceiver>& finds, int addAllItemId, int chosenId)
{
    // Ids 1 to finds.size() map to finds by position, so id 3 opens the dialog for finds[2]. Any
    // other id, such as 0 for a dismissed menu, does nothing.
    if (chosenId == addAllItemId)
        ReceiverAdding::addAllFound (rfSources, finds, axientPort);
    else if (chosenId >= 1 && chosenId <= finds.size())
        showAddShureDialog (finds[chosenId - 1].ip);
}

void MainComponent::showAddShureDialog (const juce::String& ip)
{
    showAddDialog (AddReceiverDialogs::makeAxient (ip, rfSources.nextFreeChannel()), *this,
                   &MainComponent::onAddShureResult);
}

void MainComponent::showAddSennheiserDialog()
{
    showAddDialog (AddReceiverDialogs::makeEwdx (rfSources.nextFreeChannel()), *this,
                   &MainComponent::onAddSennheiserResult);
}

void MainComponent::onAddShureResult (int result, const juce::AlertWindow& dialog)
{
    // A dialog left open when the desk locked adds nothing past the PIN.
    if (locked)
        return;

    // The request is read from the ip and ch editors. When fromAxientDialog yields none, nothing
    // is added.
    if (const auto request = ReceiverAdding::fromAxientDialog (result, dialog.getTextEditorContents ("ip"),
                                                               dialog.getTextEditorContents ("ch")))
        ReceiverAdding::addAndStart (rfSources,
                                     std::make_unique<ShureAxientClient> (request->host, request->channels, axientPort),
                                     request->firstChannel);
}

void MainComponent::onAddSennheiserResult (int result, const juce::AlertWindow& dialog)
{
    // Same lock rule as onAddShureResult.
    if (locked)
        return;

    // This dialog adds a third field, n, and its client does not use axientPort.
    if (const auto request = ReceiverAdding::fromEwdxDialog (result, dialog.getTextEditorContents ("ip"),
                                                             dialog.getTextEditorContents ("n"),
                                                             dialog.getTextEditorContents ("ch")))
        ReceiverAdding::addAndStart (rfSources, makeSennheiserSSCClient (request->host, request->channels),
                                     request->firstChannel);
}

void MainComponent::showRawReceiverLog()
{
    // An open log window is raised rather than a second one opened.
    if (AuxiliaryWindow::bringToFront (rawLogWindow))
        return;

    rawLogWindow = AuxiliaryWindow::open (RawReceiverLog::windowTitle, juce::Colour (RawReceiverLog::backgroundArgb),
                                          RawReceiverLog::makeView (rfSources), true, this);
}

} // namespace Norvane
