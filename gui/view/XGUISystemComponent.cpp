/*
 * Draws an equipment box with an optional symbol picture, and the ports of such boxes. The box
 * loads its symbol and colours at set-up and adds editing entries to the pop-up menu where editing
 * is possible. Most port classes differ only in what they hand to two shared painters:
 * xpaintShaped fills a path chosen by the port's behaviour, and xpaintInterface lays a picture
 * over a coloured plate. Both ask xstateColour for the colour, giving it a connected and an
 * unconnected one.
 */
#include "gui/view/XGUISystemComponent.h"
#include "core/XLabelText.h"
#include "gui/view/XGUIConstant.h"
#include "model/component/XSystemComponent.h"
#include "object/XObjectDefinitionLibrary.h"

// ------------------------------------------------------------------------------------------------
// Equipment box

XGUISystemComponent::XGUISystemComponent(XComponent* model) : XGUIModuleConnectivityComponent(model)
{
    xsetBlockLayout(80, 60, 300, 500);
}

// The base set-up has to run first: the sizable view's part of it assigns default border and base
// colours, which would otherwise replace the two set at the end.
void XGUISystemComponent::XobjectInitialize()
{
    XGUIModuleConnectivityComponent::XobjectInitialize();
    labelColour = juce::Colours::white;
    // The symbol is read once, when the view is set up; a later change of the model keeps it.
    if (auto* box = dynamic_cast<XSystemComponent*>(model))
    {
        const juce::String name = box->XgetSymbolImageName();
        int size = 0;
        // An empty name skips the lookup. Without data, or with a size of 0, the image fields are
        // left as they were.
        const char* data = name.isNotEmpty() ? XObjectDefinitionLibrary::XgetEmbeddedResource(name.toRawUTF8(), size)
                                             : nullptr;
        if (data != nullptr && size > 0)
        {
            // The cache identifies an image by the address of its data, so boxes with the same
            // embedded symbol can share one decoded picture. Data that cannot be decoded gives an
            // invalid image and a size of 0 by 0.
            image = juce::ImageCache::getFromMemory(data, size);
            imageWidth = image.isValid() ? image.getWidth() : 0;
            imageHeight = image.isValid() ? image.getHeight() : 0;
        }
    }
    borderColour = juce::Colours::black;
    baseColour = XGUIConstant::C_systemModuleDefualtBaseColour;
}

// Returns true on both paths, which xeditMouseDownDefault takes as leave to show the menu. In
// control mode, or without drag and drop, the menu is passed back unchanged, with no editing
// entries.
bool XGUISystemComponent::XpreparePopup(juce::PopupMenu* menu)
{
    if (menu == nullptr || operatingMode == XGUI_CONTROL_MODE || !supportDragAndDrop)
        return true;
    menu->addSeparator();
    xaddEditingItems(*menu);
    return true;
}

// Editing entries get the first try; an itemID they do not handle goes on to the base class.
void XGUISystemComponent::XperformPopupAction(int itemID)
{
    if (!xperformEditingAction(itemID))
        XGUIModuleConnectivityComponent::XperformPopupAction(itemID);
}

// ------------------------------------------------------------------------------------------------
// Ports

void XGUISystemIO::paint(juce::Graphics& g)
{
    xpaintFallback(g);
}

// Shows selection only, not connection, and sets its own colour, so it does not depend on what the
// caller had chosen.
void XGUISystemIO::xpaintFallback(juce::Graphics& g)
{
    g.setColour(selectState ? juce::Colours::red : juce::Colours::white);
    g.fillRoundedRectangle(0.0f, 0.0f, (float) pointWidth, (float) pointHeight, 2.0f);
}

// The colour is set first because the path is filled with the current one. When no shape is
// filled, the plain rounded plate is drawn, so the port still shows.
void XGUISystemIO::xpaintShaped(juce::Graphics& g, juce::Colour connected, juce::Colour unconnected,
                                const juce::Path* input, const juce::Path* output, const juce::Path* inOut)
{
    g.setColour(xstateColour(connected, unconnected));
    if (!xfillShapeByBehaviour(g, input, output, inOut))
        xpaintFallback(g);
}

