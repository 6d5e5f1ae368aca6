#include "gui/dialog/XDanteDeviceSetupScreen.h"

#include "gui/dialog/XConsoleDialogFrame.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "model/device/XDanteConnectionDetailDevice.h"
#include "model/device/XPhysicalDevice.h"

XDanteDeviceSetupScreen::~XDanteDeviceSetupScreen()
{
    // The derived screen has gone already: leave the lists without its virtual steps.
    if (boundModel == nullptr)
        return;
    boundModel->removeChangeListener(this);
    boundModel->XremoveDestroyedListener(this);
    boundModel = nullptr;
}

void XDanteDeviceSetupScreen::XcomponentDestroyedHandler(XBaseObject*)
{
    // The model's own parts (its listener lists, its device link) are gone when its component
    // part reports: the screen unbinds without reading them and sends nothing.
    modelGoing = true;
    XdeActivateScreen();
    modelGoing = false;
}

XPhysicalDevice* XDanteDeviceSetupScreen::XgetDevice() const
{
    return boundModel != nullptr && !modelGoing ? boundModel->mappedPhysicalDevice : nullptr;
}

XPhysicalDevice* XDanteDeviceSetupScreen::XgetDanteDevice() const
{
    auto* device = XgetDevice();
    return device != nullptr && device->XhasDanteSide() ? device : nullptr;
}

void XDanteDeviceSetupScreen::xbindModel(XDanteConnectionDetailDevice* model)
{
    xunbindModel();
    boundModel = model;
    if (model == nullptr)
        return;
    model->XaddDestroyedListener(this);
    model->addChangeListener(this);
}

void XDanteDeviceSetupScreen::xunbindModel()
{
    if (boundModel == nullptr)
        return;
    if (!modelGoing)
        xleaveNotifications(*boundModel);
    boundModel->removeChangeListener(this);
    boundModel->XremoveDestroyedListener(this);
    boundModel = nullptr;
}

void XDanteDeviceSetupScreen::xpaintGroup(juce::Graphics& g, int width, int top, int height,
                                          const juce::String& title)
{
    XConsoleDialogFrame::XpaintGroup(g, width, top, height, title);
}

void XDanteDeviceSetupScreen::xpaintCaption(juce::Graphics& g, const juce::String& text, int y)
{
    g.setFont(XLookAndFeel::C_fontSizeLarge);
    g.setColour(XGUIConstant::C_dialogScreenTextColour);
    g.drawText(text, 75, y, 120, 20, juce::Justification::centredLeft, true);
}

void XDanteDeviceSetupScreen::xshowChild(juce::Component& c, bool shown)
{
    if (shown)
    {
        if (c.getParentComponent() != this)
            addAndMakeVisible(c);
        c.setVisible(true);
    }
    else if (c.getParentComponent() == this)
        removeChildComponent(&c);
}
