#pragma once
// The design view of one key or slider of a wall controller: a schematic picture of the item (its
// label on top, a picture of the control kind below), the label edited as text, as text rendered
// into the controller's 128 x 24 monochrome bitmap, or as a small image file converted into that
// bitmap, and drops of control views or presets that bind the item. In control mode it behaves as
// the control view base. Owned by its display; message thread only.

#include "gui/control/XGUIControlComponent.h"

class XControlPlavoControlComponent;

class XGUIControlPlavoComponent : public XGUIControlComponent
{
public:
    /** The label bitmap: 128 x 24 pixels, one bit each, rows top to bottom, 16 bytes a row, the
        most significant bit leftmost, 1 a dark pixel. */
    static constexpr int C_bitmapWidth = 128;
    static constexpr int C_bitmapHeight = 24;
    static constexpr int C_bitmapBytes = C_bitmapWidth / 8 * C_bitmapHeight;
    /** Largest label image file accepted, in bytes. */
    static constexpr juce::int64 C_maxImageFileSize = 2097152;
    // Property rows of the label.
    static constexpr DormekPropertyID C_labelImageRow = 205;
    static constexpr DormekPropertyID C_bitmapTextRow = 206;
    static constexpr DormekPropertyID C_imageFileRow = 207;
    static constexpr DormekPropertyID C_labelTextRow = 33;

    explicit XGUIControlPlavoComponent(XComponent* model) : XGUIControlComponent(model) {}

    /** The model's rows, then the label-image flag with the bitmap text and image file, or the
        plain label text. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** The model first; then the label-image flag, the bitmap text and the image file. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    /** "Clear Control" in edit mode (enabled with a parameter). */
    bool xoffersClearControl() const override { return true; }
    /** Unbinds the item and gives it back its default name and kind. */
    void xclearControl() override;
    void paint(juce::Graphics& g) override;
    bool xcheckDropOkay(XDragAndDropData* data) override;
    bool xperformDrop(XDragAndDropData* data) override;

    /** The label: its text at (5, 0, width, height), or its bitmap one pixel per set bit. */
    void xdrawItemLabel(juce::Graphics& g, int width, int height, int, int);
    /** The label text rendered in black on white into a 128 x 24 picture, as a bitmap. */
    static void xconvertPNGImageFromLabel(juce::String& label, juce::MemoryBlock& out, int, int, juce::String&);
    /** The bitmap of an image placed at (x, y) of the 128 x 24 area (pixels outside are left out);
        a pixel is dark when its largest colour component is below half. */
    static juce::MemoryBlock xbitmapOfImage(const juce::Image& image, int x, int y);

private:
    XControlPlavoControlComponent* xplavo() const;
    bool xsetLabelImageFlag(XControlPlavoControlComponent& item, bool on);
    bool xsetBitmapText(XControlPlavoControlComponent& item, const juce::String& text);
    bool xsetImageFile(XControlPlavoControlComponent& item, const juce::String& name);
    /** The item's binding from a dragged control view (kind, value, option texts, names, range). */
    void xtakeOverDragged(XControlPlavoControlComponent& item, XControlBaseComponent& dragged);

    JUCE_DECLARE_NON_COPYABLE(XGUIControlPlavoComponent)
};
