/*
 * Returns the framework-backed save dialog, built on first use, unless a ScopedOverride replaces
 * it.
 */
#include "platform/FileSaveDialog.h"

#include "platform/FrameworkFileSaveDialog.h"

namespace Norvane
{

FileSaveDialog& FileSaveDialog::get() noexcept
{
    static FrameworkFileSaveDialog frameworkDialog;
    return Seam<FileSaveDialog>::get (frameworkDialog);
}

} // namespace Norvane
