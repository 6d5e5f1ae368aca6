/*
 * Passes each thickness straight on to the JUCE viewport, keeping no copy.
 */
#include "gui/toolkit/XScrollWindow.h"

XScrollWindow::XScrollWindow()
{
    setScrollBarThickness(12);
}

XScrollWindow::~XScrollWindow() = default;

void XScrollWindow::XsetScrollBarThickness(int thickness)
{
    setScrollBarThickness(thickness);
}
