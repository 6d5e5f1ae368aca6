// XUtility: IPv4 and MAC texts, the static network set-up check, this computer's address lists,
// hex and display texts, value conversion by value data type, text transforms and validity tests.

#include "core/XUtility.h"
#include "core/XLiteral.h"
#include "core/XXMLUtility.h"

#include <ifaddrs.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#if defined(__linux__)
 #include <linux/if_packet.h>
#else
 #include <net/if_dl.h>
 #include <net/if_types.h>
#endif
#include <cstring>

const juce::String XUtility::C_validDecimalChar("0123456789-");
const juce::String XUtility::C_validDoubleChar("0123456789.-");
const juce::String XUtility::C_validHexChar("0123456789AaBbCcDdEeFf");
const juce::String XUtility::C_validHexCharWithSpace("0123456789AaBbCcDdEeFf ");
const juce::String XUtility::C_validMacSeparacter(":-");
const juce::String XUtility::C_minusSignChar("-");
const juce::String XUtility::C_decimalChar(".");
const juce::String XUtility::C_invalid3rdPartyNameChar("=\" ");
const juce::String XUtility::C_versionSeparatorChar(" .-_");
const juce::String XUtility::C_timeFormat("%Y-%m-%d %H:%M:%S");
const juce::String XUtility::C_string0("0");
const juce::String XUtility::C_string1("1");
const juce::String XUtility::C_stringEmpty;
const juce::String XUtility::C_cr("\r");
const juce::String XUtility::C_escapedCr("\\r");
const juce::StringArray XUtility::C_filterOutIPs { "127.0.0.1", "0.0.0.0" };
const juce::StringArray XUtility::C_filterOutMACs { "00-00-00-00-00-00" };

namespace
{

bool xconsistsOnlyOf(const char* text, size_t length, const char* allowed)
{
    for (size_t i = 0; i < length; ++i)
        if (text[i] == 0 || std::strchr(allowed, text[i]) == nullptr)
            return false;
    return true;
}

int xhexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

/** One field of a dotted address: non-empty, decimal digits with an optional leading "-", and at
    most 255 as atoi reads it taken unsigned ("-0" is 0, any other negative value fails). The value
    is read with saturation, so that a long run of digits cannot wrap round to a small number. */
bool xreadAddressField(const char* field, size_t length, unsigned char& value)
{
    if (length == 0 || !xconsistsOnlyOf(field, length, XUtility::C_validDecimalChar.toRawUTF8()))
        return false;
    bool negative = field[0] == '-';
    uint64_t number = 0;
    for (size_t i = negative ? 1 : 0; i < length; ++i)
    {
        if (field[i] == '-')
            return false;
        number = juce::jmin<uint64_t>(number * 10 + (uint64_t) (field[i] - '0'), 1000);
    }
    if (negative && number != 0)
        return false;
    if (number > 255)
        return false;
    value = (unsigned char) number;
    return true;
}

juce::String xhexPairs(const unsigned char* data, size_t length, const char* separator)
{
    juce::String text;
    text.preallocateBytes(length * 3);
    static const char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < length; ++i)
    {
        if (i > 0)
            text << separator;
        const char pair[3] = { digits[data[i] >> 4], digits[data[i] & 0x0F], 0 };
        text << pair;
    }
    return text;
}

/** major, minor and build of a version text, split at the characters of C_versionSeparatorChar.
    A text with a single separator has build 0 ("4.1" reads as 4.1.0). */
void xreadVersion(const juce::String& text, int numbers[3])
{
    numbers[0] = numbers[1] = numbers[2] = 0;
    const juce::String& separators = XUtility::C_versionSeparatorChar;
    const int first = text.indexOfAnyOf(separators);
    if (first < 0)
    {
        numbers[0] = XXMLUtility::XatoiText(text);
        return;
    }
    numbers[0] = XXMLUtility::XatoiText(text.substring(0, first));
    const int second = text.indexOfAnyOf(separators, first + 1);
    if (second < 0)
    {
        numbers[1] = XXMLUtility::XatoiText(text.substring(first + 1));
        return;
    }
    numbers[1] = XXMLUtility::XatoiText(text.substring(first + 1, second));
    const int third = text.indexOfAnyOf(separators, second + 1);
    numbers[2] = XXMLUtility::XatoiText(third < 0 ? text.substring(second + 1) : text.substring(second + 1, third));
}
} // namespace

