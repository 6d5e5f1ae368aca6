#pragma once
// Small real parts for view tests: a sizable model made as the factory makes one, a view bound to
// it, a listener that records the requests views send, and a bounded wait on the message loop.

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include "gui/view/XGUISizableComponent.h"
#include "model/component/XSizableComponent.h"

/** Runs the message loop until done() or two seconds have passed; done()'s last answer. */
inline bool XwaitForMessages(const std::function<bool()>& done)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 2000;
    while (!done() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    return done();
}

/** A sizable model at (x, y) of w x h with the component ID. */
inline std::unique_ptr<XSizableComponent> XmakeSizableModel(int x, int y, int w, int h, unsigned short id = 7)
{
    auto model = std::make_unique<XSizableComponent>();
    model->XobjectInitialize();
    model->componentID = id;
    model->x = x;
    model->y = y;
    model->width = w;
    model->height = h;
    return model;
}

/** A plain sizable view, initialised as the factory does; the minimum width can be set first. */
struct XTestSizableView : XGUISizableComponent
{
    explicit XTestSizableView(XComponent* model, int minimumW = 10) : XGUISizableComponent(model)
    {
        minimumWidth = minimumW;
        XobjectInitialize();
    }
    int XgetMinimumWidth() const { return minimumWidth; }
};

/** Records the requests a view sends, as short texts ("drag 30 20 -30 -20"). */
struct XRequestRecorder : XGUIComponentListener
{
    explicit XRequestRecorder(juce::String recorderName = {}) : name(std::move(recorderName)) {}
    void XguiComponentMultipleSelectRequestHandler(XBaseObject*) override { add("multiple"); }
    void XguiComponentSingleSelectRequestHandler(XBaseObject*) override { add("single"); }
    void XguiComponentToggleSelectRequestHandler(XBaseObject*) override { add("toggle"); }
    void XguiComponentStartMoveResizeRequestHandler() override { add("start"); }
    void XguiComponentEndMoveResizeRequestHandler() override { add("end"); }
    void XguiComponentGainFocusRequestHandler() override { add("focus"); }
    void XguiComponentDoubleClickRequestHandler(XBaseObject*) override { add("double"); }
    void XguiComponentParentSelectedComponentRequestHandler(juce::Array<XBaseObject*>& views) override
    {
        add("listSelected");
        for (auto* view : selectedToList)
            views.addIfNotAlreadyThere(view);
    }
    void XguiComponentDragRequestHandler(int dx, int dy, int dw, int dh) override
    {
        add("drag " + juce::String(dx) + " " + juce::String(dy) + " " + juce::String(dw) + " " + juce::String(dh));
    }
    void add(const juce::String& text)
    {
        requests.add(text);
        if (shared != nullptr)
            shared->add(name + ":" + text);
    }
    juce::String name;
    juce::StringArray requests;
    juce::StringArray* shared = nullptr;
    /** What XguiComponentParentSelectedComponentRequestHandler appends. */
    juce::Array<XBaseObject*> selectedToList;
};

/** A mouse event of the main mouse source on the component, pressed at down and now at now. */
inline juce::MouseEvent XmakeMouseEvent(juce::Component& component, juce::ModifierKeys mods,
                                        juce::Point<float> down = {}, juce::Point<float> now = {}, int clicks = 1)
{
    const auto time = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), now, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                            time, down, time, clicks, now != down);
}
