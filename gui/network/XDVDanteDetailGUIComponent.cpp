/*
 * Shows the Dante channels of one mapped physical device as a notice area and two strips of
 * channel names, sized from the channel counts the device reports at that moment. Both strips
 * build a name label and a channel list through their shared base, which copies the names into its
 * own string arrays and hands the list raw pointers into them. A model update first refills those
 * arrays and then lays the strip out again, because the list's length comes from its row count.
 * The notice is instead placed again on each resize and paint.
 */
#include "gui/network/XDVDanteDetailGUIComponent.h"
#include "core/XLabelText.h"
#include "gui/view/XGUIConstant.h"
#include "model/device/XDanteConnectionDetailDevice.h"
#include "model/device/XPhysicalDevice.h"

namespace
{
/** Label entry of the notice. */
constexpr int C_sameDeviceText = 183;
/** Channel pitch and the first channel's offset shared by the three views. */
constexpr int C_pitch = 13, C_first = 10;
/** Height of the name texts. */
constexpr float C_nameFontHeight = 12.0f;

// Null for a null model as well as for a model of another class, so callers need just the one
// test.
XDanteConnectionDetailDevice* xdetailOf(XComponent* model)
{
    return dynamic_cast<XDanteConnectionDetailDevice*>(model);
}
} // namespace

// ------------------------------------------------------------------------------------------------
// Detail view

XDVDanteDetailGUIComponent::XDVDanteDetailGUIComponent(XComponent* m) : XDanteConnectionDetailDeviceGUIComponent(m)
{
    inputSide = outputSide = 5;
    horizontalMargin = verticalMargin = C_first;
    pointStyle = 3;
    baseMinimumWidth = minimumWidth = 50;
    baseMinimumHeight = minimumHeight = 50;
    // Clicks pass through the view itself but still reach its children, the notice among them.
    setInterceptsMouseClicks(false, true);
}

XDVDanteDetailGUIComponent::~XDVDanteDetailGUIComponent()
{
    notice.reset();
}

void XDVDanteDetailGUIComponent::XobjectInitialize()
{
    XDanteConnectionDetailDeviceGUIComponent::XobjectInitialize();
    // Comes after the base call, so these values stand whatever the base assigned.
    positionFromModel = sizeFromModel = false;
    // A quarter of the int range acts as no limit and leaves headroom: four such values can be
    // added without overflowing an int.
    maximumWidth = maximumHeight = std::numeric_limits<int>::max() / 4;
}

void XDVDanteDetailGUIComponent::XinstantiateGUIChildObject()
{
    // A repeated call keeps the existing label instead of stacking a second one.
    if (notice == nullptr)
    {
        notice = std::make_unique<juce::Label>(juce::String(), XLabelText::XgetText(C_sameDeviceText));
        notice->setColour(juce::Label::backgroundColourId, juce::Colours::darkgrey);
        notice->setColour(juce::Label::textColourId, juce::Colours::grey);
        notice->setFont(juce::Font(10.0f, juce::Font::plain));
        notice->setJustificationType(juce::Justification::centred);
        addAndMakeVisible(notice.get());
    }
    // Whatever the base adds now goes above the notice in the child order, hence the toFront call
    // at the end.
    XDanteConnectionDetailDeviceGUIComponent::XinstantiateGUIChildObject();
    xplaceNotice();
    // An ordinary label takes the clicks over its square: the bars beneath cannot be reached there.
    notice->toFront(false);
}

void XDVDanteDetailGUIComponent::XunInstantiateGUIChildObject()
{
    if (notice != nullptr)
    {
        removeChildComponent(notice.get());
        notice.reset();
    }
    XDanteConnectionDetailDeviceGUIComponent::XunInstantiateGUIChildObject();
}

// The width follows the transmit count because transmit bars are vertical, the height the receive
// count because receive bars are horizontal. Four transmit and two receive channels give an area
// 52 wide and 26 high. Without a mapped device the area is empty and covers no clicks.
void XDVDanteDetailGUIComponent::xplaceNotice()
{
    auto* detail = xdetailOf(model);
    // A resize can arrive before the notice is made or after it has been removed.
    if (detail == nullptr || notice == nullptr)
        return;
    XPhysicalDevice* device = detail->mappedPhysicalDevice;
    const int transmit = device != nullptr ? device->XgetDanteNumOfOutput() : 0;
    const int receive = device != nullptr ? device->XgetDanteNumOfInput() : 0;
    notice->setBounds(C_first, C_first, device != nullptr ? C_pitch * transmit : 0,
                      device != nullptr ? C_pitch * receive : 0);
}

