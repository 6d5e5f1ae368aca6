#include "ids/XGenericAttributeList.h"
#include "ids/XDSPParameterID.h"
#include "ids/XGenericXMLText.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include <cstring>
#include <type_traits>

namespace
{
/** Copies the value into dest in little-endian byte order. */
template <typename T>
void xstoreLittleEndian(unsigned char* dest, T value)
{
    static_assert(std::is_trivially_copyable<T>::value, "plain numbers only");
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
#if JUCE_BIG_ENDIAN
    std::reverse(bytes, bytes + sizeof(T));
#endif
    std::memcpy(dest, bytes, sizeof(T));
}

/** Reads a little-endian value from a position that need not be aligned. */
template <typename T>
T xloadLittleEndian(const unsigned char* source)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, source, sizeof(T));
#if JUCE_BIG_ENDIAN
    std::reverse(bytes, bytes + sizeof(T));
#endif
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

bool xisSeparator(juce::juce_wchar c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

XGenericAttributeList::XGenericAttributeList()
    : buffer(C_initialCapacity, true)
{
}

XGenericAttributeList::~XGenericAttributeList() = default;

void XGenericAttributeList::Xclear(bool releaseListStorage)
{
    usedLength = 0;
    count = 0;
    if (releaseListStorage)
    {
        typeList.clearQuick();
        typeList.minimiseStorageOverheads();
        positionList.clearQuick();
        positionList.minimiseStorageOverheads();
        lengthList.clearQuick();
        lengthList.minimiseStorageOverheads();
        slotSizeList.clearQuick();
        slotSizeList.minimiseStorageOverheads();
    }
    else
    {
        typeList.clearQuick();
        positionList.clearQuick();
        lengthList.clearQuick();
        slotSizeList.clearQuick();
    }
}

//==================================================================================================
// Appending

void XGenericAttributeList::xappend(unsigned int type, const void* value, unsigned int valueLength,
                                    unsigned int slotSize)
{
    unsigned char* slot = buffer.get() + usedLength;
    xcheckBufferSize(&slot, slotSize);
    if (valueLength > 0)
        std::memcpy(slot, value, valueLength);
    if (slotSize > valueLength)
        std::memset(slot + valueLength, 0, slotSize - valueLength);
    typeList.add(type);
    positionList.add(slot);
    lengthList.add(valueLength);
    slotSizeList.add(slotSize);
    usedLength += slotSize;
    ++count;
}

template <typename T>
void XGenericAttributeList::xappendNumber(unsigned int type, T value, unsigned int slotSize)
{
    unsigned char bytes[sizeof(T)];
    xstoreLittleEndian(bytes, value);
    xappend(type, bytes, sizeof(T), slotSize);
}

void XGenericAttributeList::XaddAttr(const unsigned char* data, unsigned int length)
{
    if (data == nullptr || length > C_maxValueLength)
        length = 0;
    xappend(DORMEK_GENERIC_ATTR_BYTES, data, length, XslotSizeFor(length));
}

void XGenericAttributeList::XaddAttr(unsigned char value) { xappendNumber(DORMEK_GENERIC_ATTR_UINT8, value, 4); }
void XGenericAttributeList::XaddAttr(unsigned short value) { xappendNumber(DORMEK_GENERIC_ATTR_UINT16, value, 4); }
void XGenericAttributeList::XaddAttr(unsigned int value) { xappendNumber(DORMEK_GENERIC_ATTR_UINT32, value, 4); }
void XGenericAttributeList::XaddAttr(unsigned long long value)
{
    xappendNumber(DORMEK_GENERIC_ATTR_UINT64, (uint64_t) value, 8);
}
void XGenericAttributeList::XaddAttr(signed char value) { xappendNumber(DORMEK_GENERIC_ATTR_INT8, value, 4); }
void XGenericAttributeList::XaddAttr(short value) { xappendNumber(DORMEK_GENERIC_ATTR_INT16, value, 4); }
void XGenericAttributeList::XaddAttr(int value) { xappendNumber(DORMEK_GENERIC_ATTR_INT32, (int32_t) value, 4); }
void XGenericAttributeList::XaddAttr(long long value)
{
    xappendNumber(DORMEK_GENERIC_ATTR_INT64, (int64_t) value, 8);
}
void XGenericAttributeList::XaddAttr(double value) { xappendNumber(DORMEK_GENERIC_ATTR_DOUBLE, value, 8); }
void XGenericAttributeList::XaddAttr(float value) { xappendNumber(DORMEK_GENERIC_ATTR_FLOAT, value, 4); }

void XGenericAttributeList::XaddAttr(bool value)
{
    xappendNumber(DORMEK_GENERIC_ATTR_BOOL, (unsigned char) (value ? 1 : 0), 4);
}

void XGenericAttributeList::XaddAttr(const juce::String& text)
{
    auto length = (unsigned int) text.getNumBytesAsUTF8();
    if (length > C_maxValueLength)
        length = 0;
    xappend(DORMEK_GENERIC_ATTR_STRING, text.toRawUTF8(), length, XslotSizeFor(length));
}

void XGenericAttributeList::XaddAttr(const char* text)
{
    XaddAttr(text != nullptr ? XUtility::XconvertBytesToString(text, std::strlen(text)) : XUtility::C_stringEmpty);
}

void XGenericAttributeList::XaddEmptyAttr(unsigned int type)
{
    xappend(type, nullptr, 0, 0);
}

//==================================================================================================
// Replacing and reading

void XGenericAttributeList::xreplace(unsigned int index, const void* data, unsigned int length)
{
    const unsigned int newSlot = XslotSizeFor(length);
    xshiftBuffer(index, slotSizeList[(int) index], newSlot);
    unsigned char* slot = positionList[(int) index];
    if (length > 0)
        std::memcpy(slot, data, length);
    if (newSlot > length)
        std::memset(slot + length, 0, newSlot - length);
    lengthList.set((int) index, length);
    slotSizeList.set((int) index, newSlot);
}

void XGenericAttributeList::XreplaceBytes(unsigned int index, const unsigned char* data, unsigned int length)
{
    if (index >= (unsigned int) count || typeList[(int) index] != DORMEK_GENERIC_ATTR_BYTES
        || length > C_maxValueLength || (data == nullptr && length > 0))
        return;
    xreplace(index, data, length);
}

bool XGenericAttributeList::XreplaceText(unsigned int index, const juce::String& text)
{
    const auto length = (unsigned int) text.getNumBytesAsUTF8();
    if (index >= (unsigned int) count || typeList[(int) index] != DORMEK_GENERIC_ATTR_STRING
        || length > C_maxValueLength)
        return false;
    xreplace(index, text.toRawUTF8(), length);
    return true;
}

bool XGenericAttributeList::XreadText(unsigned int index, juce::String& text) const
{
    if (index >= (unsigned int) count || typeList[(int) index] != DORMEK_GENERIC_ATTR_STRING)
        return false;
    text = XUtility::XconvertBytesToString(positionList[(int) index], lengthList[(int) index]);
    return true;
}

//==================================================================================================
// Buffer growth and slot moves

void XGenericAttributeList::xrebuildPositions()
{
    unsigned int offset = 0;
    for (int i = 0; i < count; ++i)
    {
        positionList.set(i, buffer.get() + offset);
        offset += slotSizeList[i];
    }
}

void XGenericAttributeList::xcheckBufferSize(unsigned char** pendingPosition, unsigned int neededBytes)
{
    if ((uint64_t) usedLength + neededBytes <= capacity)
        return;
    const size_t pendingOffset =
        pendingPosition != nullptr && *pendingPosition != nullptr ? (size_t) (*pendingPosition - buffer.get()) : 0;
    unsigned int newCapacity = capacity;
    while ((uint64_t) usedLength + neededBytes > newCapacity)
        newCapacity += C_growthStep;
    juce::HeapBlock<unsigned char> grown(newCapacity, true);
    if (usedLength > 0)
        std::memcpy(grown.get(), buffer.get(), usedLength);
    buffer.swapWith(grown);
    capacity = newCapacity;
    xrebuildPositions();
    if (pendingPosition != nullptr && *pendingPosition != nullptr)
        *pendingPosition = buffer.get() + pendingOffset;
}

void XGenericAttributeList::xshiftBuffer(unsigned int index, unsigned int oldSize, unsigned int newSize)
{
    if (oldSize == newSize || index >= (unsigned int) count)
        return;
    const auto slotOffset = (unsigned int) (positionList[(int) index] - buffer.get());
    const unsigned int tailStart = slotOffset + oldSize;
    const unsigned int tailLength = usedLength - tailStart;
    if (newSize < oldSize)
    {
        const unsigned int difference = oldSize - newSize;
        std::memmove(buffer.get() + slotOffset + newSize, buffer.get() + tailStart, tailLength);
        usedLength -= difference;
        for (int j = (int) index + 1; j < count; ++j)
            positionList.set(j, positionList[j] - difference);
        return;
    }
    const unsigned int difference = newSize - oldSize;
    if ((uint64_t) usedLength + difference > capacity)
    {
        unsigned char* slot = positionList[(int) index];
        xcheckBufferSize(&slot, difference);
    }
    std::memmove(buffer.get() + slotOffset + newSize, buffer.get() + tailStart, tailLength);
    usedLength += difference;
    for (int j = (int) index + 1; j < count; ++j)
        positionList.set(j, positionList[j] + difference);
}

//==================================================================================================
// Copying

void XGenericAttributeList::XcopyFrom(const XGenericAttributeList& other)
{
    if (&other != this)
    {
        if (capacity != other.capacity)
            buffer.allocate(other.capacity, true);
        std::memcpy(buffer.get(), other.buffer.get(), other.capacity);
        capacity = other.capacity;
        usedLength = other.usedLength;
        typeList = other.typeList;
        lengthList = other.lengthList;
        slotSizeList = other.slotSizeList;
        count = other.count;
    }
    positionList.clearQuick();
    positionList.insertMultiple(0, nullptr, count);
    xrebuildPositions();
}

//==================================================================================================
// Text forms

juce::String XGenericAttributeList::XgetValueText(int index) const
{
    if (index < 0 || index >= count)
        return XUtility::C_stringEmpty;
    const unsigned char* p = positionList[index];
    const unsigned int length = lengthList[index];
    switch (typeList[index])
    {
        case DORMEK_GENERIC_ATTR_BYTES:
            return XUtility::XformatHexStringData(p, length);
        case DORMEK_GENERIC_ATTR_STRING:
            return XUtility::XconvertBytesToString(p, length);
        default:
            break;
    }
    // Numbers: a value shorter than its type (read from a file as empty) has no text.
    switch (typeList[index])
    {
        case DORMEK_GENERIC_ATTR_UINT8:  return length >= 1 ? juce::String((int) p[0]) : juce::String();
        case DORMEK_GENERIC_ATTR_UINT16: return length >= 2 ? juce::String((int) xloadLittleEndian<uint16_t>(p)) : juce::String();
        case DORMEK_GENERIC_ATTR_UINT32: return length >= 4 ? juce::String((juce::uint64) xloadLittleEndian<uint32_t>(p)) : juce::String();
        case DORMEK_GENERIC_ATTR_UINT64: return length >= 8 ? juce::String((juce::uint64) xloadLittleEndian<uint64_t>(p)) : juce::String();
        case DORMEK_GENERIC_ATTR_INT8:   return length >= 1 ? juce::String((int) (int8_t) p[0]) : juce::String();
        case DORMEK_GENERIC_ATTR_INT16:  return length >= 2 ? juce::String((int) xloadLittleEndian<int16_t>(p)) : juce::String();
        case DORMEK_GENERIC_ATTR_INT32:  return length >= 4 ? juce::String(xloadLittleEndian<int32_t>(p)) : juce::String();
        case DORMEK_GENERIC_ATTR_INT64:  return length >= 8 ? juce::String((juce::int64) xloadLittleEndian<int64_t>(p)) : juce::String();
        case DORMEK_GENERIC_ATTR_DOUBLE: return length >= 8 ? XUtility::XformatGeneralDouble(xloadLittleEndian<double>(p)) : juce::String();
        case DORMEK_GENERIC_ATTR_BOOL:   return length >= 1 ? (p[0] != 0 ? XXMLUtility::C_strue : XXMLUtility::C_sfalse) : juce::String();
        case DORMEK_GENERIC_ATTR_FLOAT:  return length >= 4 ? XUtility::XformatGeneralDouble((double) xloadLittleEndian<float>(p)) : juce::String();
        default:
            return XUtility::C_stringEmpty;
    }
}

bool XGenericAttributeList::XwriteElements(juce::FileOutputStream* stream, const juce::String& open,
                                           const juce::String& typeStart, const juce::String& typeEnd,
                                           const juce::String& valueStart, const juce::String& valueEnd,
                                           const juce::String& close) const
{
    for (int i = 0; i < count; ++i)
    {
        // Texts come from users and devices: escaped, so that a quote or "<" cannot break the file
        // (the reader undoes the entities).
        if (!XXMLUtility::XappendText(stream, open)
            || !XXMLUtility::XappendText(stream, typeStart + juce::String((int) typeList[i]) + typeEnd)
            || !XXMLUtility::XappendText(stream, valueStart + XXMLUtility::XconvertTextForXML(XgetValueText(i)) + valueEnd)
            || !XXMLUtility::XappendText(stream, close))
            return false;
    }
    return true;
}

void XGenericAttributeList::XreadElements(const juce::XmlElement* element, const juce::String& tag)
{
    Xclear(false);
    if (element == nullptr)
        return;
    static const juce::String typeName("T"), valueName("V");
    for (auto* child : element->getChildIterator())
    {
        if (!XGenericXMLText::XisTag(child, tag))
            continue;
        if (!child->hasAttribute(typeName))
        {
            XaddEmptyAttr(DORMEK_GENERIC_ATTR_UNKNOWN);
            continue;
        }
        const auto type = (unsigned int) (int) XDSPParameterID::XreadDecimal(child->getStringAttribute(typeName));
        const juce::String text = child->getStringAttribute(valueName);
        switch (type)
        {
            case DORMEK_GENERIC_ATTR_BYTES:
            {
                if (text.isEmpty())
                {
                    XaddEmptyAttr(type);
                    break;
                }
                // Every separator ends a piece, so adjacent separators give empty pieces (byte 0).
                juce::MemoryBlock bytes;
                juce::String piece;
                for (auto p = text.getCharPointer();; )
                {
                    const juce::juce_wchar c = p.getAndAdvance();
                    if (c == 0 || xisSeparator(c))
                    {
                        const unsigned char b = (unsigned char) XGenericXMLText::XreadHexValue(piece);
                        bytes.append(&b, 1);
                        piece.clear();
                        if (c == 0)
                            break;
                    }
                    else
                        piece += juce::String::charToString(c);
                }
                XaddAttr(static_cast<const unsigned char*>(bytes.getData()), (unsigned int) bytes.getSize());
                break;
            }
            case DORMEK_GENERIC_ATTR_UINT8:  XaddAttr((unsigned char) XDSPParameterID::XreadDecimal(text)); break;
            case DORMEK_GENERIC_ATTR_UINT16: XaddAttr((unsigned short) XDSPParameterID::XreadDecimal(text)); break;
            case DORMEK_GENERIC_ATTR_UINT32: XaddAttr((unsigned int) XDSPParameterID::XreadDecimal(text)); break;
            // The whole unsigned range reads back: a value above the signed range keeps its bits.
            case DORMEK_GENERIC_ATTR_UINT64: XaddAttr((unsigned long long) XUtility::XreadUnsignedDecimal(text)); break;
            case DORMEK_GENERIC_ATTR_INT8:   XaddAttr((signed char) XDSPParameterID::XreadDecimal(text)); break;
            case DORMEK_GENERIC_ATTR_INT16:  XaddAttr((short) XDSPParameterID::XreadDecimal(text)); break;
            case DORMEK_GENERIC_ATTR_INT32:  XaddAttr((int) XDSPParameterID::XreadDecimal(text)); break;
            case DORMEK_GENERIC_ATTR_INT64:  XaddAttr((long long) XDSPParameterID::XreadDecimal(text)); break;
            case DORMEK_GENERIC_ATTR_DOUBLE: XaddAttr(XUtility::XreadDouble(text)); break;
            case DORMEK_GENERIC_ATTR_BOOL:   XaddAttr(text == XXMLUtility::C_strue); break;
            case DORMEK_GENERIC_ATTR_STRING:
                if (text.isEmpty())
                    XaddEmptyAttr(type);
                else
                    XaddAttr(text);
                break;
            case DORMEK_GENERIC_ATTR_FLOAT:  XaddAttr((float) XUtility::XreadDouble(text)); break;
            default:
                XaddEmptyAttr(type);
                break;
        }
    }
}
