#include "gui/dialog/XConsoleDialogFrame.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "model/control/XControlBaseComponent.h"

void XConsoleDialogFrame::XstyleCaption(juce::Label& label, const juce::String& text)
{
    label.setText(text, juce::dontSendNotification);
    label.setJustificationType(juce::Justification::centredRight);
    label.setFont(juce::Font(XLookAndFeel::C_fontSizeLarge));
    label.setColour(juce::Label::textColourId, XGUIConstant::C_dialogScreenTextColour);
    label.setInterceptsMouseClicks(false, false);
}

void XConsoleDialogFrame::XstyleField(juce::TextEditor& field)
{
    field.setFont(juce::Font(XLookAndFeel::C_fontSizeLarge));
    field.setColour(juce::TextEditor::backgroundColourId, XGUIConstant::C_dialogEditorBackgroundColour);
    field.setColour(juce::TextEditor::textColourId, juce::Colours::black);
}

void XConsoleDialogFrame::XpaintGroup(juce::Graphics& g, int screenWidth, int top, int height,
                                      const juce::String& title, int titleWidth)
{
    g.setColour(XGUIConstant::C_dialogScreenGroupBoxColour);
    g.drawRoundedRectangle(juce::Rectangle<int>(50, top, screenWidth - 100, height).toFloat(), 5.0f, 1.0f);
    g.setColour(XGUIConstant::C_dialogScreenGroupTextColour);
    g.setFont(juce::Font(XLookAndFeel::C_fontSizeMedium));
    g.drawText(title, 55, top + 2, titleWidth, 15, juce::Justification::centredLeft, true);
}

void XConsoleDialogFrame::XlayoutScreenDialog(int w, int h, juce::Viewport& scroll, juce::Component& screen,
                                              int narrowWidth, juce::Button& ok, juce::Button& cancel)
{
    scroll.setSize(w - 4, h - 54);
    screen.setSize(w < narrowWidth + 24 ? narrowWidth : w - 24, screen.getHeight());
    ok.setBounds((w - 4) / 2 - 110, h - 39, 70, 30);
    cancel.setBounds((w - 4) / 2 + 40, h - 39, 70, 30);
}

XScrollWindow* XConsoleDialogFrame::XmakeScrollWindow(juce::Component& dialog, juce::Component& screen)
{
    auto* scroll = new XScrollWindow();
    scroll->XsetScrollBarThickness(12);
    scroll->setViewedComponent(&screen, false);
    dialog.addAndMakeVisible(scroll);
    return scroll;
}

void XConsoleDialogFrame::XfillUnsetRange(XControlBaseComponent& widget, int dspMax, int dspMin)
{
    bool filled = false;
    if (widget.maxValue == XControlBaseComponent::C_unsetMax)
        widget.maxValue = dspMax, filled = true;
    if (widget.minValue == XControlBaseComponent::C_unsetMin)
        widget.minValue = dspMin, filled = true;
    if (widget.stepValue == XControlBaseComponent::C_unsetStep)
        widget.stepValue = 1, filled = true;
    if (filled)
        widget.XpropagateParentModifiedState(true);
}
