/*
 * Provides the shared saving, cloning and reading steps of drawing items, and the ellipse,
 * rectangle and line built on them. Each shape first lets its base class handle the common
 * attributes or property rows, then adds its own. A setting is handled separately in
 * initialisation, clone, load, save and the property rows, so a new one has to be added in each of
 * these places. For DXF output the shapes work out a corner with y pointing up and pass a running
 * handle counter by reference to the document writer.
 */
#include "model/component/XDrawingComponent.h"
#include "core/XLogger.h"
#include "core/XPanelPictureFile.h"
#include "core/XSystemSetting.h"
#include "model/component/XComponentContainer.h"
#include "core/XXMLUtility.h"
#include "export/XDxfDocWriter.h"
#include "object/XObjectDefinitionLibrary.h"
#include "object/XPropertyDataList.h"

const juce::String XDrawingComponent::C_elementName("COMPONENT");
// These texts serve writing only. The readers below use the bare attribute names as literals, so a
// renamed attribute has to be changed in both places.
const juce::String XDrawingComponent::C_lineThicknessTag(" LINE_THICKNESS=\"");
const juce::String XDrawingComponent::C_fillAreaTag(" FILL_AREA=\"");
const juce::String XDrawingComponent::C_lineTypeTag(" LINE_TYPE=\"");
const juce::String XDrawingComponent::C_imageTag(" IMAGE=\"");
const juce::String XDrawingComponent::C_imageDataTag(" IMAGE_DATA=\"");
const juce::String XDrawingComponent::C_sysTag(" SYS=\"");

namespace
{
// Row numbers shared by XloadPropertyAttributes, which offers the rows, and
// XupdatePropertyAttributes, which receives the edited values under the same numbers.
constexpr DormekPropertyID C_lineThicknessRow = 71;
constexpr DormekPropertyID C_fillAreaRow = 72;
constexpr DormekPropertyID C_lineTypeRow = 89;

/** A number of the document by the bounded reader; absent when the element has no such attribute. */
int xreadInt(const juce::XmlElement& element, const char* name, int absent)
{
    return element.hasAttribute(name) ? XXMLUtility::XatoiText(element.getStringAttribute(name)) : absent;
}
} // namespace

// ------------------------------------------------------------------------------------ common base

bool XDrawingComponent::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    if (stream == nullptr || !xwrite(stream, "\n<" + C_elementName))
        return false;
    // The base gets false for its content flag; the caller's withContent is passed on to the
    // container alone.
    if (!XBaseObject::XupdateXML(stream, false, second, third))
        return false;
    // An item without a container of its own skips this step and goes straight to the closing tag.
    if (auto* container = xownContainer(); container != nullptr
        && !container->XupdateContainerXML(stream, withContent, second, third))
        return false;
    return xwrite(stream, "\n</" + C_elementName + ">");
}

bool XDrawingComponent::XprintDXFAttribute(juce::FileOutputStream*, juce::Point<int>*, juce::Point<int>*,
                                           unsigned int&, unsigned int)
{
    return true;
}

// The base initialisation runs first so that the size set here is the one that remains. The paste
// mask ends up exactly as given, whatever it held before.
void XDrawingComponent::xinitialiseDrawing(int defaultWidth, int defaultHeight, juce::uint32 mask)
{
    XExpandableComponent::XobjectInitialize();
    width = defaultWidth;
    height = defaultHeight;
    pasteMask = 0;
    pasteMask |= mask;
}

// The base parts are copied before the class result is looked at, so a target of another class is
// already changed when this returns false. Callers must stop on false, because they go on to use
// the target as their own class.
bool XDrawingComponent::xcloneDrawing(XBaseObject* target, bool deep, bool isSameClass, const char* className)
{
    XExpandableComponent::XobjectClone(target, deep);
    if (isSameClass)
        return true;
    XLogger::Xlog(XLOG_ERROR, juce::String(className) + "::XobjectClone: Invalid object type!");
    return false;
}

// Rows can be edited only when both flags are true and the item is not marked nonEditable; any
// other combination gives read-only rows.
bool XDrawingComponent::xrowsReadOnly(bool first, bool second) const
{
    return !(first && second && !nonEditable);
}