void XDVDanteDetailGUIComponent::paint(juce::Graphics&)
{
    // Catches a changed channel count or mapped device that came without a resize. This does not
    // loop, since JUCE's setBounds does nothing when the bounds stay the same.
    xplaceNotice();
}

void XDVDanteDetailGUIComponent::resized()
{
    XDanteConnectionDetailDeviceGUIComponent::resized();
    xplaceNotice();
}

// ------------------------------------------------------------------------------------------------
// Strips

XDVDanteIOLabelGUIComponent::XDVDanteIOLabelGUIComponent(XComponent* m) : XDanteConnectionDetailDeviceGUIComponent(m)
{
    baseMinimumWidth = minimumWidth = 50;
    baseMinimumHeight = minimumHeight = 50;
    maximumWidth = maximumHeight = 600;
    setInterceptsMouseClicks(false, true);
}

XDVDanteIOLabelGUIComponent::~XDVDanteIOLabelGUIComponent()
{
    // The list holds raw pointers into channelNames and channelLabels, which are declared after it
    // and would therefore be destroyed before it. Deleting the children here ends the use of those
    // pointers first.
    xdeleteChildren();
}

XDanteConnectionDetailDevice* XDVDanteIOLabelGUIComponent::xdetail() const
{
    return xdetailOf(model);
}

void XDVDanteIOLabelGUIComponent::XobjectInitialize()
{
    XDanteConnectionDetailDeviceGUIComponent::XobjectInitialize();
    image = juce::Image();
    imageWidth = imageHeight = 0;
    positionFromModel = sizeFromModel = false;
    // Set again so that the constructor's limit still holds after the base's initialisation.
    maximumWidth = maximumHeight = 600;
}

void XDVDanteIOLabelGUIComponent::xdeleteChildren()
{
    if (channelList != nullptr)
        removeChildComponent(channelList.get());
    channelList.reset();
    if (nameLabel != nullptr)
        removeChildComponent(nameLabel.get());
    nameLabel.reset();
}

void XDVDanteIOLabelGUIComponent::XunInstantiateGUIChildObject()
{
    xdeleteChildren();
    XDanteConnectionDetailDeviceGUIComponent::XunInstantiateGUIChildObject();
}

void XDVDanteIOLabelGUIComponent::paint(juce::Graphics& g)
{
    if (borderColour.isTransparent())
        return;
    g.setColour(borderColour);
    g.drawRoundedRectangle(1.0f, 1.0f, (float) (getWidth() - 1), (float) (getHeight() - 1), 5.0f, 1.0f);
}

void XDVDanteIOLabelGUIComponent::xrefreshChildren(bool transmit)
{
    auto* detail = xdetail();
    if (detail == nullptr)
        return;
    if (nameLabel != nullptr)
    {
        nameLabel->text = detail->name;
        nameLabel->repaint();
    }
    if (channelList == nullptr)
        return;
    // Copies: the device's arrays go with the device, which may leave while the strip shows them.
    channelNames.clearQuick();
    channelLabels.clearQuick();
    XPhysicalDevice* device = detail->mappedPhysicalDevice;
    const auto* names = device == nullptr ? nullptr
                        : transmit        ? device->XgetDanteTransmitChannelNames()
                                          : device->XgetDanteReceiveChannelNames();
    // The reported channel count is held within the names present: 6 channels with 4 names give 4
    // rows, 6 channels with 8 names give 6, and a negative count gives 0.
    const int count = names == nullptr ? 0
                      : juce::jlimit(0, (int) names->size(),
                                     transmit ? device->XgetDanteNumOfOutput() : device->XgetDanteNumOfInput());
    for (int i = 0; i < count; ++i)
        channelNames.add((*names)[(size_t) i]);
    // Labels are used just when the names cover every transmit channel. With a shortened list, or
    // on the receiver, the array stays empty and the list gets no alternative texts.
    if (transmit && count > 0 && device->XgetDanteNumOfOutput() == count)
        if (const auto* labels = device->XgetDanteTransmitChannelLabels())
            for (int i = 0; i < count; ++i)
                channelLabels.add((*labels)[(size_t) i]);
    // Refilling the arrays may move their storage, so the row count and both pointers must be set
    // anew after each refill. No paint can fall in between, as both run on the message thread.
    channelList->rowCount = channelNames.size();
    channelList->rowTexts = channelNames.isEmpty() ? nullptr : channelNames.begin();
    channelList->alternativeRowTexts = channelLabels.isEmpty() ? nullptr : channelLabels.begin();
    channelList->repaint();
}

