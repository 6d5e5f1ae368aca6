#include "model/component/XSizableComponent.h"
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "core/XWebText.h"
#include "model/component/XWebPageRows.h"
#include "core/XXMLUtility.h"
#include "export/XDxfDocWriter.h"
#include "model/component/XComponentContainer.h"

const juce::String XSizableComponent::C_compXTag(" X=\"");
const juce::String XSizableComponent::C_compYTag(" Y=\"");
const juce::String XSizableComponent::C_compWidthTag(" WIDTH=\"");
const juce::String XSizableComponent::C_compHeightTag(" HEIGHT=\"");
const juce::String XSizableComponent::C_compColorTag(" COMP_COLOR=\"");
const juce::String XSizableComponent::C_compBorderColorTag(" BORDER_COLOR=\"");
const juce::String XSizableComponent::C_compTextColorTag(" TEXT_COLOR=\"");
const juce::String XSizableComponent::C_compFontSizeTag(" F_SIZE=\"");
const juce::String XSizableComponent::C_containerWidthTag(" CONTAINER_WIDTH=\"");
const juce::String XSizableComponent::C_containerHeightTag(" CONTAINER_HEIGHT=\"");

namespace
{
constexpr int C_defaultFontSize = 15;

/** The attribute's text when present, else the fallback. */
juce::String xtextOr(const juce::XmlElement& element, const char* attribute, const juce::String& fallback)
{
    return element.hasAttribute(attribute) ? element.getStringAttribute(attribute) : fallback;
}

int xinteger(const juce::XmlElement& element, const char* attribute, int fallback)
{
    return element.hasAttribute(attribute) ? XXMLUtility::XatoiText(element.getStringAttribute(attribute)) : fallback;
}

/** A position from a file, held to the document's range. */
int xposition(const juce::XmlElement& element, const char* attribute)
{
    constexpr int range = XSizableComponent::C_documentRange;
    return juce::jlimit(-range, range, xinteger(element, attribute, 0));
}

/** A size from a file, held to the document's range. */
int xsize(const juce::XmlElement& element, const char* attribute)
{
    return juce::jlimit(0, XSizableComponent::C_documentRange, xinteger(element, attribute, 0));
}
} // namespace

void XSizableComponent::XobjectInitialize()
{
    x = 0;
    y = 0;
    width = C_minimumSize;
    height = C_minimumSize;
    fontSize = C_defaultFontSize;
    componentColour = C_blackColourName;
    textColour = C_whiteColourName;
    borderColour = C_darkGreyColourName;
    XComponent::XobjectInitialize();
    optionFlags = 0;
}

void XSizableComponent::XobjectClone(XBaseObject* target, bool deep)
{
    XComponent::XobjectClone(target, deep);
    auto* sizable = dynamic_cast<XSizableComponent*>(target);
    if (sizable == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XSizableComponent::XobjectClone: Invalid object type!");
        return;
    }
    sizable->x = x;
    sizable->y = y;
    sizable->width = width;
    sizable->height = height;
    sizable->componentColour = componentColour;
    sizable->textColour = textColour;
    sizable->borderColour = borderColour;
    sizable->fontSize = fontSize;
    sizable->optionFlags = optionFlags;
}

bool XSizableComponent::XloadXML(juce::XmlElement* element)
{
    auto* container = xownContainer();
    if (container != nullptr)
        container->XsetUndoSuspended(true);
    bool loaded = XloadXMLAttribute(element);
    if (loaded && container != nullptr)
        loaded = container->XloadContainerXML(element);
    if (container != nullptr)
        container->XsetUndoSuspended(false);
    return loaded;
}

bool XSizableComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    if (!XComponent::XloadXMLAttribute(element))
        return false;
    x = xposition(*element, "X");
    y = xposition(*element, "Y");
    width = xsize(*element, "WIDTH");
    height = xsize(*element, "HEIGHT");
    componentColour = xtextOr(*element, "COMP_COLOR", C_blackColourName);
    borderColour = xtextOr(*element, "BORDER_COLOR", C_darkGreyColourName);
    textColour = xtextOr(*element, "TEXT_COLOR", C_whiteColourName);
    fontSize = xinteger(*element, "F_SIZE", C_defaultFontSize);
    if (auto* container = xownContainer())
        container->XloadContainerSize(xsize(*element, "CONTAINER_WIDTH"), xsize(*element, "CONTAINER_HEIGHT"));
    return true;
}

