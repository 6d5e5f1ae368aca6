#include "gui/dialog/XParameterValueRows.h"
#include <cmath>
#include <cstring>
#include <limits>
#include "core/XUtility.h"
#include "gui/dialog/XConsoleDialogFrame.h"
#include "ids/XDSPParameterID.h"
#include "ids/XDeviceGenericParameterID.h"
#include "ids/XGenericAttributeList.h"
#include "ids/XGenericParameterIDDescription.h"
#include "ids/XGenericXMLText.h"

namespace
{
constexpr int C_typeCount = 14;

/** Writes a number little-endian into attribute index when its slot holds it. */
template <typename T>
bool xstoreNumber(XGenericAttributeList& attributes, int index, T value)
{
    if (attributes.lengthList[index] < sizeof(T))
        return false;
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
#if JUCE_BIG_ENDIAN
    std::reverse(bytes, bytes + sizeof(T));
#endif
    std::memcpy(attributes.positionList[index], bytes, sizeof(T));
    return true;
}
} // namespace

XParameterValueRows::XParameterValueRows(juce::Component& owner, juce::TextEditor::Listener& editorListener,
                                         EditorFactory editorFactory, int widthMargin)
    : screen(owner), listener(editorListener), makeEditor(std::move(editorFactory)), editorWidthMargin(widthMargin)
{
}

XParameterValueRows::~XParameterValueRows()
{
    for (auto& row : rows)
        row.value->removeListener(&listener);
}

juce::String XParameterValueRows::XgetTypeText(int type)
{
    return type >= 0 && type < C_typeCount ? XDeviceGenericParameterID::C_paramTypeName[type] : juce::String();
}

void XParameterValueRows::XrebuildRows(const juce::Array<XGenericParameterIDDescription*>* descriptions)
{
    const size_t n = descriptions == nullptr ? 0 : (size_t) descriptions->size();
    for (size_t i = 0; i < n; ++i)
    {
        const XGenericParameterIDDescription* description = descriptions->getUnchecked((int) i);
        if (i >= rows.size())
        {
            Row row;
            row.name = std::make_unique<juce::Label>();
            row.type = std::make_unique<juce::Label>();
            row.value = makeEditor();
            XConsoleDialogFrame::XstyleField(*row.value);
            row.value->addListener(&listener);
            for (juce::Component* c : { (juce::Component*) row.name.get(), (juce::Component*) row.type.get(),
                                        (juce::Component*) row.value.get() })
                screen.addAndMakeVisible(c);
            rows.push_back(std::move(row));
        }
        Row& row = rows[i];
        row.dataType = description != nullptr ? description->dataType : 0;
        XConsoleDialogFrame::XstyleCaption(*row.name, (description != nullptr ? description->name : juce::String()) + " :");
        XConsoleDialogFrame::XstyleCaption(*row.type, XgetTypeText(row.dataType));
    }
    while (rows.size() > n)
    {
        Row& row = rows.back();
        row.value->removeListener(&listener);
        for (juce::Component* c : { (juce::Component*) row.name.get(), (juce::Component*) row.type.get(),
                                    (juce::Component*) row.value.get() })
            screen.removeChildComponent(c);
        rows.pop_back();
    }
}

void XParameterValueRows::XlayoutRows(int groupTop, int w)
{
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const int y = groupTop + 20 + 25 * (int) i;
        rows[i].name->setBounds(70, y, 100, 20);
        rows[i].type->setBounds(175, y, 150, 20);
        rows[i].value->setBounds(345, y, w - editorWidthMargin, 20);
    }
}

void XParameterValueRows::XshowValues(const XGenericAttributeList& attributes)
{
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].value->setText(XformatValue(attributes, (int) i, rows[i].dataType), false);
}

int XParameterValueRows::XfindRow(const juce::TextEditor& editor) const
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].value.get() == &editor)
            return (int) i;
    return -1;
}

