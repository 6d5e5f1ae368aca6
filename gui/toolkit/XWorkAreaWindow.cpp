#include "gui/toolkit/XWorkAreaWindow.h"

XWorkAreaWindow::XWorkAreaWindow() = default;

XWorkAreaWindow::~XWorkAreaWindow() = default;

void XWorkAreaWindow::paint(juce::Graphics&)
{
}

void XWorkAreaWindow::mouseDrag(const juce::MouseEvent&)
{
}