bool XSizableComponent::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    if (!XBaseObject::XupdateXML(stream, false, second, third))
        return false;
    if (auto* container = xownContainer())
        return container->XupdateContainerXML(stream, withContent, second, third);
    return true;
}

bool XSizableComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XComponent::XupdateXMLAttribute(stream, second, third))
        return false;
    auto number = [&](const juce::String& tag, int value) { return xwrite(stream, tag + juce::String(value) + C_endQuote); };
    auto text = [&](const juce::String& tag, const juce::String& value) { return xwrite(stream, tag + value + C_endQuote); };
    // Colour names are names of the colour table, but a file may bring any text: they are escaped
    // like every other attribute text (a name of the table is written unchanged).
    auto colour = [&](const juce::String& tag, const juce::String& value) {
        return text(tag, XXMLUtility::XconvertTextForXML(value));
    };
    if (x != 0 && !number(C_compXTag, x))
        return false;
    if (y != 0 && !number(C_compYTag, y))
        return false;
    if (width != 0 && !number(C_compWidthTag, width))
        return false;
    if (height != 0 && !number(C_compHeightTag, height))
        return false;
    if (componentColour.isNotEmpty() && !colour(C_compColorTag, componentColour))
        return false;
    if (borderColour.isNotEmpty() && !colour(C_compBorderColorTag, borderColour))
        return false;
    if (textColour.isNotEmpty() && !colour(C_compTextColorTag, textColour))
        return false;
    if (fontSize != C_defaultFontSize && !number(C_compFontSizeTag, fontSize))
        return false;
    if (auto* container = xownContainer())
    {
        if (!number(C_containerWidthTag, container->XgetContainerWidth()))
            return false;
        if (!number(C_containerHeightTag, container->XgetContainerHeight()))
            return false;
    }
    return true;
}

bool XSizableComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XComponent::XloadPropertyAttributes(list, first, second);
    const bool readOnly = !(first && second) || nonEditable;
    list.XaddPropertyData(3, readOnly, juce::var(x));
    list.XaddPropertyData(4, readOnly, juce::var(y));
    list.XaddPropertyData(5, readOnly, juce::var(width));
    list.XaddPropertyData(6, readOnly, juce::var(height));
    list.XaddPropertyData(9, readOnly, juce::var(textColour));
    list.XaddPropertyData(8, readOnly, juce::var(borderColour));
    list.XaddPropertyData(7, readOnly, juce::var(componentColour));
    list.XaddPropertyData(22, readOnly, juce::var(fontSize));
    return true;
}

bool XSizableComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    if (XComponent::XupdatePropertyAttributes(id, value))
        return true;
    if (id >= 3 && id <= 6)
    {
        auto* container = dynamic_cast<XComponentContainer*>(parentContainer);
        if (container == nullptr)
            return false;
        const int W = container->XgetContainerWidth();
        const int H = container->XgetContainerHeight();
        const int snapped = ((int) value / C_grid) * C_grid;
        const int limit = (id == 3 || id == 5) ? W : H;
        if (snapped < 0 || snapped > limit)
            return false;
        auto clampSize = [](int size) { return size < C_minimumSize ? C_minimumSize : size >= C_maximumSize ? C_maximumSize : size; };
        if (id == 3)
            x = snapped + width <= W ? snapped : W - width;
        else if (id == 4)
            y = snapped + height <= H ? snapped : H - height;
        else if (id == 5)
            width = clampSize(x + snapped <= W ? snapped : W - x);
        else
            height = clampSize(y + snapped <= H ? snapped : H - y);
    }
    else if (id >= 7 && id <= 9)
    {
        juce::String& field = id == 7 ? componentColour : id == 8 ? borderColour : textColour;
        const juce::String& fallback = id == 7 ? C_blackColourName : id == 8 ? C_darkGreyColourName : C_whiteColourName;
        const juce::String text = value.toString();
        field = text == XUtility::C_defaultColourName ? fallback : text;
    }
    else if (id == 22)
    {
        fontSize = (int) value;
    }
    else
    {
        return false;
    }
    XpropagateParentModifiedState(true);
    return true;
}