//==================================================================================================
// Address texts and network set-up

bool XUtility::XconvertStringToIPAddress(const juce::String& text, unsigned char* address)
{
    if (address == nullptr)
        return false;
    std::memset(address, 0, 4);

    const char* bytes = text.toRawUTF8();
    const size_t length = text.getNumBytesAsUTF8();
    auto findDot = [&](size_t from) -> size_t
    {
        for (size_t i = from; i < length; ++i)
            if (bytes[i] == '.')
                return i;
        return length;
    };

    size_t start[4], end[4];
    start[0] = 0;
    end[0] = findDot(0);
    if (end[0] == 0 || end[0] >= length)
        return false;
    for (int k = 1; k < 3; ++k)
    {
        start[k] = end[k - 1] + 1;
        end[k] = findDot(start[k]);
        if (end[k] >= length || end[k] == start[k])
            return false;
    }
    start[3] = end[2] + 1;
    end[3] = length;

    for (int k = 0; k < 4; ++k)
        if (!xreadAddressField(bytes + start[k], end[k] - start[k], address[k]))
        {
            std::memset(address, 0, 4);
            return false;
        }
    return true;
}

uint32_t XUtility::XconvertStringToIPAddress(const juce::String& text)
{
    unsigned char address[4];
    if (!XconvertStringToIPAddress(text, address))
        return 0;
    return ((uint32_t) address[0] << 24) | ((uint32_t) address[1] << 16) | ((uint32_t) address[2] << 8)
           | (uint32_t) address[3];
}

juce::String XUtility::XconvertIpAddressToString(const unsigned char* address)
{
    if (address == nullptr)
        return C_stringEmpty;
    return juce::String(address[0]) + "." + juce::String(address[1]) + "." + juce::String(address[2]) + "."
           + juce::String(address[3]);
}

bool XUtility::XconvertStringToMacAddress(const juce::String& text, unsigned char* mac)
{
    if (mac == nullptr)
        return false;

    const char* bytes = text.toRawUTF8();
    const size_t length = text.getNumBytesAsUTF8();
    const char* hexDigits = C_validHexChar.toRawUTF8();
    const char* separators = C_validMacSeparacter.toRawUTF8();

    for (size_t k = 0; k < 6; ++k)
    {
        const size_t i = 3 * k;
        const size_t groupLength = i < length ? juce::jmin<size_t>(2, length - i) : 0;
        bool valid = groupLength > 0 && xconsistsOnlyOf(bytes + i, groupLength, hexDigits);
        if (valid && k < 5 && i + 2 < length)
            valid = xconsistsOnlyOf(bytes + i + 2, 1, separators);
        if (!valid)
        {
            std::memset(mac, 0, 6);
            return false;
        }
        mac[k] = (unsigned char) (groupLength == 2 ? xhexValue(bytes[i]) * 16 + xhexValue(bytes[i + 1])
                                                   : xhexValue(bytes[i]));
    }
    return true;
}

juce::String XUtility::XconvertMacAddressToString(const unsigned char* mac)
{
    if (mac == nullptr)
        return C_stringEmpty;
    return xhexPairs(mac, 6, "-").toUpperCase();
}