// Item positions grow downwards, so y is subtracted from the origin. An item at x 10, y 20 with
// origin (100, 500) gets the corner (110, 480). A null origin counts as (0, 0).
juce::Point<int> XDrawingComponent::xdrawingCorner(const juce::Point<int>* origin) const
{
    const juce::Point<int> zero;
    const juce::Point<int>& at = origin != nullptr ? *origin : zero;
    return { x + at.x, at.y - y };
}

// A false flag writes nothing and counts as success; xreadFlag then finds no "TRUE" and returns
// false again.
bool XDrawingComponent::xwriteFlag(juce::FileOutputStream* stream, const juce::String& tag, bool value)
{
    return !value || xwrite(stream, tag + "TRUE" + C_endQuote);
}

// Written for every value, 0 included. The shapes read a missing number as 1, so leaving out a 0
// would turn it into 1 on the next load.
bool XDrawingComponent::xwriteNumber(juce::FileOutputStream* stream, const juce::String& tag, int value)
{
    return xwrite(stream, tag + juce::String(value) + C_endQuote);
}

// An empty text leaves the attribute out, and loading a missing attribute gives an empty text
// again. Other texts are converted for XML first, since a raw quote or angle bracket would break
// the element.
bool XDrawingComponent::xwriteText(juce::FileOutputStream* stream, const juce::String& tag, const juce::String& value)
{
    return value.isEmpty() || xwrite(stream, tag + XXMLUtility::XconvertTextForXML(value) + C_endQuote);
}

bool XDrawingComponent::xreadFlag(const juce::XmlElement& element, const char* name)
{
    return element.getStringAttribute(name) == "TRUE";
}

bool XDrawingComponent::xwritePicture(juce::FileOutputStream* stream, const juce::String& name,
                                      const juce::MemoryBlock& data, bool locationFlag)
{
    int size = 0;
    // The name as it stands: only a name that is itself an embedded picture needs no bytes.
    const bool embedded = XObjectDefinitionLibrary::XgetEmbeddedResource(name.toRawUTF8(), size) != nullptr;
    // The chain stops at the first failed write. Bytes held for an embedded name are left out of
    // the file. The picture text is JUCE's own MemoryBlock form, which starts with the byte count
    // and is not standard Base64, so it needs a matching decoder.
    return xwriteText(stream, C_imageTag, name)
           && (embedded || data.isEmpty() || xwrite(stream, C_imageDataTag + data.toBase64Encoding() + C_endQuote))
           && xwriteFlag(stream, C_sysTag, locationFlag);
}

// The name and the flag are replaced on each load, with an empty name or false when the attribute
// is missing. The bytes are touched only when IMAGE_DATA is present, so otherwise data keeps what
// it held before.
void XDrawingComponent::xreadPicture(const juce::XmlElement& element, juce::String& name, juce::MemoryBlock& data,
                                     bool& locationFlag)
{
    name = element.getStringAttribute("IMAGE");
    if (element.hasAttribute("IMAGE_DATA"))
        XPanelPictureFile::XdecodePictureText(element.getStringAttribute("IMAGE_DATA"), data);
    locationFlag = xreadFlag(element, "SYS");
}

bool XDrawingComponent::xloadPictureFile(const juce::String& name, juce::MemoryBlock& data, juce::String& error)
{
    return XPanelPictureFile::XreadPicture(juce::File(XSystemSetting::C_Singleton.applicationFolder), name, data,
                                           error);
}

// ------------------------------------------------------------------------------------ ellipse and rectangle

void XDrawingAreaComponent::XobjectInitialize()
{
    // Sets this class's own fields only. Ellipse and rectangle call this first and then
    // xinitialiseDrawing, which brings the base initialisation, size and paste mask; a new area
    // shape has to do the same.
    lineThickness = 1;
    fillArea = false;
}

void XDrawingAreaComponent::XobjectClone(XBaseObject* target, bool deep)
{
    // The concrete shape decides through xisSameShape whether the target fits. An ellipse cloned
    // into a rectangle is refused even though both have the same two fields.
    if (!xcloneDrawing(target, deep, xisSameShape(target), xcloneLogLine()))
        return;
    // The cast needs no check of its own because xisSameShape has already confirmed the concrete
    // class.
    auto* shape = static_cast<XDrawingAreaComponent*>(target);
    shape->lineThickness = lineThickness;
    shape->fillArea = fillArea;
}

