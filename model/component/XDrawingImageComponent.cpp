/*
 * Moves picture names, picture bytes and button settings between the items and their XML
 * attributes, property rows and copies, and puts the picture item into a DXF drawing. Both kinds
 * of item use the same inherited helpers for picture attributes and picture files, so they store
 * pictures alike. Editing a picture name changes no picture by itself: it stores the name and sets
 * imageChanged, and new bytes come in through a separate XloadImageDataFromFile call. Property
 * edits go to the sizable part first, and an item's own accepted edit marks the parent as
 * modified.
 */
#include "model/component/XDrawingImageComponent.h"
#include "core/XXMLUtility.h"
#include "export/XDxfDocWriter.h"
#include "object/XPropertyDataList.h"

namespace
{
/** A number of the document by the bounded reader; absent when the element has no such attribute. */
int xreadInt(const juce::XmlElement& element, const char* name, int absent)
{
    // The test for the attribute keeps a missing one apart from one that is present. For the
    // button type, a value of "2" gives 2, while an element without the attribute gives the
    // default 1.
    return element.hasAttribute(name) ? XXMLUtility::XatoiText(element.getStringAttribute(name)) : absent;
}
} // namespace

// Each tag opens with a blank and ends with the opening quote, ready for the value. The loader
// spells the attribute names again as plain texts, so a renamed tag needs the same change in
// XloadXMLAttribute.
const juce::String XDrawingPageButtonComponent::C_buttonTypeTag(" BUTTON_TYPE=\"");
const juce::String XDrawingPageButtonComponent::C_pageNameTag(" PAGE_NAME=\"");
const juce::String XDrawingPageButtonComponent::C_buttonTextTag(" NAME=\"");

// ------------------------------------------------------------------------------------ picture item

void XDrawingImageComponent::XobjectInitialize()
{
    imageName = {};
    systemImage = true;
    imageChanged = false;
    xinitialiseDrawing(60, 60, C_panelPasteMask);
}

void XDrawingImageComponent::XobjectClone(XBaseObject* target, bool deep)
{
    // The cast gives null for a target of another kind. Its outcome is handed to xcloneDrawing,
    // and the lines after the return use the pointer without a further test, so they depend on a
    // false result for a failed cast.
    auto* image = dynamic_cast<XDrawingImageComponent*>(target);
    if (!xcloneDrawing(target, deep, image != nullptr, "XDrawingImageComponent"))
        return;
    image->imageName = imageName;
    // Assigning the block copies the bytes, so original and copy own separate pictures and either
    // can be reloaded alone.
    image->imageData = imageData;
    image->systemImage = systemImage;
    image->imageChanged = imageChanged;
}

bool XDrawingImageComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    XExpandableComponent::XloadXMLAttribute(element);
    if (element != nullptr)
        xreadPicture(*element, imageName, imageData, systemImage);
    return true;
}

bool XDrawingImageComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    // The first failed write ends the chain, so the picture attributes are attempted only after
    // the inherited ones succeeded.
    return XExpandableComponent::XupdateXMLAttribute(stream, second, third)
           && xwritePicture(stream, imageName, imageData, systemImage);
}

bool XDrawingImageComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    const bool readOnly = xrowsReadOnly(first, second);
    XSizableComponent::XloadPropertyAttributes(list, first, second);
    list.XaddPropertyData(C_imageNameRow, readOnly, imageName);
    return true;
}

bool XDrawingImageComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    // The sizable part has first choice of the row. When it reports the edit as taken, nothing
    // below runs, including the notice to the parent.
    if (XSizableComponent::XupdatePropertyAttributes(id, value))
        return true;
    if (id != C_imageNameRow)
        return false;
    imageName = value.toString();
    // The new name is not compared with the old one, so entering the same name again also asks for
    // a reload. With a name such as logo.png the old bytes stay until that reload; an empty name
    // leaves nothing to load, so the flag is cleared and the bytes are freed.
    imageChanged = imageName.isNotEmpty();
    if (imageName.isEmpty())
        imageData.setSize(0);
    XpropagateParentModifiedState(true);
    return true;
}

bool XDrawingImageComponent::XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin,
                                                juce::Point<int>* size, unsigned int& handle, unsigned int colour)
{
    if (stream == nullptr)
        return true;
    // Only the last part of the name counts and its extension is replaced: pics/logo.jpg becomes
    // logo.png. The unchecked factory is used because the name may be a relative path.
    const juce::String drawingName = juce::File::createFileWithoutCheckingPath(imageName).getFileNameWithoutExtension()
                                     + ".png";
    // Without a record the picture is left out, but the result is still true, so the caller does
    // not see a failure.
    ImageInfo* record = XDxfDocWriter::XaddImage(drawingName, handle);
    if (record == nullptr)
        return true;
    // The record gets a pointer, not a copy. The item must stay alive, with its bytes unchanged,
    // until the last reader of the record has finished.
    record->imageData = &imageData;
    XDxfDocWriter::XwriteImage(stream, handle, xdrawingCorner(origin), width, height, *record);
    return true;
}