// May be called repeatedly: a child that exists keeps its settings and just has its contents
// refreshed.
void XDVDanteIOLabelGUIComponent::xcreateChildren(bool transmit)
{
    if (xdetail() == nullptr)
        return;
    if (nameLabel == nullptr)
    {
        nameLabel = std::make_unique<XRotatableLabel>(XGUIConstant::C_danteNameBackgroundColour,
                                                      XGUIConstant::C_danteNameTextColour);
        nameLabel->fontHeight = C_nameFontHeight;
        nameLabel->rotation = transmit ? 0 : 1;
        nameLabel->justification = 0;
        nameLabel->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(nameLabel.get());
    }
    if (channelList == nullptr)
    {
        channelList = std::make_unique<XRotatableLabelList>(XGUIConstant::C_danteIOLabelBackgroundColour,
                                                            XGUIConstant::C_danteIOLabelTextColour);
        channelList->rowHeight = C_pitch;
        // The reverse of the name label's rotation: where the name lies flat the channel names are
        // turned, and the other way round.
        channelList->rotation = transmit ? 1 : 0;
        channelList->justification = transmit ? 1 : 2;
        channelList->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(channelList.get());
    }
    xrefreshChildren(transmit);
}

// ------------------------------------------------------------------------------------------------

XDVDanteHorTransmitterGUIComponent::XDVDanteHorTransmitterGUIComponent(XComponent* m) : XDVDanteIOLabelGUIComponent(m)
{
    inputSide = 0;
    outputSide = 2;
    horizontalMargin = C_first;
    verticalMargin = 3;
    pointStyle = 1;
}

void XDVDanteHorTransmitterGUIComponent::XinstantiateGUIChildObject()
{
    xcreateChildren(true);
    XDVDanteIOLabelGUIComponent::XinstantiateGUIChildObject();
}

void XDVDanteHorTransmitterGUIComponent::XobtainDataFromModel()
{
    // Must come before the resize below, which reads the row count set here.
    xrefreshChildren(true);
    XDVDanteIOLabelGUIComponent::XobtainDataFromModel();
    resized(); // the list's extent follows the channel count
}

void XDVDanteHorTransmitterGUIComponent::resized()
{
    XDVDanteIOLabelGUIComponent::resized();
    const int W = getWidth(), H = getHeight();
    if (nameLabel != nullptr)
        nameLabel->setBounds(1, 1, W - 2, 29);
    // The turned list takes its width from the strip's height. A strip 200 high with 8 channels
    // gives a list 147 by 104.
    if (channelList != nullptr)
        channelList->setBounds(-30, C_first, H - 53, C_pitch * channelList->rowCount);
}

XDVDanteVerReceiverGUIComponent::XDVDanteVerReceiverGUIComponent(XComponent* m) : XDVDanteIOLabelGUIComponent(m)
{
    inputSide = 4;
    outputSide = 0;
    horizontalMargin = 3;
    verticalMargin = C_first;
    pointStyle = 2;
}

void XDVDanteVerReceiverGUIComponent::XinstantiateGUIChildObject()
{
    xcreateChildren(false);
    XDVDanteIOLabelGUIComponent::XinstantiateGUIChildObject();
}

void XDVDanteVerReceiverGUIComponent::XobtainDataFromModel()
{
    xrefreshChildren(false);
    XDVDanteIOLabelGUIComponent::XobtainDataFromModel();
    resized(); // the list's extent follows the channel count
}

void XDVDanteVerReceiverGUIComponent::resized()
{
    XDVDanteIOLabelGUIComponent::resized();
    const int W = getWidth(), H = getHeight();
    // The turned name takes the strip's height as its width.
    if (nameLabel != nullptr)
        nameLabel->setBounds(-1, 1, H - 2, 29);
    // This list is not turned, so its width comes from the strip's width: a strip 150 wide with 8
    // channels gives a list 97 by 104.
    if (channelList != nullptr)
        channelList->setBounds(30, C_first, W - 53, C_pitch * channelList->rowCount);
}