bool XDrawingAreaComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    XExpandableComponent::XloadXMLAttribute(element);
    // With no element, thickness and fill keep their present values and the load still succeeds.
    if (element == nullptr)
        return true;
    lineThickness = xreadInt(*element, "LINE_THICKNESS", 1);
    fillArea = xreadFlag(*element, "FILL_AREA");
    return true;
}

bool XDrawingAreaComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    return XExpandableComponent::XupdateXMLAttribute(stream, second, third)
           && xwriteNumber(stream, C_lineThicknessTag, lineThickness) && xwriteFlag(stream, C_fillAreaTag, fillArea);
}

bool XDrawingAreaComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    const bool readOnly = xrowsReadOnly(first, second);
    XSizableComponent::XloadPropertyAttributes(list, first, second);
    list.XaddPropertyData(C_lineThicknessRow, readOnly, lineThickness);
    list.XaddPropertyData(C_fillAreaRow, readOnly, fillArea);
    return true;
}

bool XDrawingAreaComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    // The sizable part gets the first look at the id. When it takes the row, the own rows below
    // are not tried.
    if (XSizableComponent::XupdatePropertyAttributes(id, value))
        return true;
    if (id == C_lineThicknessRow)
        lineThickness = (int) value;
    else if (id == C_fillAreaRow)
        fillArea = (bool) value;
    else
        return false;
    // Reached only after one of the two own rows was stored; an unknown id has already returned
    // false without marking anything as modified.
    XpropagateParentModifiedState(true);
    return true;
}

void XDrawingEllipseComponent::XobjectInitialize()
{
    XDrawingAreaComponent::XobjectInitialize();
    xinitialiseDrawing(60, 40, C_shapePasteMask);
}

// Tests for the concrete class rather than the common area base, which is what keeps ellipse and
// rectangle clones apart.
bool XDrawingEllipseComponent::xisSameShape(XBaseObject* target) const
{
    return dynamic_cast<XDrawingEllipseComponent*>(target) != nullptr;
}

const char* XDrawingEllipseComponent::xcloneLogLine() const
{
    return "XDrawingEllipseComponent";
}

bool XDrawingEllipseComponent::XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin,
                                                  juce::Point<int>* size, unsigned int& handle, unsigned int colour)
{
    if (stream == nullptr)
        return true;
    const juce::Point<int> corner = xdrawingCorner(origin);
    // The outline's handle is taken before the fill, which names the outline as its boundary.
    unsigned int outline = handle++;
    if (fillArea)
        XDxfDocWriter::XwriteFillEllipse(stream, handle, outline, corner, width, height, XcolourForDXF(componentColour));
    XDxfDocWriter::XwriteEllipse(stream, outline, corner, width, height, XcolourForDXF(borderColour));
    return true;
}

void XDrawingRectangleComponent::XobjectInitialize()
{
    XDrawingAreaComponent::XobjectInitialize();
    xinitialiseDrawing(60, 60, C_shapePasteMask);
}

bool XDrawingRectangleComponent::xisSameShape(XBaseObject* target) const
{
    return dynamic_cast<XDrawingRectangleComponent*>(target) != nullptr;
}

const char* XDrawingRectangleComponent::xcloneLogLine() const
{
    return "XDrawingRectangleComponent";
}

bool XDrawingRectangleComponent::XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin,
                                                    juce::Point<int>* size, unsigned int& handle, unsigned int colour)
{
    if (stream == nullptr)
        return true;
    const juce::Point<int> corner = xdrawingCorner(origin);
    // No handle is reserved here as it is for the ellipse, because the fill call takes no outline
    // handle. Fill and outline simply draw on the same running counter, one after the other.
    if (fillArea)
        XDxfDocWriter::XwriteFillRectangle(stream, handle, corner, width, height, 0, XcolourForDXF(componentColour));
    XDxfDocWriter::XwriteRectangle(stream, handle, corner, width, height, 0, XcolourForDXF(borderColour));
    return true;
}

// ------------------------------------------------------------------------------------ line

void XDrawingLineComponent::XobjectInitialize()
{
    // Type 1 is the plain horizontal line without arrow heads.
    lineType = 1;
    lineThickness = 1;
    xinitialiseDrawing(60, 20, C_shapePasteMask);
}

void XDrawingLineComponent::XobjectClone(XBaseObject* target, bool deep)
{
    // The cast result is both the class test and the pointer used below. It is null for another
    // class, and the early return then keeps it from being dereferenced.
    auto* line = dynamic_cast<XDrawingLineComponent*>(target);
    if (!xcloneDrawing(target, deep, line != nullptr, "XDrawingLineComponent"))
        return;
    line->lineType = lineType;
    line->lineThickness = lineThickness;
}