bool XUtility::XvalidateEthernetSetup(const unsigned char* ip, const unsigned char* gateway,
                                      const unsigned char* mask, bool dhcp, juce::String& error)
{
    if (dhcp)
        return true;

    auto isZero = [](const unsigned char* a) { return a[0] == 0 && a[1] == 0 && a[2] == 0 && a[3] == 0; };
    if (isZero(ip) || isZero(gateway) || isZero(mask))
    {
        error = XLiteral::XgetText(351);
        return false;
    }
    for (int i = 0; i < 4; ++i)
        if (((ip[i] ^ gateway[i]) & mask[i]) != 0)
        {
            error = XLiteral::XgetText(352);
            return false;
        }
    return true;
}

void XUtility::XgetSystemFilteredMacAddressList(juce::StringArray& list)
{
    juce::Array<juce::MACAddress> found;
    struct ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) == 0)
    {
        for (auto* entry = interfaces; entry != nullptr; entry = entry->ifa_next)
        {
            if (entry->ifa_addr == nullptr)
                continue;
#if defined(__linux__)
            // Linux lists each interface's hardware address in an AF_PACKET entry.
            if (entry->ifa_addr->sa_family != AF_PACKET)
                continue;
            const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
            if (link->sll_hatype != ARPHRD_ETHER || link->sll_halen != 6)
                continue;
            const juce::MACAddress mac(link->sll_addr);
#else
            if (entry->ifa_addr->sa_family != AF_LINK)
                continue;
            const auto* link = reinterpret_cast<const sockaddr_dl*>(entry->ifa_addr);
            if (link->sdl_type != IFT_ETHER || link->sdl_alen != 6)
                continue;
            const juce::MACAddress mac(reinterpret_cast<const juce::uint8*>(LLADDR(link)));
#endif
            if (!mac.isNull())
                found.addIfNotAlreadyThere(mac);
        }
        freeifaddrs(interfaces);
    }

    list.clear();
    for (const auto& mac : found)
    {
        const juce::String text = mac.toString();
        if (!C_filterOutMACs.contains(text))
            list.add(text);
    }
}

void XUtility::XgetSystemFilteredIPAddressList(juce::StringArray& list)
{
    juce::Array<juce::IPAddress> found;
    struct ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) == 0)
    {
        for (auto* entry = interfaces; entry != nullptr; entry = entry->ifa_next)
        {
            if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
                continue;
            const auto* inet = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            const auto* bytes = reinterpret_cast<const juce::uint8*>(&inet->sin_addr.s_addr);
            found.addIfNotAlreadyThere(juce::IPAddress(bytes[0], bytes[1], bytes[2], bytes[3]));
        }
        freeifaddrs(interfaces);
    }

    list.clear();
    for (const auto& address : found)
    {
        const juce::String text = address.toString();
        if (C_filterOutIPs.contains(text) || (address.address[0] >= 224 && address.address[0] <= 239))
            continue;
        list.add(text);
    }
}

//==================================================================================================
// Hex and display texts

unsigned char XUtility::XconvertHexToNum(char high, char low)
{
    return (unsigned char) (xhexValue(high) * 16 + xhexValue(low));
}

juce::String XUtility::XconvertStringToHexDisplayStirng(const juce::String& text)
{
    if (text.isEmpty())
        return C_stringEmpty;
    const size_t count = juce::jmin((size_t) text.length(), text.getNumBytesAsUTF8());
    return xhexPairs(reinterpret_cast<const unsigned char*>(text.toRawUTF8()), count, " ");
}

juce::String XUtility::XconvertMemoryBlockToDisplayString(const juce::MemoryBlock& block)
{
    if (block.getData() == nullptr || block.getSize() == 0)
        return C_stringEmpty;
    return xhexPairs(static_cast<const unsigned char*>(block.getData()), block.getSize(), " ");
}

juce::String XUtility::XformatHexStringData(const void* data, unsigned int length)
{
    if (data == nullptr || length == 0)
        return C_stringEmpty;
    return xhexPairs(static_cast<const unsigned char*>(data), length, " ");
}

