#include "app/XSleepingTooltipWindow.h"

XSleepingTooltipWindow::XSleepingTooltipWindow(juce::Component& parent)
    : juce::TooltipWindow(&parent), panel(parent)
{
    panel.addMouseListener(&watch, true);
    xsleep();
}

XSleepingTooltipWindow::~XSleepingTooltipWindow()
{
    rest.stopTimer();
    panel.removeMouseListener(&watch);
}

juce::Timer& XSleepingTooltipWindow::xlookTimer()
{
    // The toolkit keeps its timer a private base; an explicit cast is the one way to reach it.
    return (juce::Timer&) *this;
}

void XSleepingTooltipWindow::xpointerMoved()
{
    if (asleep)
    {
        asleep = false;
        // As the toolkit's own constructor starts it: the desktop follows the pointer for it, and
        // its timer looks for a component with a tip under the pointer.
        juce::Desktop::getInstance().addGlobalMouseListener(this);
        xlookTimer().startTimer(C_lookMilliseconds);
    }
    rest.startTimer(C_awakeMilliseconds);
}

void XSleepingTooltipWindow::xrested()
{
    // A tip on the screen stays until the pointer moves on; it is looked after until it has gone.
    if (isVisible())
        return;
    xsleep();
}

void XSleepingTooltipWindow::xsleep()
{
    rest.stopTimer();
    xlookTimer().stopTimer();
    juce::Desktop::getInstance().removeGlobalMouseListener(this);
    asleep = true;
}
