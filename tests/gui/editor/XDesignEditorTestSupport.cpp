/*
 * Reads a component's pixels from its native X11 window over a display connection opened just for
 * the call. Without a window, a peer or a connection the picture is empty.
 */
#include "tests/gui/editor/XDesignEditorTestSupport.h"
#include "tests/support/XRunningPanel.h"

juce::Image XreadComponentScreenPicture(juce::Component& component, juce::Rectangle<int> area)
{
    auto* window = component.getTopLevelComponent();
    if (window == nullptr || window->getPeer() == nullptr)
        return {};
    Display* connection = XRunningPanel::x11().open(nullptr);
    if (connection == nullptr)
        return {};
    // The area is converted from the component's coordinates to the window's.
    const juce::Image picture = XRunningPanel::XreadWindowPixels(
        connection, (Window) (juce::pointer_sized_int) window->getPeer()->getNativeHandle(),
        window->getLocalArea(&component, area));
    XRunningPanel::x11().closeDisplay(connection);
    return picture;
}
