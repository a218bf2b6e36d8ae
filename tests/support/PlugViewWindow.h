#pragma once

#include "pluginterfaces/gui/iplugview.h"

#include <memory>

namespace testhost
{

// A plug-in's editor view opened the way a Linux host opens it: in a window
// of its own on the X display, given a frame that it can ask to resize and
// that is also the host's run loop, through which the view's file
// descriptors and timers are served on the thread that calls runFor. The
// view is removed and the window closed when the object goes.
class PlugViewWindow
{
public:
    // Opens the window with its top-left corner at (x, y), at the size the
    // view asks for, and attaches the view to it.
    PlugViewWindow (Steinberg::IPlugView& view, int x, int y);
    ~PlugViewWindow();

    PlugViewWindow (const PlugViewWindow&) = delete;
    PlugViewWindow& operator= (const PlugViewWindow&) = delete;

    // False when the display could not be opened or the view refused the window.
    bool isAttached() const noexcept { return attached; }

    // Serves what the view registered with the run loop for a while.
    void runFor (int milliseconds);

    // Resizes the window without telling the view, as a host does before it
    // calls onSize, or one that keeps a window larger than the view.
    void resizeWindow (int width, int height);

private:
    class HostFrame;
    struct NativeWindow;

    Steinberg::IPlugView& view;
    std::unique_ptr<NativeWindow> window;
    Steinberg::IPtr<HostFrame> frame;
    bool attached = false;
};

} // namespace testhost
