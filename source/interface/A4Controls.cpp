#include "VelkorinEditor.h"

namespace
{
    // The reference pitches most often asked for, from baroque to modern.
    constexpr int a4MenuValues[] = { 415, 430, 432, 435, 440, 441, 442, 443, 444, 466 };

    // The group of A4 buttons: from the minus button's left edge to the plus
    // button's right edge, or whichever of the two has a size.
    juce::Rectangle<int> wheelRegion (const juce::Component& minus, const juce::Component& plus)
    {
        const auto minusBounds = minus.getBounds();
        const auto plusBounds = plus.getBounds();

        if (minusBounds.isEmpty())
            return plusBounds;
        if (plusBounds.isEmpty())
            return minusBounds;
        return minusBounds.getUnion (plusBounds);
    }
}

void VelkorinEditor::decrementA4()
{
    processorRef.setA4 (currentA4() - 1);
}

void VelkorinEditor::incrementA4()
{
    processorRef.setA4 (currentA4() + 1);
}

void VelkorinEditor::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // The wheel is ours wherever it turns over the editor: it is never handed
    // on to the parent, so a host does not scroll under the plug-in.
    const auto position = event.getEventRelativeTo (this).getPosition();
    if (! wheelRegion (minusButton, plusButton).contains (position) || juce::exactlyEqual (wheel.deltaY, 0.0f))
        return;

    processorRef.setA4 (currentA4() + (wheel.deltaY > 0.0f ? 1 : -1));
}

juce::PopupMenu VelkorinEditor::createA4Menu() const
{
    const int current = currentA4();
    juce::PopupMenu menu;

    for (const int value : a4MenuValues)
        menu.addItem (value, juce::String (value) + " Hz", true, value == current);

    return menu;
}

void VelkorinEditor::showA4Menu()
{
    // The list is a window of its own and may answer after this editor has
    // been closed; the safe pointer drops such a late answer.
    createA4Menu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&a4Button),
                                  [editor = juce::Component::SafePointer<VelkorinEditor> (this)] (int result)
                                  {
                                      if (editor != nullptr)
                                          editor->applyA4MenuChoice (result);
                                  });
}

void VelkorinEditor::applyA4MenuChoice (int result)
{
    if (result > 0)
        processorRef.setA4 (result);
}
