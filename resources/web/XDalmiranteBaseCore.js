// The base script of a Dalmirante processor's web control pages: values travel through the
// processor's own interface at the page's origin, as the control panel speaks it: the current
// values once ("/system/device.currentvalue"), then the event stream ("/sse"); a write is a "set"
// action posted to "/api" with the record's control string. When the processor asks for a logon,
// the page asks the visitor for the user name and password and logs on ("/auth").
var XPage = window.XPage || { kinds: {} };
window.XPage = XPage;

XPage.link = {
    C_eventPrefix: "event: sse-message\ndata: ",
    C_userField: "soalunfw",
    C_passwordField: "sedaayyv",
    C_currentValueMember: "/system/device.currentvalue",

    Xkey: function (entry, i)
    {
        return entry.dalmiranteControl && entry.protocolTarget && entry.protocolTarget[i] !== undefined
                   ? entry.protocolTarget[i]
                   : null;
    },

    /** Where a page button leads: the page file. A logout button names no page (".html") and leads
        home; the processor's interface has no logoff, its logon stays with the browser's connection. */
    XpageURL: function (page)
    {
        return page === ".html" ? "index.html" : page;
    },

    /** A value of the processor as a raw number: booleans as 1 and 0, numbers as they are. */
    xraw: function (value)
    {
        if (typeof value === "boolean")
            return value ? 1 : 0;
        if (typeof value === "number")
            return Math.round(value);
        if (typeof value === "string" && value.trim() !== "" && !isNaN(Number(value)))
            return Math.round(Number(value));
        return null;
    },

    /** A document or event of the processor: JSON text, which may come quoted (a JSON string
        whose text is the document); null when it is no JSON. */
    xparse: function (text)
    {
        try
        {
            var parsed = JSON.parse(text);
            return typeof parsed === "string" ? JSON.parse(parsed) : parsed;
        }
        catch (error)
        {
            return null;
        }
    },

    /** The current-value document: the values are the members of its one member
        "/system/device.currentvalue", control string to value. */
    xapplyCurrentValues: function (document)
    {
        if (document !== null && typeof document === "object" && !Array.isArray(document))
            this.xapply(document[this.C_currentValueMember]);
    },

    xapply: function (values)
    {
        if (values === null || typeof values !== "object" || Array.isArray(values))
            return;
        for (var key in values)
        {
            if (!Object.prototype.hasOwnProperty.call(values, key))
                continue;
            var raw = this.xraw(values[key]);
            if (raw !== null)
                XPage.Xreceive(key, raw);
        }
    },

    /** The logon form, shown when the processor answers 401. */
    xlogon: function ()
    {
        var self = this;
        if (document.getElementById("XLogon") !== null)
            return;
        var form = document.createElement("form");
        form.id = "XLogon";
        form.className = "XLogon";
        form.innerHTML = "<p>Log on to the processor</p>"
                         + "<input id=\"XLogonUser\" type=\"text\" placeholder=\"User name\" autocomplete=\"username\">"
                         + "<input id=\"XLogonPassword\" type=\"password\" placeholder=\"Password\" autocomplete=\"current-password\">"
                         + "<input id=\"XLogonButton\" type=\"submit\" value=\"Log on\"><p id=\"XLogonMessage\"></p>";
        form.addEventListener("submit", function (event) {
            event.preventDefault();
            var body = self.C_userField + "=" + encodeURIComponent(document.getElementById("XLogonUser").value) + "&"
                       + self.C_passwordField + "=" + encodeURIComponent(document.getElementById("XLogonPassword").value);
            fetch("/auth", { method: "POST", body: body, credentials: "same-origin",
                             headers: { "Content-Type": "application/x-www-form-urlencoded" } })
                .then(function (response) {
                    if (!response.ok)
                        throw new Error("refused");
                    form.parentNode.removeChild(form);
                    self.xconnect();
                })
                .catch(function () {
                    document.getElementById("XLogonMessage").textContent = "Logon refused";
                });
        });
        document.body.appendChild(form);
        document.getElementById("XLogonUser").focus();
    },

    /** The event stream: each event's data is a JSON object of targets and values (or that
        object's JSON text quoted). */
    xlisten: function ()
    {
        var self = this;
        fetch("/sse", { credentials: "same-origin", cache: "no-store" }).then(function (response) {
            if (response.status === 401)
                throw new Error("logon");
            var reader = response.body.getReader();
            var decoder = new TextDecoder();
            var text = "";
            var pump = function () {
                return reader.read().then(function (part) {
                    if (part.done)
                        throw new Error("ended");
                    text += decoder.decode(part.value, { stream: true });
                    var pieces = text.split(self.C_eventPrefix);
                    // The last piece may still be arriving.
                    text = pieces.length > 1 ? self.C_eventPrefix + pieces.pop() : text;
                    for (var i = 0; i < pieces.length; ++i)
                        self.xevent(pieces[i]);
                    var last = text.substring(self.C_eventPrefix.length);
                    if (last.length > 0 && self.xevent(last))
                        text = "";
                    return pump();
                });
            };
            return pump();
        }).catch(function (error) {
            if (String(error).indexOf("logon") >= 0)
                self.xlogon();
            else
                setTimeout(function () { self.xlisten(); }, 2000);
        });
    },

    /** One event's data; true when it was whole. */
    xevent: function (data)
    {
        data = data.trim();
        if (data === "")
            return false;
        var values = this.xparse(data);
        if (values === null)
            return false;
        this.xapply(values);
        return true;
    },

    xconnect: function ()
    {
        var self = this;
        fetch("/system/device.currentvalue", { credentials: "same-origin", cache: "no-store" })
            .then(function (response) {
                if (response.status === 401)
                    throw new Error("logon");
                if (!response.ok)
                    throw new Error("status " + response.status);
                return response.text();
            })
            .then(function (text) {
                self.xapplyCurrentValues(self.xparse(text));
                self.xlisten();
            })
            .catch(function (error) {
                if (String(error).indexOf("logon") >= 0)
                    self.xlogon();
                else
                    setTimeout(function () { self.xconnect(); }, 2000);
            });
    },

    Xstart: function (objects)
    {
        var self = this;
        XPage.XbindKeys(objects, function (entry, i) { return self.Xkey(entry, i); });
        this.xconnect();
    },

    /** A "set" action for every control string of the object. */
    Xwrite: function (entry, raw)
    {
        var self = this;
        if (!entry.keys || entry.keys.length === 0)
            return;
        XPage.XwriteInTurn(entry, raw, function (value, signal) {
            var resources = entry.keys.map(function (key) {
                var one = {};
                one[key] = value;
                return JSON.stringify(one);
            });
            return fetch("/api", { method: "POST", credentials: "same-origin", signal: signal,
                                   body: "{\n\"action\":\"set\",\n\"resource\":[" + resources.join(",") + "]\n}" })
                .then(function (response) {
                    if (response.status === 401)
                        self.xlogon();
                    if (!response.ok)
                        throw new Error("status " + response.status);
                });
        });
    }
};

function XobjectListInit()
{
    XPage.Xinit();
}
