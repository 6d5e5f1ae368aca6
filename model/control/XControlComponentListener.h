#pragma once
// Told by a widget model that its enabled state or its value changed. The views of the widget
// implement it and add and remove themselves with the model; they are not owned by it. Called on
// the message thread, the last registered first.

class XBaseObject;

class XControlComponentListener
{
public:
    virtual ~XControlComponentListener() = default;
    /** The widget is now enabled (online and not disabled while online) or not. */
    virtual void XcontrolComponentOnlineStatusChangedHandler(XBaseObject* widget, bool enabled) = 0;
    /** The widget's value and display text changed. */
    virtual void XcontrolComponentValueChangedHandler(XBaseObject* widget) = 0;
};
