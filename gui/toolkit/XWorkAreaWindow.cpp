/*
 * With the fill off, paint draws nothing, so whatever lies behind the component shows through.
 */
#include "gui/toolkit/XWorkAreaWindow.h"

XWorkAreaWindow::XWorkAreaWindow() = default;

XWorkAreaWindow::~XWorkAreaWindow() = default;

void XWorkAreaWindow::paint(juce::Graphics& g)
{
    if (backgroundFill)
        g.fillAll(backgroundColour);
}

void XWorkAreaWindow::mouseDrag(const juce::MouseEvent&)
{
}