bool XDrawingImageComponent::XloadImageDataFromFile(const juce::String& path, juce::String& error)
{
    return xloadPictureFile(path, imageData, error);
}

// ------------------------------------------------------------------------------------ page buttons

void XDrawingPageButtonComponent::XobjectInitialize()
{
    buttonType = C_textButton;
    pageName = {};
    buttonText = {};
    imageName = {};
    systemImage = true;
    imageChanged = false;
    xinitialiseDrawing(80, 40, C_panelPasteMask);
}

void XDrawingPageButtonComponent::XobjectClone(XBaseObject* target, bool deep)
{
    auto* button = dynamic_cast<XDrawingPageButtonComponent*>(target);
    if (!xcloneDrawing(target, deep, button != nullptr, "XDrawingPageButtonComponent"))
        return;
    button->pageName = pageName;
    button->buttonText = buttonText;
    button->imageName = imageName;
}

bool XDrawingPageButtonComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    XExpandableComponent::XloadXMLAttribute(element);
    if (element == nullptr)
        return true;
    buttonType = xreadInt(*element, "BUTTON_TYPE", C_textButton);
    pageName = element->getStringAttribute("PAGE_NAME");
    buttonText = element->getStringAttribute("NAME");
    xreadPicture(*element, imageName, imageData, systemImage);
    return true;
}

bool XDrawingPageButtonComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    // A type of 0 counts as success without writing anything. The parentheses keep that exception
    // to the type alone; the texts and the picture are still written.
    return XExpandableComponent::XupdateXMLAttribute(stream, second, third)
           && (buttonType == 0 || xwriteNumber(stream, C_buttonTypeTag, buttonType))
           && xwriteText(stream, C_pageNameTag, pageName) && xwriteText(stream, C_buttonTextTag, buttonText)
           && xwritePicture(stream, imageName, imageData, systemImage);
}

bool XDrawingPageButtonComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    const bool readOnly = xrowsReadOnly(first, second);
    XSizableComponent::XloadPropertyAttributes(list, first, second);
    list.XaddPropertyData(C_buttonTypeRow, readOnly, buttonType);
    list.XaddPropertyData(C_pageNameRow, readOnly, pageName);
    // The type decides the last row: 1 offers the text, 2 the picture name, and another value
    // neither.
    if (buttonType == C_textButton)
        list.XaddPropertyData(C_buttonTextRow, readOnly, buttonText);
    else if (buttonType == C_imageButton)
        list.XaddPropertyData(C_buttonImageRow, readOnly, imageName);
    return true;
}

bool XDrawingPageButtonComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    if (XSizableComponent::XupdatePropertyAttributes(id, value))
        return true;
    // A case that breaks goes on to the shared notice to the parent; a case that returns false
    // leaves the parent unmarked.
    switch (id)
    {
        case C_pageNameRow: pageName = value.toString(); break;
        case C_buttonTextRow: buttonText = value.toString(); break;
        // Unlike the picture item, an empty name sets the flag here too.
        case C_buttonImageRow:
            imageName = value.toString();
            imageChanged = true;
            break;
        case C_buttonTypeRow:
            // Choosing the current type again is no edit. The text rows make no such comparison,
            // so storing an equal text still marks the parent.
            if ((int) value == buttonType)
                return false;
            buttonType = (int) value;
            break;
        default: return false;
    }
    XpropagateParentModifiedState(true);
    return true;
}

bool XDrawingPageButtonComponent::XloadImageDataFromFile(const juce::String& path, juce::String& error)
{
    return xloadPictureFile(path, imageData, error);
}

bool XDrawingPageLogoutButtonComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    // The full set of rows has to be built first, since the page name row can only be taken out
    // once it is in the list.
    XDrawingPageButtonComponent::XloadPropertyAttributes(list, first, second);
    list.XremovePropertyData(C_pageNameRow);
    return true;
}

bool XDrawingPanelLogoutButtonComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    // Same order as for the page logout button: add the rows, then remove the page name.
    XDrawingPageButtonComponent::XloadPropertyAttributes(list, first, second);
    list.XremovePropertyData(C_pageNameRow);
    return true;
}
