// The preset button: shows its preset's number and name and recalls it when clicked, by writing
// the preset number to its parameter.
var XPage = window.XPage || { kinds: {} };
window.XPage = XPage;

XPage.kinds.PresetButton = function (entry, element)
{
    var number = XPage.Xpart(entry, "Number"), name = XPage.Xpart(entry, "Name");
    var action = XPage.Xpart(entry, "Action");
    var w = entry.width, h = entry.height;
    element.style.background = XPage.Xcolour(entry.objColor, "dimgray");
    element.style.borderColor = XPage.Xcolour(entry.borderColor, "gray");
    XPage.Xbox(number, 0, 0, w, h / 2);
    XPage.Xbox(name, 0, h / 2, w, h / 2);
    XPage.Xbox(action, 0, 0, w, h);
    number.textContent = String(entry.presetID);
    name.textContent = entry.presetNameString !== undefined ? entry.presetNameString : "";
    entry.show = function (raw) { element.classList.toggle("XButtonOn", raw === entry.presetID); };
    if (entry.nonControl)
        return;
    action.addEventListener("click", function () {
        if (entry.nonControl || !(entry.numParam > 0))
            return;
        entry.value = entry.presetID;
        entry.show(entry.presetID);
        if (XPage.link)
            XPage.link.Xwrite(entry, entry.presetID);
    });
};
