/*
 * Marks on a device block which rows of connection points belong to which option card. The slot
 * labels are built from the model's points, not from the point views, and the overrides move, hide
 * or remove them whenever the base view does the same with its points. The two label arrays are
 * the shared state: resized shifts them sideways and paint derives its separator lines from their
 * bounds. Card-slot edits must pass a check by the model before they are applied.
 */
#include "gui/view/XGUICardConnectivityComponent.h"
#include "core/XLabelText.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "model/component/XCardConnectivityComponent.h"
#include "model/component/XDeviceIOCard.h"
#include "model/component/XMessageBox.h"
#include "object/XSystemComponentDefinition.h"

const juce::String XGUICardConnectivityComponent::C_emptyCardLabel = "Empty";

namespace
{
constexpr int C_firstSlotProperty = 114;
constexpr int C_lastSlotProperty = 137;
const juce::Colour C_slotColour(0x4C0000FFu);
} // namespace

XGUICardConnectivityComponent::XGUICardConnectivityComponent(XComponent* model) : XGUIConnectivityComponent(model) {}

XGUICardConnectivityComponent::~XGUICardConnectivityComponent()
{
    xclearIOCardSlotLabels();
}

void XGUICardConnectivityComponent::XobjectInitialize()
{
    XGUIConnectivityComponent::XobjectInitialize();
    // The base initialisation ends by setting white, so black has to be set after it.
    labelColour = juce::Colour(0xFF000000u);
}

void XGUICardConnectivityComponent::xclearIOCardSlotLabels()
{
    for (auto* labels : { &inputSlotLabels, &outputSlotLabels })
    {
        // Labels leave their parent first, because clear deletes them.
        for (auto* label : *labels)
            if (isParentOf(label))
                removeChildComponent(label);
        labels->clear();
        labels->minimiseStorageOverheads();
    }
}

juce::String XGUICardConnectivityComponent::xcardName(int s) const
{
    // Slot numbers count from 1, the arrays from 0: slot 3 reads index 2. A slot without a card
    // object falls back to the stored card name.
    auto* card = dynamic_cast<XCardConnectivityComponent*>(model);
    if (card == nullptr || s < 1 || s > XCardConnectivityComponent::C_slotCount)
        return {};
    if (auto* slotCard = card->slotCards[s - 1].get())
        return slotCard->cardDefinition != nullptr ? slotCard->cardDefinition->description : C_emptyCardLabel;
    return card->cardNames[s - 1];
}

void XGUICardConnectivityComponent::xbuildSide(const juce::Array<XIO*>& points, int count, int labelX,
                                               juce::OwnedArray<juce::Label>& labels)
{
    int slot = -1, run = 0;
    // end is the row after the run. Two points ending before row 2, with a vertical margin of 35,
    // give y = (2 - 2) * 10 + 35 = 35 and height 19.
    auto make = [&](int end)
    {
        auto* label = labels.add(new juce::Label(juce::String(), juce::String()));
        label->setText("S" + juce::String(slot), juce::dontSendNotification);
        label->setInterceptsMouseClicks(false, false);
        label->setColour(juce::Label::backgroundColourId, C_slotColour);
        label->setColour(juce::Label::textColourId, juce::Colours::white);
        label->setFont(juce::Font(XLookAndFeel::C_fontSizeTitle, juce::Font::plain));
        label->setTooltip("Option Card Slot " + juce::String(slot) + ": " + xcardName(slot));
        label->setBounds(labelX, (end - run) * 10 + verticalMargin, 28, run * 10 - 1);
        label->setVisible(true);
        addChildComponent(label, -1);
    };
    for (int j = 0; j < count; ++j)
    {
        XIO* point = j < points.size() ? points[j] : nullptr;
        if (point == nullptr)
            continue;
        // Slots 1, 1, 2 give S1 over rows 0 and 1, closed when row 2 arrives, and S2 over row 2,
        // closed after the loop. Points with slot -1 get no label.
        if (point->ioSlotNumber == slot)
        {
            if (slot != -1)
                ++run;
            continue;
        }
        if (slot != -1)
            make(j);
        slot = point->ioSlotNumber;
        run = 1;
    }
    if (slot != -1 && run > 0)
        make(count);
}

