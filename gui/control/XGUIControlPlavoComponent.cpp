/*
 * Draws a preview of a Plavo item, edits its label as text or as a one-bit bitmap, and turns drops
 * into an action type. Both sources of the bitmap, typed text and an image file, end in
 * xbitmapOfImage, whose layout xdrawItemLabel reads back. Property edits go to the model first,
 * and only those it does not take are handled here. xperformDrop sets the action type from a
 * preset or from the first dragged control, and paint() chooses its picture by that type.
 */
#include "gui/control/XGUIControlPlavoComponent.h"

#include "core/XJPEGImage.h"
#include "core/XLiteral.h"
#include "core/XUtility.h"
#include "gui/toolkit/XDragAndDropData.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "model/component/XMessageBox.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/control/XControlButtonComponent.h"
#include "model/control/XControlDialComponent.h"
#include "model/control/XControlPlavoControlComponent.h"
#include "object/XPropertyDataList.h"

namespace
{
// Text numbers for XLiteral::XgetText. Apart from the one for an empty label, the messages get a
// name, size or limit appended, so a new wording must read on into that value.
constexpr int C_messageImageNotFound = 80;
constexpr int C_messageImageTooLarge = 81;
constexpr int C_messageLabelTooLong = 473;
constexpr int C_messageLabelEmpty = 474;
constexpr int C_messageImageOversize = 476;
// The dialType that xtakeOverDragged treats as a selection list; other dials become sliders.
constexpr int C_selectionListDial = 7;

const juce::Colour C_paleGreen(0xFF98FB98);
const juce::Colour C_grey(0xFF808080);
const juce::Colour C_lightGrey(0xFFD3D3D3);
const juce::Colour C_darkGrey(0xFFA9A9A9);

} // namespace

XControlPlavoControlComponent* XGUIControlPlavoComponent::xplavo() const
{
    // Null without a model or with one of another class, so callers test the result before using
    // it.
    return dynamic_cast<XControlPlavoControlComponent*>(model);
}

// ------------------------------------------------------------------------------------------------
// The label bitmap

juce::MemoryBlock XGUIControlPlavoComponent::xbitmapOfImage(const juce::Image& image, int x0, int y0)
{
    // Filled with zeros, so dots the image does not cover stay clear and an invalid image gives a
    // blank bitmap.
    juce::MemoryBlock bitmap((size_t) C_bitmapBytes, true);
    auto* bytes = static_cast<unsigned char*>(bitmap.getData());
    if (!image.isValid())
        return bitmap;
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const int bx = x + x0, by = y + y0;
            // x0 and y0 may be negative or push the image past the far edges; this test is what
            // keeps the write below inside the block.
            if (bx < 0 || bx >= C_bitmapWidth || by < 0 || by >= C_bitmapHeight)
                continue;
            const juce::Colour c = pixels.getPixelColour(x, y);
            // A dot is set when the strongest channel is below half: 127 / 255 is about 0.498 and
            // sets it, 128 does not, and pure red stays clear.
            const int brightest = juce::jmax(c.getRed(), c.getGreen(), c.getBlue());
            // Each row takes C_bitmapWidth / 8 bytes with the leftmost dot in the high bit: column
            // 10 of row 0 is byte 1, mask 0x80 >> 2 = 0x20.
            if (brightest / 255.0 < 0.5)
                bytes[by * (C_bitmapWidth / 8) + bx / 8] |= (unsigned char) (0x80 >> (bx % 8));
        }
    return bitmap;
}

// Fills out with the raw one-bit bitmap, not with a PNG stream. The two int arguments and the last
// string are not used.
void XGUIControlPlavoComponent::xconvertPNGImageFromLabel(juce::String& label, juce::MemoryBlock& out, int, int,
                                                          juce::String&)
{
    juce::Image picture(juce::Image::ARGB, C_bitmapWidth, C_bitmapHeight, true);
    {
        // The inner scope ends the Graphics object, and with it all drawing, before the pixels are
        // read.
        juce::Graphics g(picture);
        // The new image starts as transparent black, which xbitmapOfImage would count as dark;
        // without the white ground every dot would be set.
        g.fillAll(juce::Colours::white);
        g.setColour(juce::Colours::black);
        g.setFont(24.0f);
        g.drawFittedText(label, 0, 0, C_bitmapWidth, C_bitmapHeight, juce::Justification::centred, 1);
    }
    out = xbitmapOfImage(picture, 0, 0);
}