bool XDrawingLineComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    XExpandableComponent::XloadXMLAttribute(element);
    if (element == nullptr)
        return true;
    // Both numbers fall back to 1 when missing, which gives the same plain line as a newly
    // initialised item.
    lineThickness = xreadInt(*element, "LINE_THICKNESS", 1);
    lineType = xreadInt(*element, "LINE_TYPE", 1);
    return true;
}

bool XDrawingLineComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    return XExpandableComponent::XupdateXMLAttribute(stream, second, third)
           && xwriteNumber(stream, C_lineThicknessTag, lineThickness) && xwriteNumber(stream, C_lineTypeTag, lineType);
}

bool XDrawingLineComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    const bool readOnly = xrowsReadOnly(first, second);
    XSizableComponent::XloadPropertyAttributes(list, first, second);
    list.XaddPropertyData(C_lineThicknessRow, readOnly, lineThickness);
    list.XaddPropertyData(C_lineTypeRow, readOnly, lineType);
    return true;
}

bool XDrawingLineComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    if (XSizableComponent::XupdatePropertyAttributes(id, value))
        return true;
    // Follows the same pattern as the area shapes: only a row stored here reaches the modified
    // mark, and other ids are handed back as false.
    if (id == C_lineThicknessRow)
        lineThickness = (int) value;
    else if (id == C_lineTypeRow)
        lineType = (int) value;
    else
        return false;
    XpropagateParentModifiedState(true);
    return true;
}

bool XDrawingLineComponent::XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin,
                                               juce::Point<int>* size, unsigned int& handle, unsigned int colour)
{
    if (stream == nullptr)
        return true;
    const unsigned int lineColour = XcolourForDXF(borderColour);
    const juce::Point<int> corner = xdrawingCorner(origin);
    const int left = corner.x, top = corner.y;
    juce::Point<int> start, end;
    // The types come in groups of four, and the group alone decides where the line runs. Within
    // this first group, type 2 adds a start head, type 3 an end head and type 4 both.
    if (lineType >= 1 && lineType <= 4)
    {
        // Subtracts because y points up and the corner is the top. For a box of 60 by 20 at corner
        // (100, 200) the middle is 190, and the line runs from (100, 190) to (160, 190).
        const int middle = top - height / 2;
        // With thickness 1 the head is 11 high. Integer division makes half of that 5, so for a
        // middle of 190 the head is placed at y 195.
        const int arrowHeight = lineThickness + C_arrowExtra;
        if (XhasStartArrow(lineType))
            XDxfDocWriter::XwriteFillTriangle(stream, handle, { left, middle + arrowHeight / 2 }, C_arrowLength,
                                              arrowHeight, true, lineColour);
        // The end head starts one arrow length before the right edge: with left 100 and width 60
        // that is x 145, so its 15 units end at the line's end, 160. The flag false, against true
        // above, tells the two heads apart.
        if (XhasEndArrow(lineType))
            XDxfDocWriter::XwriteFillTriangle(stream, handle, { left + width - C_arrowLength, middle + arrowHeight / 2 },
                                              C_arrowLength, arrowHeight, false, lineColour);
        start = { left, middle };
        end = { left + width, middle };
    }
    else if (lineType >= 5 && lineType <= 8)
    {
        // Vertical line through the middle of the box: for the same 60 by 20 box at (100, 200) it
        // runs from (130, 200) down to (130, 180).
        start = { left + width / 2, top };
        end = { left + width / 2, top - height };
    }
    else if (lineType >= 9 && lineType <= 12)
    {
        // Rises from the bottom left to the top right corner, from (100, 180) to (160, 200) in
        // that box.
        start = { left, top - height };
        end = { left + width, top };
    }
    else if (lineType >= 13 && lineType <= 16)
    {
        // Falls from the top left to the bottom right corner, from (100, 200) to (160, 180) in
        // that box.
        start = { left, top };
        end = { left + width, top - height };
    }
    // Shared by all groups, so a new group only has to set start and end. The heads were written
    // before it and have already used their handles.
    XDxfDocWriter::XwriteLine(stream, handle, start, end, lineColour);
    return true;
}
