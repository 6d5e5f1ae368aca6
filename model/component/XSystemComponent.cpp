/*
 * Builds an equipment box on top of the connectivity module by running the base step in each
 * override and adding its own part around it. The order around that call matters: saving puts the
 * base output between a start and an end tag, the DXF symbol follows the frame, and the bill of
 * materials row is filled before the base receives it. Manufacturer and model are taken from the
 * override members for both the property rows and the bill, while the symbol picture comes from
 * the definition.
 */
#include "model/component/XSystemComponent.h"
#include "core/XLogger.h"
#include "export/XDxfDocWriter.h"
#include "model/component/XBOMData.h"
#include "object/XPropertyDataList.h"
#include "object/XSystemComponentDefinition.h"

const juce::String XSystemComponent::C_elementName("COMPONENT");

namespace
{
// Where the equipment symbol sits inside the box: right of the left edge, below the name bar, and
// how much narrower than the box it is.
constexpr int C_symbolInset = 3;
constexpr int C_symbolTop = 19;
constexpr int C_symbolNarrowing = 4;
} // namespace

void XSystemComponent::XobjectInitialize()
{
    XModuleConnectivityComponent::XobjectInitialize();
    XsetAllowedPointTags(XComponentVocabulary::C_SystemAllowedInputIO, XComponentVocabulary::C_SystemAllowedOutputIO,
                         XComponentVocabulary::C_SystemAllowedInputOutputIO,
                         XComponentVocabulary::C_SystemPointListLength);
    // Combined with OR after the base initialisation, so bits already set in the word survive.
    optionFlags |= C_equipmentFlag;
}

bool XSystemComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    XModuleConnectivityComponent::XloadXMLAttribute(element);
    return true;
}

bool XSystemComponent::XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third)
{
    if (!xwrite(stream, "\n<" + C_elementName))
        return false;
    // A failed write returns at once, so no end tag is added after a body that was cut short.
    if (!XModuleConnectivityComponent::XupdateXML(stream, withContent, second, third))
        return false;
    return xwrite(stream, "\n</" + C_elementName + ">");
}

bool XSystemComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XModuleConnectivityComponent::XloadPropertyAttributes(list, first, second);
    list.XaddPropertyData(C_manufacturerRow, !first, overrideManufacturer);
    list.XaddPropertyData(C_modelRow, !first, overrideModel);
    return true;
}

juce::String XSystemComponent::XgetSymbolImageName() const
{
    // The cast gives null for a missing definition and for one of another type, so both end in an
    // empty name.
    const auto* system = dynamic_cast<const XSystemComponentDefinition*>(definition);
    return system != nullptr ? system->image : juce::String();
}

bool XSystemComponent::XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin,
                                          juce::Point<int>* size, unsigned int& handle, unsigned int colour)
{
    XModuleConnectivityComponent::XprintDXFAttribute(stream, origin, size, handle, colour);
    if (stream == nullptr || origin == nullptr)
        return true;
    // Without a picture the symbol is left out and the drawing still counts as successful.
    if (ImageInfo* symbol = XDxfDocWriter::XaddImage(XgetSymbolImageName(), handle))
    {
        // Box y grows downwards and DXF y upwards, hence the subtraction: origin (0, 500) and a
        // box at (100, 40) give the corner (103, 441).
        const juce::Point<int> corner(origin->x + x + C_symbolInset, origin->y - y - C_symbolTop);
        // The one value serves as width and height, so the symbol is square whatever the box
        // height: a width of 80 gives 76 by 76.
        const int symbolWidth = width - C_symbolNarrowing;
        XDxfDocWriter::XwriteImage(stream, handle, corner, symbolWidth, symbolWidth, *symbol);
    }
    return true;
}

void XSystemComponent::XfillBOMList(XBOMData* row, bool addRow, bool& added, juce::Array<XBOMData*>& list,
                                    bool advanceNumber, int& rowNumber, int& rowCount)
{
    if (row == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XSystemComponent::XfillBOMList: null bomData");
        return;
    }
    // The row gets the addresses of the members, not copies, so this box must outlive any use of
    // them through the row.
    row->manufacturer = &overrideManufacturer;
    row->model = &overrideModel;
    XModuleConnectivityComponent::XfillBOMList(row, addRow, added, list, advanceNumber, rowNumber, rowCount);
}