void XGUIControlPlavoComponent::xdrawItemLabel(juce::Graphics& g, int w, int h, int, int)
{
    auto* item = xplavo();
    if (item == nullptr)
        return;
    // Text is also the fallback in bitmap mode while there is no data, the state xsetImageFile
    // leaves behind when the file name is cleared.
    if (!item->labelImage || item->imageData.isEmpty())
    {
        g.drawText(item->label, 5, 0, w, h, juce::Justification::centredLeft, true);
        return;
    }
    const auto* bytes = static_cast<const unsigned char*>(item->imageData.getData());
    const int size = (int) item->imageData.getSize();
    // Dots are drawn one pixel each from the top left corner, whatever w and h are, in the colour
    // the caller has set.
    for (int row = 0; row < C_bitmapHeight; ++row)
        for (int column = 0; column < C_bitmapWidth; ++column)
        {
            const int index = row * (C_bitmapWidth / 8) + column / 8;
            // Data shorter than a full bitmap leaves the remaining dots undrawn instead of being
            // read past its end.
            if (index < size && (bytes[index] & (0x80 >> (column % 8))) != 0)
                g.fillRect(column, row, 1, 1);
        }
}

// ------------------------------------------------------------------------------------------------
// Drawing

void XGUIControlPlavoComponent::paint(juce::Graphics& g)
{
    XGUIControlComponent::paint(g);
    auto* item = xplavo();
    if (item == nullptr)
        return;
    // c splits the item: label above, picture of the control below. With h = 60 the toggle's track
    // runs from y = 30 to 58; the horizontal positions are fixed and do not follow w.
    const int w = getWidth(), h = getHeight(), c = h / 2;
    g.setFont(XLookAndFeel::C_fontSizeTitle);
    // Relies on toggle being the lowest and momentary the highest action with a picture. An action
    // outside these two gets the plain grey box with its label.
    if (item->actionType < XControlPlavoControlComponent::C_actionToggle
        || item->actionType > XControlPlavoControlComponent::C_actionMomentary)
    {
        g.setColour(C_lightGrey);
        g.fillRect(g.getClipBounds());
        g.setColour(C_grey);
        g.drawRoundedRectangle(1.0f, 1.0f, (float) (w - 2), (float) (h - 2), 2.0f, 3.0f);
        g.drawText(item->label, 0, 0, w, h, juce::Justification::centred, true);
        return;
    }
    g.setColour(C_paleGreen);
    g.fillRect(0, 0, w, h);
    // Black stays set for xdrawItemLabel, which chooses no colour itself.
    g.setColour(juce::Colours::black);
    g.drawRoundedRectangle(1.0f, 1.0f, (float) (w - 2), (float) (h - 2), 2.0f, 2.0f);
    xdrawItemLabel(g, w - 10, c, 0, 0);

    const auto box = [&g](juce::Colour colour, int x, int y, int bw, int bh, float corner) {
        g.setColour(colour);
        g.fillRoundedRectangle((float) x, (float) y, (float) bw, (float) bh, corner);
    };
    const auto text = [&g](const juce::String& word, int x, int y, int bw, int bh) {
        g.setColour(C_grey);
        g.drawText(word, x, y, bw, bh, juce::Justification::centred, true);
    };
    switch (item->actionType)
    {
        case XControlPlavoControlComponent::C_actionToggle:
            box(C_lightGrey, 65, c, 60, c - 2, 10.0f);
            box(juce::Colours::white, 67, c + 2, 25, c - 6, 10.0f);
            text("On", 67, c + 2, 25, c - 6);
            text("Off", 95, c + 2, 30, c - 6);
            break;
        case XControlPlavoControlComponent::C_actionKey:
            box(C_lightGrey, 65, c, 60, c - 4, 10.0f);
            text("Action", 67, c + 2, 56, c - 8);
            break;
        case XControlPlavoControlComponent::C_actionSlider:
            box(C_darkGrey, 10, c, 174, c - 4, 1.0f);
            box(juce::Colours::white, 12, c + 2, 120, c - 8, 1.0f);
            text("Slider", 12, c + 2, 120, c - 8);
            break;
        case XControlPlavoControlComponent::C_actionSelectionList:
            box(C_lightGrey, 65, c, 60, c - 4, 10.0f);
            text("List", 67, c + 2, 56, c - 8);
            break;
        // Momentary has no case of its own and lands here, as would a new action numbered inside
        // the range.
        default:
            box(C_lightGrey, 55, c, 80, c - 4, 10.0f);
            text("Momentary", 57, c + 2, 76, c - 8);
            break;
    }
}

// ------------------------------------------------------------------------------------------------
// Property rows

