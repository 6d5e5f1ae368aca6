// The base script of a site master's web control pages: the page's values travel through the site
// master's server scripts in cgi/ (read-page once, then update every 500 ms; a write per change),
// as resources/web/README.md in the source describes. A page that is not granted to this visitor
// goes through the login script and comes back.
var XPage = window.XPage || { kinds: {} };
window.XPage = XPage;

XPage.link = {
    seq: null,

    /** The parameter key of a record's bound parameter i: its module address, or null for records
        that name control strings (not served by the site master). */
    Xkey: function (entry, i)
    {
        if (entry.dalmiranteControl || !entry.device || entry.modType === undefined)
            return null;
        // The record's device IDs are script numbers; the key writes them as the configuration does.
        var device = typeof entry.device[i] === "number" ? entry.device[i].toString(16).toUpperCase() : String(entry.device[i]);
        while (device.length < 12)
            device = "0" + device;
        return "0x" + device + "-" + entry.modType[i] + "-" + entry.modNum[i] + "-" + entry.channel[i] + "-"
               + entry.aux[i] + "-" + entry.param[i];
    },

    /** Where a page button leads: through the login script to the page file (already a URL). A
        logout button names no page (".html"): the login script ends the session and goes home. */
    XpageURL: function (page)
    {
        if (page !== ".html")
            return "cgi/XLogin.php?PAGE=" + page;
        // Leaving: an update that the logout answers with 401 must not send the visitor to the login.
        this.leaving = true;
        return "cgi/XLogin.php?LOGOUT=1";
    },

    xlogin: function ()
    {
        if (this.leaving)
            return;
        var page = decodeURIComponent(window.location.pathname.substring(window.location.pathname.lastIndexOf("/") + 1));
        // Once per visit: a login that grants nothing must not loop.
        var mark = "XPage.login." + page;
        if (window.sessionStorage && sessionStorage.getItem(mark) !== null)
            return;
        if (window.sessionStorage)
            sessionStorage.setItem(mark, "1");
        window.location = "cgi/XLogin.php?PAGE=" + encodeURIComponent(page);
    },

    /** A reply's values; asked is the mark (XPage.Xask) of the read it answers, none for a write's. */
    xapply: function (reply, asked)
    {
        if (reply === null || typeof reply !== "object")
            return;
        if (reply.seq !== undefined)
            this.seq = reply.seq;
        var values = reply.values || {};
        for (var key in values)
            if (Object.prototype.hasOwnProperty.call(values, key) && typeof values[key] === "number")
                XPage.Xreceive(key, values[key], asked);
    },

    /** One request; the JSON reply, or null (a 401 sends the visitor through the login). */
    xrequest: function (url, options)
    {
        var self = this;
        return fetch(url, options || { credentials: "same-origin" }).then(function (response) {
            if (response.status === 401)
                self.xlogin();
            if (!response.ok)
                throw new Error("status " + response.status);
            return response.json();
        });
    },

    Xstart: function (objects)
    {
        var self = this;
        XPage.XbindKeys(objects, function (entry, i) { return self.Xkey(entry, i); });
        var lastAsked = XPage.Xask();
        var poll = function () {
            // The page's own writes are not in the session's record of what the page was told:
            // after one ended (the page showing its own value, or the device's again, which
            // another writer may have put back since), the update asks for every value, and the
            // record starts afresh from what the page is then told.
            var whole = self.seq === null || XPage.writeEnded > lastAsked;
            var asked = lastAsked = XPage.Xask();
            var url = "cgi/XDSPUpdate.php?page=" + G_pageIndex + (whole ? "" : "&since=" + encodeURIComponent(self.seq));
            self.xrequest(url).then(function (reply) {
                self.xapply(reply, asked);
                setTimeout(poll, 500);
            }, function () {
                setTimeout(poll, 2000);
            });
        };
        self.xrequest("cgi/XDSPReadPage.php?page=" + G_pageIndex).then(function (reply) {
            self.xapply(reply, lastAsked);
            if (window.sessionStorage)
                sessionStorage.clear();
        }, function () {}).then(function () { setTimeout(poll, 500); });
    },

    /** Sends the value to every parameter of the object (one write each). */
    Xwrite: function (entry, raw)
    {
        var self = this;
        var keys = entry.keys ? entry.keys.slice() : [];
        if (entry.toAllDevice && entry.deviceList && keys.length > 0)
        {
            var rest = keys[0].substring(keys[0].indexOf("-"));
            keys = entry.deviceList.map(function (device, i) {
                return self.Xkey({ device: entry.deviceList, modType: [0], modNum: [0], channel: [0], aux: [0], param: [0] }, i)
                           .split("-")[0] + rest;
            });
        }
        if (keys.length === 0)
            return;
        XPage.XwriteInTurn(entry, raw, function (value, signal) {
            return Promise.all(keys.map(function (key) {
                var body = new URLSearchParams();
                body.set("page", String(G_pageIndex));
                body.set("key", key);
                body.set("value", String(value));
                return self.xrequest("cgi/XDSPWrite.php", { method: "POST", body: body, credentials: "same-origin",
                                                            signal: signal })
                    .then(function (reply) { self.xapply(reply); });
            }));
        });
    }
};

function XobjectListInit()
{
    XPage.Xinit();
}
