/*
 * Turns SVG text into a drawable, and builds the plug-in's emblem from the SVG held in the binary
 * resources.
 */
#include "VelkorinEditor.h"

#include <BinaryData.h>

std::unique_ptr<juce::Drawable> createDrawableFromSvgText (const juce::String& svgText)
{
    // Anything that is not an svg document gives no drawing.
    if (const auto svg = juce::XmlDocument (svgText).getDocumentElement())
        return juce::Drawable::createFromSVG (*svg);

    return nullptr;
}

std::unique_ptr<juce::Drawable> createEmblemDrawable()
{
    // The bytes are decoded as UTF-8 using their stated size, so they need no terminating zero.
    return createDrawableFromSvgText (juce::String::fromUTF8 (BinaryData::emblema_pequeno_svg,
                                                              BinaryData::emblema_pequeno_svgSize));
}