bool XSizableComponent::XprintDXF(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                                  unsigned int& handle)
{
    if (!XprintDXFAttribute(stream, origin, size, handle, XDxfDocWriter::C_noColour))
        return false;
    auto* container = xownContainer();
    if (container != nullptr && container->XisDXFSheet())
        return container->XprintContainerDXF(stream, origin, size, handle);
    return true;
}

bool XSizableComponent::XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin,
                                           juce::Point<int>* size, unsigned int& handle, unsigned int colour)
{
    if (stream == nullptr || origin == nullptr)
        return true;
    const juce::Point<int> anchor(origin->x + x, origin->y - y);
    if (auto* container = xownContainer())
    {
        if (!container->XisDXFSheet())
            xprintDXFFilledBox(stream, anchor, handle, 0x00C0C0C0u);
        return true;
    }
    xprintDXFBox(stream, anchor, handle);
    return true;
}

void XSizableComponent::xprintDXFBox(juce::FileOutputStream* stream, juce::Point<int> anchor, unsigned int& handle)
{
    xprintDXFFilledBox(stream, anchor, handle, 0x00808080u);
}

void XSizableComponent::xprintDXFFilledBox(juce::FileOutputStream* stream, juce::Point<int> anchor,
                                           unsigned int& handle, unsigned int fill)
{
    XDxfDocWriter::XwriteFillRectangle(stream, handle, anchor, width, height, 5, fill);
    XDxfDocWriter::XwriteRectangle(stream, handle, anchor, width, height, 5, XcolourForDXF(borderColour));
}

void XSizableComponent::XtriggerSizableComponentDataModelUpdatedCallback()
{
    sendChangeMessage();
}

XComponent* XSizableComponent::XgetContainerComponent()
{
    return dynamic_cast<XComponent*>(parent);
}

bool XSizableComponent::XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script,
                                          XWebControlMap& parameters, int& first, int& second)
{
    if (html == nullptr || script == nullptr || definition == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XSizableComponent::XgenerateWebFiles: null file stream! Abort!");
        return false;
    }
    const juce::String quote("\"");
    xwrite(script, "x:" + juce::String(x) + ", y:" + juce::String(y + 30) + ", width:" + juce::String(width)
                       + ", height:" + juce::String(height) + ",\n");
    // Colour names are design texts: escaped as script string content (a plain name is unchanged).
    xwrite(script, "fontSize:" + juce::String(fontSize) + ", objColor:" + quote
                       + XWebText::XescapeScriptText(componentColour) + quote + ", borderColor:" + quote
                       + XWebText::XescapeScriptText(borderColour) + quote + ", textColor:" + quote
                       + XWebText::XescapeScriptText(textColour) + quote + ",\n");
    return true;
}

juce::String XSizableComponent::XwebName() const
{
    return "X_" + juce::String((unsigned int) componentID);
}

void XSizableComponent::xopenWebEntry(juce::FileOutputStream* script, int& counter)
{
    const int index = counter++;
    XWebText::Xwrite(script, XWebPageRows::C_entryBegin + juce::String(index) + XWebPageRows::C_entryOpen);
}

bool XSizableComponent::XgenerateWebConfigFiles(juce::FileOutputStream* stream, XWebControlMap& parameters)
{
    return true;
}

void XSizableComponent::XgetComponentColourName(juce::String& component, juce::String& border,
                                                juce::String& text) const
{
    component = componentColour;
    border = borderColour;
    text = textColour;
}

unsigned int XSizableComponent::XcolourForDXF(const juce::String& name)
{
    const int index = XUtility::XfindColourIndex(name);
    if (index < 0 || index >= XUtility::C_colourCount)
        return 0x00FFFFFFu;
    return XUtility::C_colourARGB[index] & 0x00FFFFFFu;
}

XComponentContainer* XSizableComponent::xownContainer()
{
    return dynamic_cast<XComponentContainer*>(this);
}
