/*
 * Reads what the X server shows on the root window over an area and copies it pixel by pixel into
 * an RGB JUCE image, using the channel masks the server reports to pull each colour out of a pixel
 * word. Each call opens its own display connection and closes it before returning. If no display
 * can be opened, the caller gets an empty image or rectangle.
 */
#include "ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace test_display
{

juce::Image grabScreenArea (juce::Rectangle<int> area)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};

    juce::Image image;
    XSync (display, False);

    // If the grab fails, nothing is converted and the default-constructed null image is returned.
    if (auto* grabbed = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                   (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap))
    {
        image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false, juce::SoftwareImageType());
        // Counts a mask's trailing zero bits: a red mask of 0xFF0000 gives 16, so (pixel & mask)
        // >> 16 leaves the red byte in the low bits. A zero mask gives 0.
        const auto shift = [] (unsigned long mask) { int s = 0; while (mask != 0 && (mask & 1) == 0) { mask >>= 1; ++s; } return s; };

        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto pixel = XGetPixel (grabbed, x, y);
                image.setPixelAt (x, y, juce::Colour ((juce::uint8) ((pixel & grabbed->red_mask) >> shift (grabbed->red_mask)),
                                                      (juce::uint8) ((pixel & grabbed->green_mask) >> shift (grabbed->green_mask)),
                                                      (juce::uint8) ((pixel & grabbed->blue_mask) >> shift (grabbed->blue_mask))));
            }

        XDestroyImage (grabbed);
    }

    XCloseDisplay (display);
    return image;
}

juce::Rectangle<int> screenArea()
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};

    // The two-argument rectangle sits at the origin, with the default screen's width and height.
    const juce::Rectangle<int> area { DisplayWidth (display, DefaultScreen (display)),
                                      DisplayHeight (display, DefaultScreen (display)) };
    XCloseDisplay (display);
    return area;
}

} // namespace test_display
