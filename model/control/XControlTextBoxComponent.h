#pragma once
// The text widgets of a control-panel page: the text box of a generic or Lua-driver control, the
// control-logic text box (a one-line entry whose text feeds a control-logic value) and the
// control-logic text editor (a multi-line text that may be loaded from a file). Their views hand
// the typed text to the base's text update. Owned by their page; message thread only.

#include "model/control/XControlBaseComponent.h"

/** The text box: the base's element and rows, offline and 100 x 30 when new. */
class XControlTextBoxComponent : public XControlBaseComponent
{
public:
    static constexpr int C_defaultWidth = 100;
    static constexpr int C_defaultHeight = 30;
    /** The widget's script entry and HTML block on a web page (the common record inside). */
    bool XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script, XWebControlMap& controls,
                           int& pageIndex, int& counter) override;

    XControlTextBoxComponent() = default;
    ~XControlTextBoxComponent() override = default;

    void XobjectInitialize() override;
    /** The base's copy; a target that is no text box is logged. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The base rows; always true. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;

private:
    JUCE_DECLARE_NON_COPYABLE(XControlTextBoxComponent)
};

/** The control-logic text box: value type, hexadecimal entry and a length limit. */
class XControlCTLTextBoxComponent : public XControlBaseComponent
{
public:
    // Attribute texts: a blank, the attribute name, an equals sign and a double quote.
    static const juce::String C_textDataTypeTag;  // TEXT_VT
    static const juce::String C_textHexStringTag; // HEX_CONV
    static const juce::String C_textMaxAsciiTag;  // MAX_ASCII
    /** MAX_ASCII of an entry without a length limit. */
    static constexpr int C_noLimit = -1;

    XControlCTLTextBoxComponent() = default;
    ~XControlCTLTextBoxComponent() override = default;

    /** Value type 0, no hexadecimal entry, no limit; the base's values; offline and 100 x 30. */
    void XobjectInitialize() override;
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The base attributes, then TEXT_VT, HEX_CONV and MAX_ASCII; the base's result. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The base attributes, then each of the three that differs from its default. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool deviceForm, bool third) override;

    int textValueType = 0;
    /** Used as a flag: the entry is hexadecimal text. */
    int hexConversion = 0;
    int maxAscii = C_noLimit;

private:
    JUCE_DECLARE_NON_COPYABLE(XControlCTLTextBoxComponent)
};

/** The control-logic text editor: whether its text may be loaded from a file. */
class XControlCTLTextEditorComponent : public XControlBaseComponent
{
public:
    static const juce::String C_supportLoadFromFileTag; // LOAD_FILE

    XControlCTLTextEditorComponent() = default;
    ~XControlCTLTextEditorComponent() override = default;

    /** Loading from a file offered; the base's values. */
    void XobjectInitialize() override;
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The base attributes, then LOAD_FILE (set only by "TRUE"); the base's result. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The base attributes, then LOAD_FILE when set. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool deviceForm, bool third) override;

    bool loadFromFile = true;

private:
    JUCE_DECLARE_NON_COPYABLE(XControlCTLTextEditorComponent)
};
