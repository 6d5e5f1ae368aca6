/*
 * Carries a label's text between XML attributes, property row and copies, and draws the label into
 * a DXF file. The inherited part runs first in loading, saving, copying and editing, and the label
 * then adds its own text. Only labelText can be edited and drawn; dynamicLabelText just travels
 * along through files and copies.
 */
#include "model/component/XDrawingLabelComponent.h"
#include "export/XDxfDocWriter.h"
#include "object/XPropertyDataList.h"

const juce::String XDrawingLabelComponent::C_labelTextTag(" LABEL_TEXT=\"");
const juce::String XDrawingLabelComponent::C_dynamicLabelTextTag(" DYNAMIC_LABEL_TEXT=\"");

namespace
{
// Shared by the filled box and its outline, so that their corners match.
constexpr unsigned short C_labelCornerRadius = 4;
} // namespace

void XDrawingLabelComponent::XobjectInitialize()
{
    labelText = {};
    xinitialiseDrawing(60, 20, C_shapePasteMask);
}

void XDrawingLabelComponent::XobjectClone(XBaseObject* target, bool deep)
{
    auto* label = dynamic_cast<XDrawingLabelComponent*>(target);
    // A target that is not a label makes the cast null; the return has to catch that before the
    // pointer is used below.
    if (!xcloneDrawing(target, deep, label != nullptr, "XDrawingLabelComponent"))
        return;
    label->labelText = labelText;
    label->dynamicLabelText = dynamicLabelText;
}

bool XDrawingLabelComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    XExpandableComponent::XloadXMLAttribute(element);
    if (element == nullptr)
        return true;
    labelText = element->getStringAttribute("LABEL_TEXT");
    dynamicLabelText = element->getStringAttribute("DYNAMIC_LABEL_TEXT");
    // Covers a missing LABEL_TEXT as well as an empty one: with NAME="Pump" the label becomes
    // Pump. The next save writes that text as LABEL_TEXT, so the fallback is then no longer
    // needed.
    if (labelText.isEmpty())
        labelText = element->getStringAttribute("NAME");
    return true;
}

bool XDrawingLabelComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    return XExpandableComponent::XupdateXMLAttribute(stream, second, third)
           && xwriteText(stream, C_labelTextTag, labelText) && xwriteText(stream, C_dynamicLabelTextTag, dynamicLabelText);
}

bool XDrawingLabelComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    const bool readOnly = xrowsReadOnly(first, second);
    XSizableComponent::XloadPropertyAttributes(list, first, second);
    list.XaddPropertyData(C_labelTextRow, readOnly, labelText);
    return true;
}

bool XDrawingLabelComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    if (XSizableComponent::XupdatePropertyAttributes(id, value))
        return true;
    if (id != C_labelTextRow)
        return false;
    // Stored without comparing, so an equal text marks the parent as modified too.
    labelText = value.toString();
    XpropagateParentModifiedState(true);
    return true;
}

bool XDrawingLabelComponent::XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin,
                                                juce::Point<int>* size, unsigned int& handle, unsigned int colour)
{
    // Without a stream there is nothing to draw, which counts as success.
    if (stream == nullptr)
        return true;
    // Worked out once, so that box, outline and text share the same position.
    const juce::Point<int> corner = xdrawingCorner(origin);
    // The fill is written before the outline and the text, so that it does not cover them.
    XDxfDocWriter::XwriteFillRectangle(stream, handle, corner, width, height, C_labelCornerRadius,
                                       XcolourForDXF(componentColour));
    XDxfDocWriter::XwriteRectangle(stream, handle, corner, width, height, C_labelCornerRadius,
                                   XcolourForDXF(borderColour));
    // The halving takes place before the cast to float, so any rounding follows the type of
    // fontSize.
    XDxfDocWriter::XwriteString(stream, handle, labelText, corner, width, height, (float) (fontSize / 2),
                                DXF_ALIGN_MIDDLE_CENTRE, XcolourForDXF(textColour));
    return true;
}