bool XGUIControlPlavoComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    // A refusal by the model ends the loading; without a model the method succeeds and adds no
    // rows.
    if (model != nullptr && !model->XloadPropertyAttributes(list, first, second))
        return false;
    if (auto* item = xplavo())
    {
        const bool locked = first && second;
        list.XaddPropertyData(C_labelImageRow, locked, item->labelImage);
        // The same label appears under a different row id in each mode, so an edit in bitmap mode
        // can be told apart and sent to xsetBitmapText, which redraws the bitmap too.
        if (item->labelImage)
        {
            list.XaddPropertyData(C_bitmapTextRow, locked, item->label);
            list.XaddPropertyData(C_imageFileRow, locked, item->imageName);
        }
        else
            list.XaddPropertyData(C_labelTextRow, locked, item->label);
    }
    return true;
}

bool XGUIControlPlavoComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    if (model != nullptr && model->XupdatePropertyAttributes(id, value))
        return true;
    auto* item = xplavo();
    if (item == nullptr)
        return false;
    switch (id)
    {
        case C_labelImageRow: return xsetLabelImageFlag(*item, (bool) value);
        case C_bitmapTextRow: return xsetBitmapText(*item, value.toString());
        case C_imageFileRow: return xsetImageFile(*item, value.toString());
        default: return false;
    }
}

bool XGUIControlPlavoComponent::xsetLabelImageFlag(XControlPlavoControlComponent& item, bool on)
{
    // An unchanged flag reports false and leaves the modified state alone.
    if (item.labelImage == on)
        return false;
    item.labelImage = on;
    item.XpropagateParentModifiedState(true);
    return true;
}

bool XGUIControlPlavoComponent::xsetBitmapText(XControlPlavoControlComponent& item, const juce::String& text)
{
    // Both checks come before any change, so a refused text leaves label and bitmap as they were.
    // A text of exactly C_maxLabelLength passes.
    if (text.length() > XControlPlavoControlComponent::C_maxLabelLength)
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_messageLabelTooLong)
                                         + juce::String(XControlPlavoControlComponent::C_maxLabelLength));
        return false;
    }
    if (text.isEmpty())
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_messageLabelEmpty));
        return false;
    }
    // The conversion takes its strings by non-const reference, hence the copy and the unused
    // second string.
    juce::String label = text, unused;
    xconvertPNGImageFromLabel(label, item.imageData, 0, 0, unused);
    item.label = text;
    repaint();
    return true;
}

bool XGUIControlPlavoComponent::xsetImageFile(XControlPlavoControlComponent& item, const juce::String& name)
{
    // Clearing the name drops the bitmap with it, and the item shows its text again. An empty name
    // when none was stored goes on to the not-found message.
    if (name.isEmpty() && item.imageName.isNotEmpty())
    {
        item.imageData.setSize(0);
        juce::String none;
        item.XsetLabelImageFileName(none);
        repaint();
        return true;
    }
    // Only a full path names a file; anything else is not found.
    const juce::File file = juce::File::isAbsolutePath(name) ? juce::File(name) : juce::File();
    if (name.isEmpty() || !file.existsAsFile())
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_messageImageNotFound) + name);
        return false;
    }
    // Tested before a buffer for the whole file is allocated. A file of exactly C_maxImageFileSize
    // is still accepted.
    if (file.getSize() > C_maxImageFileSize)
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_messageImageTooLarge) + juce::String(file.getSize()));
        return false;
    }
    // At most the size checked above is read, even when the file grows meanwhile. PNG and JPEG go
    // through the readers of outside pictures, their header checked against the bitmap before any
    // pixel is decoded; what they do not decode is no picture for the item.
    juce::MemoryBlock bytes((size_t) file.getSize());
    juce::FileInputStream in(file);
    const juce::int64 read = in.openedOk() ? XUtility::XreadFully(in, bytes.getData(), (juce::int64) bytes.getSize()) : 0;
    // Cuts the block to what was really read. A negative result is raised to 0 first, since a cast
    // to size_t would turn it into a huge size.
    bytes.setSize((size_t) juce::jmax((juce::int64) 0, read));
    juce::Image image;
    const DormekImageDecodeResult decoded =
        XJPEGImage::XdecodePicture(bytes.getData(), bytes.getSize(), C_bitmapWidth, C_bitmapHeight, image);
    // A picture that is too large gets a message with the permitted size; other decoding failures
    // are reported like a missing file.
    if (decoded == DORMEK_IMAGE_TOO_LARGE)
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_messageImageOversize) + juce::String(C_bitmapWidth) + " X "
                                         + juce::String(C_bitmapHeight));
        return false;
    }
    if (decoded != DORMEK_IMAGE_DECODED)
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_messageImageNotFound) + name);
        return false;
    }
    // Centres the picture: one 30 pixels narrower than the bitmap starts at column 15. The item is
    // changed only from here on, so the failures above leave its old image in place.
    item.imageData = xbitmapOfImage(image, (C_bitmapWidth - image.getWidth()) / 2, (C_bitmapHeight - image.getHeight()) / 2);
    juce::String stored = name;
    item.XsetLabelImageFileName(stored);
    repaint();
    return true;
}

