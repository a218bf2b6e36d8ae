/*
 * Opens a plug-in view in an X11 window and serves as its frame and Linux run loop. The
 * constructor opens a display, creates and maps a window at the view's size, installs HostFrame as
 * the frame and attaches the view by window id; the destructor reverses this. HostFrame records
 * the handlers and timers the view registers. runFor serves them on the calling thread: each pass
 * fires the due timers, then polls the registered descriptors until the next timer is due or time
 * runs out.
 */
#include "PlugViewWindow.h"

#include "pluginterfaces/base/funknownimpl.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace Steinberg;

namespace Steinberg
{
// Defines the interface ids that HostFrame's interface lookup compares against.
DEF_CLASS_IID (IPlugFrame)
DEF_CLASS_IID (Linux::IRunLoop)
}

namespace testhost
{

struct PlugViewWindow::NativeWindow
{
    // X has no empty windows.
    void resize (int width, int height) const
    {
        // Sizes are clamped to at least 1 pixel. XSync waits until the server has handled the
        // request.
        XResizeWindow (display, id, (unsigned int) std::max (1, width), (unsigned int) std::max (1, height));
        XSync (display, False);
    }

    Display* display = nullptr;
    Window id = 0;
};

class PlugViewWindow::HostFrame : public U::Implements<U::Directly<IPlugFrame, Linux::IRunLoop>>
{
public:
    explicit HostFrame (NativeWindow& w) : window (w) {}

    // A host resizes its window to the size the view asks for, then tells
    // the view its new size.
    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* newSize) override
    {
        if (view == nullptr || newSize == nullptr)
            return kInvalidArgument;

        // The window is resized before onSize, and the view's answer to onSize is returned.
        window.resize (newSize->getWidth(), newSize->getHeight());
        return view->onSize (newSize);
    }

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        if (handler == nullptr)
            return kInvalidArgument;

        // Entries are appended without a duplicate check; unregistering a handler removes all of
        // its entries.
        handlers.push_back ({ handler, fd });
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        std::erase_if (handlers, [handler] (const auto& h) { return h.handler == handler; });
        return kResultTrue;
    }

    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override
    {
        if (handler == nullptr || milliseconds == 0)
            return kInvalidArgument;

        const auto interval = std::chrono::milliseconds (milliseconds);
        // The first firing is one interval after registration.
        timers.push_back ({ handler, interval, Clock::now() + interval });
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
    {
        std::erase_if (timers, [handler] (const auto& t) { return t.handler == handler; });
        return kResultTrue;
    }

    void runFor (int milliseconds)
    {
        const auto end = Clock::now() + std::chrono::milliseconds (milliseconds);

        for (auto now = Clock::now(); now < end; now = Clock::now())
        {
            fireDueTimers (now);
            // The poll wait lasts until the earlier of the end and the next timer. For example, an
            // end 100 ms away and a timer due in 30 ms give a 30 ms wait; with no descriptors,
            // poll simply sleeps.
            serveReadyDescriptors (std::min (end, nextTimerDue()) - now);
        }
    }

private:
    using Clock = std::chrono::steady_clock;

    struct EventHandler
    {
        Linux::IEventHandler* handler;
        Linux::FileDescriptor fd;
    };

    struct Timer
    {
        Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        Clock::time_point due;
    };

    bool isRegistered (const EventHandler& candidate) const
    {
        return std::any_of (handlers.begin(), handlers.end(), [&] (const auto& h)
                            { return h.handler == candidate.handler && h.fd == candidate.fd; });
    }

    Clock::time_point nextTimerDue() const
    {
        // With no timers this is time_point::max, so the min in runFor picks the end.
        auto due = Clock::time_point::max();
        for (const auto& timer : timers)
            due = std::min (due, timer.due);
        return due;
    }

    // A handler may register or unregister others while it runs, so each
    // one is looked up again before it is called.
    void fireDueTimers (Clock::time_point now)
    {
        for (auto* handler : dueTimerHandlers (now))
            if (std::any_of (timers.begin(), timers.end(), [handler] (const auto& t) { return t.handler == handler; }))
                handler->onTimer();
    }

    std::vector<Linux::ITimerHandler*> dueTimerHandlers (Clock::time_point now)
    {
        std::vector<Linux::ITimerHandler*> due;
        for (auto& timer : timers)
            if (timer.due <= now)
            {
                due.push_back (timer.handler);
                // The timer is rescheduled from now, not from its old due time, so missed
                // intervals are not caught up: a 10 ms timer found 25 ms late fires once and is
                // next due 10 ms later.
                timer.due = now + timer.interval;
            }
        return due;
    }

    void serveReadyDescriptors (Clock::duration timeout)
    {
        // A copy, so a callback that registers or removes handlers cannot shift the indices that
        // pair descriptors with their entries.
        const auto registered = handlers;
        std::vector<pollfd> descriptors;
        for (const auto& h : registered)
            descriptors.push_back ({ h.fd, POLLIN, 0 });

        // Rounding up keeps a sub-millisecond wait from becoming 0, and a negative remainder
        // becomes 0. On a poll error or timeout no handler is called.
        const auto waitMs = std::chrono::ceil<std::chrono::milliseconds> (timeout).count();
        if (poll (descriptors.data(), descriptors.size(), (int) std::max<decltype (waitMs)> (0, waitMs)) <= 0)
            return;

        for (size_t i = 0; i < descriptors.size(); ++i)
            if (descriptors[i].revents != 0 && isRegistered (registered[i]))
                registered[i].handler->onFDIsSet (registered[i].fd);
    }

    NativeWindow& window;
    std::vector<EventHandler> handlers;
    std::vector<Timer> timers;
};

PlugViewWindow::PlugViewWindow (IPlugView& v, int x, int y)
    : view (v), window (std::make_unique<NativeWindow>())
{
    window->display = XOpenDisplay (nullptr);
    // Without a display no window or frame is made, so isAttached stays false and runFor and
    // resizeWindow do nothing.
    if (window->display == nullptr)
        return;

    ViewRect size;
    view.getSize (&size);
    window->id = XCreateSimpleWindow (window->display, DefaultRootWindow (window->display), x, y,
                                      (unsigned int) std::max (1, size.getWidth()),
                                      (unsigned int) std::max (1, size.getHeight()), 0, 0, 0);
    XMapWindow (window->display, window->id);
    XSync (window->display, False);

    frame = owned (new HostFrame (*window));
    // The frame is set before attached, so the view can resize itself or register with the run
    // loop while it attaches.
    view.setFrame (frame);
    // The X window id is passed in the pointer argument, which is how the X11 embed platform type
    // carries it.
    attached = view.attached (reinterpret_cast<void*> (window->id), kPlatformTypeX11EmbedWindowID) == kResultTrue;
}

PlugViewWindow::~PlugViewWindow()
{
    // removed runs only after a successful attach, and the frame is detached before the window is
    // destroyed.
    if (attached)
        view.removed();

    view.setFrame (nullptr);

    if (window->display != nullptr)
    {
        XDestroyWindow (window->display, window->id);
        XCloseDisplay (window->display);
    }
}

void PlugViewWindow::runFor (int milliseconds)
{
    if (frame != nullptr)
        frame->runFor (milliseconds);
}

void PlugViewWindow::resizeWindow (int width, int height)
{
    if (window->display != nullptr)
        window->resize (width, height);
}

} // namespace testhost
