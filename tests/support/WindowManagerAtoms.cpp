/*
 * Interns a fixed list of ICCCM and EWMH atom names on a connection that lasts for the whole
 * process, then waits for the server so that the atoms exist before any window is made.
 */
#include "WindowManagerAtoms.h"

#include <X11/Xlib.h>

namespace test_display
{

// The connection stays open so that the server keeps the atoms.
void makeWindowManagerAtoms()
{
    static Display* const display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    const char* names[] = { "WM_PROTOCOLS",  "WM_TAKE_FOCUS",       "WM_DELETE_WINDOW",   "_NET_WM_PING",
                            "WM_CHANGE_STATE", "WM_STATE",          "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                            "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG",
                            "_NET_WM_WINDOW_TYPE_MENU", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_TOOLTIP", "_NET_WM_STATE_SKIP_TASKBAR",
                            "_NET_WM_STATE_ABOVE" };
    // With only_if_exists set to False, the server creates every missing atom. The returned ids
    // are not needed.
    for (const char* name : names)
        XInternAtom (display, name, False);
    XSync (display, False);
}

} // namespace test_display
