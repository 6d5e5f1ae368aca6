// Buttons: action buttons send their value when clicked, toggle buttons switch between the range's
// ends, momentary buttons hold the upper end while pressed; page buttons lead to their page.
// The colour and round kinds serve more than one behaviour: a record with an action value is an
// action button, and a round button whose block the page marks as a momentary button is one.
var XPage = window.XPage || { kinds: {} };
window.XPage = XPage;

/** The picture of an image button or image: the site's own picture of that kind. A design's
    picture reaches the site by its name only, which names no file the site holds. */
XPage.Ximage = function (element, name, picture)
{
    element.style.backgroundImage = "url(\"" + picture + "\")";
    if (name)
        element.title = name;
};

XPage.XbuttonFace = function (entry, element)
{
    ["OffMask", "Name", "Action", "Off"].forEach(function (part) {
        var e = XPage.Xpart(entry, part);
        if (e !== null)
            XPage.Xbox(e, 0, 0, entry.width, entry.height);
    });
    element.style.borderColor = XPage.Xcolour(entry.borderColor, "gray");
};

/** The comment the page writes before the object's block, or null. */
XPage.XblockComment = function (element)
{
    for (var node = element.previousSibling; node !== null; node = node.previousSibling)
    {
        if (node.nodeType === Node.COMMENT_NODE)
            return node.nodeValue.trim();
        if (node.nodeType !== Node.TEXT_NODE || node.nodeValue.trim() !== "")
            return null;
    }
    return null;
};

/** What the button does: its kind's behaviour, unless the record or its block says otherwise. */
XPage.XbuttonMode = function (entry, element, mode)
{
    if (typeof entry.actionValue === "number")
        return "action";
    if (mode === "toggle" && XPage.XblockComment(element) === "Momentary Button")
        return "momentary";
    return mode;
};

XPage.Xbutton = function (kindMode, look)
{
    return function (entry, element)
    {
        var mode = XPage.XbuttonMode(entry, element, kindMode);
        XPage.XbuttonFace(entry, element);
        var name = XPage.Xpart(entry, "Name"), action = XPage.Xpart(entry, "Action");
        var mask = XPage.Xpart(entry, "OffMask");
        element.classList.add("XButton" + look);
        var r = XPage.Xrange(entry);
        var isOn = function (raw)
        {
            var on = raw !== null && raw !== r.low;
            return entry.reverse ? !on : on;
        };
        entry.show = function (raw)
        {
            var on = mode === "action" ? false : isOn(raw);
            element.classList.toggle("XButtonOn", on);
            name.textContent = on && entry.objOnLabel !== undefined ? entry.objOnLabel : entry.objLabel;
            if (look === "Image")
            {
                var picture = on ? entry.onImage : entry.image;
                XPage.Ximage(mask, picture, on ? "styles/ToggleButtonOn.png" : "styles/ToggleButtonOff.png");
                mask.style.backgroundColor = "transparent";
            }
            else
                mask.style.backgroundColor = XPage.Xcolour(on || mode === "action" ? entry.objColor : entry.objOffColor,
                                                           "dimgray");
        };
        entry.show(entry.reverse ? r.high : r.low);
        if (entry.nonControl)
            return;
        var value = function (on) { return (on !== !!entry.reverse) ? r.high : r.low; };
        if (mode === "action")
        {
            action.addEventListener("pointerdown", function () { element.classList.add("XButtonPressed"); });
            action.addEventListener("pointerup", function () { element.classList.remove("XButtonPressed"); });
            action.addEventListener("pointerleave", function () { element.classList.remove("XButtonPressed"); });
            action.addEventListener("click", function () { XPage.Xset(entry, entry.actionValue, true); });
        }
        else if (mode === "toggle")
            action.addEventListener("click", function () { XPage.Xset(entry, value(!isOn(entry.value)), true); });
        else
        {
            var held = false;
            var release = function () {
                if (!held)
                    return;
                held = false;
                XPage.Xset(entry, value(false), true);
            };
            action.addEventListener("pointerdown", function (event) {
                event.preventDefault();
                held = true;
                XPage.Xset(entry, value(true), true);
            });
            action.addEventListener("pointerup", release);
            action.addEventListener("pointerleave", release);
            action.addEventListener("pointercancel", release);
        }
    };
};

XPage.kinds.ActionButton = XPage.Xbutton("action", "Plain");
XPage.kinds.ActionImageButton = XPage.Xbutton("action", "Image");
XPage.kinds.ActionSimpleButton = XPage.Xbutton("action", "Simple");
XPage.kinds.ToggleButton = XPage.Xbutton("toggle", "Plain");
XPage.kinds.ToggleColorButton = XPage.Xbutton("toggle", "Plain");
XPage.kinds.ToggleRoundButton = XPage.Xbutton("toggle", "Round");
XPage.kinds.ToggleImageButton = XPage.Xbutton("toggle", "Image");
XPage.kinds.ToggleSimpleButton = XPage.Xbutton("toggle", "Simple");
XPage.kinds.MomentaryImageButton = XPage.Xbutton("momentary", "Image");
XPage.kinds.MomentarySimpleButton = XPage.Xbutton("momentary", "Simple");

XPage.XpageButton = function (entry, element)
{
    XPage.XbuttonFace(entry, element);
    var name = XPage.Xpart(entry, "Name"), action = XPage.Xpart(entry, "Action");
    element.style.background = XPage.Xcolour(entry.objColor, "dimgray");
    name.textContent = entry.objLabel;
    if (entry.objType === "PageImageButton")
        XPage.Ximage(element, entry.image, "styles/Image.png");
    action.addEventListener("click", function () {
        if (entry.page)
            window.location = XPage.link ? XPage.link.XpageURL(entry.page) : entry.page;
    });
};

XPage.kinds.PageButton = XPage.XpageButton;
XPage.kinds.PageImageButton = XPage.XpageButton;