void XGUICardConnectivityComponent::xreConstructSlotLabels()
{
    const int W = getWidth();
    // Cleared before the card test, so a device that no longer has option cards loses its old
    // labels.
    xclearIOCardSlotLabels();
    auto* card = dynamic_cast<XCardConnectivityComponent*>(model);
    if (card == nullptr || !card->XhasOptionCardDefined())
        return;
    xbuildSide(card->inputPoints, card->numInputPoints, W / 2 - 29, inputSlotLabels);
    xbuildSide(card->outputPoints, card->numOutputPoints, W / 2 + 1, outputSlotLabels);
}

void XGUICardConnectivityComponent::XinstantiateGUIChildObject()
{
    // Built at the present width; if the base then sets another size, resized moves the labels
    // across.
    xreConstructSlotLabels();
    XGUIConnectivityComponent::XinstantiateGUIChildObject();
}

void XGUICardConnectivityComponent::XunInstantiateGUIChildObject()
{
    // The labels are only taken off the view; the arrays own them until the next rebuild or the
    // destructor clears them.
    for (auto* labels : { &inputSlotLabels, &outputSlotLabels })
        for (auto* label : *labels)
            if (isParentOf(label))
                removeChildComponent(label);
    XGUIConnectivityComponent::XunInstantiateGUIChildObject();
}

bool XGUICardConnectivityComponent::xreConstructIOPoints(DormekIOBehavior behavior, int count,
                                                         juce::Array<XGUIIO*>& points, juce::Array<XGUIIO*>& kept,
                                                         bool& changed)
{
    const bool done = XGUIConnectivityComponent::xreConstructIOPoints(behavior, count, points, kept, changed);
    // The base only ever sets changed to true, so after a rebuilt input side the output call
    // builds the labels again too.
    if (done && changed)
        xreConstructSlotLabels();
    return done;
}

void XGUICardConnectivityComponent::XstartMoveResize()
{
    XGUIConnectivityComponent::XstartMoveResize();
    for (auto* labels : { &inputSlotLabels, &outputSlotLabels })
        for (auto* label : *labels)
            label->setVisible(false);
}

void XGUICardConnectivityComponent::XendMoveResize()
{
    XGUIConnectivityComponent::XendMoveResize();
    for (auto* labels : { &inputSlotLabels, &outputSlotLabels })
        for (auto* label : *labels)
            label->setVisible(true);
}

void XGUICardConnectivityComponent::resized()
{
    XGUIConnectivityComponent::resized();
    const int W = getWidth();
    // The rows do not depend on the block's size, so y and height stay and only x is worked out
    // again.
    if (inputSide == 3)
        for (auto* label : inputSlotLabels)
            label->setBounds(W / 2 - 29, label->getY(), 28, label->getHeight());
    if (outputSide == 4)
        for (auto* label : outputSlotLabels)
            label->setBounds(W / 2 + 1, label->getY(), 28, label->getHeight());
}

void XGUICardConnectivityComponent::paint(juce::Graphics& g)
{
    XGUIConnectivityComponent::paint(g);
    if (moving)
        return;
    const int W = getWidth();
    g.setColour(C_slotColour);
    auto lines = [&](const juce::OwnedArray<juce::Label>& labels, int from, int to)
    {
        int previous = -1;
        for (auto* label : labels)
        {
            // A label is one pixel shorter than its rows, so adding 1 makes bottom equal the top
            // of an adjoining run: 35 + 19 + 1 = 55. That shared line is drawn once, since a
            // second translucent stroke would darken it.
            const int top = label->getY(), bottom = top + label->getHeight() + 1;
            if (top != previous)
                g.drawLine((float) from, (float) top, (float) to, (float) top);
            g.drawLine((float) from, (float) bottom, (float) to, (float) bottom);
            previous = bottom;
        }
    };
    lines(inputSlotLabels, 20, W / 2);
    lines(outputSlotLabels, W / 2, W - 20);
}

bool XGUICardConnectivityComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    if (model == nullptr)
        return false;
    auto* card = dynamic_cast<XCardConnectivityComponent*>(model);
    // Property 114 is slot index 0 and 137 is index 23. A refused change returns before the model
    // is updated.
    if ((int) id >= C_firstSlotProperty && (int) id <= C_lastSlotProperty && card != nullptr)
    {
        juce::String message;
        if (!card->XvalidateCardSlotChange((int) id - C_firstSlotProperty, value.toString(), message))
        {
            XMessageBox::XshowWarningMessage(message);
            return false;
        }
    }
    return model->XupdatePropertyAttributes(id, value);
}