juce::String XUtility::XconvertByteToASCII(const juce::MemoryBlock& block)
{
    juce::String text;
    const auto* bytes = static_cast<const unsigned char*>(block.getData());
    for (size_t i = 0; bytes != nullptr && i < block.getSize(); ++i)
    {
        const unsigned char b = bytes[i];
        if (b >= 0x80 || b == 13 || b == 10)
            text << '.';
        else if (b != 0)
            text << (char) b;
    }
    return text;
}

bool XUtility::XloadMemoryBlockWithHexString(const juce::String& text, juce::MemoryBlock& block)
{
    if (text.isEmpty() || !text.containsOnly(C_validHexCharWithSpace))
        return false;
    block.loadFromHexString(text);
    return true;
}

bool XUtility::XisASCIIHexData(const juce::MemoryBlock& block)
{
    const auto* bytes = static_cast<const unsigned char*>(block.getData());
    for (size_t i = 0; bytes != nullptr && i < block.getSize(); ++i)
        if (bytes[i] >= 0x80 || bytes[i] == 13 || bytes[i] == 10)
            return false;
    return true;
}

//==================================================================================================
// Values by value data type

void XUtility::XconvertStringToVarDataValue(juce::var& value, DormekValueDataType type, const juce::String& text)
{
    switch (type)
    {
        case X_VALUE_TYPE_INT:
            value = XXMLUtility::XatoiText(text);
            break;
        case X_VALUE_TYPE_BOOL:
            value = (text == C_string1);
            break;
        case X_VALUE_TYPE_DOUBLE:
            value = XreadDouble(text);
            break;
        case X_VALUE_TYPE_STRING:
            value = text;
            break;
        case X_VALUE_TYPE_BINARY:
        {
            juce::MemoryBlock block;
            block.loadFromHexString(text);
            value = juce::var(block);
            break;
        }
        default:
            break;
    }
}

juce::String XUtility::XconvertVarDataValueToString(const juce::var& value, DormekValueDataType type)
{
    switch (type)
    {
        case X_VALUE_TYPE_INT:
            return juce::String((int) value);
        case X_VALUE_TYPE_BOOL:
            return (bool) value ? C_string1 : C_string0;
        case X_VALUE_TYPE_DOUBLE:
            return juce::String((double) value);
        case X_VALUE_TYPE_STRING:
            return value.toString();
        case X_VALUE_TYPE_BINARY:
        {
            const juce::MemoryBlock* block = value.getBinaryData();
            if (block == nullptr || block->getData() == nullptr || block->getSize() == 0)
                return C_stringEmpty;
            return xhexPairs(static_cast<const unsigned char*>(block->getData()), block->getSize(), "");
        }
        default:
            return C_stringEmpty;
    }
}

//==================================================================================================
// Text transforms

juce::String XUtility::XunescapeString(const juce::String& text)
{
    juce::String result = text;
    if (text.startsWithChar('"') && text.endsWithChar('"'))
        result = text.length() < 2 ? juce::String() : text.substring(1, text.length() - 1);
    return result.replace("\\\"", "\"");
}

juce::String XUtility::XreplaceEscapedCRtoStringCR(const juce::String& text)
{
    return text.replace(C_escapedCr, C_cr);
}

juce::String XUtility::XescapeJSONText(const juce::String& text)
{
    juce::String escaped;
    escaped.preallocateBytes(text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const juce::juce_wchar c = p.getAndAdvance();
        switch (c)
        {
            case '"': escaped << "\\\""; break;
            case '\\': escaped << "\\\\"; break;
            case '\b': escaped << "\\b"; break;
            case '\f': escaped << "\\f"; break;
            case '\n': escaped << "\\n"; break;
            case '\r': escaped << "\\r"; break;
            case '\t': escaped << "\\t"; break;
            default:
                if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
                    escaped << "\\u00" << juce::String::toHexString((int) c).paddedLeft('0', 2);
                else
                    escaped += c;
                break;
        }
    }
    return escaped;
}

juce::String XUtility::XconvertFileNameToResourceName(const juce::String& fileName)
{
    return fileName.replaceCharacter('-', '_').replaceCharacter('.', '_');
}

