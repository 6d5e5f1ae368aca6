#pragma once
// The model of every on-screen button of a control-panel page bound to a device parameter: push
// buttons that send one value, toggle buttons that switch between the ends of the range and
// momentary buttons that are on while held, each in a text, colour, image or custom look chosen
// by the button type. Image buttons keep their picture bytes in the design. Owned by its page;
// message thread only.

#include "model/control/XControlBaseComponent.h"

class XControlButtonComponent : public XControlBaseComponent
{
public:
    // Attribute texts: a blank, the name, an equals sign and a double quote.
    static const juce::String C_buttonOffTextTag;              // BUTTON_TEXT
    static const juce::String C_buttonOnTextTag;               // BUTTON_ON_TEXT
    static const juce::String C_buttonImageNameTag;            // BUTTON_IMG_NAME
    static const juce::String C_buttonOnImageNameTag;          // BUTTON_ON_IMG_NAME
    static const juce::String C_buttonOffColorTag;             // BUTTON_OFF_COLOR
    static const juce::String C_buttonImageDataTag;            // BUTTON_IMG_DATA
    static const juce::String C_buttonOnImageDataTag;          // BUTTON_ON_IMG_DATA
    static const juce::String C_buttonImgLocationTag;          // IMG_SYS
    static const juce::String C_buttonOnImgLocationTag;        // ON_IMG_SYS
    static const juce::String C_buffonTypeTag;                 // BUTTON_TYPE
    static const juce::String C_buttonNameTag;                 // NAME
    static const juce::String C_buttonReverseTag;              // REVERSE
    static const juce::String C_buttonMomentaryMinHoldTimeTag; // BUTTON_MIN_HOLD_TIME
    static const juce::String C_buttonMomentaryRepeatTimeTag;  // BUTTON_REPEAT_TIME
    static const juce::String C_brvconsoleButtonTypeTag;       // DEF_NAME
    /** The widget's script entry and HTML block on a web page (the common record inside). */
    bool XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script, XWebControlMap& controls,
                           int& pageIndex, int& counter) override;

    /** Shortest on time of a momentary button, in ms. */
    static constexpr int C_minHoldTime = 50;

    /** Push types 1, 2, 3, 7, 9; toggle 4, 5, 6, 8, 10; momentary 11, 12, 13. */
    static bool XisPushType(int type);
    /** Image types 7, 8 and 12; of them 8 and 12 also have an on image. */
    static bool XisImageType(int type);
    static bool XhasOnImage(int type);

    /** Empty texts and picture bytes; the factory calls XobjectInitialize afterwards. */
    XControlButtonComponent() = default;
    ~XControlButtonComponent() override = default;

    /** Push button, no texts, names or colour, system pictures, not reversed, hold 50 ms, no
        repetition; the widget defaults; force-send on, offline. Picture bytes and console type
        name stay. */
    void XobjectInitialize() override;
    /** The widget's copy, then (for a button target) every button field but the console type name. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The widget's attributes, then the button's; an older file's NAME fills both texts and its
        DEF_NAME gives the type when BUTTON_TYPE is missing. Picture bytes are taken only in the
        checked base-64 form, at most XPanelPictureFile::C_maxPictureSize bytes. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The widget's attributes, then the button's, each under its condition. False at the first
        failed write. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool deviceForm, bool third) override;
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;

    /** Reads the picture named path inside the application folder into the off or on picture
        bytes. False with the reason in error (picture bytes unchanged) for a name outside the
        folder, anything but a regular file, or a file above the picture size limit. */
    bool XloadButtonImageDataFromFile(const juce::String& path, juce::String& error);
    bool XloadButtonOnImageDataFromFile(const juce::String& path, juce::String& error);

    int buttonType = 1;
    juce::String offText;
    juce::String onText;
    juce::String offImageName;
    juce::String onImageName;
    juce::String offColour;
    juce::MemoryBlock offImageData;
    juce::MemoryBlock onImageData;
    bool offImageSystem = true;
    bool onImageSystem = true;
    /** Set when an image name is edited; the page view reloads the bytes and clears it. */
    bool offImageChanged = false;
    bool onImageChanged = false;
    /** Swaps the on and off ends of the range in the view. */
    bool reverse = false;
    int minHoldTime = C_minHoldTime;
    int repeatTime = 0;
    /** DEF_NAME as read from the design; written only into device designs. */
    juce::String consoleTypeName;

private:
    /** The picture bytes of a name: true when the name is not an embedded resource and bytes exist. */
    static bool xtravelsWithBytes(const juce::String& name, const juce::MemoryBlock& data);
    bool xloadImage(const juce::String& path, juce::MemoryBlock& data, juce::String& error);

    JUCE_DECLARE_NON_COPYABLE(XControlButtonComponent)
};
