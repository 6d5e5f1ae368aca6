#include "app/PokanaTouchLook.h"
#include "core/XSystemSetting.h"
#include "gui/toolkit/PokanaLookAndFeel.h"
#include "gui/view/XGUIPicture.h"

const juce::Colour PokanaTouchLook::C_green { 0xff5daf33 };

void PokanaTouchLook::XapplyTouchLook(juce::Component& component)
{
    component.setLookAndFeel(XSystemSetting::C_Singleton.dadazLookAndFeel.get());
}

void PokanaTouchLook::XapplyLabelLook(juce::Label& label, XLabelSize size, juce::Colour colour,
                                      juce::Justification justification)
{
    auto& s = XSystemSetting::C_Singleton;
    juce::LookAndFeel* look = size == small    ? (juce::LookAndFeel*) s.smallLabelLookAndFeel.get()
                              : size == medium ? (juce::LookAndFeel*) s.mediumLabelLookAndFeel.get()
                                               : (juce::LookAndFeel*) s.largeLabelLookAndFeel.get();
    label.setLookAndFeel(look);
    label.setColour(juce::Label::textColourId, colour);
    label.setJustificationType(justification);
    label.setInterceptsMouseClicks(false, false);
}

void PokanaTouchLook::XapplyListLook(juce::ComboBox& list)
{
    XapplyTouchLook(list);
    list.setJustificationType(juce::Justification::centred);
}

void PokanaTouchLook::XsetImageButtonPicture(juce::ImageButton& button, const juce::String& resourceName,
                                             float idleOpacity, float activeOpacity)
{
    const juce::Image picture = XGUIPicture::XdecodeResource(resourceName);
    button.setImages(false, true, true, picture, idleOpacity, juce::Colours::transparentBlack, picture,
                     activeOpacity, juce::Colours::transparentBlack, picture, activeOpacity,
                     juce::Colours::transparentBlack);
}