juce::String XUtility::XconvertLabelStringToWebLabelString(const juce::String& label)
{
    return label.replaceCharacter('\n', ' ');
}

//==================================================================================================
// Validity tests

bool XUtility::XisDoubleNumberString(const juce::String& text)
{
    if (text.isEmpty() || !text.containsOnly(C_validDoubleChar))
        return false;
    if (text.lastIndexOf(C_minusSignChar) > 0)
        return false;
    return text.indexOf(C_decimalChar) == text.lastIndexOf(C_decimalChar);
}

bool XUtility::Xvalidate3rdPartyControlName(const juce::String& name, juce::String& invalid)
{
    juce::String found;
    for (int i = 0; i < C_invalid3rdPartyNameChar.length(); ++i)
        if (name.containsChar(C_invalid3rdPartyNameChar[i]))
            found += juce::String::charToString(C_invalid3rdPartyNameChar[i]);
    if (found.isEmpty())
        return true;
    invalid = found;
    return false;
}

bool XUtility::XisDormekDanteName(const juce::String& name)
{
    if (name.getNumBytesAsUTF8() != 17)
        return false;
    const char* bytes = name.toRawUTF8();
    for (int position : { 2, 5, 8, 11, 14 })
        if (bytes[position] != '-')
            return false;
    return true;
}

bool XUtility::XvalidateTimeWithSystemClock(const juce::String& time, bool& ahead)
{
    return XvalidateTimeWithClock(time, juce::Time::currentTimeMillis(), ahead);
}

bool XUtility::XvalidateTimeWithClock(const juce::String& time, juce::int64 now, bool& ahead)
{
    const juce::String upper = juce::Time(now + 30000).formatted(C_timeFormat);
    const juce::String lower = juce::Time(now - 30000).formatted(C_timeFormat);
    ahead = time.compare(upper) > 0;
    return lower.compare(time) < 0 && time.compare(upper) < 0;
}

bool XUtility::XcheckDeviceVersion(const juce::String& required, const juce::String& device)
{
    if (required.isEmpty())
        return true;
    if (device.isEmpty())
        return false;

    int need[3], have[3];
    xreadVersion(required, need);
    xreadVersion(device, have);
    if (have[0] != need[0])
        return have[0] > need[0];
    if (have[1] != need[1])
        return have[1] > need[1];
    return have[2] >= need[2];
}

//==================================================================================================
// Fixed-size character arrays and other helpers

void XUtility::XfillCharArrayWithString(char* array, int size, const juce::String& text)
{
    if (array == nullptr || size <= 0)
        return;
    const size_t length = text.getNumBytesAsUTF8();
    const size_t copied = juce::jmin(length, (size_t) size);
    std::memcpy(array, text.toRawUTF8(), copied);
    if (copied < (size_t) size)
        std::memset(array + copied, 0, (size_t) size - copied);
}

juce::String XUtility::XcreateStringFromCharArray(const char* array, int size)
{
    if (array == nullptr || size <= 0)
        return C_stringEmpty;
    int length = 0;
    while (length < size && array[length] != 0 && (unsigned char) array[length] != 0xFF)
        ++length;
    return XconvertBytesToString(array, (size_t) length);
}

void XUtility::XbreakActionEventString(const juce::String& event, juce::String& name, int& number)
{
    const int at = event.indexOfChar('@');
    if (at < 0)
    {
        name = C_stringEmpty;
        number = XXMLUtility::XatoiText(event);
    }
    else if (at == 0)
    {
        name = event;
        number = 0;
    }
    else
    {
        name = event.substring(0, at);
        number = XXMLUtility::XatoiText(event.substring(at + 1));
    }
}

void XUtility::XdumpBuffer(const juce::String& title, const void* data, unsigned int length)
{
    // Kept as a hook for tracing malformed protocol data while debugging; nothing reads its output.
    juce::ignoreUnused(title, data, length);
}
