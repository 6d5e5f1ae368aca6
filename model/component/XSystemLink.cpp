/*
 * Gives a cable five descriptive texts and carries them through initialisation, cloning, XML and
 * the property rows. DXF output uses only type, ID and colour, and the bill of materials takes all
 * but the colour. An empty text means not set: it is left out of the XML, and an empty colour
 * selects the default one. Typed cables save under their own element name, and the Dante detail
 * cable is non-editable and refuses to be cloned.
 */
#include "model/component/XSystemLink.h"
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "export/XDxfDocWriter.h"
#include "object/XPropertyDataList.h"

// XloadXMLAttribute spells the same attribute names in its own literals, so a rename has to be
// made in both places or saved values no longer load.
const juce::String XSystemLink::C_cableIDTag(" CABLE=\"");
const juce::String XSystemLink::C_cableTypeTag(" CABLE_TYPE=\"");
const juce::String XSystemLink::C_cableLengthTag(" CABLE_LENGTH=\"");
const juce::String XSystemLink::C_cableDescTag(" CABLE_DESC=\"");
const juce::String XSystemLink::C_cableColorTag(" CABLE_COLOR=\"");
const juce::String XSystemLink::C_genericElementName("LNK");

namespace
{
// These IDs link the rows added in XloadPropertyAttributes to the cases in
// XupdatePropertyAttributes; a new row needs an entry in both for its edits to be stored.
constexpr DormekPropertyID C_cableIDRow = 34;
constexpr DormekPropertyID C_cableTypeRow = 38;
constexpr DormekPropertyID C_cableLengthRow = 39;
constexpr DormekPropertyID C_cableDescRow = 40;
constexpr DormekPropertyID C_cableColourRow = 41;
constexpr unsigned int C_labelBoxColour = 0xFFFF00u;
} // namespace

void XSystemLink::XobjectInitialize()
{
    cableID = XUtility::C_stringEmpty;
    cableType = XUtility::C_stringEmpty;
    cableLength = XUtility::C_stringEmpty;
    cableDescription = XUtility::C_stringEmpty;
    cableColour = XUtility::C_stringEmpty;
    XLink::XobjectInitialize();
}

void XSystemLink::XobjectClone(XBaseObject* target, bool deep)
{
    // Runs before the type check, so a target of another type still goes through the base copy and
    // misses only the five cable texts.
    XLink::XobjectClone(target, deep);
    auto* cable = dynamic_cast<XSystemLink*>(target);
    if (cable == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XSystemLink::XobjectClone: Invalid object type!");
        return;
    }
    cable->cableID = cableID;
    cable->cableType = cableType;
    cable->cableLength = cableLength;
    cable->cableDescription = cableDescription;
    cable->cableColour = cableColour;
}

bool XSystemLink::XloadXMLAttribute(juce::XmlElement* element)
{
    XLink::XloadXMLAttribute(element);
    if (element == nullptr)
        return true;
    // JUCE returns an empty string for a missing attribute, so loading replaces all five texts and
    // keeps no earlier value.
    cableID = element->getStringAttribute("CABLE");
    cableType = element->getStringAttribute("CABLE_TYPE");
    cableLength = element->getStringAttribute("CABLE_LENGTH");
    cableDescription = element->getStringAttribute("CABLE_DESC");
    cableColour = element->getStringAttribute("CABLE_COLOR");
    return true;
}

bool XSystemLink::XupdateXML(juce::FileOutputStream* stream, bool, bool second, bool third)
{
    // The link base writes no element name; a generic cable saved without one would leave the
    // diagram unreadable.
    return xwriteNamedElement(stream, C_genericElementName, second, third);
}

bool XSystemLink::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XLink::XupdateXMLAttribute(stream, second, third))
        return false;
    // An empty value counts as success, so the chain below goes on to the next text and stops only
    // at a failed write. The value is converted for XML first, because users can type characters
    // that would break the attribute. An ID of A1 gives CABLE="A1".
    auto text = [stream](const juce::String& tag, const juce::String& value) {
        return value.isEmpty() || xwrite(stream, tag + XXMLUtility::XconvertTextForXML(value) + C_endQuote);
    };
    return text(C_cableIDTag, cableID) && text(C_cableTypeTag, cableType) && text(C_cableLengthTag, cableLength)
           && text(C_cableDescTag, cableDescription) && text(C_cableColorTag, cableColour);
}

bool XSystemLink::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XLink::XloadPropertyAttributes(list, first, second);
    list.XaddPropertyData(C_cableIDRow, !first, cableID);
    list.XaddPropertyData(C_cableTypeRow, !first, cableType);
    list.XaddPropertyData(C_cableLengthRow, !first, cableLength);
    list.XaddPropertyData(C_cableDescRow, !first, cableDescription);
    list.XaddPropertyData(C_cableColourRow, !first, cableColour);
    return true;
}