void XGUISystemIO::xpaintInterface(juce::Graphics& g, const juce::Image& picture, int pictureW, int pictureH)
{
    if (XgetIO() != nullptr)
    {
        g.setColour(xstateColour(XGUIConstant::C_ethernetIOConnectedColour, XGUIConstant::C_ethernetIOColour));
        g.fillRoundedRectangle(0.0f, 0.0f, (float) pointWidth, (float) pointHeight, 2.0f);
    }
    // Source and target have the same size, so the picture is not scaled, only shifted 2 pixels to
    // the right. It is drawn even without an IO; the plate behind it is not.
    if (picture.isValid())
        g.drawImage(picture, 2, 0, pictureW, pictureH, 0, 0, pictureW, pictureH);
}

void XGUISystemAudioIO::paint(juce::Graphics& g)
{
    xpaintShaped(g, XGUIConstant::C_systemIOConnectedColour, XGUIConstant::C_systemIOColour,
                 XGUIConstant::C_audioInputPath, XGUIConstant::C_audioOutputPath, XGUIConstant::C_audioInputOutputPath);
}

void XGUISystemControlIO::paint(juce::Graphics& g)
{
    xpaintShaped(g, XGUIConstant::C_systemIOConnectedColour, XGUIConstant::C_systemIOColour,
                 XGUIConstant::C_controlInputPath, XGUIConstant::C_controlOutputPath,
                 XGUIConstant::C_controlInputOutputPath);
}

void XGUISystemLogicIO::paint(juce::Graphics& g)
{
    xpaintShaped(g, XGUIConstant::C_systemIOConnectedColour, XGUIConstant::C_systemIOColour,
                 XGUIConstant::C_logicInputPath, XGUIConstant::C_logicOutputPath, XGUIConstant::C_logicInputOutputPath);
}

// Uses the same shapes as XGUISystemAudioIO; only the colours mark the port as a network one.
void XGUISystemNetworkAudioIO::paint(juce::Graphics& g)
{
    xpaintShaped(g, XGUIConstant::C_networkIOConnectedColour, XGUIConstant::C_networkIOColour,
                 XGUIConstant::C_audioInputPath, XGUIConstant::C_audioOutputPath, XGUIConstant::C_audioInputOutputPath);
}

void XGUISystemNetworkControlIO::paint(juce::Graphics& g)
{
    xpaintShaped(g, XGUIConstant::C_networkIOConnectedColour, XGUIConstant::C_networkIOColour,
                 XGUIConstant::C_controlInputPath, XGUIConstant::C_controlOutputPath,
                 XGUIConstant::C_controlInputOutputPath);
}

void XGUISystemNetworkLogicIO::paint(juce::Graphics& g)
{
    xpaintShaped(g, XGUIConstant::C_networkIOConnectedColour, XGUIConstant::C_networkIOColour,
                 XGUIConstant::C_logicInputPath, XGUIConstant::C_logicOutputPath, XGUIConstant::C_logicInputOutputPath);
}

void XGUISystemEthernetIO::paint(juce::Graphics& g)
{
    xpaintInterface(g, XGUIConstant::C_interfaceIOImageData, XGUIConstant::C_interfaceIOImageWidth,
                    XGUIConstant::C_interfaceIOImageHeight);
}

// The plate takes the Ethernet colours, since xpaintInterface uses them for every port that calls
// it; the picture alone tells these ports apart.
void XGUISystemPotIO::paint(juce::Graphics& g)
{
    xpaintInterface(g, XGUIConstant::C_potIOImageData, XGUIConstant::C_potIOImageWidth,
                    XGUIConstant::C_potIOImageHeight);
}

void XGUISystemUSBIO::paint(juce::Graphics& g)
{
    xpaintInterface(g, XGUIConstant::C_usbIOImageData, XGUIConstant::C_usbIOImageWidth,
                    XGUIConstant::C_usbIOImageHeight);
}

void XGUISystemRS232IO::paint(juce::Graphics& g)
{
    xpaintInterface(g, XGUIConstant::C_rs232IOImageData, XGUIConstant::C_rs232IOImageWidth,
                    XGUIConstant::C_rs232IOImageHeight);
}

void XGUISystemRS485IO::paint(juce::Graphics& g)
{
    xpaintInterface(g, XGUIConstant::C_rs485IOImageData, XGUIConstant::C_rs485IOImageWidth,
                    XGUIConstant::C_rs485IOImageHeight);
}
