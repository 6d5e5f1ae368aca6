#pragma once
// The sizable component that carries a name, kept unique within its container through the
// container's name registry when it is renamed with XreplaceName. Base of connectivity components,
// modules, device models, physical devices and named containers. Owned by its container; message
// thread only.

#include "model/component/XSizableComponent.h"

class XNamedComponent : public XSizableComponent
{
public:
    static const juce::String C_compNameTag; // NAME

    /** The empty chain: no definition, empty texts; values come with XobjectInitialize. */
    XNamedComponent();
    /** Frees the name; the container releases its registry entry when it removes the component. */
    ~XNamedComponent() override;

    /** name "Name", then the sizable initialisation. No registry is touched. */
    void XobjectInitialize() override;
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The sizable attributes, then NAME (missing: empty). */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The sizable attributes, then NAME (escaped) when the name is not empty. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** The sizable rows, then row 1 (the name). */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** The sizable rows; row 1 renames through XreplaceName, warning the user of an empty or used
        name. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    /** The sizable box, then the name bar with the name. */
    bool XprintDXFAttribute(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                            unsigned int& handle, unsigned int colour) override;
    /** The row's name refers to this component's name; then the numbering of the base. */
    void XfillBOMList(XBOMData* row, bool addRow, bool& added, juce::Array<XBOMData*>& list, bool advanceNumber,
                      int& rowNumber, int& rowCount) override;
    /** The sizable members, then objLabel (the name, line feeds as blanks). */
    bool XgenerateWebFiles(juce::FileOutputStream* html, juce::FileOutputStream* script,
                           juce::HashMap<int, juce::HashMap<int, int>*>& parameters, int& first,
                           int& second) override;

    /** Renames under the container's rules: refused when the parent is no container, when the new
        name is used (ignoring case, so a change of letter case alone is refused) or when the
        registry does not hold the old name (the new name is then taken out again). */
    bool XreplaceName(const juce::String& newName);
    /** Stores the name as given: no registry, no change message, no modified flag. */
    void XsetName(const juce::String& newName);

    juce::String name;

private:
    JUCE_DECLARE_NON_COPYABLE(XNamedComponent)
};
