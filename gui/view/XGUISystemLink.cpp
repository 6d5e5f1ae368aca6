#include "gui/view/XGUISystemLink.h"
#include "core/XLogger.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XBaseEditor.h"
#include "gui/view/XGUIConstant.h"
#include "model/component/XSystemLink.h"

XGUISystemLink::XGUISystemLink(XComponent* model) : XGUISystemLink(model, XGUIConstant::C_systemLinkColour) {}

XGUISystemLink::XGUISystemLink(XComponent* model, juce::Colour defaultCableColour)
    : XGUILink(model), currentColour(defaultCableColour), defaultColour(defaultCableColour)
{
    setStrokeFill(juce::FillType(currentColour));
}

XGUISystemLink::~XGUISystemLink()
{
    label.reset();
    labelText = {};
}

XGUISystemNetworkLink::XGUISystemNetworkLink(XComponent* model)
    : XGUISystemLink(model, XGUIConstant::C_networkLinkColour)
{
}

void XGUISystemLink::xsetStroke(juce::Colour colour, float thickness)
{
    setStrokeFill(juce::FillType(colour));
    setStrokeThickness(thickness);
    repaint();
}

void XGUISystemLink::XinstantiateGUIChildObject()
{
    XobtainDataFromModel();
    if (linkType == 0)
        xautoRouteLink();
    XupdatePathPosition();
    xupdateCableLabel();
}

void XGUISystemLink::XobtainDataFromModel()
{
    XGUILink::XobtainDataFromModel();
    auto* cable = dynamic_cast<XSystemLink*>(model);
    if (cable == nullptr)
        return;

    const juce::String& type = cable->cableType;
    const juce::String& id = cable->cableID;
    if (type.isEmpty())
        labelText = id.isEmpty() ? juce::String() : "ID:" + id;
    else
        labelText = id.isEmpty() ? type : type + " ID:" + id;

    // The colour name is the user's: a name the colour table does not know draws the cable
    // transparent. That is reported once per cable so that a mistyped name can be found; the line
    // names the cable by its source, not by the user's text.
    const juce::String& name = cable->cableColour;
    if (name.isEmpty())
        currentColour = defaultColour;
    else
    {
        currentColour = juce::Colours::findColourForName(name, juce::Colours::transparentBlack);
        const bool unknown = currentColour == juce::Colours::transparentBlack
                             && name.trim().toLowerCase() != "transparentblack";
        if (unknown && !unknownColourReported)
        {
            unknownColourReported = true;
            XLogger::Xlog(XLOG_ERROR, "XGUISystemLink->XobtainDataFromModel : Unknown cable colour, cable drawn "
                                      "transparent. Source component:"
                                          + juce::String(cable->srcCompID) + " Output:"
                                          + juce::String(cable->srcOutIndex));
        }
    }
    setStrokeFill(juce::FillType(currentColour));
    repaint();
}

void XGUISystemLink::XsetSelectState(bool selected)
{
    if (selected == selectState)
        return;
    XGUILink::XsetSelectState(selected);
    xsetStroke(allCornersSelected ? XGUIConstant::C_highlightedLinkColour : currentColour,
               allCornersSelected ? 4.0f : 1.0f);
}

void XGUISystemLink::XshowLinkLoop(bool highlight)
{
    xsetStroke(highlight ? juce::Colours::red : currentColour, highlight ? 4.0f : 1.0f);
}

void XGUISystemLink::XupdatePathPosition()
{
    XGUILink::XupdatePathPosition();
    xupdateCableLabel();
}

void XGUISystemLink::parentHierarchyChanged()
{
    XGUILink::parentHierarchyChanged();
    if (label != nullptr && getParentComponent() != nullptr && label->getParentComponent() == getParentComponent())
        label->toFront(false);
}

void XGUISystemLink::xupdateCableLabel()
{
    auto* editor = dynamic_cast<XBaseEditor*>(XgetGUIContainerComponent());
    if (editor == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XGUISystemLink->xupdateCableLabel : Null container to show label");
        return;
    }
    if (labelText.isEmpty())
    {
        label.reset(); // a component leaves its parent when it is deleted
        return;
    }
    if (label == nullptr)
    {
        label = std::make_unique<juce::Label>(juce::String(), juce::String());
        label->setColour(juce::Label::backgroundColourId, juce::Colours::yellow);
        label->setJustificationType(juce::Justification::left);
        label->setBorderSize(juce::BorderSize<int>(0, 4, 0, 0));
        label->setFont(juce::Font(XLookAndFeel::C_fontSizeSmall));
        label->setInterceptsMouseClicks(false, false);
        // The cables are always on top of the boxes; the label stays above them.
        label->setAlwaysOnTop(true);
    }
    int labelWidth = label->getWidth();
    if (label->getText() != labelText)
    {
        // Set as plain text. The width is estimated from the text's length, and a label never
        // grows wider than the editor, however long the user's text is.
        label->setText(labelText, juce::dontSendNotification);
        const juce::int64 estimate = 5 * (juce::int64) labelText.getNumBytesAsUTF8() + 8;
        labelWidth = (int) juce::jmin(estimate, (juce::int64) juce::jmax(editor->getWidth(), 1));
    }
    if (label->getParentComponent() != editor)
    {
        label->setVisible(true);
        editor->addChildComponent(label.get(), -1);
    }
    int labelX = startX + C_labelGap;
    if (bendCount > 0 && startX >= bendX[0])
        labelX = startX - labelWidth - C_labelGap;
    label->setBounds(juce::jmax(labelX, 0), startY, labelWidth, C_labelHeight);
}