bool XSystemLink::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    // The base is asked first; an ID it accepts ends here, without reaching the modified mark
    // below.
    if (XLink::XupdatePropertyAttributes(id, value))
        return true;
    const juce::String text = value.toString();
    switch (id)
    {
        case C_cableIDRow: cableID = text; break;
        case C_cableTypeRow: cableType = text; break;
        case C_cableLengthRow: cableLength = text; break;
        case C_cableDescRow: cableDescription = text; break;
        case C_cableColourRow:
            // Both special names are stored as empty text, so the colour is not saved and
            // XgetDXFLineColour falls back to its default.
            cableColour = text == XUtility::C_transparentColourName || text == XUtility::C_defaultColourName
                              ? juce::String()
                              : text;
            break;
        // Returns before the modified state is passed on, so an ID not handled here marks nothing
        // as changed.
        default: return false;
    }
    XpropagateParentModifiedState(true);
    return true;
}

unsigned int XSystemLink::XgetDXFLineColour() const
{
    if (cableColour.isEmpty())
        return C_defaultCableColour;
    // The result carries alpha in its top byte, so "red" gives 0xFFFF0000. A name JUCE does not
    // know gives transparent black, which is 0, and not the default cable colour.
    return juce::Colours::findColourForName(cableColour, juce::Colours::transparentBlack).getARGB();
}

juce::String XSystemLink::XgetDXFLabel() const
{
    // Type "Cat6" with ID "12" gives "Cat6 ID:12", the ID alone "ID:12". With neither, the label
    // is empty and XprintDXFAttribute draws no box.
    juce::String label = cableType;
    if (cableID.isNotEmpty())
    {
        if (label.isNotEmpty())
            label << " ";
        label << "ID:" << cableID;
    }
    return label;
}

bool XSystemLink::XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin,
                                     juce::Point<int>* size, unsigned int& handle, unsigned int colour)
{
    // The cable's own colour replaces the one passed in by the caller.
    XLink::XprintDXFAttribute(stream, origin, size, handle, XgetDXFLineColour());
    const juce::String label = XgetDXFLabel();
    if (stream == nullptr || label.isEmpty())
        return true;
    // The label is placed from the origin shared through the DXF writer, not from the origin
    // argument.
    const int originX = XDxfDocWriter::C_SingletonDXF.originX.load();
    const int originY = XDxfDocWriter::C_SingletonDXF.originY.load();
    // The width is estimated from the character count and cut to a whole number: 5 characters give
    // 23.5 + 1, so 24.
    const int labelWidth = (int) (label.length() * 4.7 + 1.0);
    // The label goes to the side on which the first x point lies, with a gap of 2. For an origin
    // of 0, a start at 100 and a width of 24, it begins at 102 towards the right and at 74
    // otherwise, equal x included.
    const int left = xStart < xPoints[0] ? originX + xStart + 2 : originX + xStart - labelWidth - 2;
    const juce::Point<int> at(left, originY - yStart - 1);
    // Written before the text so that the filled box lies behind it; the text is then shifted by 1
    // from the box edge.
    XDxfDocWriter::XwriteFillRectangle(stream, handle, at, labelWidth, 6, 0, C_labelBoxColour);
    XDxfDocWriter::XwriteString(stream, handle, label, at.translated(1, 0), labelWidth, 6, 5.0f, DXF_ALIGN_MIDDLE_LEFT, 0);
    return true;
}

void XSystemLink::XfillBOMList(XBOMData* row, bool addRow, bool& added, juce::Array<XBOMData*>& list,
                               bool advanceNumber, int& rowNumber, int& rowCount)
{
    if (row == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XSystemLink::XfillBOMList: null bomData");
        return;
    }
    // The row points at this cable's own members, so the cable must stay alive while the row is
    // read. They are set first because the base call works with the same row.
    row->cableType = &cableType;
    row->cableID = &cableID;
    row->cableLength = &cableLength;
    row->cableDescription = &cableDescription;
    XLink::XfillBOMList(row, addRow, added, list, advanceNumber, rowNumber, rowCount);
}

bool XSystemTypedLink::XupdateXML(juce::FileOutputStream* stream, bool, bool second, bool third)
{
    // The name has to equal the cable element in the port's kind, since ports use that to find
    // their cables on loading and to check a cable when looking for its source. The content flag
    // is ignored.
    return xwriteNamedElement(stream, element, second, third);
}

void XSystemDanteConnectionDetailLink::XobjectInitialize()
{
    removalInProgress = 0;
    XSystemTypedLink::XobjectInitialize();
    // Set after the base initialisation, as in the matching port class.
    nonEditable = true;
}

// Copies nothing, not even the base part, so the target keeps its state.
void XSystemDanteConnectionDetailLink::XobjectClone(XBaseObject* target, bool deep)
{
    XLogger::Xlog(XLOG_ERROR, "XSystemDanteConnectionDetailLink::XobjectClone: Does NOT support object clone for Dante Connection Detail Link!");
}