// ------------------------------------------------------------------------------------------------
// Pop-up

void XGUIControlPlavoComponent::xclearControl()
{
    auto* found = xplavo();
    if (found == nullptr)
        return;
    auto& item = *found;
    item.XclearAllDSPControlParameters();
    // controllerID counts from 0 and the label from 1, so controllerID 4 becomes "Item 5".
    item.label = "Item " + juce::String((int) item.controllerID + 1);
    item.actionType = XControlPlavoControlComponent::C_actionNone;
    item.advance = false;
    item.XclearDynamicDisplayNames();
}

// ------------------------------------------------------------------------------------------------
// Drops

bool XGUIControlPlavoComponent::xcheckDropOkay(XDragAndDropData* data)
{
    auto* widget = XgetControlModel();
    if (widget == nullptr || data == nullptr)
        return false;
    if (data->XgetKind() == XDRAG_PRESET)
        return xdraggedPreset(data) != nullptr && widget->parameterList.isEmpty();
    // No suitability test of this class is passed along; a control that gets through has an action
    // in xtakeOverDragged, whose last branch makes it a slider.
    return xcheckDraggedControls(data);
}

void XGUIControlPlavoComponent::xtakeOverDragged(XControlPlavoControlComponent& item, XControlBaseComponent& dragged)
{
    juce::String none;
    // Emptied first, so options of an earlier assignment do not linger; only a generic selection
    // list dial fills them again below.
    item.XsetGenericControlOptionStringList(none);
    if (auto* button = dynamic_cast<XControlButtonComponent*>(&dragged))
    {
        const bool toggle = xisToggleOrMomentaryButton(*button);
        // A toggle or momentary button becomes a toggle with target -1. Another button becomes an
        // action key and keeps its own target, so a button that sends 3 gives an item that sends
        // 3.
        item.actionType = toggle ? XControlPlavoControlComponent::C_actionToggle : XControlPlavoControlComponent::C_actionKey;
        item.targetValue = toggle ? -1 : button->targetValue;
    }
    else if (auto* dial = dynamic_cast<XControlDialComponent*>(&dragged); dial != nullptr && dial->dialType == C_selectionListDial)
    {
        item.actionType = XControlPlavoControlComponent::C_actionSelectionList;
        item.targetValue = -1;
        if (dial->controlKind == DORMEK_CONTROL_GENERIC)
        {
            juce::String options = dial->optionLabel;
            item.XsetGenericControlOptionStringList(options);
        }
    }
    else
    {
        item.actionType = XControlPlavoControlComponent::C_actionSlider;
        item.targetValue = -1;
    }
    dragged.XcloneDynamicDisplayNames(&item);
}

bool XGUIControlPlavoComponent::xperformDrop(XDragAndDropData* data)
{
    auto* widget = XgetControlModel();
    if (widget == nullptr || data == nullptr)
        return false;
    if (data->XgetKind() == XDRAG_PRESET)
    {
        const XProjectPreset* preset = xdraggedPreset(data);
        // The action type changes only after the binding has succeeded; a failure leaves the
        // item's action as it was.
        if (preset == nullptr || !xbindPresetRecall(*widget, *preset))
            return false;
        if (auto* item = xplavo())
            item->actionType = XControlPlavoControlComponent::C_actionKey;
        repaint();
        return true;
    }
    // Drags that are neither presets nor components stop here and do not reach the base class.
    if (data->XgetKind() != XDRAG_COMPONENTS)
        return false;
    juce::Array<XGUIControlComponent*> dragged;
    auto* item = xplavo();
    // An item that already has parameters keeps its action and names. For an empty one the first
    // dragged control decides, and this runs before the base call so that the list still shows the
    // state before the drop.
    if (item != nullptr && item->parameterList.isEmpty() && data->XgetObjects(dragged) && !dragged.isEmpty())
        if (auto* other = dragged.getFirst()->XgetControlModel())
            xtakeOverDragged(*item, *other);
    return XGUIControlComponent::xperformDrop(data);
}
