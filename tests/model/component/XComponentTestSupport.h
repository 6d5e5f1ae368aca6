#pragma once
// Shared by the component tests: a small container that holds named components (with or without a
// name registry), elements written to real files and read back through the system's XML reader,
// and a message-box presenter that records the boxes and answers them as scripted.

#include <juce_core/juce_core.h>
#include <memory>
#include <vector>
#include "model/component/XComponentContainer.h"
#include "model/component/XMessageBox.h"
#include "model/component/XNamedComponent.h"
#include "object/XUniqueName.h"
#include "tests/support/XTestXML.h"

/** A named component that is also a container of named components, the way the named containers
    are: its children have it as parent and parent container and their names enter its registry. */
class XTestComponentContainer : public XNamedComponent, public XComponentContainer
{
public:
    explicit XTestComponentContainer(bool withNameRegistry)
    {
        if (withNameRegistry)
            names = std::make_unique<XUniqueName>();
        XobjectInitialize();
    }

    /** Takes the child and places it inside. */
    template <class T>
    T* add(std::unique_ptr<T> child)
    {
        child->parent = this;
        child->XupdateParentContainer(this);
        if (auto* named = dynamic_cast<XNamedComponent*>(child.get()); named != nullptr && names != nullptr)
            names->XaddName(named->name);
        T* placed = child.get();
        children.add(child.release());
        return placed;
    }

    int XgetContainerWidth() const override { return containerWidth; }
    int XgetContainerHeight() const override { return containerHeight; }
    void XloadContainerSize(int w, int h) override
    {
        containerWidth = w;
        containerHeight = h;
    }
    XUniqueName* XgetUniqueNameRegistry() override { return names.get(); }
    bool XloadContainerXML(juce::XmlElement* element) override
    {
        ++childLoads;
        return childLoadResult;
    }
    bool XupdateContainerXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override
    {
        return stream->writeText("<CHILDREN/>", false, false, nullptr);
    }
    bool XprintContainerDXF(juce::FileOutputStream* stream, juce::Point<int>* origin, juce::Point<int>* size,
                            unsigned int& handle) override
    {
        for (auto* child : children)
            if (!child->XprintDXF(stream, origin, size, handle))
                return false;
        return true;
    }
    bool XisDXFSheet() const override { return sheet; }
    void XsetUndoSuspended(bool suspended) override { suspendedDuringLoad = suspendedDuringLoad || suspended; }

    int containerWidth = 3000;
    int containerHeight = 2000;
    bool sheet = false;
    bool childLoadResult = true;
    int childLoads = 0;
    bool suspendedDuringLoad = false;
    std::unique_ptr<XUniqueName> names;
    juce::OwnedArray<XSizableComponent> children;
};

/** A new, initialised object of type T with the given object ID. */
template <class T>
std::unique_ptr<T> XmakeTestComponent(DormekObjectID id = 1234)
{
    auto object = std::make_unique<T>();
    object->objectID = id;
    object->XobjectInitialize();
    return object;
}

/** Writes "<TAG", the object's XupdateXML and "</TAG>" to a real file and returns the file's
    bytes as text; written is set to XupdateXML's result. */
inline juce::String XwriteTestElement(XBaseObject& object, const juce::File& file, const juce::String& tag,
                                      bool* written = nullptr)
{
    file.deleteFile();
    bool result = false;
    {
        juce::FileOutputStream stream(file);
        stream.writeText("<" + tag, false, false, nullptr);
        result = object.XupdateXML(&stream, true, false, false);
        stream.writeText("</" + tag + ">", false, false, nullptr);
    }
    if (written != nullptr)
        *written = result;
    return file.loadFileAsString();
}

/** Records every box shown while it is installed and answers each with the scripted button. */
class XRecordingMessageBoxPresenter : public XMessageBoxPresenter
{
public:
    explicit XRecordingMessageBoxPresenter(bool answerFirstButton = true)
        : answer(answerFirstButton)
    {
        previous = XMessageBox::XsetPresenter(this);
    }

    ~XRecordingMessageBoxPresenter() override { XMessageBox::XsetPresenter(previous); }

    bool XpresentModal(const XMessageBoxContent& box) override
    {
        boxes.push_back(box);
        return answer;
    }

    void XpresentNonModal(const XMessageBoxContent& box) override { boxes.push_back(box); }

    /** Confirms with typedText when the answer is the first button. */
    bool XpresentTextInput(const XMessageBoxContent& box, juce::String& text) override
    {
        boxes.push_back(box);
        if (answer)
            text = typedText;
        return answer;
    }

    /** The texts of the boxes shown, in order. */
    juce::StringArray messages() const
    {
        juce::StringArray texts;
        for (const auto& box : boxes)
            texts.add(box.message);
        return texts;
    }

    std::vector<XMessageBoxContent> boxes;
    bool answer;
    juce::String typedText;

private:
    XMessageBoxPresenter* previous = nullptr;
};
