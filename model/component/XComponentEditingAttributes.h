#pragma once
// Where an editor shows a module or a container page: origin, size and scale of the editing
// view, saved as the owner's child element EDIT_ATTR. Owned by its module or container (at most
// one each); message thread only.

#include "object/XBaseObject.h"

class XComponentEditingAttributes : public XBaseObject
{
public:
    // Attribute texts: a blank, the attribute name, an equals sign and a double quote.
    static const juce::String C_editorXTag;      // X
    static const juce::String C_editorXYTag;     // Y
    static const juce::String C_editorWidthTag;  // WIDTH
    static const juce::String C_editorHeightTag; // HEIGHT
    static const juce::String C_editorScaleTag;  // SCALE
    /** The element's name. */
    static const juce::String C_elementName;     // EDIT_ATTR

    XComponentEditingAttributes() = default;
    ~XComponentEditingAttributes() override = default;

    /** X, Y, WIDTH, HEIGHT as decimal integers (missing or not a number: 0), SCALE as a number
        (missing: 1.0); always true. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The whole element: a line feed, "<EDIT_ATTR", the attributes, ">", a line feed and the end tag. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** DEF_ID, then the four integers when above 0 and SCALE when below 1.0. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;

    int editorX = 0;
    int editorY = 0;
    int editorWidth = 0;
    int editorHeight = 0;
    double editorScale = 1.0;

private:
    JUCE_DECLARE_NON_COPYABLE(XComponentEditingAttributes)
};

/** The editing attributes of a container page; nothing more than those of a component. */
class XContainerEditingAttributes : public XComponentEditingAttributes
{
public:
    XContainerEditingAttributes() = default;
    ~XContainerEditingAttributes() override = default;
};