bool XParameterValueRows::XstoreValue(const juce::TextEditor& editor, XGenericAttributeList& attributes)
{
    const int row = XfindRow(editor);
    if (row < 0)
        return false;
    XstoreText(attributes, row, rows[(size_t) row].dataType, editor.getText());
    return true;
}

juce::String XParameterValueRows::XformatValue(const XGenericAttributeList& attributes, int index, int type)
{
    if (type < 1 || type >= C_typeCount || index < 0 || index >= attributes.count
        || attributes.typeList[index] != (unsigned int) type)
        return {};
    if (type == DORMEK_GENERIC_ATTR_BOOL)
        return attributes.lengthList[index] >= 1 ? juce::String(attributes.positionList[index][0] != 0 ? "1" : "0")
                                                 : juce::String();
    // The element form of every other type is what the row shows.
    return attributes.XgetValueText(index);
}

bool XParameterValueRows::XstoreText(XGenericAttributeList& attributes, int index, int type, const juce::String& text)
{
    if (type < 1 || type >= C_typeCount || index < 0 || index >= attributes.count
        || attributes.typeList[index] != (unsigned int) type)
        return false;
    switch (type)
    {
        case DORMEK_GENERIC_ATTR_BYTES:
        {
            juce::StringArray tokens = juce::StringArray::fromTokens(text, " \n\r\t", "");
            tokens.removeEmptyStrings();
            if (tokens.isEmpty())
                return false;
            juce::MemoryBlock bytes;
            for (const auto& token : tokens)
            {
                const auto b = (unsigned char) XGenericXMLText::XreadHexValue(token);
                bytes.append(&b, 1);
            }
            attributes.XreplaceBytes((unsigned int) index, static_cast<const unsigned char*>(bytes.getData()),
                                     (unsigned int) bytes.getSize());
            return true;
        }
        case DORMEK_GENERIC_ATTR_STRING:
            return attributes.XreplaceText((unsigned int) index, text);
        case DORMEK_GENERIC_ATTR_UINT8:  return xstoreNumber(attributes, index, (uint8_t) XDSPParameterID::XreadDecimal(text));
        case DORMEK_GENERIC_ATTR_UINT16: return xstoreNumber(attributes, index, (uint16_t) XDSPParameterID::XreadDecimal(text));
        case DORMEK_GENERIC_ATTR_UINT32: return xstoreNumber(attributes, index, (uint32_t) XDSPParameterID::XreadDecimal(text));
        case DORMEK_GENERIC_ATTR_UINT64: return xstoreNumber(attributes, index, (uint64_t) XDSPParameterID::XreadDecimal(text));
        case DORMEK_GENERIC_ATTR_INT8:   return xstoreNumber(attributes, index, (int8_t) XDSPParameterID::XreadDecimal(text));
        case DORMEK_GENERIC_ATTR_INT16:  return xstoreNumber(attributes, index, (int16_t) XDSPParameterID::XreadDecimal(text));
        case DORMEK_GENERIC_ATTR_INT32:  return xstoreNumber(attributes, index, (int32_t) XDSPParameterID::XreadDecimal(text));
        case DORMEK_GENERIC_ATTR_INT64:  return xstoreNumber(attributes, index, (int64_t) XDSPParameterID::XreadDecimal(text));
        case DORMEK_GENERIC_ATTR_DOUBLE: return xstoreNumber(attributes, index, XUtility::XreadDouble(text));
        case DORMEK_GENERIC_ATTR_BOOL:
            return xstoreNumber(attributes, index, (uint8_t) (XDSPParameterID::XreadDecimal(text) != 0 ? 1 : 0));
        case DORMEK_GENERIC_ATTR_FLOAT:
        {
            // A value beyond the float range becomes infinity with its sign, not an undefined conversion.
            const double value = XUtility::XreadDouble(text);
            constexpr float infinity = std::numeric_limits<float>::infinity();
            const float narrowed = std::fabs(value) <= (double) std::numeric_limits<float>::max() ? (float) value
                                   : value < 0                                                    ? -infinity
                                                                                                  : infinity;
            return xstoreNumber(attributes, index, narrowed);
        }
        default:
            return false;
    }
}
