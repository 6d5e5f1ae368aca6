#include "gui/dialog/XConsole3rdPartyByteGrid.h"
#include <array>
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"

namespace
{
constexpr int C_cellWidth = 30;
constexpr int C_lineHeight = 14;
constexpr int C_rowPitch = 30;
constexpr int C_commandRowX = 262;
constexpr int C_commandStartCellX = 232;
constexpr int C_testRowX = 180;
constexpr int C_bytesPerRow = 15;
} // namespace

const juce::String& XConsole3rdPartyByteGrid::XgetHexText(unsigned char byte)
{
    static const std::array<juce::String, 256> texts = [] {
        std::array<juce::String, 256> all;
        for (int i = 0; i < 256; ++i)
            all[(size_t) i] = juce::String::toHexString(i).paddedLeft('0', 2);
        return all;
    }();
    return texts[byte];
}

juce::Point<int> XConsole3rdPartyByteGrid::XgetCommandCellOrigin(int index, bool hasStartByte, int y)
{
    if (hasStartByte && index == 0)
        return { C_commandStartCellX, y };
    const int k = index - (hasStartByte ? 1 : 0);
    return { C_commandRowX + C_cellWidth * (k % C_bytesPerRow), y + C_rowPitch * (k / C_bytesPerRow) };
}

juce::Point<int> XConsole3rdPartyByteGrid::XgetTestCellOrigin(int index, int y)
{
    return { C_testRowX + C_cellWidth * (index % C_bytesPerRow), y + C_rowPitch * (index / C_bytesPerRow) };
}

juce::Colour XConsole3rdPartyByteGrid::XgetRoleColour(const XConsole3rdPartyByteRoles& roles, int index, int count,
                                                      bool hasValueSpan, int valueFirst, int valueEnd)
{
    const int position = index + 1;
    if (index == 0 && roles.hasStartByte)
        return XGUIConstant::C_3rdPartyStartByteColour;
    if (roles.hasEndByte && index == count - 1)
        return XGUIConstant::C_3rdPartyStartByteColour;
    if (roles.hasCheckSum && !roles.varnDuskCheckSum && roles.checkSumFirst <= position && position < roles.checkSumEnd)
        return XGUIConstant::C_3rdPartyCheckSumColour;
    if (roles.hasCheckSum && roles.varnDuskCheckSum && position == count - (roles.hasEndByte ? 1 : 0))
        return XGUIConstant::C_3rdPartyCheckSumColour;
    if (hasValueSpan && roles.hasValueFormat && valueFirst <= position && position < valueEnd)
        return XGUIConstant::C_3rdPartyDataColour;
    return juce::Colours::transparentBlack;
}

void XConsole3rdPartyByteGrid::XpaintCommandGrid(juce::Graphics& g, const XConsole3rdPartyByteRoles& roles,
                                                 const juce::MemoryBlock& bytes, const juce::StringArray& tokens, int y,
                                                 bool hasValueSpan, int valueFirst, int valueEnd)
{
    const int count = (int) bytes.getSize();
    if (count == 0)
        return;
    g.setFont(juce::Font(XLookAndFeel::C_fontSizeLarge));
    const auto* data = static_cast<const unsigned char*>(bytes.getData());
    const int startCells = roles.hasStartByte ? 1 : 0;
    for (int i = 0; i < count; ++i)
    {
        const auto origin = XgetCommandCellOrigin(i, roles.hasStartByte, y);
        const int x = origin.x, top = origin.y;
        const auto colour = XgetRoleColour(roles, i, count, hasValueSpan, valueFirst, valueEnd);
        if (!colour.isTransparent())
        {
            g.setColour(colour);
            g.fillRect(x, top + C_lineHeight, C_cellWidth, C_lineHeight);
        }
        const int token = i - startCells;
        if (token >= 0 && token < tokens.size())
        {
            g.setColour(juce::Colours::red);
            g.drawText(tokens[token], x + 1, top, C_cellWidth - 2, C_lineHeight, juce::Justification::centred, true);
        }
        g.setColour(juce::Colours::black);
        g.drawText(XgetHexText(data[i]), x, top + C_lineHeight, C_cellWidth, C_lineHeight, juce::Justification::centred,
                   true);
    }
}

void XConsole3rdPartyByteGrid::XpaintTestGrid(juce::Graphics& g, const XConsole3rdPartyByteRoles& roles,
                                              const juce::MemoryBlock& bytes, int y, bool hasValueSpan, int valueFirst,
                                              int valueEnd)
{
    const int count = (int) bytes.getSize();
    if (count == 0)
        return;
    g.setFont(juce::Font(XLookAndFeel::C_fontSizeLarge));
    const auto* data = static_cast<const unsigned char*>(bytes.getData());
    for (int i = 0; i < count; ++i)
    {
        const auto origin = XgetTestCellOrigin(i, y);
        const int x = origin.x, top = origin.y;
        const auto colour = XgetRoleColour(roles, i, count, hasValueSpan, valueFirst, valueEnd);
        if (!colour.isTransparent())
        {
            g.setColour(colour);
            g.fillRect(x, top + C_lineHeight, C_cellWidth, C_lineHeight);
        }
        if (data[i] >= 33 && data[i] <= 126)
        {
            g.setColour(juce::Colours::red);
            g.drawText(juce::String::charToString((juce::juce_wchar) data[i]), x, top, C_cellWidth, C_lineHeight,
                       juce::Justification::centred, true);
        }
        g.setColour(juce::Colours::black);
        g.drawText(XgetHexText(data[i]), x, top + C_lineHeight, C_cellWidth, C_lineHeight, juce::Justification::centred,
                   true);
    }
}
